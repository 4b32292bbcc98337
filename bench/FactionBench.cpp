// The late run battle of BattleBench.cpp, with rosters heavy in red and blue troops:
// sacrifices, spikes, DeathSupplicants, believers, energy and shields all in play.
// Same counters: "x_realtime" (real time played per second of wall time) and
// "peak_units" (the most units alive at once).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "battle/HeadlessBattle.h"
#include "data/Log.h"
#include "engine/services/Files.h"

namespace {

void UseScratchSaves() {
    static const std::filesystem::path folder = [] {
        auto p = std::filesystem::temp_directory_path() / ("lanebattle-bench-factions-" + std::to_string(::getpid()));
        std::filesystem::create_directories(p);
        return p;
    }();
    engine::Files::SetWritableFolder(folder.string());
    data::SetLogSink([](const std::string&) {});
    battle::EnsureRegistryLoaded();
}

void LateRunMixed(benchmark::State& state, const std::string& level, std::vector<std::string> roster) {
    UseScratchSaves();
    battle::HeadlessSetup setup;
    setup.level = level;
    setup.roster = std::move(roster);
    setup.sceneCost = 300;
    setup.seed = 1;
    setup.timeLimit = 300;
    battle::BattleOutcome outcome;
    double realSeconds = 0;
    for (auto _ : state) {
        outcome = battle::RunHeadlessBattle(setup);
        realSeconds += static_cast<double>(outcome.frames) / 60.0;
    }
    state.counters["x_realtime"] = benchmark::Counter(realSeconds, benchmark::Counter::kIsRate);
    state.counters["game_s"] = outcome.gameSeconds;
    state.counters["peak_units"] = outcome.peakUnits;
    state.SetLabel(outcome.result);
}

const std::vector<std::string> kRedBlue = {"001002001", "001002002", "001002003", "001002004",
                                           "001002005", "001001001", "001001003", "001001005"};
const std::vector<std::string> kBlueRed = {"001001001", "001001002", "001001003", "001001004",
                                           "001001005", "001002001", "001002004", "001002005"};

}  // namespace

BENCHMARK_CAPTURE(LateRunMixed, red_led_red_blue, std::string("003003009"), kRedBlue)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK_CAPTURE(LateRunMixed, blue_led_blue_red, std::string("003002009"), kBlueRed)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
