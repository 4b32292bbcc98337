#pragma once
// A real battle for tests: the shipped registry (loaded afresh for every test, so a
// test may change records), a temporary writable folder for the saves, and the
// battle scene built the way the game builds it, with the battle's own hook (the tower
// options). The tests of whole games (tests/app) assemble the whole game.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "battle/BattleManager.h"
#include "battle/BattleScene.h"
#include "battle/BattleTroopIcon.h"
#include "battle/EnemyGenerateManager.h"
#include "battle/HeadlessBattle.h"
#include "battle/TowerOptionWindow.h"
#include "data/GameData.h"
#include "data/LoadStaticData.h"
#include "data/Log.h"
#include "engine/core/World.h"
#include "engine/services/Files.h"
#include "engine/ui/UISystem.h"
#include "events/EventCenter.h"
#include "roster/towers/PortalTower.h"
#include "run/PlayerData.h"
#include "tests/engine/ScratchSaveFolder.h"
#include "units/AttributeManager.h"
#include "units/CharacterStateManager.h"

namespace battletest {

class BattleTest : public ::testing::Test {
protected:
    void SetUp() override {
        saves_.emplace("battle");
        data::SetLogSink([](const std::string&) {});
        data::LoadStaticData::RunStartupSequence();
        events::EventCenter::ClearEventTable();
        // The battle's own hook; the folders above add theirs in their tests.
        battle::AddTowerOptionsToBattle();
    }
    void TearDown() override {
        world.reset();
        events::EventCenter::ClearEventTable();
        saves_.reset();
    }

    // A new world and the battle scene of the level, before its first frame.
    void Build(const std::string& level, const std::vector<std::string>& roster, float difficulty = 2,
               uint64_t seed = 1) {
        world.reset();
        events::EventCenter::ClearEventTable();
        world = std::make_unique<engine::World>(seed);
        data::GameData::playerInfo->GameDifficuty = difficulty;
        battle::StartBattleDirect(*world, level, roster, true);
        // Mercenary slots and the like are set on the run state between Build and the first frame.
        manager = battle::BattleManager::instance.get();
        ASSERT_NE(manager, nullptr);
        generator = manager->enemyGenerateManager.get();
        icons.clear();
        for (const auto& icon : manager->BattlePlayerTroopWindow->troopIcons) icons.push_back(icon.get());
    }
    // Build, then the first frame (towers, roster bar and the battle's set-up).
    void Start(const std::string& level, const std::vector<std::string>& roster, float difficulty = 2,
               uint64_t seed = 1) {
        Build(level, roster, difficulty, seed);
        world->Step();
    }

    run::PlayerData& run() { return *run::PlayerData::instance; }
    void Seconds(float gameSeconds) {
        // Frames until that much scaled time has passed (the time scale may change on the way).
        const double until = world->time().time + gameSeconds - 1e-6;
        while (world->time().time < until && world->time().timeScale > 0) world->Step();
    }
    void Frames(int n) { world->StepFrames(n); }

    // Puts a unit of the troop on the lane directly (as a spawner would), counted and listed.
    units::CharacterStateManager& Spawn(const std::string& id, float x, bool enemy) {
        engine::GameObject& root = world->Instantiate("Prefab/Character/Troop/" + id + "/" + id,
                                                      enemy ? manager->enemyTroops.get() : manager->playerTroops.get());
        root.transform().SetLocalPosition({x, -130});
        auto* am = root.GetComponent<units::AttributeManager>();
        am->thisTroopInfo = *data::GameData::troopIDToInfo.find(id);
        am->InitAttribute();
        am->flag = enemy ? "enemy" : "";
        auto* unit = root.GetChild(0)->GetComponent<units::CharacterStateManager>();
        (enemy ? manager->curEnemyCSM : manager->curPlayerCSM).emplace_back(unit);
        unit->IntoBattle(*unit);
        return *unit;
    }

    // The screen centre of an icon's picture, where a finger would press it.
    engine::Vec2 IconOnScreen(const battle::BattleTroopIcon& icon) {
        auto where = icon.troopImg->Placement();
        EXPECT_TRUE(where.has_value());
        return where ? where->rect.Center() : engine::Vec2{};
    }
    // Presses an icon and lifts off it: the drag begins (one frame).
    void BeginDrag(const battle::BattleTroopIcon& icon) {
        const engine::Vec2 at = IconOnScreen(icon);
        world->ui().pointer().Down(at);
        world->ui().pointer().Move(at + engine::Vec2{0, -30});
        world->Step();
    }
    // Moves the dragged unit to a lane point (local pixels) (one frame).
    void DragTo(engine::Vec2 lane) {
        world->ui().pointer().Move(battle::BattleBot::LaneToScreen(lane));
        world->Step();
    }
    // Lets go where the pointer is (one frame).
    void Drop(engine::Vec2 lane) {
        world->ui().pointer().Up(battle::BattleBot::LaneToScreen(lane));
        world->Step();
    }
    void DragAndDrop(const battle::BattleTroopIcon& icon, engine::Vec2 lane) {
        BeginDrag(icon);
        DragTo(lane);
        Drop(lane);
    }

    std::string SavedFile(const std::string& name) const { return (saves_->path() / "GameData" / name).string(); }

    std::unique_ptr<engine::World> world;
    battle::BattleManager* manager = nullptr;
    battle::EnemyGenerateManager* generator = nullptr;
    std::vector<battle::BattleTroopIcon*> icons;

private:
    std::optional<enginetest::ScratchSaveFolder> saves_;
};

}  // namespace battletest
