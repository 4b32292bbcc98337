#include <benchmark/benchmark.h>

#include "app/assembly/Assembly.h"

// The one main of lanebattle-bench; every bench/*.cpp registers its own benchmarks. The
// battles are the game's own: assembled as the game window and the simulator assemble them.
int main(int argc, char** argv) {
    lanebattle::AssembleGame();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
