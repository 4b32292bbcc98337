#pragma once
// The unit lane of tests/roster/Lane.h with what the blue, red and summon tests add:
// units kept out of all perception (a test fills their lists itself), the type's
// action handler, the deaths and attacks heard on the bus, and the text of the last
// damage number over a unit.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "engine/render/Renderers.h"
#include "tests/roster/Lane.h"
#include "units/UnitEvents.h"

namespace factiontest {

using units::CharacterStateManager;
using units::UnitRef;

struct FactionLane : lanetest::Lane {
    FactionLane() {
        using events::EventCenter;
        using events::EventType;
        EventCenter::AddListener<CharacterStateManager*>(EventType::PlayerTroopDead, registry, "heardPlayerDeath",
                                                         [this](CharacterStateManager* u) {
                                                             deaths.push_back(u);
                                                             events.push_back(EventType::PlayerTroopDead);
                                                         });
        EventCenter::AddListener<CharacterStateManager*>(EventType::EnemyTroopDead, registry, "heardEnemyDeath",
                                                         [this](CharacterStateManager* u) {
                                                             deaths.push_back(u);
                                                             events.push_back(EventType::EnemyTroopDead);
                                                         });
        EventCenter::AddListener<CharacterStateManager*, CharacterStateManager*>(
            EventType::TroopAtk, registry, "heardAtk",
            [this](CharacterStateManager* a, CharacterStateManager* v) { atks.emplace_back(a, v); });
    }

    // A unit that neither perceives nor is perceived.
    CharacterStateManager& Isolated(const char* id, float x, bool enemy, const std::vector<int>& skills = {}) {
        auto& unit = Spawn(id, x, enemy, skills);
        unit.body().SetLayer(engine::Layers::BeyondBattle);
        for (auto& child : unit.body().children()) child->SetLayer(engine::Layers::BeyondBattle);
        return unit;
    }
    template <class T>
    T& Api() {
        return *handlers->GetComponent<T>();
    }
    int DeathsOf(const CharacterStateManager* unit) const {
        int n = 0;
        for (auto* u : deaths) n += u == unit;
        return n;
    }
    // The newest floating damage number over the unit ("" when none).
    static std::string LastHurtText(const CharacterStateManager& unit) {
        std::string text;
        for (const auto& child : unit.body().children())
            if (child->name.rfind("HurtText", 0) == 0)
                if (auto* mesh = child->GetComponent<engine::TextMesh>()) text = mesh->text;
        return text;
    }

    std::vector<CharacterStateManager*> deaths;
    std::vector<events::EventType> events;  // the death events heard, in order
    std::vector<std::pair<CharacterStateManager*, CharacterStateManager*>> atks;
};

// Runs until one of the two is dead, or the time is up; returns the seconds fought.
inline float Fight(lanetest::Lane& lane, const UnitRef& a, const UnitRef& b, float limit) {
    float t = 0;
    while (t < limit && a && b && !a->ifdead && !b->ifdead) {
        lane.world.Step();
        t += lane.dt();
    }
    return t;
}

// A duel of one type, with the skills it is given, against a plain enemy troop.
struct Duel {
    const char* name;
    const char* id;
    std::vector<int> skills;
    const char* enemy;  // the plain enemy's troop
    bool winnerIsType;  // who should win: the type, or the enemy
};

// The duel, end to end: somebody dies within 90 s, the right one, it leaves the
// living list and its body is removed when its dead animation ends.
inline void CheckDuel(const Duel& d) {
    lanetest::Lane lane;
    UnitRef type(&lane.Spawn(d.id, -300, false, d.skills));
    UnitRef enemy(&lane.Spawn(d.enemy, 300, true));
    const float t = Fight(lane, type, enemy, 90);
    ASSERT_LT(t, 90) << d.name << ": nobody died";
    const UnitRef& winner = d.winnerIsType ? type : enemy;
    const UnitRef& loser = d.winnerIsType ? enemy : type;
    ASSERT_TRUE(loser && loser->ifdead) << d.name << ": the wrong one won";
    EXPECT_FALSE(winner->ifdead) << d.name;
    std::printf("%s against %s: %.1f s, winner hp %.0f of %.0f\n", d.name, d.enemy, t, winner->curHp, winner->maxHp);
    lane.Seconds(2.5f);  // the dead animation ends with DestoryCharacterBody
    EXPECT_FALSE(loser) << d.name << ": the loser's body should be destroyed";
    EXPECT_TRUE(winner) << d.name;
    const auto& losersList = d.winnerIsType ? lane.registry->curEnemyCSM : lane.registry->curPlayerCSM;
    EXPECT_TRUE(std::none_of(losersList.begin(), losersList.end(), [](const UnitRef& u) { return bool(u); })) << d.name;
}

}  // namespace factiontest
