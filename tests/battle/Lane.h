#pragma once
// A small lane for unit tests: a headless world with the two unit containers
// (scale 1/108, so positions are reference pixels), every troop type's action
// handler, and units made from their real templates with the shipped troop records.
#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "battle/BattleManager.h"
#include "data/Json.h"
#include "data/Records.h"
#include "engine/core/World.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/services/Files.h"
#include "events/EventCenter.h"
#include "roster/RosterComponents.h"
#include "roster/towers/PortalTower.h"
#include "units/AttributeManager.h"
#include "units/CharacterStateManager.h"

namespace lanetest {

inline const std::map<std::string, std::shared_ptr<data::TroopInfo>>& ShippedTroops() {
    static const auto troops = [] {
        const std::string file = engine::Files::DataPath("GameData/TroopJson/troopJson.json");
        auto list = data::FromJson<data::TroopInfoList>(engine::Files::ReadText(file), file, data::ReadMode::Shipped);
        std::map<std::string, std::shared_ptr<data::TroopInfo>> byId;
        for (auto& t : list.troopInfos) byId[t->ID] = t;
        return byId;
    }();
    return troops;
}

struct Lane {
    engine::World world;
    engine::GameObject* players = nullptr;
    engine::GameObject* enemies = nullptr;
    engine::GameObject* handlers = nullptr;
    battle::BattleManager* battle = nullptr;

    // withBattle: a battle registry, so units are counted and listed and bodies removed.
    explicit Lane(bool withBattle = true, uint64_t seed = 1) : world(seed) {
        roster::RegisterRosterComponents();
        events::EventCenter::ClearEventTable();
        world.time().timeScale = 1;
        if (withBattle) {
            // The battle registry only: its own set-up (level, run, result windows) stays off.
            battle = &world.CreateObject("BattleManager").AddComponent<battle::BattleManager>();
            battle->SetEnabled(false);
        }
        players = &Container("PlayerTroops");
        enemies = &Container("EnemyTroops");
        handlers = &world.Instantiate(roster::kActionAPIsTemplate);
    }
    ~Lane() { events::EventCenter::ClearEventTable(); }
    Lane(const Lane&) = delete;
    Lane& operator=(const Lane&) = delete;

    engine::GameObject& Container(const std::string& name) {
        auto& c = world.CreateObject(name);
        c.transform().SetLocalScale({1 / 108.0f, 1 / 108.0f});
        return c;
    }

    // A troop from its template at local x (pixels), standing on the ground line,
    // with the shipped record's numbers, the given learned skills, and the side.
    units::CharacterStateManager& Spawn(const std::string& id, float x, bool enemy, const std::vector<int>& skills = {},
                                        bool intoBattle = true) {
        engine::GameObject& root =
            world.Instantiate("Prefab/Character/Troop/" + id + "/" + id, enemy ? enemies : players);
        root.transform().SetLocalPosition({x, -130});
        auto* am = root.GetComponent<units::AttributeManager>();
        am->thisTroopInfo = ShippedTroops().at(id);
        am->InitAttribute();
        am->flag = enemy ? "enemy" : "";
        for (int k : skills) am->skillBits[static_cast<size_t>(k)] = 1;
        auto* unit = root.GetChild(0)->GetComponent<units::CharacterStateManager>();
        if (battle) (enemy ? battle->curEnemyCSM : battle->curPlayerCSM).emplace_back(unit);
        if (intoBattle) unit->IntoBattle(*unit);
        return *unit;
    }

    // A tower from its template, named as in the battle scene, at its end of the lane.
    roster::PortalTower& Tower(bool enemy, const std::vector<int>& skills = {}) {
        engine::GameObject& root = world.Instantiate(
            enemy ? "Prefab/Tower/EnemyPortalTower" : "Prefab/Tower/PlayerPortalTower", enemy ? enemies : players);
        root.name = enemy ? "EnemyPortalTower" : "PlayerPortalTower";
        auto* am = root.GetComponent<units::AttributeManager>();
        for (int k : skills) am->skillBits[static_cast<size_t>(k)] = 1;
        auto* tower = root.GetChild(0)->GetComponent<roster::PortalTower>();
        if (battle) (enemy ? battle->enemyTower : battle->playerTower) = engine::Ref<roster::PortalTower>(tower);
        return *tower;
    }

    void Seconds(float s) { world.StepFrames(static_cast<int>(s * 60.0f + 0.5f)); }
    float dt() const { return world.time().deltaTime; }
};

}  // namespace lanetest
