/*
 * Puts red units on a simulated lane and checks their duels, skills and deaths. One parameterised
 * suite fights a duel per type; the later cases spawn units by hand, write their atkList,
 * farAtkList and cooldown counters, then either call the type's base attack through its action API
 * or set curHp to 0 and step the world. Results are read from the units, from lane.registry
 * (living lists, cost, counts) and from the attacks and deaths the lane records. Where a case
 * overwrites lists, hp or cooldowns, it does so after the units have been spawned and usually
 * after one step, so that start-up work does not undo the prepared state.
 */
#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/physics/Rigidbody2D.h"
#include "roster/red/BloodBone.h"
#include "roster/red/DarkImmortal.h"
#include "roster/red/DeathGod.h"
#include "roster/red/DeathSupplicant.h"
#include "roster/red/HeavySlicer.h"
#include "roster/red/LightSlicer.h"
#include "roster/towers/PortalTower.h"
#include "tests/roster/FactionLane.h"
#include "units/AttributeManager.h"

using factiontest::Duel;
using factiontest::FactionLane;
using units::AtkAndDefType;
using units::CharacterStateManager;
using units::UnitRef;

namespace {

// BloodBone stays out of the living list, as deployment and enemy generation keep it.
CharacterStateManager& Unlisted(FactionLane& lane, CharacterStateManager& unit) {
    // Either flag reading "enemy" is enough to pick the enemy list. Only the registry entry goes;
    // the unit itself lives on, and list sizes checked afterwards then count its allies alone.
    units::Remove(unit.flag == "enemy" || unit.attributeManager->flag == "enemy" ? lane.registry->curEnemyCSM
                                                                                 : lane.registry->curPlayerCSM,
                  &unit);
    return unit;
}

}  // namespace

// ---- one duel per type ----

class RedDuel : public ::testing::TestWithParam<Duel> {};

TEST_P(RedDuel, AgainstAPlainEnemy) { factiontest::CheckDuel(GetParam()); }

// The bool is the expected outcome for the first unit: true when it should win. The lambda turns
// each name into the test's suffix, so names must be unique and hold only letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(AllRedTypes, RedDuel,
                         ::testing::Values(Duel{"BloodBone", "001002003", {1, 2, 3}, "001000001", true},
                                           Duel{"DarkImmortal", "001002002", {1, 2, 3}, "001000003", true},
                                           Duel{"DeathGod", "001002000", {1, 2, 3}, "001000000", true},
                                           // The fodder: it loses, and its death leaves the lane clean.
                                           Duel{"DeathSupplicant", "001002001", {2, 3}, "001000001", false},
                                           Duel{"HeavySlicer", "001002004", {1, 2, 3}, "001000001", true},
                                           Duel{"LightSlicer", "001002005", {1, 2, 3}, "001000001", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- BloodBone ----

TEST(BloodBone, AHeavyBlowIsNotDoubledButStillMarked) {
    FactionLane lane;
    auto& bb = lane.Isolated("001002003", 0, false);
    auto& fs = lane.Isolated("001000003", 200, true);
    lane.world.Step();
    // The same hit of 10 is checked twice: hp must fall by exactly 10, where a doubled blow would
    // take 20, while the hurt text must still carry the marks of a strong hit.
    bb.GetHurt(10, fs.GetID(), AtkAndDefType::heavy, &fs);
    EXPECT_FLOAT_EQ(bb.curHp, bb.maxHp - 10);
    EXPECT_EQ(FactionLane::LastHurtText(bb), "10 !!!");
}

TEST(BloodBone, AloneOnItsSideItSacrificesNobodyOnEntry) {
    FactionLane lane;
    auto& ds = lane.Spawn("001002001", -400, false);
    // The last argument false keeps Spawn from entering battle, so BloodBone can first be taken
    // off the list and IntoBattle then called by hand. The supplicant is therefore the one listed
    // ally, and a single one is not spent; the next case shows two being spent.
    auto& bb = Unlisted(lane, lane.Spawn("001002003", -300, false, {1}, false));
    bb.IntoBattle(bb);
    EXPECT_NE(bb.animator->CurrentState(), "sacrifice");
    EXPECT_FLOAT_EQ(bb.curDef, 0);
    EXPECT_FALSE(ds.ifdead);
    EXPECT_EQ(lane.registry->curPlayerCSM.size(), 1u);
}

TEST(BloodBone, OnEntryEverySacrificedAllyGivesShieldAndAttack) {
    FactionLane lane;
    lane.Spawn("001002001", -450, false);
    lane.Spawn("001002001", -400, false);
    auto& bb = Unlisted(lane, lane.Spawn("001002003", -300, false, {1}, false));
    bb.IntoBattle(bb);
    EXPECT_EQ(bb.animator->CurrentState(), "sacrifice");
    // Two allies were spent, so the totals of 60 shield and 10 attack come to 30 and 5 for each.
    // The attack is compared with the attribute value, which the bonus leaves as it was.
    EXPECT_FLOAT_EQ(bb.curDef, 60);
    EXPECT_FLOAT_EQ(bb.atk, bb.attributeManager->atk + 10);
    EXPECT_TRUE(lane.registry->curPlayerCSM.empty());
}

TEST(BloodBone, SkillTwoTeleportsForAnAllyAtMostEverySixSecondsAndNeverTowardATower) {
    FactionLane lane;
    auto& bb = static_cast<roster::BloodBone&>(Unlisted(lane, lane.Isolated("001002003", 0, false, {2})));
    lane.Isolated("001002001", -200, false);
    lane.Isolated("001002001", -250, false);
    auto& tower = lane.Tower(true);
    auto& enemy = lane.Isolated("001000001", 300, true);
    lane.world.Step();
    // The counter runs upward and is ready at 6, so the refusal below comes from the target being
    // a tower and not from the cooldown.
    bb.skill2cd = 6;
    EXPECT_FALSE(bb.TrySkill2Toward(&tower));
    EXPECT_EQ(lane.registry->curPlayerCSM.size(), 2u) << "nothing spent toward a tower";

    // Read before the attack, because the teleport overwrites atkIntreval with 10 and has to put
    // this value back when it ends.
    const float interval = bb.atkIntreval;
    bb.farAtkList = {UnitRef(&enemy)};
    lane.Api<roster::BBActionAPI>().BBBaseAtk(bb);
    EXPECT_EQ(bb.animator->CurrentState(), "teleMove");
    EXPECT_FLOAT_EQ(bb.skill2cd, 0);
    EXPECT_FLOAT_EQ(bb.atkIntreval, 10);  // no attack while it teleports
    EXPECT_EQ(lane.registry->curPlayerCSM.size(), 1u);
    lane.Seconds(1.35f);
    EXPECT_FLOAT_EQ(bb.atkIntreval, interval);

    // Just short of 6, with one ally still listed: the cooldown alone stops the teleport, and the
    // unchanged list size shows that a refused skill costs no ally.
    bb.skill2cd = 5.9f;
    lane.Api<roster::BBActionAPI>().BBBaseAtk(bb);
    EXPECT_EQ(bb.atkMode, 2);  // the far attack instead
    EXPECT_EQ(lane.registry->curPlayerCSM.size(), 1u);
}

TEST(BloodBone, TeleMoveLandsBesideTheFarEnemyOnTheGround) {
    FactionLane lane;
    auto& bb = lane.Isolated("001002003", 0, false);
    auto& enemy = lane.Isolated("001000001", 400, true);
    lane.world.Step();
    // TeleMove is called directly here, without the animation that would lead to it, so the far
    // target and the attack state have to be set up first. The enemy stands to the right, hence
    // the landing point one world unit to its left; afterwards the unit must be back in mttState.
    bb.farAtkList = {UnitRef(&enemy)};
    bb.TransitionState(bb.atkState);
    const float y = bb.transform().position().y;
    static_cast<roster::BloodBone&>(bb).TeleMove();
    EXPECT_NEAR(bb.x(), enemy.x() - 1, 1e-4);
    EXPECT_FLOAT_EQ(bb.transform().position().y, y);
    EXPECT_EQ(bb.currentState, bb.mttState);
}

TEST(BloodBone, SkillThreeBurstsAtEveryCloseEnemyWhenItDies) {
    FactionLane lane;
    auto& bb = lane.Isolated("001002003", 0, false, {3});
    auto& st = lane.Isolated("001000000", 80, true);
    lane.world.Step();
    bb.atkList = {UnitRef(&st)};
    bb.curHp = 0;
    lane.world.Step();
    // Damage may be taken from the shield before hp, so both losses are added: full hp plus
    // starting shield, minus what is left of each. The same sum is used for other shielded targets
    // below.
    EXPECT_FLOAT_EQ(st.maxHp + st.attributeManager->def - st.curHp - st.curDef, 10 * bb.atk);
}

// ---- DarkImmortal ----

TEST(DarkImmortal, SkillOneDealsAFixed150ToEveryFarEnemyForAnAlly) {
    FactionLane lane;
    auto& di = lane.Isolated("001002002", 0, false, {1});
    lane.Isolated("001002001", -200, false);
    auto& small = lane.Isolated("001000001", 300, true);
    auto& big = lane.Isolated("001000000", 350, true);
    lane.world.Step();
    di.farAtkList = {UnitRef(&small), UnitRef(&big)};
    // The limit is strict: at exactly 2 the skill is refused, at 2.1 it fires. No step runs
    // between the two calls, so the counter holds just what is written here.
    di.skill1cd = 2;
    lane.Api<roster::DIActionAPI>().DIBaseAtk(di);
    EXPECT_NE(di.atkMode, 2) << "more than 2 s are needed";
    di.skill1cd = 2.1f;
    lane.Api<roster::DIActionAPI>().DIBaseAtk(di);
    EXPECT_EQ(di.atkMode, 2);
    EXPECT_TRUE(lane.registry->curPlayerCSM.size() == 1u) << "the ally was spent";
    // The call only starts the attack; the damage arrives within the next 0.35 s, so hp is read
    // after that wait.
    lane.Seconds(0.35f);
    EXPECT_FLOAT_EQ(small.maxHp - small.curHp, 130);  // all it had
    EXPECT_FLOAT_EQ(big.maxHp + big.attributeManager->def - big.curHp - big.curDef, 150);
}

TEST(DarkImmortal, SkillOneNeedsAnAllyToSacrifice) {
    FactionLane lane;
    auto& di = lane.Isolated("001002002", 0, false, {1});
    auto& big = lane.Isolated("001000000", 350, true);
    lane.world.Step();
    di.farAtkList = {UnitRef(&big)};
    // The cooldown of 3 is past the limit of 2, so only the lack of an ally can refuse the skill.
    // The counter must keep its 3, as a refused skill must not restart the wait.
    di.skill1cd = 3;
    lane.Api<roster::DIActionAPI>().DIBaseAtk(di);
    EXPECT_NE(di.atkMode, 2);
    EXPECT_FLOAT_EQ(di.skill1cd, 3);
}

TEST(DarkImmortal, SkillTwoBorrowsThreeUntouchableSecondsForAnAllyThenDiesForGood) {
    FactionLane lane;
    // Held as a UnitRef because the unit is destroyed during the test; the reference then tests
    // false, where a plain C++ reference would dangle.
    UnitRef di(&lane.Spawn("001002002", -300, false, {2}));
    auto& ally = lane.Isolated("001002001", -600, false);
    auto& fs = lane.Isolated("001000003", 600, true);
    lane.world.Step();
    di->curHp = 0;
    lane.Seconds(0.7f);  // JudgeIfDead, half-way through the dead animation
    ASSERT_TRUE(di);
    auto& immortal = static_cast<roster::DarkImmortal&>(*di);
    EXPECT_TRUE(immortal.isDying);
    EXPECT_FLOAT_EQ(di->curHp, 1);
    EXPECT_NE(di->currentState, di->deadState);  // fighting on (walking when nothing is close)
    EXPECT_TRUE(ally.currentState == ally.deadState) << "the ally was sacrificed";
    di->GetHurt(500, fs.GetID(), fs.atkType, &fs);
    EXPECT_FLOAT_EQ(di->curHp, 1) << "untouchable while living on borrowed time";
    // About 2.7 s after the death the unit is still inside its 3 borrowed seconds; the further 3 s
    // below run well past their end.
    lane.Seconds(2);
    ASSERT_TRUE(di) << "the dead animation did not take it";
    lane.Seconds(3);
    EXPECT_FALSE(di) << "after 3 s its borrowed life ends and it is removed";
    EXPECT_EQ(lane.DeathsOf(di.get()), 0);
    // The unit is gone by now, so its own death is found by elimination: any recorded death that
    // is not the ally's is counted. Only addresses are compared, and nothing is read through them.
    int diDeaths = 0;
    for (auto* u : lane.deaths) diDeaths += u != &ally;
    EXPECT_EQ(diDeaths, 1) << "announced once";
}

TEST(DIAtkBuff, StartsTenAboveAndFadesBackToTheAttackItHad) {
    FactionLane lane;
    auto& di = lane.Spawn("001002002", -300, false, {3});
    const float base = di.attributeManager->atk;
    EXPECT_FLOAT_EQ(di.atk, base + 10);
    // The bonus of 10 fades evenly at 2 a second: half is left after 2.5 s and none after 5 s. The
    // second wait ends at 5.5 s, when the buff must also have left the list.
    lane.Seconds(2.5f);
    EXPECT_NEAR(di.atk, base + 5, 0.1f);
    lane.Seconds(3);
    EXPECT_FLOAT_EQ(di.atk, base);
    EXPECT_TRUE(di.buffList.empty());
}

// ---- DeathGod ----

TEST(DeathGod, SkillOneGivesThePlayerCostForEveryUnitHitEvenAsAnEnemy) {
    FactionLane lane;
    auto& dg = lane.Isolated("001002000", 0, true, {1});
    auto& a = lane.Isolated("001000001", -300, false);
    auto& b = lane.Isolated("001000003", -350, false);
    lane.world.Step();
    lane.registry->cost = 40;
    // Two units hit raise the cost from 40 to 50, which is 5 for each. The DeathGod is on the
    // enemy side here, yet the registry's cost still grows.
    dg.farAtkList = {UnitRef(&a), UnitRef(&b)};
    dg.skill1cd = 8;
    lane.Api<roster::DGActionAPI>().DGBaseAtk(dg);
    EXPECT_FLOAT_EQ(lane.registry->cost, 50);
    EXPECT_FLOAT_EQ(dg.skill1cd, 0);
}

TEST(DeathGod, ItsBlowHealsItByItsFullAttackPastItsMaximum) {
    FactionLane lane;
    auto& dg = lane.Isolated("001002000", 0, false);
    auto& st = lane.Isolated("001000000", 100, true);
    lane.world.Step();
    dg.atkList = {UnitRef(&st)};
    lane.Api<roster::DGActionAPI>().DGBaseAtk(dg);
    // The heal is complete as soon as the call returns, before the blows land in the 0.55 s that
    // follow. Starting from full hp shows that it is not capped at maxHp.
    EXPECT_FLOAT_EQ(dg.curHp, dg.maxHp + dg.atk);
    lane.Seconds(0.55f);
    // Two halves, doubled: light on the StormTeam's light defence.
    EXPECT_FLOAT_EQ(st.maxHp + st.attributeManager->def - st.curHp - st.curDef, 2 * dg.atk);
}

TEST(DeathGod, GenerateAndMoveLeavesACountedDeathSupplicantAndStepsInFrontOfItsTarget) {
    FactionLane lane;
    auto& dg = lane.Spawn("001002000", -300, false, {3});
    auto& target = lane.Isolated("001000001", 400, true);
    lane.world.Step();
    dg.target = UnitRef(&target);
    // Taken before the call, since the supplicant must appear where the DeathGod stood and not
    // where it ends up. The new unit is then read from the back of the player list.
    const float x = dg.x();
    const int counted = lane.registry->playerCount;
    static_cast<roster::DeathGod&>(dg).GenerateAndMove();
    EXPECT_NEAR(dg.x(), target.x() - 1, 1e-4);
    ASSERT_EQ(lane.registry->curPlayerCSM.size(), 2u);
    CharacterStateManager* sup = lane.registry->curPlayerCSM.back().get();
    EXPECT_EQ(sup->GetID(), "001002001");
    EXPECT_EQ(sup->flag, "");
    EXPECT_NEAR(sup->x(), x, 1e-4);
    EXPECT_EQ(lane.registry->playerCount, counted + 1);
}

// ---- HeavySlicer ----

TEST(HeavySlicer, SkillTwoMendsThePlayersTowerOnlyUpTo750) {
    struct Case {
        float towerHp;
        float after;
    };
    // The mend is a fixed 100 and is given only if the result stays within 750. So 650 becomes
    // 750, while 651 gets nothing at all instead of being topped up. Each case uses a new lane,
    // and the mend is already visible when Spawn returns.
    for (const Case c : {Case{650, 750}, Case{600, 700}, Case{651, 651}, Case{700, 700}}) {
        FactionLane lane;
        auto& tower = lane.Tower(false);
        lane.world.Step();
        tower.curHp = c.towerHp;
        lane.Spawn("001002004", -300, false, {2});
        EXPECT_FLOAT_EQ(tower.curHp, c.after) << c.towerHp;
    }
}

TEST(HeavySlicer, SlashesEveryCloseEnemyTwiceAndHealsForEach) {
    FactionLane lane;
    auto& hs = lane.Isolated("001002004", 0, false, {3});
    auto& a = lane.Isolated("001000000", 80, true);
    auto& b = lane.Isolated("001000000", 90, true);
    lane.world.Step();
    hs.curHp = 100;
    hs.atkList = {UnitRef(&a), UnitRef(&b)};
    lane.Api<roster::HSActionAPI>().HSBaseAtk(hs);
    // Healing is one full attack for each enemy in atkList, so two enemies give 2 * atk on top of
    // the 100 set above. Each enemy in turn loses one full attack in all, spread over the two
    // slashes.
    EXPECT_FLOAT_EQ(hs.curHp, 100 + 2 * hs.atk);
    lane.Seconds(0.75f);
    for (auto* u : {&a, &b}) EXPECT_FLOAT_EQ(u->maxHp + u->attributeManager->def - u->curHp - u->curDef, hs.atk);
}

TEST(HeavySlicer, PlantsASpikeTwoSecondsAfterEnteringBattle) {
    FactionLane lane;
    auto& hs = lane.Spawn("001002004", -300, false, {1});
    // The two waits bracket the 2 s delay: at 1.9 s the slicer is alone in the list, at 2.1 s the
    // spike has joined it.
    lane.Seconds(1.9f);
    EXPECT_EQ(lane.registry->curPlayerCSM.size(), 1u);
    lane.Seconds(0.2f);
    ASSERT_EQ(lane.registry->curPlayerCSM.size(), 2u);
    CharacterStateManager* spike = lane.registry->curPlayerCSM.back().get();
    EXPECT_EQ(spike->GetID(), "001002011");
    EXPECT_NEAR(spike->x(), hs.x() + 1, 0.05f);
}

// Both slicers plant on the field however they came there: deployed (IntoBattle) or
// sent as a mercenary (never IntoBattle, so intoBattle stays false). A troop the
// roster holds off the field (static body, on the layer outside the battle, its root
// active while it is dragged) plants nothing.
TEST(Slicers, PlantSpikesOnTheFieldHoweverTheyCameAndNoneWhileHeldOffIt) {
    enum class How { Deployed, Mercenary, Dragged };
    struct Case {
        const char* id;
        How how;
        size_t spikes;  // after 2.5 s
    };
    // Expecting exactly 1 also means that no second spike may come within the 2.5 s, even for the
    // LightSlicer, which plants on its first frame.
    const Case cases[] = {
        {"001002004", How::Deployed, 1}, {"001002004", How::Mercenary, 1}, {"001002004", How::Dragged, 0},
        {"001002005", How::Deployed, 1}, {"001002005", How::Mercenary, 1}, {"001002005", How::Dragged, 0},
    };
    for (const Case& c : cases) {
        FactionLane lane;
        auto& slicer = lane.Spawn(c.id, -300, false, {1}, c.how == How::Deployed);
        // Held off the field means both things at once: a static body, and the outside layer on
        // the body as well as its children.
        if (c.how == How::Dragged) {
            slicer.rigidbody()->bodyType = engine::BodyType::Static;
            slicer.body().SetLayer(engine::Layers::BeyondBattle);
            for (auto& child : slicer.body().children()) child->SetLayer(engine::Layers::BeyondBattle);
        }
        lane.Seconds(2.5f);
        size_t spikes = 0;
        // The slicer shares this list with its spikes, so they are told apart by id; empty
        // references are skipped first.
        for (const auto& u : lane.registry->curPlayerCSM) spikes += u && u->GetID() == "001002011";
        EXPECT_EQ(spikes, c.spikes) << c.id << " case " << static_cast<int>(c.how);
        EXPECT_EQ(slicer.intoBattle, c.how == How::Deployed) << c.id;
    }
}

// ---- LightSlicer ----

TEST(LightSlicer, SkillThreeReadiesEverythingWhenTheFirstBlowKills) {
    struct Case {
        float targetHp;
        bool ready;
    };
    // 8 (half its attack) kills a unit at 8 at once; one at 9 dies only by the second blow.
    for (const Case c : {Case{8, true}, Case{9, false}}) {
        FactionLane lane;
        auto& ls = lane.Isolated("001002005", 0, false, {3});
        auto& fs = lane.Isolated("001000003", 80, true);  // light defence: heavy half blows are not doubled
        lane.world.Step();
        fs.curHp = c.targetHp;
        ls.atkList = {UnitRef(&fs)};
        // Both counters start at 0, and the 0.35 s that follow cannot bring skill2cd to 3 by
        // themselves. A value of 3 or more therefore shows that the kill readied the skill.
        ls.skill1cd = ls.skill2cd = 0;
        lane.Api<roster::LSActionAPI>().LSBaseAtk(ls);
        lane.Seconds(0.35f);
        EXPECT_LE(fs.curHp, 0) << c.targetHp;
        EXPECT_EQ(ls.skill2cd >= 3, c.ready) << c.targetHp;
    }
}

TEST(LightSlicer, SkillTwoDashesAndHitsNothingWhenNobodyIsCloseAfterIt) {
    FactionLane lane;
    auto& ls = lane.Isolated("001002005", 0, false, {2});
    auto& far = lane.Isolated("001000001", 300, true);
    lane.world.Step();
    // The far enemy is enough to start the dash, but the blow looks for close enemies once the
    // dash is over. None is near then, so neither damage nor a recorded attack may appear.
    ls.farAtkList = {UnitRef(&far)};
    lane.Api<roster::LSActionAPI>().LSBaseAtk(ls);
    EXPECT_EQ(ls.atkMode, 2);
    EXPECT_EQ(ls.animator->CurrentState(), "atk2");
    lane.Seconds(0.6f);
    EXPECT_FLOAT_EQ(far.curHp, far.maxHp);
    EXPECT_TRUE(lane.atks.empty());
}

TEST(LightSlicer, PlantsItsFirstSpikeOnItsFirstFrameInBattle) {
    FactionLane lane;
    auto& ls = lane.Spawn("001002005", -300, false, {1});
    lane.world.Step();
    ASSERT_EQ(lane.registry->curPlayerCSM.size(), 2u);
    CharacterStateManager* spike = lane.registry->curPlayerCSM.back().get();
    // The root's local position is 108 times the world x, so the spike is expected 100 local units
    // ahead of the slicer, a little under one world unit.
    EXPECT_NEAR(spike->unitRoot().transform().localPosition().x, ls.x() * 108 + 100, 0.5f);
}

// ---- DeathSupplicant ----

TEST(DeathSupplicant, ItsDeathShieldsTheFirstAllyAndCursesTheFirstEnemyInItsFarRange) {
    FactionLane lane;
    auto& ds = lane.Isolated("001002001", 0, false, {2, 3});
    auto& ally = lane.Isolated("001000001", -100, false);
    auto& enemy = lane.Isolated("001000003", 100, true);
    lane.world.Step();
    // The far list holds friend and foe together, so the death has to sort them by side: the
    // shield goes to the ally, the curse to the enemy.
    ds.farAtkList = {UnitRef(&enemy), UnitRef(&ally)};
    const size_t atksBefore = lane.atks.size();
    ds.curHp = 0;
    lane.world.Step();
    EXPECT_FLOAT_EQ(ally.curDef, ds.maxHp);
    EXPECT_FLOAT_EQ(enemy.curHp, enemy.maxHp - 2 * ds.atk);  // light on light: doubled
    EXPECT_EQ(lane.atks.size(), atksBefore) << "the curse is no attack";
}

TEST(DeathSupplicant, WithNobodyInItsFarRangeItsDeathGivesNothing) {
    FactionLane lane;
    auto& ds = lane.Isolated("001002001", 0, false, {2, 3});
    auto& ally = lane.Isolated("001000001", -100, false);
    auto& enemy = lane.Isolated("001000003", 100, true);
    lane.world.Step();
    // Both neighbours stand where they did in the case above, but the far list is not filled by
    // hand. The gifts must follow that list and not mere nearness.
    ds.curHp = 0;
    lane.world.Step();
    EXPECT_FLOAT_EQ(ally.curDef, 0);
    EXPECT_FLOAT_EQ(enemy.curHp, enemy.maxHp);
}

TEST(DeathSupplicant, SacrificedItLeavesByItsOwnAnimation) {
    FactionLane lane;
    UnitRef ds(&lane.Spawn("001002001", -300, false));
    lane.Spawn("001000001", -400, false);
    lane.world.Step();
    // Two player units are listed and the supplicant must be the one chosen. It is not removed at
    // once: it plays its sacrifice animation and is gone within a second, when the reference turns
    // false.
    ASSERT_TRUE(lane.registry->SelectOneForSacrifice("", nullptr));
    EXPECT_EQ(ds->animator->CurrentState(), "sacrifice");
    lane.Seconds(1);
    EXPECT_FALSE(ds);
}
