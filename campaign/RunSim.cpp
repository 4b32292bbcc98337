/*
 * Plays the requested number of headless runs one after another and prints their results, with
 * totals when there are several runs or statistics are asked for. Each run gets a fresh world and
 * reports its stages through a callback that also fills the per-stage counters.
 */
#include "campaign/RunSim.h"

#include <cstdio>

#include "campaign/CampaignScenes.h"
#include "campaign/RunBot.h"
#include "data/GameData.h"
#include "engine/core/World.h"
#include "engine/services/Memory.h"
#include "events/EventCenter.h"

namespace campaign {

int RunRunSim(const battle::SimOptions& options) {
    int won = 0;
    double game = 0, wall = 0;
    // Ten entries let stages 1 to 9 index directly; entry 0 stays unused.
    std::vector<int> stageWins(10, 0), stagePlays(10, 0);
    for (int k = 0; k < options.runs; ++k) {
        RunSetup setup;
        setup.difficulty = options.difficulty;
        // Runs are spaced 100 seeds apart, so the battle seeds of nine stages cannot overlap: from
        // seed 5, run 0 starts at 5 and run 1 at 105.
        setup.seed = options.seed + static_cast<uint64_t>(k) * 100;
        setup.timeLimit = options.timeLimit;
        setup.onStage = [&](const RunStage& stage) {
            std::printf("%s\n", FormatRunStage(stage, options.json).c_str());
            if (stage.stage >= 1 && stage.stage <= 9) {
                ++stagePlays[static_cast<size_t>(stage.stage)];
                stageWins[static_cast<size_t>(stage.stage)] += stage.won ? 1 : 0;
            }
        };
        RunReport report;
        {
            engine::World world(setup.seed);
            RegisterCampaignScenes(world);
            report = PlayRun(world, setup);
        }
        events::EventCenter::ClearEventTable();
        std::printf("%s\n", FormatRunClose(report, options.json).c_str());
        std::fflush(stdout);
        won += report.won ? 1 : 0;
        game += report.gameSeconds;
        wall += report.wallSeconds;
        if (options.stats)
            std::fprintf(stderr, "lanebattle-sim: run %d of %llu frames; memory %.1f MB after it, peak %.1f MB\n",
                         k + 1, static_cast<unsigned long long>(report.frames), engine::ResidentMemoryMegabytes(),
                         engine::PeakMemoryMegabytes());
    }
    if (options.runs > 1 || options.stats) {
        std::string stages;
        // Each entry reads wins/plays. With two runs, one lost at stage 2 and the other won
        // outright, it begins 2/2 1/2 1/1.
        for (int s = 1; s <= 9; ++s)
            stages += " " + std::to_string(stageWins[static_cast<size_t>(s)]) + "/" +
                      std::to_string(stagePlays[static_cast<size_t>(s)]);
        std::printf("runs %d won %d (%.0f%%) difficulty %g stage wins%s game %.0fs wall %.1fs %.0fx real time\n",
                    options.runs, won, 100.0 * won / options.runs, options.difficulty, stages.c_str(), game, wall,
                    wall > 0 ? game / wall : 0.0);
    }
    return 0;
}

}  // namespace campaign
