# kiv_program(<Folder>): a program folder builds a static library of everything
# but main.cpp (so tests link the program's logic and windows in-process) and the
# executable <Folder>P1 from main.cpp, placed in the installation root's exe folder.
# The program's core (its files named in lower case kiv..., e.g. kiv2800_core.cpp,
# kiv2600_export.cpp, with the resources its layouts load) is a library of its
# own on the layers without widgets (kivcore), so a widget include in a core
# fails to compile; the window files link it and everything else.
function(kiv_program folder)
  set(dir ${CMAKE_CURRENT_SOURCE_DIR}/${folder})
  string(TOLOWER ${folder} lib)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.h ${dir}/*.qrc)
  list(FILTER sources EXCLUDE REGEX "/main\\.cpp$")
  set(core_sources ${sources})
  list(FILTER core_sources INCLUDE REGEX "/kiv[^/]*\\.(cpp|h|qrc)$")
  list(REMOVE_ITEM sources ${core_sources})
  set(uses_core FALSE)
  if(core_sources)
    set(uses_core TRUE)
    add_library(${lib}_core STATIC ${core_sources})
    target_include_directories(${lib}_core PUBLIC ${dir})
    target_link_libraries(${lib}_core PUBLIC kivcore PRIVATE kivcore_guard)
    set_target_properties(${lib}_core PROPERTIES AUTOMOC OFF)  # no Qt objects in a core
  endif()
  add_library(${lib} STATIC ${sources})
  target_include_directories(${lib} PUBLIC ${dir})
  if(uses_core)
    target_link_libraries(${lib} PUBLIC ${lib}_core)
  endif()
  target_link_libraries(${lib} PUBLIC kivcommon)
  set(exe_name ${folder}P1)
  if(EXISTS ${dir}/main.cpp)
    add_executable(${exe_name} ${dir}/main.cpp)
    target_link_libraries(${exe_name} PRIVATE ${lib})
    set_target_properties(${exe_name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${KIV_EXE_DIR})
  endif()
endfunction()

# kiv_test(<name> <dir> <libs...>): one test executable from every .cpp of a test folder.
function(kiv_test name dir)
  file(GLOB sources CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.h)
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE kivtestsupport ${ARGN})
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    WORKING_DIRECTORY ${dir}
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;KIV_TEST_DATA=${dir}"
    DISCOVERY_TIMEOUT 60)
endfunction()
