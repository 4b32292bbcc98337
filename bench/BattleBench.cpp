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
// LateRunRecorded plays the same battles with a replay recorder on (what every window
// battle has); LateRunReplayed plays their replays, recorded beforehand, instead of the bot.
// StoryBattles: fifty short story battles of one troop type, one after another (what
// `lanebattle-sim --level 002000001 --roster 001000001 --runs 50` plays): few units,
// so the frame's fixed costs (scene, HUD, pointer routing, the frame loop) show;
// "us_per_frame" is the wall time of one of its frames.
// SimRunsMemory: the resident set after a batch of short battles in one process,
// which must not grow from batch to batch.
#include <benchmark/benchmark.h>

#include <time.h>
#include <unistd.h>
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "battle/HeadlessBattle.h"
#include "battle/Replay.h"
#include "bench/BenchSupport.h"
#include "data/Log.h"
#include "engine/services/Files.h"
#include "engine/services/Memory.h"

namespace {

void UseScratchSaves() {
    static const benchsupport::ScratchSaves saves("battle");
    battle::EnsureRegistryLoaded();
}

// A late run battle with the cost a late run's perks give (scene cost 300), played
// once per seed so that one lucky or unlucky battle does not make the figure.
enum class Mode { Bot, Recorded, Replayed };

void LateRunAs(benchmark::State& state, Mode mode, const std::string& level, std::vector<std::string> roster) {
    UseScratchSaves();
    battle::HeadlessSetup setup;
    setup.level = level;
    setup.roster = std::move(roster);
    setup.sceneCost = 300;
    setup.timeLimit = 300;
    constexpr uint64_t kSeeds = 3;
    std::vector<battle::Replay> replays(kSeeds + 1);
    if (mode == Mode::Replayed)
        for (uint64_t seed = 1; seed <= kSeeds; ++seed) {
            setup.seed = seed;
            setup.record = &replays[seed];
            battle::RunHeadlessBattle(setup);
        }
    battle::Replay recorded;
    setup.record = mode == Mode::Recorded ? &recorded : nullptr;
    double realSeconds = 0, frames = 0, unitFrames = 0;
    int peak = 0, wins = 0;
    for (auto _ : state) {
        for (uint64_t seed = 1; seed <= kSeeds; ++seed) {
            setup.seed = seed;
            const battle::BattleOutcome outcome =
                mode == Mode::Replayed ? battle::RunReplay(replays[seed]) : battle::RunHeadlessBattle(setup);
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

void LateRun(benchmark::State& state, const std::string& level, std::vector<std::string> roster) {
    LateRunAs(state, Mode::Bot, level, std::move(roster));
}
void LateRunRecorded(benchmark::State& state, const std::string& level, std::vector<std::string> roster) {
    LateRunAs(state, Mode::Recorded, level, std::move(roster));
}
void LateRunReplayed(benchmark::State& state, const std::string& level, std::vector<std::string> roster) {
    LateRunAs(state, Mode::Replayed, level, std::move(roster));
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
BENCHMARK_CAPTURE(LateRunRecorded, blue_level_blue_led, std::string("003002009"), kBlueLed)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);
BENCHMARK_CAPTURE(LateRunRecorded, blue_level_blue_red, std::string("003002009"), kBlueRed)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);
BENCHMARK_CAPTURE(LateRunRecorded, red_level_red_blue, std::string("003003009"), kRedBlue)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);
BENCHMARK_CAPTURE(LateRunReplayed, blue_level_blue_led, std::string("003002009"), kBlueLed)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);
BENCHMARK_CAPTURE(LateRunReplayed, blue_level_blue_red, std::string("003002009"), kBlueRed)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);
BENCHMARK_CAPTURE(LateRunReplayed, red_level_red_blue, std::string("003003009"), kRedBlue)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);

// What recording and replaying cost, measured in pairs: each late run battle played by
// the bot, then recorded, then from its replay, one after the other, so that the
// machine's drift falls on all three alike (the bot's battle first and last in turn). "recorded_over_bot" and
// "replayed_over_bot" are the ratios of their thread CPU times over all iterations (1.02 is 2 % slower).
void RecordingCost(benchmark::State& state) {
    UseScratchSaves();
    battle::HeadlessSetup setup;
    setup.level = "003002009";
    setup.roster = kBlueRed;
    setup.sceneCost = 300;
    setup.timeLimit = 300;
    const auto cpu = [] {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
    };
    double bot = 0, recorded = 0, replayed = 0;
    bool botFirst = true;  // the order turns from battle to battle: a warm cache favours neither
    for (auto _ : state) {
        for (uint64_t seed = 1; seed <= 3; ++seed, botFirst = !botFirst) {
            setup.seed = seed;
            std::string plain;
            const auto playBot = [&] {
                setup.record = nullptr;
                const double t = cpu();
                plain = battle::FormatOutcomeLine(battle::RunHeadlessBattle(setup));
                bot += cpu() - t;
            };
            if (botFirst) playBot();
            battle::Replay replay;
            setup.record = &replay;
            double t = cpu();
            battle::RunHeadlessBattle(setup);
            recorded += cpu() - t;
            t = cpu();
            const std::string again = battle::FormatOutcomeLine(battle::RunReplay(replay));
            replayed += cpu() - t;
            if (!botFirst) playBot();
            if (again != plain) state.SkipWithError("a replay played differently");
        }
    }
    state.counters["recorded_over_bot"] = bot > 0 ? recorded / bot : 0;
    state.counters["replayed_over_bot"] = bot > 0 ? replayed / bot : 0;
}
BENCHMARK(RecordingCost)->Unit(benchmark::kMillisecond)->Iterations(10);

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
