#pragma once
// The lane of tests/roster/Lane.h with the battle's own registry in place of the lane's:
// a battle manager, its set-up (level, run, result windows) off, that lists, counts and
// sacrifices the lane's units.
#include "battle/BattleManager.h"
#include "tests/roster/Lane.h"

namespace battletest {

struct BattleLane : lanetest::Lane {
    battle::BattleManager* battle = nullptr;

    BattleLane() : Lane(false) {
        battle = &world.CreateObject("BattleManager").AddComponent<battle::BattleManager>();
        battle->SetEnabled(false);
        door = battle;
    }
};

}  // namespace battletest
