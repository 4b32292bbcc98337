# The two commands of the README: `make play` and `make test`.
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_ARGS ?=

# `make fuzz`: every fuzz target of fuzz/ for FUZZ_RUNS inputs, FUZZ_JOBS at a time (clang).
FUZZ_BUILD ?= build-fuzz
FUZZ_RUNS ?= 1000000
FUZZ_JOBS ?= 4

.PHONY: play test setup build bench clean fuzz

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

fuzz:
	bash scripts/setup.sh fuzz
	cmake -S . -B $(FUZZ_BUILD) -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DLANEBATTLE_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzz-targets
	bash fuzz/run.sh $(FUZZ_BUILD) $(FUZZ_RUNS) $(FUZZ_JOBS)

clean:
	rm -rf $(BUILD)
