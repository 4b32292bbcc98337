# The two commands of the README: `make play` and `make test`.
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_ARGS ?=

.PHONY: play test setup build bench clean

play: build
	./$(BUILD)/lanebattle $(ARGS)

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)
	if [ -x $(BUILD)/lanebattle-validate ]; then ./$(BUILD)/lanebattle-validate; fi

setup:
	bash scripts/setup.sh

build: setup
	cmake -S . -B $(BUILD) -G Ninja $(CMAKE_ARGS)
	cmake --build $(BUILD) -j $(JOBS)

bench: build
	./$(BUILD)/lanebattle-bench

clean:
	rm -rf $(BUILD)
