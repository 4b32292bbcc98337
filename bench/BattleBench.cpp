// Whole battles, headless, played by the simulator's bot through the roster icons'
// own drag handlers: everything a battle runs (scene, towers, enemy waves, units,
// areas, physics, HUD, pointer routing) is in the time.
//
// LateRun: the ninth run levels of blue and red with full rosters of eight, led by
// blue or red with the other colours beside (sacrifices, spikes, believers, energy and
// shields all in play), many waves and 40 or more units standing at the peak. Its
// counters: "x_realtime" is real time played (frames / 60) per second of wall time,
// "us_per_frame" the wall time of a frame, "peak_units" the most units alive at once
// and "mean_units" how many were alive on an average frame.
// StoryBattles: fifty short story battles of one troop type, one after another (what
// `lanebattle-sim --level 002000001 --roster 001000001 --runs 50` plays): few units,
// so the frame's fixed costs (scene, HUD, pointer routing, the frame loop) show;
// "us_per_frame" is the wall time of one of its frames.
// SimRunsMemory: the resident set after a batch of short battles in one process,
// which must not grow from batch to batch.
#include <benchmark/benchmark.h>

#include <unistd.h>
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "battle/HeadlessBattle.h"
#include "data/Log.h"
#include "engine/services/Files.h"
#include "engine/services/Memory.h"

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

// A late run battle with the cost a late run's perks give (scene cost 300), played
// once per seed so that one lucky or unlucky battle does not make the figure.
void LateRun(benchmark::State& state, const std::string& level, std::vector<std::string> roster) {
    UseScratchSaves();
    battle::HeadlessSetup setup;
    setup.level = level;
    setup.roster = std::move(roster);
    setup.sceneCost = 300;
    setup.timeLimit = 300;
    constexpr uint64_t kSeeds = 3;
    double realSeconds = 0, frames = 0, unitFrames = 0;
    int peak = 0, wins = 0;
    for (auto _ : state) {
        for (uint64_t seed = 1; seed <= kSeeds; ++seed) {
            setup.seed = seed;
            const battle::BattleOutcome outcome = battle::RunHeadlessBattle(setup);
            realSeconds += static_cast<double>(outcome.frames) / 60.0;
            frames += static_cast<double>(outcome.frames);
            unitFrames += static_cast<double>(outcome.unitFrames);
            peak = std::max(peak, outcome.peakUnits);
            wins += outcome.result == "win";
        }
    }
    state.counters["x_realtime"] = benchmark::Counter(realSeconds, benchmark::Counter::kIsRate);
    state.counters["us_per_frame"] =
        benchmark::Counter(frames, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["peak_units"] = peak;
    state.counters["mean_units"] = frames > 0 ? unitFrames / frames : 0;
    state.counters["game_s"] = realSeconds / static_cast<double>(state.iterations() * kSeeds);
    state.SetLabel(std::to_string(wins) + " of " + std::to_string(state.iterations() * kSeeds) + " won");
}

const std::vector<std::string> kBlueLed = {"001001001", "001001002", "001001003", "001001004",
                                           "001001005", "001000001", "001000003", "001002005"};
const std::vector<std::string> kBlueRed = {"001001001", "001001002", "001001003", "001001004",
                                           "001001005", "001002001", "001002004", "001002005"};
const std::vector<std::string> kRedBlue = {"001002001", "001002002", "001002003", "001002004",
                                           "001002005", "001001001", "001001003", "001001005"};

BENCHMARK_CAPTURE(LateRun, blue_level_blue_led, std::string("003002009"), kBlueLed)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);
BENCHMARK_CAPTURE(LateRun, blue_level_blue_red, std::string("003002009"), kBlueRed)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);
BENCHMARK_CAPTURE(LateRun, red_level_red_blue, std::string("003003009"), kRedBlue)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);

void StoryBattles(benchmark::State& state) {
    UseScratchSaves();
    battle::HeadlessSetup setup;
    setup.level = "002000001";
    setup.roster = {"001000001"};
    double realSeconds = 0, frames = 0;
    for (auto _ : state) {
        for (uint64_t seed = 1; seed <= 50; ++seed) {
            setup.seed = seed;
            const auto played = static_cast<double>(battle::RunHeadlessBattle(setup).frames);
            realSeconds += played / 60.0;
            frames += played;
        }
    }
    state.counters["x_realtime"] = benchmark::Counter(realSeconds, benchmark::Counter::kIsRate);
    state.counters["us_per_frame"] =
        benchmark::Counter(frames, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(StoryBattles)->Unit(benchmark::kMillisecond)->Iterations(2);

void SimRunsMemory(benchmark::State& state) {
    UseScratchSaves();
    battle::HeadlessSetup setup;
    setup.level = "002000001";
    setup.roster = {"001000001", "001000002", "001000003"};
    double first = 0, last = 0;
    uint64_t seed = 1;
    for (auto _ : state) {
        for (int k = 0; k < 20; ++k) {
            setup.seed = seed++;
            benchmark::DoNotOptimize(battle::RunHeadlessBattle(setup));
        }
        last = engine::PeakMemoryMegabytes();
        if (first == 0) first = last;
    }
    state.counters["peak_rss_MB"] = last;
    state.counters["growth_MB"] = last - first;
}
BENCHMARK(SimRunsMemory)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
