#pragma once
// A real battle with perks: the run state (owned perks, hired helpers, credit, the
// tower's hit points) is set between building the scene and its first frame, as the
// run would have left it.
#include <string>
#include <utility>
#include <vector>

#include "battle/HeadlessBattle.h"
#include "battle/HelperTroopWindow.h"
#include "effects/GroundEffectManager.h"
#include "effects/RogueEffectManager.h"
#include "tests/battle/BattleFixture.h"

namespace perktest {

struct Hire {
    std::string id;
    int count = 0;
};

// A late run level and a roster with troops of every colour.
inline const char* kLateLevel = "003002009";
inline const std::vector<std::string> kMixed = {"001000001", "001000003", "001000005", "001001001",
                                                "001001003", "001001004", "001002001", "001002004"};

// The effects' hooks in every battle, after the battle's own, as the game installs them.
inline void InstallEffectsHooks() {
    effects::AddGroundEffectsToBattle();
    effects::InstallRogueEffects();
}

class PerkBattle : public battletest::BattleTest {
protected:
    void SetUp() override {
        BattleTest::SetUp();
        InstallEffectsHooks();
    }
    struct Run {
        Run(std::vector<std::string> p = {}, std::vector<Hire> h = {}, float c = 0, float hp = 750, float cost = 0)
            : perks(std::move(p)), helpers(std::move(h)), credit(c), towerHp(hp), sceneCost(cost) {}
        std::vector<std::string> perks;
        std::vector<Hire> helpers;
        float credit;
        float towerHp;
        float sceneCost;
    };
    // Builds the level, sets the run state, plays the first frame.
    void Begin(const std::string& level, const std::vector<std::string>& roster, const Run& r) {
        Build(level, roster);
        run().effectIDs->clear();
        for (const std::string& id : r.perks) run().effectIDs->push_back(id);
        run().FillHelpersWithEmpty();
        for (size_t k = 0; k < r.helpers.size(); ++k) {
            auto slot = std::make_shared<data::TroopInfo>(**data::GameData::troopIDToInfo.find(r.helpers[k].id));
            slot->helperNum = r.helpers[k].count;
            (*run().helperTroopInfoArray)[k] = slot;
        }
        run().credit = r.credit;
        run().playerTowerHp = r.towerHp;
        manager->cost = r.sceneCost;
        world->Step();
    }
    effects::RogueEffectManager& Perks() { return *effects::RogueEffectManager::Instance; }
    int Acted(const std::string& id) { return Perks().ActedCount(id); }
    // Plays on with the simulator's bot deploying (or not).
    void Play(float gameSeconds, bool deploy = true) {
        battle::BattleBot bot(deploy ? battle::BotStyle::Deploy : battle::BotStyle::Passive, 1);
        const double until = world->time().time + gameSeconds;
        while (world->time().time < until && manager->outcome() == battle::BattleManager::Outcome::Running) {
            bot.Plan(*world, icons);
            world->Step();
        }
    }
    roster::PortalTower& Tower() { return *manager->playerTower; }
};

}  // namespace perktest
