/*
 * Plays one seeded headless battle and prints a running trace of a single unit, its tower and the
 * units in its lists. It checks no values, so it serves for reading the output and fails only if
 * the battle itself does.
 */
#include <gtest/gtest.h>
#include <cstdio>
#include "tests/battle/BattleFixture.h"
#include "units/UnitEvents.h"
#include "units/TroopPattern.h"
#include "engine/anim/Animator.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/physics/TriggerArea.h"
#include "engine/render/Renderers.h"
using units::CharacterStateManager;
class Scratch : public battletest::BattleTest {};
TEST_F(Scratch, Trace) {
    battle::HeadlessSetup s; s.level = "002000006"; s.roster = {"001000001","001001005","001002003","001001003","001002004","001002005"}; s.seed = 3; s.timeLimit = 400;
    s.traceEvery = 25; s.trace = [&](const std::string&) {
        // The world is looked up on every call, because RunHeadlessBattle is given only the setup
        // and no world of the fixture.
        auto& w = engine::World::Current();
        std::printf("t=%.1f\n", w.time().time);
        for (auto* g : {w.FindObject("001000000(Clone)")}) {
            // The unit may not be on the field at this moment, in which case only the time is
            // printed.
            if (!g) continue;
            auto* u = g->GetChild(0)->GetComponent<CharacterStateManager>();
            std::printf("ST hp=%.1f dead=%d x=%.2f y=%.2f state=%s vel=%.2f speed=%.2f\n", u->curHp, u->ifdead, u->x(), u->transform().position().y,
              u->currentState==u->mttState?"mtt":u->currentState==u->atkState?"atk":u->currentState==u->deadState?"dead":"none", u->rigidbody()->velocity.x, u->attributeManager->speed);
            // The attack timing belongs to TroopAtkState, so this line is left out when the unit's
            // attack state is of another type.
            if (auto* st = dynamic_cast<units::TroopAtkState*>(u->atkState.get())) std::printf("  interval %.2f passed %.2f cds %.1f %.1f %.1f skills %d%d%d def %.0f\n", u->atkIntreval, st->atkPassedTime, u->skill1cd, u->skill2cd, u->skill3cd, u->attributeManager->skillBits[1], u->attributeManager->skillBits[2], u->attributeManager->skillBits[3], u->curDef);
            if (auto* bm = battle::BattleManager::instance.get()) std::printf("  tower hp %.0f def %.0f\n", bm->playerTower->curHp, bm->playerTower->curDef);
            // Entries in these lists can be empty references, so each is tested before use.
            for (auto& t : u->targetList) if (t) std::printf("  target %s x=%.2f\n", t->unitRoot().name.c_str(), t->x());
            for (auto& t : u->frontCSMList) if (t) std::printf("  front %s x=%.2f\n", t->unitRoot().name.c_str(), t->x());
            for (auto& t : u->atkList) if (t) std::printf("  close %s x=%.2f\n", t->unitRoot().name.c_str(), t->x());
            for (auto& t : u->farAtkList) if (t) std::printf("  far %s x=%.2f\n", t->unitRoot().name.c_str(), t->x());
        }
    };
    battle::RunHeadlessBattle(s);
}
