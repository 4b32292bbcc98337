/*
 * Checks the attacks, shields and buffs of the black unit types against exact damage and timing.
 * Most tests spawn isolated units, step once so that they start, fill the close list atkList and
 * the far list farAtkList by hand, then call the type's handler and measure with Lost. Some blows
 * land during the call and others come from delayed routines, so the waits between checks matter.
 * The last tests destroy units while routines or lists still refer to them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "roster/black/CageSweeper.h"
#include "roster/black/DoubleBlade.h"
#include "roster/black/FlashShooter.h"
#include "roster/black/SteamMaster.h"
#include "roster/black/StormTeam.h"
#include "roster/black/TaurenShooer.h"
#include "tests/roster/Lane.h"
#include "units/UnitEvents.h"

using lanetest::Lane;
using units::CharacterStateManager;
using units::UnitRef;

namespace {

// Units out of all perception, so each test fills their lists itself.
struct HandLane : Lane {
    CharacterStateManager& Isolated(const char* id, float x, bool enemy, const std::vector<int>& skills = {}) {
        auto& unit = Spawn(id, x, enemy, skills);
        unit.body().SetLayer(engine::Layers::BeyondBattle);
        // Layers are set object by object, so the body's children have to move too; one left
        // behind could still sense units and change the lists a test has filled.
        for (auto& child : unit.body().children()) child->SetLayer(engine::Layers::BeyondBattle);
        return unit;
    }
    // The handlers are components on one shared object. The type asked for must be installed
    // there, as the result is dereferenced directly.
    template <class T>
    T& Api() {
        return *handlers->GetComponent<T>();
    }

    // Every TroopAtk (attacker, victim), in order.
    std::vector<std::pair<CharacterStateManager*, CharacterStateManager*>> atks;
    // Records from this call onwards, so it comes before the attack under test. The listener keeps
    // a pointer to this lane and appends in the order the events are raised.
    void RecordAtks() {
        events::EventCenter::AddListener<CharacterStateManager*, CharacterStateManager*>(
            events::EventType::TroopAtk, registry, "record",
            [this](CharacterStateManager* a, CharacterStateManager* v) { atks.emplace_back(a, v); });
    }
};

// Counts damage to shield and health together. A unit with 100 health and 20 defence that is left
// with 90 and 0 has lost 120 - 90 = 30. Shield gained beyond the starting defence would lower the
// result.
float Lost(const CharacterStateManager& u) { return u.maxHp + u.attributeManager->def - u.curHp - u.curDef; }

}  // namespace

// ---- DoubleBlade ----

TEST(DoubleBlade, LeapsAtAFarEnemyAndStrikesWhoeverIsClosestHalfASecondLater) {
    HandLane lane;
    lane.RecordAtks();
    auto& db = lane.Isolated("001000001", 0, false, {2});
    auto& far = lane.Isolated("001000005", 300, true);
    auto& close = lane.Isolated("001000005", 80, true);
    lane.world.Step();
    // Only the far enemy is listed, which leads to the leap of skill 2.
    db.farAtkList = {UnitRef(&far)};
    lane.Api<roster::DBActionAPI>().DBBaseAtk(db);
    EXPECT_EQ(db.atkMode, 3);
    EXPECT_EQ(db.animator->CurrentState(), "atk3");
    EXPECT_FLOAT_EQ(db.skill2cd, 0);
    lane.Seconds(0.3f);
    // The victim is chosen when the blow lands, not when the leap begins. The blow is due at 0.5
    // s: this change comes at 0.3 s and the check at 0.55 s.
    db.atkList = {UnitRef(&close)};  // an enemy stepped in meanwhile
    lane.Seconds(0.25f);
    // Two and a half times the base attack of 12, so 30.
    EXPECT_FLOAT_EQ(Lost(close), 2.5f * 12);  // light on energy defence: raw
    EXPECT_FLOAT_EQ(Lost(far), 0);
    ASSERT_EQ(lane.atks.size(), 1u);
    EXPECT_EQ(lane.atks[0].second, &close);
}

TEST(DoubleBlade, NeverLeapsOutsideTheMiddleOfTheLane) {
    HandLane lane;
    auto& db = lane.Isolated("001000001", 700, false, {1, 2});  // world x 6.5
    auto& enemy = lane.Isolated("001000005", 750, true);
    lane.world.Step();
    db.farAtkList = {UnitRef(&enemy)};
    // Skill 2 is learned and a far enemy is listed, so the unit's position is what rules out the
    // leap. Skill 1 then strikes the close enemy twice for 12 within the call.
    db.atkList = {UnitRef(&enemy)};
    lane.Api<roster::DBActionAPI>().DBBaseAtk(db);
    EXPECT_EQ(db.atkMode, 2);  // skill 1 instead: two blows
    EXPECT_FLOAT_EQ(Lost(enemy), 24);
}

TEST(DoubleBlade, DashMoveStepsTowardTheFarEnemy) {
    // An enemy on either side shows that the direction comes from the enemy's position and not
    // from the side the unit fights for.
    for (float enemyX : {400.0f, -400.0f}) {
        HandLane lane;
        auto& db = lane.Isolated("001000001", 0, false);
        auto& enemy = lane.Isolated("001000005", enemyX, true);
        lane.world.Step();
        const float before = db.x();
        static_cast<roster::DoubleBlade&>(db).DashMove();  // nothing in far range: no step
        EXPECT_FLOAT_EQ(db.x(), before);
        db.farAtkList = {UnitRef(&enemy)};
        static_cast<roster::DoubleBlade&>(db).DashMove();
        EXPECT_NEAR(db.x() - before, enemyX > 0 ? 1.62f : -1.62f, 1e-5f);
    }
}

TEST(DoubleBlade, ItsEntryBuffShortensTheIntervalForFiveSeconds) {
    HandLane lane;
    auto& db = lane.Isolated("001000001", 0, false, {3});
    lane.world.Step();
    EXPECT_FLOAT_EQ(db.atkIntreval, 0.5f);  // entry before start-up keeps its buff
    // Just past five seconds the interval is back from 0.5 to 1.0, and the empty list shows that
    // the buff itself was removed.
    lane.Seconds(5.1f);
    EXPECT_FLOAT_EQ(db.atkIntreval, 1.0f);
    EXPECT_TRUE(db.buffList.empty());
}

TEST(DoubleBlade, PlainAttackWithNothingCloseGoesBackToWalking) {
    HandLane lane;
    auto& db = lane.Isolated("001000001", 0, false);
    auto& enemy = lane.Isolated("001000005", 300, true);
    lane.world.Step();
    db.farAtkList = {UnitRef(&enemy)};
    // Enters the attack state first, so that walking afterwards can only be the result of the
    // attack finding nobody close.
    db.TransitionState(db.atkState);
    lane.Api<roster::DBActionAPI>().DBBaseAtk(db);
    EXPECT_EQ(db.currentState, db.mttState);
    EXPECT_FLOAT_EQ(Lost(enemy), 0);
}

// ---- CageSweeper ----

TEST(CageSweeper, StrikesEveryCloseEnemyTwiceAndSkipsTheSecondWhenNothingIsLeft) {
    for (bool emptied : {false, true}) {
        HandLane lane;
        lane.RecordAtks();
        auto& cs = lane.Isolated("001000002", 0, false, {2});
        std::vector<CharacterStateManager*> enemies;
        for (float x : {60.0f, 80.0f, 100.0f}) enemies.push_back(&lane.Isolated("001000005", x, true));
        lane.world.Step();
        for (auto* e : enemies) cs.atkList.emplace_back(e);
        lane.Api<roster::CSActionAPI>().CSBaseAtk(cs);
        for (auto* e : enemies) EXPECT_FLOAT_EQ(Lost(*e), 16);  // the first blows: at once, no TroopAtk
        EXPECT_TRUE(lane.atks.empty());
        EXPECT_EQ(cs.animator->CurrentState(), "atk");
        // Cleared between the two strikes. The second reads the list again when it is due, so the
        // damage stays at 16 instead of reaching 32 and no TroopAtk follows.
        if (emptied) cs.atkList.clear();
        lane.Seconds(0.55f);
        for (auto* e : enemies) EXPECT_FLOAT_EQ(Lost(*e), emptied ? 16 : 32);
        EXPECT_EQ(lane.atks.size(), emptied ? 0u : 3u);
    }
}

TEST(CageSweeper, ShieldsThePlayersTowerOnEntry) {
    struct Case {
        bool enemy;
        std::vector<int> skills;
        float wantShield;
    };
    // The shield needs both conditions: a unit on the player's side and skill 1 learned. The
    // second and third rows each lack one.
    for (const Case& c : {Case{false, {1}, 200}, Case{true, {1}, 0}, Case{false, {}, 0}}) {
        HandLane lane;
        // The tower must stand before the unit enters, because the shield is given during the
        // spawn, with no frame in between.
        auto& tower = lane.Tower(false);
        lane.world.Step();
        lane.Isolated("001000002", -300, c.enemy, c.skills);
        EXPECT_FLOAT_EQ(tower.curDef, c.wantShield);
        if (c.wantShield == 0) continue;
        lane.Seconds(5);
        // After five seconds 200 - 5 * 20 = 100 is left; the tolerance covers the frame on which
        // the wait ends.
        EXPECT_NEAR(tower.curDef, 100, 1);  // drains at 20 per second
        tower.curDef = 0;                   // damage emptied it first: the buff ends
        lane.world.Step();
        EXPECT_TRUE(tower.buffList.empty());
    }
}

TEST(CageSweeper, HitWithSkillThreeShieldsItselfAtMostEveryThreeSeconds) {
    HandLane lane;
    auto& cs = lane.Isolated("001000002", 0, false, {3});
    lane.world.Step();
    // Removes the starting shield, so the 60 below is what the skill gave.
    cs.curDef = 0;
    cs.GetHurt(5, "x", units::AtkAndDefType::light, nullptr);
    EXPECT_FLOAT_EQ(cs.curDef, 60);
    EXPECT_FLOAT_EQ(cs.skill3cd, 0);
    // Comes at once, within the three seconds, so no new shield is added and the hit takes 60 down
    // to 55.
    cs.GetHurt(5, "x", units::AtkAndDefType::light, nullptr);
    EXPECT_FLOAT_EQ(cs.curDef, 55);
}

// ---- FlashShooter ----

TEST(FlashShooter, SkillOneTriplesEveryShotAThirdOfASecondLaterAndSlowsItOnce) {
    HandLane lane;
    auto& fs = lane.Isolated("001000003", 0, false, {1});
    auto& enemy = lane.Isolated("001000001", 400, true);  // defends light against a heavy shot: raw
    lane.world.Step();
    fs.farAtkList = {UnitRef(&enemy)};
    auto& api = lane.Api<roster::FSActionAPI>();
    // The call slows the unit right away, while the shot lands a third of a second later: nothing
    // is lost yet, then 3 * 14 = 42 at 0.35 s.
    api.FSBaseAtk(fs);
    EXPECT_FLOAT_EQ(fs.atkIntreval, 1.6f + 1.5f);
    EXPECT_FLOAT_EQ(Lost(enemy), 0);
    lane.Seconds(0.35f);
    EXPECT_FLOAT_EQ(Lost(enemy), 42);
    // A second shot adds another 42 for 84 in total, but the interval must stay at 3.1 and not
    // grow to 4.6.
    api.FSBaseAtk(fs);
    lane.Seconds(0.35f);
    EXPECT_FLOAT_EQ(Lost(enemy), 84);
    EXPECT_FLOAT_EQ(fs.atkIntreval, 3.1f);  // added once for good
    EXPECT_EQ(fs.atkMode, 2);
}

TEST(FlashShooter, SkillThreeBlastsEveryCloseEnemy) {
    HandLane lane;
    lane.RecordAtks();
    auto& fs = lane.Isolated("001000003", 0, false, {3});
    auto& a = lane.Isolated("001000005", 50, true);
    auto& b = lane.Isolated("001000005", 70, true);
    auto& far = lane.Isolated("001000005", 400, true);
    lane.world.Step();
    // Both close enemies lose 21 within the call, and two TroopAtk events go with the blast.
    fs.atkList = {UnitRef(&a), UnitRef(&b)};
    fs.farAtkList = {UnitRef(&far)};
    lane.Api<roster::FSActionAPI>().FSBaseAtk(fs);
    EXPECT_FLOAT_EQ(Lost(a), 21);
    EXPECT_FLOAT_EQ(Lost(b), 21);
    EXPECT_FLOAT_EQ(Lost(far), 0);
    ASSERT_EQ(lane.atks.size(), 2u);  // TroopAtk names the first far enemy
    EXPECT_EQ(lane.atks[0].second, &far);
    EXPECT_EQ(fs.atkMode, 3);
}

// ---- StormTeam ----

TEST(StormTeam, SkillThreeOnceThenSkillTwoOrTheBaseAttack) {
    HandLane lane;
    auto& st = lane.Isolated("001000000", 0, false, {2, 3});
    auto& enemy = lane.Isolated("001000002", 100, true);  // defends heavy: a heavy blow doubles
    lane.world.Step();
    st.atkList = {UnitRef(&enemy)};
    st.farAtkList = {UnitRef(&enemy)};
    auto& api = lane.Api<roster::STActionAPI>();
    api.STBaseAtk(st);
    EXPECT_EQ(st.atkMode, 3);
    // The waits of 0.9 s and 0.2 s enclose the blow, which lands one second after the attack.
    lane.Seconds(0.9f);
    EXPECT_FLOAT_EQ(Lost(enemy), 0);
    lane.Seconds(0.2f);
    // Three times the attack of 35, doubled for heavy against heavy: 210.
    EXPECT_FLOAT_EQ(Lost(enemy), 2 * 3 * 35);
    // Long enough for an ordinary cooldown to move. The counter of skill 3 stays at 0, so the next
    // attack falls to skill 2.
    lane.Seconds(10);
    EXPECT_FLOAT_EQ(st.skill3cd, 0);  // never advanced again
    api.STBaseAtk(st);
    EXPECT_EQ(st.atkMode, 2);
    api.STBaseAtk(st);  // skill 2 just used: the base attack, half a second later
    EXPECT_EQ(st.atkMode, 4);
}

TEST(StormTeam, ItsAttackStateWalksWheneverNothingIsFar) {
    HandLane lane;
    int attacks = 0;
    auto& st = lane.Isolated("001000000", 0, false);
    auto& enemy = lane.Isolated("001000002", 60, true);
    lane.world.Step();
    events::EventCenter::AddListener<CharacterStateManager*>(events::EventType::STAtk, &st, "count",
                                                             [&](CharacterStateManager*) { ++attacks; });
    // The enemy is within reach but missing from the far list, and that list decides: the unit
    // returns to walking without raising a single attack event.
    st.atkList = {UnitRef(&enemy)};
    st.TransitionState(st.atkState);
    lane.Seconds(2);
    EXPECT_EQ(st.currentState, st.mttState);
    EXPECT_EQ(attacks, 0);
}

// ---- TaurenShooer ----

TEST(TaurenShooer, ShieldGrowsOnlyOnTheFirstHitWithinTwoSeconds) {
    HandLane lane;
    auto& ts = lane.Isolated("001000004", 0, false, {2});
    lane.world.Step();
    // Starts from no shield, so the first hit of 5 leaves exactly the 15 gained.
    ts.curDef = 0;
    ts.GetHurt(5, "x", units::AtkAndDefType::light, nullptr);
    EXPECT_FLOAT_EQ(ts.curDef, 15);
    ts.GetHurt(5, "x", units::AtkAndDefType::light, nullptr);
    EXPECT_FLOAT_EQ(ts.curDef, 10);
    lane.Seconds(2.05f);
    // The hit is taken off before the shield grows: 10 - 5 = 5, then 15 more makes 20.
    ts.GetHurt(5, "x", units::AtkAndDefType::light, nullptr);
    EXPECT_FLOAT_EQ(ts.curDef, 5 + 15);
}

TEST(TaurenShooer, SkillOneHitsTheCloseEnemyHardElseTheFarOne) {
    HandLane lane;
    auto& ts = lane.Isolated("001000004", 0, false, {1});
    auto& close = lane.Isolated("001000001", 80, true);
    auto& far = lane.Isolated("001000001", 400, true);
    lane.world.Step();
    ts.farAtkList = {UnitRef(&far)};
    auto& api = lane.Api<roster::TSActionAPI>();
    api.TSBaseAtk(ts);
    EXPECT_FLOAT_EQ(Lost(far), 15);
    // The far enemy stays listed, so this shows that a close one takes precedence. It loses 2.5 *
    // 15 = 37.5, against 15 for the far one.
    ts.atkList = {UnitRef(&close)};
    api.TSBaseAtk(ts);
    EXPECT_FLOAT_EQ(Lost(close), 37.5f);
    EXPECT_EQ(ts.atkMode, 2);
}

TEST(TaurenShooer, WithSkillThreeItsDeathBlastsEveryCloseEnemy) {
    // The run without the skill shows that the blast comes from skill 3 and not from dying as
    // such.
    for (bool learned : {true, false}) {
        HandLane lane;
        auto& ts = lane.Isolated("001000004", 0, false, learned ? std::vector<int>{3} : std::vector<int>{});
        auto& a = lane.Isolated("001000001", 60, true);
        auto& b = lane.Isolated("001000001", 90, true);
        lane.world.Step();
        ts.atkList = {UnitRef(&a), UnitRef(&b)};
        // Health is set directly, without a hit; the next frame notices the death and blasts both
        // enemies for 3 * 15 = 45.
        ts.curHp = 0;
        lane.world.Step();
        EXPECT_FLOAT_EQ(Lost(a), learned ? 45 : 0);
        EXPECT_FLOAT_EQ(Lost(b), learned ? 45 : 0);
    }
}

// ---- SteamMaster ----

TEST(SteamMaster, WithEverySkillItOpensWithTheBlastThenTheVolleyThenTheShield) {
    // A plain lane, in which the units sense each other and attack by themselves.
    Lane lane;
    std::vector<int> modes;
    auto& sm = lane.Spawn("001000005", -200, false, {1, 2, 3});
    auto& enemy = lane.Spawn("001000000", 300, true);  // the boss: it takes a while to fall
    // Keeps the enemy where it was placed, so the distance does not shrink through its own
    // walking.
    enemy.unitRoot().GetComponent<units::AttributeManager>()->speed = 0;
    lane.world.Step();
    // The mode is read during each event, because the unit overwrites it with its next attack.
    events::EventCenter::AddListener<CharacterStateManager*>(
        events::EventType::SMAtk, &sm, "modes", [&](CharacterStateManager* u) { modes.push_back(u->atkMode); });
    lane.Seconds(6);
    ASSERT_GE(modes.size(), 3u);
    EXPECT_EQ((std::vector<int>{modes[0], modes[1], modes[2]}), (std::vector<int>{1, 2, 3}));
    EXPECT_GE(sm.curDef, 50);
}

// ---- handler routines and lists ----

TEST(ActionRoutines, OutliveTheirAttackerAndDoNothingOnceAttackerOrTargetIsGone) {
    struct Case {
        const char* name;
        bool destroyAttacker;
    };
    for (Case c : {Case{"attacker gone", true}, Case{"target gone", false}}) {
        HandLane lane;
        // These skills make the attackers leave a delayed blow behind; the sweeper further down
        // needs none, since its ordinary attack has a second strike.
        auto& db = lane.Isolated("001000001", 0, false, {2});
        auto& fs = lane.Isolated("001000003", -50, false, {1});
        auto& st = lane.Isolated("001000000", -100, false, {3});
        auto& cs = lane.Isolated("001000002", -150, false);
        auto& target = lane.Isolated("001000005", 200, true);
        auto& bystander = lane.Isolated("001000005", 300, true);
        lane.world.Step();
        for (CharacterStateManager* u : {&db, &fs, &st, &cs}) {
            u->atkList = {UnitRef(&target)};
            u->farAtkList = {UnitRef(&target)};
        }
        lane.Api<roster::DBActionAPI>().DBBaseAtk(db);
        lane.Api<roster::FSActionAPI>().FSBaseAtk(fs);
        lane.Api<roster::STActionAPI>().STBaseAtk(st);
        lane.Api<roster::CSActionAPI>().CSBaseAtk(cs);
        // Taken after the calls, because the sweeper's first strike has already landed; what is
        // compared later is the delayed blows alone.
        const float afterFirstBlows = target.curHp;
        // Tells whether the object still exists. The plain reference to the target must not be
        // read once its root is destroyed.
        engine::Ref<engine::GameObject> targetRoot(&target.unitRoot());
        if (c.destroyAttacker) {
            // The routines run on the handlers and not on the attacker, so they are still pending
            // after this and have to notice the loss themselves.
            for (CharacterStateManager* u : {&db, &fs, &st, &cs}) lane.world.Destroy(u->unitRoot());
        } else {
            lane.world.Destroy(target.unitRoot());
        }
        lane.Seconds(1.5f);  // every delayed blow is due by now
        if (c.destroyAttacker) {
            EXPECT_FLOAT_EQ(target.curHp, afterFirstBlows) << c.name;
        } else {
            EXPECT_FALSE(targetRoot);
        }
        // The bystander is in no list, so a blow that lost its target must not pass to it.
        EXPECT_FLOAT_EQ(bystander.curHp, bystander.maxHp) << c.name;
    }
}

TEST(ActionRoutines, DestroyedUnitsInTheListsAreDroppedAndEmptyListsDoNothing) {
    HandLane lane;
    auto& db = lane.Isolated("001000001", 0, false, {1, 2, 3});
    auto& cs = lane.Isolated("001000002", -50, false, {2, 3});
    auto& fs = lane.Isolated("001000003", -100, false, {1, 3});
    auto& sm = lane.Isolated("001000005", -150, false, {1, 2, 3});
    auto& st = lane.Isolated("001000000", -200, false, {1, 2, 3});
    auto& ts = lane.Isolated("001000004", -250, false, {1, 3});
    auto& doomed = lane.Isolated("001000005", 200, true);
    lane.world.Step();
    std::vector<CharacterStateManager*> all{&db, &cs, &fs, &sm, &st, &ts};
    for (CharacterStateManager* u : all) {
        u->atkList = {UnitRef(&doomed)};
        u->farAtkList = {UnitRef(&doomed)};
        u->targetList = {UnitRef(&doomed)};
        u->frontCSMList = {UnitRef(&doomed)};
    }
    // The lists now hold references to a unit that is gone, and the step completes its removal
    // before the handlers run.
    lane.world.Destroy(doomed.unitRoot());
    lane.world.Step();
    lane.Api<roster::DBActionAPI>().DBBaseAtk(db);
    lane.Api<roster::CSActionAPI>().CSBaseAtk(cs);
    lane.Api<roster::FSActionAPI>().FSBaseAtk(fs);
    lane.Api<roster::SMActionAPI>().SMBaseAtk(sm);
    lane.Api<roster::STActionAPI>().STBaseAtk(st);
    lane.Api<roster::TSActionAPI>().TSBaseAtk(ts);
    // Each handler drops the destroyed unit from the lists it uses; none hit anything.
    EXPECT_TRUE(db.atkList.empty() && db.farAtkList.empty());
    EXPECT_TRUE(cs.atkList.empty());
    EXPECT_TRUE(sm.farAtkList.empty());
    EXPECT_EQ(db.currentState, db.mttState);  // its base attack found nothing close
    // The handlers cleaned the lists they use; targetList is left to the states, which now run
    // over it for three seconds and must end up walking.
    for (CharacterStateManager* u : all) u->TransitionState(u->atkState);
    lane.Seconds(3);  // attack states and walking states over lists that held a destroyed unit
    for (CharacterStateManager* u : all) {
        EXPECT_TRUE(u->targetList.empty());
        EXPECT_EQ(u->currentState, u->mttState);
    }
}
