# kiv_program(<Folder>): a program folder builds a static library of everything
# but main.cpp (so tests link the program's logic and windows in-process) and the
# executable <Folder>P1 from main.cpp, placed in the installation root's exe folder.
function(kiv_program folder)
  set(dir ${CMAKE_CURRENT_SOURCE_DIR}/${folder})
  string(TOLOWER ${folder} lib)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.h ${dir}/*.qrc)
  list(FILTER sources EXCLUDE REGEX "/main\\.cpp$")
  add_library(${lib} STATIC ${sources})
  target_include_directories(${lib} PUBLIC ${dir})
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
