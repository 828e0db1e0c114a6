# The README's two commands, and the sanitizer run CI makes too.
BUILD ?= build
ASAN_BUILD ?= build-asan
JOBS ?= $(shell nproc)
CMAKE_ARGS ?=
MAKEFLAGS += --no-print-directory
CTEST = QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS) --timeout 300
SANITIZER_ENV = ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:detect_odr_violation=0 \
	LSAN_OPTIONS=suppressions=$(CURDIR)/tests/sanitizer/lsan.supp:print_suppressions=0 \
	UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

.PHONY: run test build deps clean test-sanitize bench format format-check

deps:
	bash scripts/install-deps.sh

build: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_ARGS) >/dev/null
	cmake --build $(BUILD) -j $(JOBS)

# Lays out build/root and starts the launcher from it.
run: build
	bash scripts/make-root.sh $(BUILD)/root $(BUILD)
	$(BUILD)/root/exe/Kiv0000P1

test: build
	bash scripts/make-root.sh $(BUILD)/root $(BUILD)
	cd $(BUILD) && $(CTEST)

# Every benchmark, built with the benchmarks on, run one after the other into one
# table of road, time, floor, ratio, goal and whether it is met.
bench: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKIV_BUILD_BENCH=ON $(CMAKE_ARGS) >/dev/null
	cmake --build $(BUILD) -j $(JOBS)
	bash bench/table.sh $(BUILD)

# The tests once more under AddressSanitizer and UndefinedBehaviorSanitizer (the
# desktop cases, which drive the same programs through X, run in `make test`), in a
# build of its own kept lean (-O1, no benchmarks) so that two cores manage it.
test-sanitize: deps
	cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g" \
		-DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -g" -DKIV_SANITIZE=ON -DKIV_BUILD_BENCH=OFF $(CMAKE_ARGS) >/dev/null
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	bash scripts/make-root.sh $(ASAN_BUILD)/root $(ASAN_BUILD)
	cd $(ASAN_BUILD) && $(SANITIZER_ENV) $(CTEST) -LE desktop

# The sources in the style of .clang-format: rewritten, or only checked (as CI does).
format: deps
	bash scripts/format.sh

format-check: deps
	bash scripts/format.sh check

clean:
	rm -rf $(BUILD) $(ASAN_BUILD)
