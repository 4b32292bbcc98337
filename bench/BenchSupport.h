#pragma once
// What several benchmarks stand on: a throwaway save folder, the late run battle with and without
// every perk, and that battle played until it is crowded.
#include <unistd.h>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "battle/BattleManager.h"
#include "battle/BattleScene.h"
#include "battle/BattleTroopIcon.h"
#include "battle/HeadlessBattle.h"
#include "battle/SimReport.h"
#include "data/GameData.h"
#include "data/Log.h"
#include "effects/PerkSim.h"
#include "engine/core/World.h"
#include "engine/services/Files.h"
#include "events/EventCenter.h"

namespace benchsupport {

// A fresh save folder of its own ("lanebattle-bench-WHAT-PID-N"): the writable folder while it
// lives (game logs go nowhere), removed with it.
class ScratchSaves {
public:
    explicit ScratchSaves(const std::string& what) {
        static int made = 0;
        path_ = std::filesystem::temp_directory_path() /
                ("lanebattle-bench-" + what + "-" + std::to_string(::getpid()) + "-" + std::to_string(++made));
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
        engine::Files::SetWritableFolder(path_.string());
        data::SetLogSink([](const std::string&) {});
    }
    ~ScratchSaves() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    ScratchSaves(const ScratchSaves&) = delete;
    ScratchSaves& operator=(const ScratchSaves&) = delete;

private:
    std::filesystem::path path_;
};

// The ninth blue run level, a full roster of eight (five blue, three red) and the cost of a late
// run (300): the late battle of the benchmarks.
inline battle::HeadlessSetup LateRunSetup(uint64_t seed) {
    battle::HeadlessSetup setup;
    setup.level = "003002009";
    setup.roster = {"001001001", "001001002", "001001003", "001001004",
                    "001001005", "001002001", "001002004", "001002005"};
    setup.sceneCost = 300;
    setup.seed = seed;
    return setup;
}

// The same level owning every perk of the catalogue, with helpers of every colour hired so that
// every perk's helper condition holds (8 black in two kinds, 8 blue in two kinds, 8 BloodBones),
// and a roster of five blue and three black.
// The registry must be loaded.
inline battle::HeadlessSetup AllPerksSetup(uint64_t seed) {
    battle::SimOptions options;
    for (const auto& info : data::GameData::AllRogueEffectInfos) options.perks.push_back(info->ID);
    options.helpers = {"001000001:4", "001000003:4", "001001004:4", "001001001:4", "001002003:8"};
    battle::HeadlessSetup setup = LateRunSetup(seed);
    setup.roster = {"001001001", "001001002", "001001003", "001001004",
                    "001001005", "001000001", "001000003", "001002005"};
    effects::AddPerksToSetup(options, options.perks, setup);
    return setup;
}

// A battle of the setup that `make` gives (once the registry is loaded, from a save folder of its
// own) played by the bot until 40 units or more stand (or `seconds` of play pass), at
// difficulty 2. The bot and the icons stay for benchmarks that play on.
struct CrowdedBattle {
    ScratchSaves saves{"crowd"};
    std::unique_ptr<engine::World> world;
    battle::BattleManager* manager = nullptr;
    std::vector<battle::BattleTroopIcon*> icons;
    std::optional<battle::BattleBot> bot;

    explicit CrowdedBattle(
        const std::function<battle::HeadlessSetup()>& make = [] { return LateRunSetup(3); }, double seconds = 240) {
        battle::EnsureRegistryLoaded();
        events::EventCenter::ClearEventTable();
        const battle::HeadlessSetup setup = make();
        world = std::make_unique<engine::World>(setup.seed);
        bot.emplace(setup.bot, setup.seed);
        data::GameData::playerInfo->GameDifficuty = 2;
        battle::StartBattleDirect(*world, setup.level, setup.roster, true);
        manager = battle::BattleManager::instance.get();
        manager->cost = setup.sceneCost;
        if (setup.prepare) setup.prepare(*world);
        for (const auto& icon : manager->BattlePlayerTroopWindow->troopIcons) icons.push_back(icon.get());
        while (Alive() < 40 && world->time().time < seconds) {
            bot->Plan(*world, icons);
            world->Step();
        }
    }
    ~CrowdedBattle() {
        world.reset();
        events::EventCenter::ClearEventTable();
    }

    // Units alive on the lane, both sides.
    int Alive() const {
        int n = 0;
        for (const auto* list : {&manager->curPlayerCSM, &manager->curEnemyCSM})
            for (const auto& u : *list) n += u ? 1 : 0;
        return n;
    }
};

}  // namespace benchsupport
