// LateRunAllPerks: the late blue run level with a full roster of eight, owning every
// perk of the catalogue, with helpers of every colour hired so that every perk's
// helper condition holds (8 black in two kinds, 8 blue in two kinds, 8 BloodBones).
// Counters as in LateRun: "x_realtime" (frames / 60 per second of wall time),
// "us_per_frame", "peak_units", "mean_units", and "acted", the perks' acts per battle.
#include <benchmark/benchmark.h>

#include <unistd.h>
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "battle/HeadlessBattle.h"
#include "battle/SimReport.h"
#include "data/GameData.h"
#include "data/Log.h"
#include "effects/PerkSim.h"
#include "engine/services/Files.h"

namespace {

void LateRunAllPerks(benchmark::State& state) {
    const auto folder =
        std::filesystem::temp_directory_path() / ("lanebattle-bench-perks-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    engine::Files::SetWritableFolder(folder.string());
    data::SetLogSink([](const std::string&) {});
    battle::EnsureRegistryLoaded();
    battle::SimOptions options;
    for (const auto& info : data::GameData::AllRogueEffectInfos) options.perks.push_back(info->ID);
    options.helpers = {"001000001:4", "001000003:4", "001001004:4", "001001001:4", "001002003:8"};
    battle::HeadlessSetup setup;
    setup.level = "003002009";
    setup.roster = {"001001001", "001001002", "001001003", "001001004",
                    "001001005", "001000001", "001000003", "001002005"};
    setup.sceneCost = 300;
    setup.timeLimit = 300;
    effects::AddPerksToSetup(options, options.perks, setup);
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
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
}

BENCHMARK(LateRunAllPerks)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
