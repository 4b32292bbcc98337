// Whole battles, headless, played by the simulator's bot through the roster icons'
// own drag handlers: everything a battle runs (scene, towers, enemy waves, units,
// areas, physics, HUD, pointer routing) is in the time.
//
// LateRunBattle: the blue-led ninth run level with a full roster of eight and the
// cost a late run's perks give (scene cost 300): many waves and more than 40 units
// standing at the peak. Its counters: "x_realtime" is real time played (frames / 60)
// per second of wall time; "peak_units" the most units alive at once.
// StoryBattles: fifty short story battles of one troop type, one after another (what
// `lanebattle-sim --level 002000001 --roster 001000001 --runs 50` plays): few units,
// so the frame's fixed costs (scene, HUD, pointer routing, the frame loop) show.
// SimRunsMemory: the resident set after a batch of short battles in one process,
// which must not grow from batch to batch.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <sys/resource.h>
#include <unistd.h>

#include "battle/HeadlessBattle.h"
#include "data/Log.h"
#include "engine/services/Files.h"

namespace {

void UseScratchSaves() {
    static const std::filesystem::path folder = [] {
        auto p = std::filesystem::temp_directory_path() / ("lanebattle-bench-battle-" + std::to_string(::getpid()));
        std::filesystem::create_directories(p);
        return p;
    }();
    engine::Files::SetWritableFolder(folder.string());
    data::SetLogSink([](const std::string&) {});
    battle::EnsureRegistryLoaded();
}

battle::HeadlessSetup LateRun() {
    battle::HeadlessSetup s;
    s.level = "003002009";
    s.roster = {"001001001", "001001002", "001001003", "001001004", "001001005", "001000001", "001000003", "001002005"};
    s.sceneCost = 300;
    s.seed = 1;
    s.timeLimit = 300;
    return s;
}

void LateRunBattle(benchmark::State& state) {
    UseScratchSaves();
    const battle::HeadlessSetup setup = LateRun();
    battle::BattleOutcome outcome;
    double realSeconds = 0;
    for (auto _ : state) {
        outcome = battle::RunHeadlessBattle(setup);
        realSeconds += static_cast<double>(outcome.frames) / 60.0;
    }
    state.counters["x_realtime"] = benchmark::Counter(realSeconds, benchmark::Counter::kIsRate);
    state.counters["game_s"] = outcome.gameSeconds;
    state.counters["frames"] = static_cast<double>(outcome.frames);
    state.counters["peak_units"] = outcome.peakUnits;
    state.SetLabel(outcome.result);
}
BENCHMARK(LateRunBattle)->Unit(benchmark::kMillisecond)->Iterations(3);

void StoryBattles(benchmark::State& state) {
    UseScratchSaves();
    battle::HeadlessSetup setup;
    setup.level = "002000001";
    setup.roster = {"001000001"};
    double realSeconds = 0;
    for (auto _ : state) {
        for (uint64_t seed = 1; seed <= 50; ++seed) {
            setup.seed = seed;
            realSeconds += static_cast<double>(battle::RunHeadlessBattle(setup).frames) / 60.0;
        }
    }
    state.counters["x_realtime"] = benchmark::Counter(realSeconds, benchmark::Counter::kIsRate);
}
BENCHMARK(StoryBattles)->Unit(benchmark::kMillisecond)->Iterations(2);

long ResidentKilobytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

void SimRunsMemory(benchmark::State& state) {
    UseScratchSaves();
    battle::HeadlessSetup setup;
    setup.level = "002000001";
    setup.roster = {"001000001", "001000002", "001000003"};
    long first = 0, last = 0;
    uint64_t seed = 1;
    for (auto _ : state) {
        for (int k = 0; k < 20; ++k) {
            setup.seed = seed++;
            benchmark::DoNotOptimize(battle::RunHeadlessBattle(setup));
        }
        last = ResidentKilobytes();
        if (first == 0) first = last;
    }
    state.counters["peak_rss_MB"] = static_cast<double>(last) / 1024.0;
    state.counters["growth_MB"] = static_cast<double>(last - first) / 1024.0;
}
BENCHMARK(SimRunsMemory)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
