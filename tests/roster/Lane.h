#pragma once
// A small lane for unit and roster tests: a headless world with the two unit containers
// (scale 1/108, so positions are reference pixels), every troop type's action handler,
// and units made from their real templates with the shipped troop records. The lane's
// own registry fills the battle registry door: it lists the living, counts those put
// into battle, keeps the cost, the damage totals and the towers, and sacrifices by the
// battle's rule. No battle scene, no level, no run.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "data/Json.h"
#include "data/Records.h"
#include "engine/core/World.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/services/Files.h"
#include "events/EventCenter.h"
#include "roster/RosterComponents.h"
#include "roster/towers/PortalTower.h"
#include "units/AttributeManager.h"
#include "units/BattleRegistry.h"
#include "units/CharacterStateManager.h"
#include "units/UnitList.h"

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

// The lane's battle registry. A unit is counted once, and not when it is dead already;
// nothing counts it out again (the lane has no battle listening for deaths).
class LaneRegistry : public engine::Component, public units::BattleRegistry {
public:
    units::UnitList curPlayerCSM;
    units::UnitList curEnemyCSM;
    int playerCount = 0;
    int enemyCount = 0;
    float cost = 0;
    float PlayerTowerHurtCount = 0;
    std::map<std::string, float> troopDealDamageDic;
    std::map<std::string, float> troopGetHurtDic;
    engine::Ref<roster::PortalTower> playerTower;
    engine::Ref<roster::PortalTower> enemyTower;

    void Awake() override { units::OpenBattleRegistry(*this); }
    ~LaneRegistry() override { units::CloseBattleRegistry(*this); }

    void CountIntoBattle(units::CharacterStateManager& unit, const std::string& flag) override {
        if (!flag.empty() && flag != "enemy") return;
        if (unit.ifdead || (unit.currentState && unit.currentState == unit.deadState)) return;
        units::DropDestroyed(counted_);
        if (units::Contains(counted_, &unit)) return;
        counted_.emplace_back(&unit);
        (flag == "enemy" ? enemyCount : playerCount) += 1;
    }
    void RecordDealDamage(const std::string& troopID, float amount) override { troopDealDamageDic[troopID] += amount; }
    void RecordGetHurt(const std::string& troopID, float amount) override { troopGetHurtDic[troopID] += amount; }
    units::UnitList& LivingUnits(bool enemy) override { return enemy ? curEnemyCSM : curPlayerCSM; }
    units::CharacterStateManager* TowerOf(bool enemy) const override {
        return enemy ? enemyTower.get() : playerTower.get();
    }
    engine::GameObject* PlayerTroopsContainer() const override { return nullptr; }
    float& Cost() override { return cost; }
    void AddPlayerTowerHurtCount(float amount) override { PlayerTowerHurtCount += amount; }

    // The battle's rule: only the living (not dying) of the side; with two or more, a
    // DeathSupplicant or a believer first; never the asker, who passes it to the next one.
    // A DeathSupplicant leaves by its own animation, any other victim 0.8 s after its
    // dead animation starts.
    bool SelectOneForSacrifice(const std::string& flag, units::CharacterStateManager* whoTrySacrifice) override {
        const bool playerSide = flag != "enemy";
        units::UnitList& units = playerSide ? curPlayerCSM : curEnemyCSM;
        units::DropDestroyed(units);
        std::vector<units::CharacterStateManager*> list;
        for (const auto& ref : units)
            if (!ref->ifdead && !(ref->currentState && ref->currentState == ref->deadState)) list.push_back(ref.get());
        if (list.empty()) return false;
        size_t candidate = 0;
        if (list.size() >= 2)
            for (size_t i = 0; i < list.size(); ++i)
                if (const std::string& name = list[i]->unitRoot().name;
                    name == "001002001(Clone)" || name == "001002010(Clone)") {
                    candidate = i;
                    break;
                }
        units::CharacterStateManager* victim = list[candidate];
        if (victim == whoTrySacrifice) {
            if (list.size() == 1 || candidate + 1 >= list.size()) return false;
            victim = list[candidate + 1];
        }
        const engine::Ref<units::CharacterStateManager> victimRef(victim);
        if (victim->unitRoot().name == "001002001(Clone)") {
            victim->PlayAnimation("sacrifice");
        } else {
            victim->PlayAnimation("dead");
            StartRoutine(DestroyAfter(victimRef, 0.8f));
        }
        if (playerSide)
            events::EventCenter::Broadcast<units::CharacterStateManager*, units::CharacterStateManager*>(
                events::EventType::TroopSacrificed, victim, whoTrySacrifice);
        if (!victimRef) return true;  // a listener took it away already
        victim->TransitionState(victim->deadState);
        return true;
    }

private:
    static engine::Routine DestroyAfter(engine::Ref<units::CharacterStateManager> unit, float seconds) {
        co_await engine::Wait(seconds);
        if (unit) unit->DestoryCharacterBody();
    }

    units::UnitList counted_;
};

struct Lane {
    engine::World world;
    engine::GameObject* players = nullptr;
    engine::GameObject* enemies = nullptr;
    engine::GameObject* handlers = nullptr;
    LaneRegistry* registry = nullptr;       // the lane's own registry, when it has one
    units::BattleRegistry* door = nullptr;  // whatever registry lists the lane's units

    // withRegistry: the lane's registry, so units are counted and listed and bodies removed.
    explicit Lane(bool withRegistry = true, uint64_t seed = 1) : world(seed) {
        roster::RegisterRosterComponents();
        events::EventCenter::ClearEventTable();
        world.time().timeScale = 1;
        if (withRegistry) door = registry = &world.CreateObject("LaneRegistry").AddComponent<LaneRegistry>();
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
        if (door) door->LivingUnits(enemy).emplace_back(unit);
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
        if (registry) (enemy ? registry->enemyTower : registry->playerTower) = engine::Ref<roster::PortalTower>(tower);
        return *tower;
    }

    void Seconds(float s) { world.StepFrames(static_cast<int>(s * 60.0f + 0.5f)); }
    float dt() const { return world.time().deltaTime; }
};

}  // namespace lanetest
