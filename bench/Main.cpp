#include <benchmark/benchmark.h>

// The one main of lanebattle-bench; every bench/*.cpp registers its own benchmarks.
BENCHMARK_MAIN();
