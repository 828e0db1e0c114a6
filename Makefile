# The README's two commands.
BUILD ?= build
JOBS ?= $(shell nproc)
MAKEFLAGS += --no-print-directory

.PHONY: run test build deps clean

deps:
	bash scripts/install-deps.sh

build: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	cmake --build $(BUILD) -j $(JOBS)

# Lays out build/root and starts the launcher from it.
run: build
	bash scripts/make-root.sh $(BUILD)/root $(BUILD)
	$(BUILD)/root/exe/Kiv0000P1

test: build
	bash scripts/make-root.sh $(BUILD)/root $(BUILD)
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS) --timeout 300

clean:
	rm -rf $(BUILD)
