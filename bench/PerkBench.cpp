// LateRunAllPerks: the late blue run level owning every perk of the catalogue, with helpers
// of every colour (benchsupport::AllPerksSetup), three seeds a round.
// Counters as in LateRun: "x_realtime" (frames / 60 per second of wall time),
// "us_per_frame", "peak_units", "mean_units", and "acted", the perks' acts per battle.
#include <benchmark/benchmark.h>

#include <algorithm>

#include "bench/BenchSupport.h"

namespace {

void LateRunAllPerks(benchmark::State& state) {
    const benchsupport::ScratchSaves saves("perks");
    battle::EnsureRegistryLoaded();
    battle::HeadlessSetup setup = benchsupport::AllPerksSetup(1);
    setup.timeLimit = 300;
    constexpr uint64_t kSeeds = 3;
    double realSeconds = 0, frames = 0, unitFrames = 0, acted = 0;
    int peak = 0;
    for (auto _ : state) {
        for (uint64_t seed = 1; seed <= kSeeds; ++seed) {
            setup.seed = seed;
            const battle::BattleOutcome outcome = battle::RunHeadlessBattle(setup);
            realSeconds += static_cast<double>(outcome.frames) / 60.0;
            frames += static_cast<double>(outcome.frames);
            unitFrames += static_cast<double>(outcome.unitFrames);
            peak = std::max(peak, outcome.peakUnits);
            for (const auto& [id, n] : outcome.perks) acted += n;
        }
    }
    const double battles = static_cast<double>(state.iterations() * kSeeds);
    state.counters["x_realtime"] = benchmark::Counter(realSeconds, benchmark::Counter::kIsRate);
    state.counters["us_per_frame"] =
        benchmark::Counter(frames, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["peak_units"] = peak;
    state.counters["mean_units"] = frames > 0 ? unitFrames / frames : 0;
    state.counters["game_s"] = realSeconds / battles;
    state.counters["acted"] = acted / battles;
}

BENCHMARK(LateRunAllPerks)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
