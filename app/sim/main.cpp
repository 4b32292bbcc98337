// lanebattle-sim: headless battles played by a bot through the roster icons' drag
// handlers. One line per run (text or JSON); the same seed gives the same line.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>

#include "app/assembly/Assembly.h"
#include "battle/HeadlessBattle.h"
#include "battle/Replay.h"
#include "battle/SimReport.h"
#include "campaign/CampaignSim.h"
#include "campaign/RunSim.h"
#include "cards/CardBattleBot.h"
#include "data/GameData.h"
#include "data/Log.h"
#include "effects/PerkSim.h"
#include "engine/core/Error.h"
#include "engine/services/Files.h"
#include "engine/services/Memory.h"

namespace {

// A writable folder of our own, so the battles never touch the player's saves. Made new
// and empty each time (a folder named by the process id alone could be one a killed run
// left behind, whose saved run and profile the battles would then start from).
class TemporaryFolder {
public:
    TemporaryFolder() {
        std::string name = (std::filesystem::temp_directory_path() / "lanebattle-sim-XXXXXX").string();
        if (!::mkdtemp(name.data()))
            throw std::runtime_error("cannot make a folder in " + std::filesystem::temp_directory_path().string() +
                                     " for the battles' saves; give one with --save-dir");
        path_ = name;
    }
    ~TemporaryFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;
    std::string path() const { return path_.string(); }

private:
    std::filesystem::path path_;
};

// Plays a replay and prints its line; a line other than the recorded one is a fault.
int PlayReplay(const battle::SimOptions& options) {
    const battle::Replay replay = battle::LoadReplay(options.replay);
    lanebattle::AssembleGameWindow();  // a battle recorded in the window may have had its guide
    const battle::BattleOutcome outcome = battle::RunReplay(replay);
    const std::string line = battle::FormatOutcomeLine(outcome);
    std::printf("%s\n", options.json ? battle::FormatOutcomeJson(outcome).c_str() : line.c_str());
    if (!replay.outcome.empty() && line != replay.outcome) {
        std::fprintf(stderr,
                     "lanebattle-sim: replay %s played differently from its recording:\n  recorded %s\n  replayed %s\n",
                     options.replay.c_str(), replay.outcome.c_str(), line.c_str());
        return 1;
    }
    return 0;
}

int Run(const battle::SimOptions& options) {
    lanebattle::AssembleGame();
    if (!options.dataDir.empty()) {
        std::error_code ec;
        if (!std::filesystem::is_directory(options.dataDir, ec))
            throw std::invalid_argument("--data: '" + options.dataDir + "' is not a folder");
        engine::Files::SetDataRoot(options.dataDir);
    }
    std::optional<TemporaryFolder> scratch;
    if (options.saveDir.empty()) {
        scratch.emplace();
        engine::Files::SetWritableFolder(scratch->path());
    } else {
        engine::Files::SetWritableFolder(options.saveDir);
    }
    // The loaders name every file they read; one line per battle is all we print.
    data::SetLogSink([](const std::string&) {});
    if (options.campaign) return campaign::RunCampaignSim(options);
    if (options.run) return campaign::RunRunSim(options);
    // These battles never loaded the saved run, so they leave it as it is.
    data::GameData::savesRun = false;
    battle::EnsureRegistryLoaded();
    // A save moved aside or a value put back to its default: said once, as the game does.
    for (const std::string& problem : data::GameData::saveProblems)
        std::fprintf(stderr, "lanebattle-sim: %s\n", problem.c_str());
    if (options.cards) return cards::RunCardBattleSim(options);
    effects::CheckPerkOptions(options);
    if (options.perkReport) return effects::RunPerkReport(options);
    if (!options.replay.empty()) return PlayReplay(options);
    const bool runState = !options.perks.empty() || !options.helpers.empty() || options.credit || options.towerHp;
    const auto began = std::chrono::steady_clock::now();
    double playedSeconds = 0;
    int peakUnits = 0;
    for (int k = 0; k < options.runs; ++k) {
        battle::HeadlessSetup setup = battle::SetupFromOptions(options, k);
        if (runState) effects::AddPerksToSetup(options, options.perks, setup);
        if (options.trace > 0) {
            setup.traceEvery = options.trace;
            setup.trace = [](const std::string& line) { std::fprintf(stderr, "  %s\n", line.c_str()); };
        }
        battle::Replay recorded;
        if (!options.record.empty()) setup.record = &recorded;
        const battle::BattleOutcome outcome = battle::RunHeadlessBattle(setup);
        if (!options.record.empty()) battle::SaveReplay(recorded, options.record);
        playedSeconds += static_cast<double>(outcome.frames) / 60.0;  // real time: 60 frames a second
        peakUnits = std::max(peakUnits, outcome.peakUnits);
        const std::string line = options.json ? battle::FormatOutcomeJson(outcome) : battle::FormatOutcomeLine(outcome);
        std::printf("%s\n", line.c_str());
        std::fflush(stdout);
    }
    if (options.stats) {
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
        std::fprintf(stderr,
                     "lanebattle-sim: %d battles, %.1f s of play in %.2f s of wall time: %.0fx real time; "
                     "%d units alive at most; peak memory %.1f MB\n",
                     options.runs, playedSeconds, wall, wall > 0 ? playedSeconds / wall : 0.0, peakUnits,
                     engine::PeakMemoryMegabytes());
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        const battle::SimOptions options = battle::ParseSimOptions(argc, argv);
        if (options.help) {
            std::fputs(battle::SimUsage(), stdout);
            return 0;
        }
        return Run(options);
    } catch (const std::invalid_argument& e) {
        std::fprintf(stderr, "lanebattle-sim: %s\n%s", e.what(), battle::SimUsage());
        return 2;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "lanebattle-sim: %s\n", e.what());
        return 1;
    }
}
