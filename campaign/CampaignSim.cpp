/*
 * Turns the simulator's options into a campaign set-up, plays it in a world of its own and prints
 * a line per level, then a closing line; the exit code tells whether the campaign finished.
 */
#include "campaign/CampaignSim.h"

#include <cstdio>

#include "campaign/CampaignBot.h"
#include "campaign/CampaignScenes.h"
#include "engine/core/World.h"
#include "engine/services/Memory.h"
#include "events/EventCenter.h"

namespace campaign {

int RunCampaignSim(const battle::SimOptions& options) {
    CampaignSetup setup;
    setup.difficulty = options.difficulty;
    setup.seed = options.seed;
    setup.timeLimit = options.timeLimit;
    setup.from = options.level;
    setup.onLevel = [&options](const CampaignLevel& level) {
        const std::string line = options.json ? FormatCampaignLevelJson(level) : FormatCampaignLevel(level);
        std::printf("%s\n", line.c_str());
        // Flushed per level, so a reader on a pipe sees progress during a long run.
        std::fflush(stdout);
    };
    // Declared outside the block because it is read after the world has been destroyed.
    CampaignReport report;
    {
        engine::World world(options.seed);
        RegisterCampaignScenes(world);
        report = PlayCampaign(world, setup);
    }
    // The event table is static and outlives the world, so it is emptied once the world is gone.
    events::EventCenter::ClearEventTable();
    const std::string close =
        options.json ? FormatCampaignCloseJson(report, setup) : FormatCampaignClose(report, setup);
    std::printf("%s\n", close.c_str());
    if (options.stats)
        std::fprintf(stderr, "lanebattle-sim: campaign of %llu frames; peak memory %.1f MB\n",
                     static_cast<unsigned long long>(report.frames), engine::PeakMemoryMegabytes());
    return report.finished ? 0 : 1;
}

}  // namespace campaign
