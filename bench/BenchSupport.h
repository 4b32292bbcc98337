#pragma once
// What several benchmarks stand on: a throwaway save folder, and a crowded late run battle.
#include <unistd.h>
#include <filesystem>
#include <string>
#include <vector>

#include "battle/BattleManager.h"
#include "battle/BattleScene.h"
#include "battle/BattleTroopIcon.h"
#include "battle/HeadlessBattle.h"
#include "data/GameData.h"
#include "data/Log.h"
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

// The ninth blue run level with a full roster of eight and the cost of a late run (300), played
// by the bot until 40 units or more stand (or four minutes pass). The bot and the icons stay
// for benchmarks that play on.
struct CrowdedBattle {
    ScratchSaves saves{"crowd"};
    engine::World world{3};
    battle::BattleManager* manager = nullptr;
    std::vector<battle::BattleTroopIcon*> icons;
    battle::BattleBot bot{battle::BotStyle::Deploy, 3};

    CrowdedBattle() {
        battle::EnsureRegistryLoaded();
        events::EventCenter::ClearEventTable();
        data::GameData::playerInfo->GameDifficuty = 2;
        battle::StartBattleDirect(
            world, "003002009",
            {"001001001", "001001002", "001001003", "001001004", "001001005", "001002001", "001002004", "001002005"},
            true);
        manager = battle::BattleManager::instance.get();
        manager->cost = 300;
        for (const auto& icon : manager->BattlePlayerTroopWindow->troopIcons) icons.push_back(icon.get());
        while (Alive() < 40 && world.time().time < 240) {
            bot.Plan(world, icons);
            world.Step();
        }
    }
    ~CrowdedBattle() { events::EventCenter::ClearEventTable(); }

    // Units alive on the lane, both sides.
    int Alive() const {
        int n = 0;
        for (const auto* list : {&manager->curPlayerCSM, &manager->curEnemyCSM})
            for (const auto& u : *list) n += u ? 1 : 0;
        return n;
    }
};

}  // namespace benchsupport
