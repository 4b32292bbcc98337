#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/physics/TriggerArea.h"
#include "roster/blue/AdvancedMechMage.h"
#include "roster/blue/AncientMachine.h"
#include "roster/blue/ChargeArcher.h"
#include "roster/blue/ChargeTower.h"
#include "roster/blue/MechImmortal.h"
#include "roster/blue/UAV.h"
#include "tests/battle/FactionLane.h"
#include "units/AttributeManager.h"

using factiontest::Duel;
using factiontest::FactionLane;
using units::AtkAndDefType;
using units::CharacterStateManager;
using units::UnitRef;

// ---- one duel per type ----

class BlueDuel : public ::testing::TestWithParam<Duel> {};

TEST_P(BlueDuel, AgainstAPlainEnemy) { factiontest::CheckDuel(GetParam()); }

INSTANTIATE_TEST_SUITE_P(AllBlueTypes, BlueDuel,
                         ::testing::Values(Duel{"AdvancedMechMage", "001001001", {1, 2, 3}, "001000001", true},
                                           Duel{"MechImmortal", "001001002", {1, 2, 3}, "001000001", true},
                                           // It never strikes: skill 3 returns every blow to its attacker.
                                           Duel{"ChargeTower", "001001003", {1, 2, 3}, "001000001", true},
                                           Duel{"ChargeArcher", "001001004", {1, 2, 3}, "001000003", true},
                                           Duel{"UAV", "001001005", {1, 2, 3}, "001000001", true},
                                           Duel{"AncientMachine", "001001000", {1, 2, 3}, "001000000", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- AncientMachine ----

TEST(AncientMachine, WithTenEnergyAHitOfItsDefenceTypeIsCappedAtFifteen) {
    FactionLane lane;
    auto& am = lane.Isolated("001001000", 0, false);
    auto& fs = lane.Isolated("001000003", 200, true);  // a heavy attacker
    lane.world.Step();
    am.energy = 12;
    const float shield = am.curDef;
    am.GetHurt(40, fs.GetID(), AtkAndDefType::heavy, &fs);  // doubled to 80, then capped
    EXPECT_EQ(FactionLane::LastHurtText(am), "15 !!!");
    EXPECT_FLOAT_EQ(am.curDef, shield - 15);
    EXPECT_FLOAT_EQ(am.energy, 15);  // the shield turned 15 points into 3 energy
    am.energy = 9.9f;
    am.GetHurt(40, fs.GetID(), AtkAndDefType::heavy, &fs);
    EXPECT_EQ(FactionLane::LastHurtText(am), "80 !!!");
}

TEST(AncientMachine, SkillThreeSlowsEveryFarEnemyAndSkillOneChargesFriendsOnly) {
    FactionLane lane;
    auto& am = lane.Isolated("001001000", 0, false, {1, 3});
    auto& enemy = lane.Isolated("001000001", 300, true);
    auto& friendUnit = lane.Isolated("001001004", 60, false);
    lane.world.Step();
    const float interval = enemy.atkIntreval;
    am.farAtkList = {UnitRef(&enemy)};
    am.skill3cd = 9;
    lane.Api<roster::AMActionAPI>().AMBaseAtk(am);
    EXPECT_EQ(am.atkMode, 3);
    EXPECT_NEAR(am.energy, 0, 0.05f);  // it charges while at 20, so it held a little more
    EXPECT_NEAR(am.skill3cd, 0, 1e-4);
    EXPECT_FLOAT_EQ(enemy.atkIntreval, interval + 1);
    lane.Seconds(0.85f);
    EXPECT_FLOAT_EQ(enemy.curHp, enemy.maxHp - 3 * am.atk);  // energy on light defence: not doubled

    am.atkList = {UnitRef(&enemy), UnitRef(&friendUnit)};
    am.skill1cd = 12;
    const float enemyShield = enemy.curDef;
    lane.Api<roster::AMActionAPI>().AMBaseAtk(am);
    EXPECT_EQ(am.atkMode, 1);
    EXPECT_FLOAT_EQ(friendUnit.curDef, 40);
    EXPECT_GE(friendUnit.energy, 20);
    EXPECT_FLOAT_EQ(enemy.curDef, enemyShield);
}

TEST(AncientMachine, WalksOnWhenOnlyFriendsAreClose) {
    FactionLane lane;
    auto& am = lane.Isolated("001001000", 0, false);
    auto& friendUnit = lane.Isolated("001001004", 60, false);
    lane.world.Step();
    am.atkList = {UnitRef(&friendUnit)};
    am.TransitionState(am.atkState);
    lane.world.Step();
    EXPECT_EQ(am.currentState, am.mttState);
}

// ---- MechImmortal ----

TEST(MechImmortal, SkillThreeFixesEveryHitAtTenFromFifteenEnergy) {
    struct Case {
        float energy;
        float hit;
        float taken;
    };
    for (const Case c : {Case{15, 3, 10}, Case{15, 40, 10}, Case{14.9f, 3, 3}}) {
        FactionLane lane;
        auto& mi = lane.Isolated("001001002", 0, false, {3});
        auto& fs = lane.Isolated("001000003", 200, true);  // heavy: not the MechImmortal's light defence
        lane.world.Step();
        mi.energy = c.energy;
        const float shield = mi.curDef;
        mi.GetHurt(c.hit, fs.GetID(), fs.atkType, &fs);
        EXPECT_FLOAT_EQ(shield - mi.curDef, c.taken) << "energy " << c.energy << " hit " << c.hit;
    }
}

TEST(MechImmortal, FullOfEnergyItStrikesEveryFarEnemyWithAttackShieldAndEnergy) {
    FactionLane lane;
    auto& mi = lane.Isolated("001001002", 0, false, {2});
    auto& a = lane.Isolated("001000000", 300, true);  // StormTeams: light defence, deep pockets
    auto& b = lane.Isolated("001000000", 400, true);
    lane.world.Step();
    mi.energy = 20;
    mi.farAtkList = {UnitRef(&a), UnitRef(&b)};
    const float amount = 3 * mi.atk + mi.curDef + 20;
    lane.Api<roster::MIActionAPI>().MIBaseAtk(mi);
    EXPECT_FLOAT_EQ(mi.energy, 0);
    EXPECT_EQ(lane.atks.size(), 2u);  // announced at once
    lane.Seconds(0.35f);
    EXPECT_EQ(lane.atks.size(), 4u);                 // and again with each strike
    for (const CharacterStateManager* u : {&a, &b})  // heavy on light defence: not doubled
        EXPECT_FLOAT_EQ(u->maxHp + u->attributeManager->def - u->curHp - u->curDef, amount);
}

// ---- ChargeArcher ----

TEST(ChargeArcher, SkillTwoSetsTheAttackFromTheEnergy) {
    struct Case {
        float energy;
        float atk;
    };
    for (const Case c : {Case{15, 20}, Case{15.1f, 25}, Case{10, 15}, Case{5, 12}}) {
        FactionLane lane;
        auto& ca = lane.Isolated("001001004", 0, false, {2});
        lane.world.Step();
        ca.energy = c.energy;
        ca.intoBattle = false;  // keep the energy where it is
        lane.world.Step();
        EXPECT_FLOAT_EQ(ca.atk, c.atk) << "energy " << c.energy;
    }
}

TEST(ChargeArcher, FullOfEnergyItLoosesThreeArrowsAndSlowsThem) {
    FactionLane lane;
    auto& ca = lane.Isolated("001001004", 0, false, {1, 3});
    std::vector<CharacterStateManager*> far;
    for (int i = 0; i < 4; ++i) far.push_back(&lane.Isolated("001000003", 300 + 50.0f * i, true));
    lane.world.Step();
    const float interval = far[0]->atkIntreval;
    ca.energy = 20;
    for (auto* u : far) ca.farAtkList.emplace_back(u);
    lane.Api<roster::CAActionAPI>().CABaseAtk(ca);
    EXPECT_FLOAT_EQ(ca.energy, 0);
    EXPECT_FLOAT_EQ(ca.skill1cd, 0);
    lane.Seconds(0.45f);
    for (int i = 0; i < 3; ++i) {
        EXPECT_LT(far[i]->curHp, far[i]->maxHp) << i;
        EXPECT_FLOAT_EQ(far[i]->atkIntreval, interval + 1) << i;
    }
    EXPECT_FLOAT_EQ(far[3]->curHp, far[3]->maxHp);  // only the first three
}

// ---- ChargeTower ----

TEST(ChargeTower, StandsStillUncountedAndGainsNoEnergyOverTime) {
    FactionLane lane;
    auto& ct = lane.Spawn("001001003", -200, false);
    lane.world.Step();
    EXPECT_EQ(lane.battle->playerCount, 0);
    EXPECT_FALSE(ct.intoBattle);
    ASSERT_NE(ct.rigidbody(), nullptr);
    EXPECT_FALSE(ct.rigidbody()->isDynamic());
    lane.Seconds(3);
    EXPECT_FLOAT_EQ(ct.energy, 10);
}

TEST(ChargeTower, SkillOneTopsUpFriendsToTwentyAndNeedsMoreThanThreeSeconds) {
    FactionLane lane;
    auto& ct = lane.Isolated("001001003", 0, false, {1});
    auto& friendUnit = lane.Isolated("001001004", 60, false);
    lane.world.Step();
    ct.atkList = {UnitRef(&friendUnit)};
    friendUnit.energy = 14;
    ct.skill1cd = 3;
    lane.Api<roster::CTActionAPI>().CTBaseAtk(ct);
    EXPECT_EQ(ct.atkMode, 1);  // exactly 3 s: the base shield instead
    EXPECT_FLOAT_EQ(friendUnit.energy, 14);
    EXPECT_FLOAT_EQ(friendUnit.curDef, 10);
    ct.skill1cd = 3.01f;
    lane.Api<roster::CTActionAPI>().CTBaseAtk(ct);
    EXPECT_EQ(ct.atkMode, 2);
    EXPECT_FLOAT_EQ(friendUnit.energy, 20);
}

TEST(ChargeTower, SkillThreeReturnsTheBlowToItsAttacker) {
    FactionLane lane;
    auto& ct = lane.Isolated("001001003", 0, false, {3});
    auto& db = lane.Isolated("001000001", 100, true);
    lane.world.Step();
    const float shield = ct.curDef;
    ct.GetHurt(10, db.GetID(), db.atkType, &db);
    EXPECT_FLOAT_EQ(shield - ct.curDef, 10);   // the tower takes the full amount
    EXPECT_FLOAT_EQ(db.curHp, db.maxHp - 10);  // and the DoubleBlade as much
    ct.energy = 9;
    ct.GetHurt(10, db.GetID(), db.atkType, &db);
    EXPECT_FLOAT_EQ(db.curHp, db.maxHp - 10);  // below 10 energy nothing comes back
}

TEST(ChargeTower, FriendsWalkPastIt) {
    FactionLane lane;
    lane.Spawn("001001003", -100, false);
    auto& db = lane.Spawn("001000001", -300, false);
    lane.Spawn("001000001", 700, true);
    lane.Seconds(3);
    EXPECT_GT(db.x(), -100 / 108.0f + 0.5f);  // well past the tower, toward the enemy
}

// ---- AdvancedMechMage ----

TEST(AdvancedMechMage, SkillThreeRevivesOnceWithItsEnergyAsShieldAndDiesForGoodAfter) {
    FactionLane lane;
    UnitRef amm(&lane.Spawn("001001001", -300, false, {3}));
    lane.world.Step();
    amm->energy = 8;
    amm->intoBattle = false;
    const float shield = amm->curDef;
    amm->curHp = 0;
    lane.Seconds(0.7f);  // the dead animation reaches JudgeIfDead
    ASSERT_TRUE(amm);
    EXPECT_FALSE(amm->ifdead);
    EXPECT_FLOAT_EQ(amm->curHp, 1);
    EXPECT_FLOAT_EQ(amm->curDef, shield + 24);
    EXPECT_FLOAT_EQ(amm->energy, 0);
    EXPECT_EQ(amm->currentState, amm->mttState);
    lane.Seconds(2);
    ASSERT_TRUE(amm) << "a revived mage is not removed by the dead animation";
    amm->curHp = 0;
    amm->curDef = 0;
    lane.Seconds(2);
    EXPECT_FALSE(amm) << "the second death is final";
    EXPECT_EQ(lane.DeathsOf(nullptr), 0);
    EXPECT_EQ(lane.deaths.size(), 1u) << "its death is announced once";
}

// An enemy already inside its areas when it comes back makes no new report, and it
// stands in the mage's front check: the revived mage must fight it all the same.
TEST(AdvancedMechMage, ARevivedMageFightsTheEnemyAlreadyInItsAreas) {
    FactionLane lane;
    UnitRef amm(&lane.Spawn("001001001", 0, false, {3}));
    UnitRef db(&lane.Spawn("001000001", 60, true));
    lane.world.Step();
    db->atk = 0;  // harmless, so the mage's borrowed hit point lasts
    lane.Seconds(1);
    ASSERT_TRUE(units::Contains(amm->farAtkList, db.get()));
    ASSERT_TRUE(units::Contains(amm->frontCSMList, db.get()));
    amm->curHp = 0;
    lane.Seconds(0.7f);  // the dead animation reaches JudgeIfDead
    ASSERT_TRUE(amm);
    ASSERT_FALSE(amm->ifdead) << "revived";
    lane.atks.clear();
    lane.Seconds(3);
    ASSERT_TRUE(amm && db);
    EXPECT_EQ(amm->currentState, amm->atkState);
    const auto byMage = std::count_if(lane.atks.begin(), lane.atks.end(),
                                      [&](const auto& a) { return a.first == amm.get() && a.second == db.get(); });
    EXPECT_GT(byMage, 0) << "the revived mage never struck the enemy before it";
}

TEST(AdvancedMechMage, SkillOnePushesFarEnemiesBackButNeverTheAncientMachine) {
    FactionLane lane;
    auto& amm = lane.Isolated("001001001", 0, false, {1});
    auto& db = lane.Isolated("001000001", 300, true);
    auto& am = lane.Isolated("001001000", 350, true);
    lane.world.Step();
    amm.farAtkList = {UnitRef(&db), UnitRef(&am)};
    amm.skill1cd = 6;
    const float dbX = db.x(), amX = am.x();
    lane.Api<roster::AMMActionAPI>().AMMBaseAtk(amm);
    EXPECT_EQ(amm.atkMode, 2);
    lane.Seconds(0.75f);
    EXPECT_NEAR(db.x(), dbX + 1.5f, 1e-3);
    EXPECT_FLOAT_EQ(am.x(), amX);
    EXPECT_LT(am.curHp + am.curDef, am.maxHp + am.attributeManager->def);  // hit all the same
}

// ---- UAV ----

TEST(UAV, SkillOneBreaksOnlyTheFirstEnemyShieldAndSkillTwoShieldsOnlyTheFirstFriend) {
    FactionLane lane;
    auto& uav = lane.Isolated("001001005", 0, false, {1, 2});
    auto& friendA = lane.Isolated("001000001", 40, false);
    auto& enemyA = lane.Isolated("001000002", 60, true);
    auto& enemyB = lane.Isolated("001000002", 80, true);
    auto& friendB = lane.Isolated("001000003", 90, false);
    lane.world.Step();
    enemyA.curDef = enemyB.curDef = 20;
    uav.atkList = {UnitRef(&friendA), UnitRef(&enemyA), UnitRef(&enemyB), UnitRef(&friendB)};
    lane.Api<roster::UAVActionAPI>().UAVBaseAtk(uav);
    EXPECT_FLOAT_EQ(enemyA.curDef, 0);
    EXPECT_FLOAT_EQ(enemyB.curDef, 20);
    EXPECT_FLOAT_EQ(friendA.curDef, 10);
    EXPECT_FLOAT_EQ(friendB.curDef, 0);
    EXPECT_FLOAT_EQ(uav.skill1cd, 0);
    EXPECT_FLOAT_EQ(uav.skill2cd, 0);
}

TEST(UAV, TwoSlowsOfTwoEnemiesOneSecondApartEachGiveBackTheirOwnNumbers) {
    FactionLane lane;
    auto& uav1 = lane.Isolated("001001005", 0, false, {3});
    auto& uav2 = lane.Isolated("001001005", 0, false, {3});
    auto& a = lane.Isolated("001000001", 60, true);
    auto& b = lane.Isolated("001000003", 60, true);
    lane.world.Step();
    const float aInterval = a.atkIntreval, bInterval = b.atkIntreval;
    const float aSpeed = a.attributeManager->speed, bSpeed = b.attributeManager->speed;
    uav1.atkList = {UnitRef(&a)};
    lane.Api<roster::UAVActionAPI>().UAVBaseAtk(uav1);
    lane.Seconds(1);
    uav2.atkList = {UnitRef(&b)};
    lane.Api<roster::UAVActionAPI>().UAVBaseAtk(uav2);
    EXPECT_FLOAT_EQ(a.attributeManager->speed, 0.5f);
    EXPECT_FLOAT_EQ(b.atkIntreval, bInterval + 3);
    lane.Seconds(4.05f);
    EXPECT_FLOAT_EQ(a.atkIntreval, aInterval);
    EXPECT_FLOAT_EQ(a.attributeManager->speed, aSpeed);
    EXPECT_FLOAT_EQ(b.attributeManager->speed, 0.5f);
    lane.Seconds(1);
    EXPECT_FLOAT_EQ(b.atkIntreval, bInterval);
    EXPECT_FLOAT_EQ(b.attributeManager->speed, bSpeed);
}

TEST(UAV, ItsRaisedHitBoxIsOutOfReachOfTheGround) {
    FactionLane lane;
    UnitRef uav(&lane.Spawn("001001005", -200, false));
    UnitRef db(&lane.Spawn("001000001", 200, true));
    bool sawRaised = false;
    for (int frame = 0; frame < 600 && uav && db && !uav->ifdead; ++frame) {
        lane.world.Step();
        if (uav->hitBox()->offset().y > 0) {
            lane.world.Step();
            if (!uav || !db || uav->hitBox()->offset().y <= 0) continue;
            sawRaised = true;
            EXPECT_FALSE(units::Contains(db->atkList, uav.get())) << "frame " << frame;
        }
    }
    EXPECT_TRUE(sawRaised);
}

TEST(UAVColider, ListsFriendsAndFoesButNeitherOtherUAVsNorItsOwnTower) {
    FactionLane lane;
    lane.Tower(false);
    auto& uav = lane.Spawn("001001005", -700, false);
    lane.Spawn("001001005", -650, false);
    auto& friendUnit = lane.Spawn("001000002", -640, false);
    lane.world.StepFrames(3);
    EXPECT_TRUE(units::Contains(uav.atkList, &friendUnit));
    ASSERT_EQ(uav.atkList.size(), 1u);
}

// The wave stops a push in front of the enemy tower, and only the push: a unit that
// stood nearer its tower than that, or was not pushed at all, stays where it stood.
TEST(AdvancedMechMage, ItsWaveBoundsOnlyThePushAndNeverPullsAUnitTowardsTheMage) {
    struct Case {
        float enemyX;  // pixels; the mage stands at 300, the enemy tower at 810
        float firstX;  // the first far unit's body offset from its root, in world units
        float wantX;   // pixels
    };
    const float bound = 810 - 1.2f * 108;  // 680: a push ends there
    const Case cases[] = {
        {400, 0, 400 + 1.5f * 108},  // a free push
        {600, 0, bound},             // the push stops in front of the tower
        {700, 0, 700},               // already nearer the tower than the bound
        {760, 0, 760},
        {810, 0, 810},
        {700, 3, 700},  // no push at all: the first far unit has moved 3 from its spawn line
    };
    for (const Case& c : cases) {
        FactionLane lane;
        auto& tower = lane.Tower(true);
        ASSERT_NEAR(tower.x() * 108, 810, 0.5f);
        auto& amm = lane.Isolated("001001001", 300, false, {1});
        auto& db = lane.Isolated("001000001", c.enemyX, true);
        lane.world.Step();
        if (c.firstX != 0)
            db.transform().SetLocalPosition(db.transform().localPosition() + engine::Vec2{c.firstX * 108, 0});
        const float startX = db.x() * 108;
        amm.farAtkList = {UnitRef(&db)};
        amm.skill1cd = 6;
        lane.Api<roster::AMMActionAPI>().AMMBaseAtk(amm);
        lane.Seconds(0.75f);
        EXPECT_NEAR(db.x() * 108, c.wantX + (startX - c.enemyX), 0.5f) << "enemy at " << c.enemyX;
        EXPECT_GE(db.x() * 108, startX - 0.5f) << "enemy at " << c.enemyX << ": pulled towards the mage";
    }
}

TEST(UAVColider, TwoDronesPassEachOtherInsteadOfFacingOffForGood) {
    FactionLane lane;
    auto& ours = lane.Spawn("001001005", -300, false);
    auto& theirs = lane.Spawn("001001005", 300, true);
    lane.Tower(false);
    lane.Tower(true);
    lane.Seconds(8);
    EXPECT_GT(ours.x(), 300 / 108.0f) << "past where the other drone started";
    EXPECT_LT(theirs.x(), -300 / 108.0f);
    EXPECT_FLOAT_EQ(ours.curHp, ours.maxHp) << "drones never fight drones";
}

// ---- the file behind a shooter ----

// A friend walking up behind a unit that fights stops behind it when it fights at close
// quarters, but passes one that shoots only at range (a ChargeArcher shoots from its
// close list, whose area reaches far).
TEST(FrontLine, AUnitThatShootsOnlyAtRangeNeverHoldsTheFileBehindIt) {
    struct Case {
        const char* front;  // the unit that fights the enemy
        float enemyX;       // pixels; the front unit stands at 0
        bool passes;        // the friend behind it walks past it
    };
    const Case cases[] = {
        {"001001004", 180, true},  // ChargeArcher
        {"001000001", 60, false},  // DoubleBlade
        {"001002004", 60, false},  // HeavySlicer
    };
    for (const Case& c : cases) {
        FactionLane lane;
        auto& enemy = lane.Spawn("001000005", c.enemyX, true);  // a SteamMaster made harmless and still
        enemy.attributeManager->speed = 0;
        auto& front = lane.Spawn(c.front, 0, false);
        auto& file = lane.Spawn("001000001", -250, false);
        lane.world.Step();
        enemy.atk = 0;
        enemy.maxHp = enemy.curHp = 1e6f;
        lane.Seconds(1);
        ASSERT_EQ(front.currentState, front.atkState) << c.front;
        lane.Seconds(5);
        EXPECT_EQ(file.x() > front.x(), c.passes) << c.front << ": the friend stands at " << file.x() * 108;
    }
}
