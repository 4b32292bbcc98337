// Units fighting on one lane, headless: n units (half a side, the types of one list in
// turn, from their templates) between the two towers, every system running (areas,
// physics, states, handlers, damage numbers, buffs, routines, animators, tweens).
// The units' hit points are raised a hundredfold so that the crowd stays the same
// size for the whole run; what is measured is one frame of the fight (Time column).
// Each case plays a fixed number of frames, so that every run measures the same part
// of the same fight (the crowd still thins out as it goes).
// 100 units on a 15-unit lane stand shoulder to shoulder, so nearly every area meets
// dozens of hit boxes: the physics pairs grow with the square of the crowd.
// BM_UnitsFightFrame fields the black types; BM_UnitsMixedFightFrame all three colours
// (blue energy and shields, red spikes and sacrifices, slows and buffs), the mix of a
// late run.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "battle/BattleManager.h"
#include "data/Json.h"
#include "engine/core/World.h"
#include "engine/services/Files.h"
#include "events/EventCenter.h"
#include "roster/RosterComponents.h"
#include "units/AttributeManager.h"
#include "units/CharacterStateManager.h"

namespace {

const std::vector<std::string> kBlackTypes = {"001000001", "001000002", "001000003",
                                              "001000004", "001000005", "001000000"};
const std::vector<std::string> kMixedTypes = {"001001001", "001002001", "001000001", "001001002",
                                              "001002002", "001000003", "001001003", "001002003",
                                              "001001004", "001002004", "001001005", "001002005"};

std::shared_ptr<data::TroopInfo> Record(const std::string& id) {
    static const auto list = [] {
        const std::string file = engine::Files::DataPath("GameData/TroopJson/troopJson.json");
        return data::FromJson<data::TroopInfoList>(engine::Files::ReadText(file), file, data::ReadMode::Shipped);
    }();
    for (const auto& t : list.troopInfos)
        if (t->ID == id) return t;
    return nullptr;
}

struct Fight {
    engine::World world{7};
    std::vector<units::UnitRef> units;

    Fight(int n, const std::vector<std::string>& types) {
        roster::RegisterRosterComponents();
        events::EventCenter::ClearEventTable();
        world.time().timeScale = 1;
        auto& bm = world.CreateObject("BattleManager").AddComponent<battle::BattleManager>();
        bm.SetEnabled(false);  // the registry only
        auto container = [this](const char* name) -> engine::GameObject& {
            auto& c = world.CreateObject(name);
            c.transform().SetLocalScale({1 / 108.0f, 1 / 108.0f});
            return c;
        };
        engine::GameObject& players = container("PlayerTroops");
        engine::GameObject& enemies = container("EnemyTroops");
        world.Instantiate(roster::kActionAPIsTemplate);
        for (bool enemy : {false, true}) {
            auto& tower = world.Instantiate(enemy ? "Prefab/Tower/EnemyPortalTower" : "Prefab/Tower/PlayerPortalTower",
                                            enemy ? &enemies : &players);
            tower.name = enemy ? "EnemyPortalTower" : "PlayerPortalTower";
            tower.GetComponent<units::AttributeManager>()->hp = 1e9f;
        }
        for (int i = 0; i < n; ++i) {
            const bool enemy = i % 2 == 1;
            const std::string& id = types[static_cast<size_t>(i / 2) % types.size()];
            auto& root = world.Instantiate("Prefab/Character/Troop/" + id + "/" + id, enemy ? &enemies : &players);
            // Each side spread over its own half of the lane.
            const float x = 40.0f + 700.0f * static_cast<float>(i / 2) / static_cast<float>(n / 2 + 1);
            root.transform().SetLocalPosition({enemy ? x : -x, -130});
            auto* am = root.GetComponent<units::AttributeManager>();
            am->thisTroopInfo = Record(id);
            am->InitAttribute();
            am->hp *= 100;
            am->flag = enemy ? "enemy" : "";
            // The red sacrificers keep their skills off: they would empty the lane.
            const int skill = id == "001002002" || id == "001002003" ? 0 : 1;
            am->skillBits[1] = am->skillBits[2] = am->skillBits[3] = skill;
            auto* unit = root.GetChild(0)->GetComponent<units::CharacterStateManager>();
            (enemy ? bm.curEnemyCSM : bm.curPlayerCSM).emplace_back(unit);
            unit->IntoBattle(*unit);
            units.emplace_back(unit);
        }
        world.StepFrames(600);  // ten seconds in: the fronts have met
    }
    ~Fight() { events::EventCenter::ClearEventTable(); }

    int Alive() const {
        int n = 0;
        for (const auto& u : units) n += u && !u->ifdead;
        return n;
    }
};

void BM_UnitsFightFrame(benchmark::State& state) {
    Fight fight(static_cast<int>(state.range(0)), kBlackTypes);
    for (auto _ : state) fight.world.Step();
    state.counters["units_alive"] = fight.Alive();
}
BENCHMARK(BM_UnitsFightFrame)->Arg(25)->Iterations(6000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UnitsFightFrame)->Arg(100)->Iterations(3000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UnitsFightFrame)->Arg(400)->Iterations(60)->Unit(benchmark::kMicrosecond);

void BM_UnitsMixedFightFrame(benchmark::State& state) {
    Fight fight(static_cast<int>(state.range(0)), kMixedTypes);
    for (auto _ : state) fight.world.Step();
    state.counters["units_alive"] = fight.Alive();
}
BENCHMARK(BM_UnitsMixedFightFrame)->Arg(48)->Iterations(6000)->Unit(benchmark::kMicrosecond);

}  // namespace
