#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/TriggerArea.h"
#include "tests/roster/Lane.h"
#include "units/BaseColider.h"
#include "units/BaseState.h"
#include "units/UnitEvents.h"

using lanetest::Lane;
using units::CharacterStateManager;

namespace {

// A unit that stands where it is put: it walks at speed 0.
CharacterStateManager& Standing(Lane& lane, const char* id, float x, bool enemy, const std::vector<int>& skills = {}) {
    auto& unit = lane.Spawn(id, x, enemy, skills, false);
    unit.unitRoot().GetComponent<units::AttributeManager>()->speed = 0;
    unit.IntoBattle(unit);
    return unit;
}

// A unit that walks, but so slowly that it stays where it is put for the test.
CharacterStateManager& Crawling(Lane& lane, const char* id, float x, bool enemy) {
    auto& unit = lane.Spawn(id, x, enemy, {}, false);
    unit.unitRoot().GetComponent<units::AttributeManager>()->speed = 0.01f;
    unit.IntoBattle(unit);
    return unit;
}

void MoveTo(CharacterStateManager& unit, float x) { unit.unitRoot().transform().SetLocalPosition({x, -130}); }

void PutOffField(CharacterStateManager& unit) {
    unit.body().SetLayer(engine::Layers::BeyondBattle);
    for (auto& child : unit.body().children()) child->SetLayer(engine::Layers::BeyondBattle);
}

}  // namespace

TEST(Perception, SightHoldsTheFirstTwoInArrivalOrderAndTakesNoOneLater) {
    Lane lane;
    auto& watcher = Standing(lane, "001000005", 0, false);
    auto& e1 = Standing(lane, "001000005", 1000, true);
    auto& e2 = Standing(lane, "001000005", 1100, true);
    auto& e3 = Standing(lane, "001000005", 1200, true);
    lane.world.Step();
    watcher.mttColider->SetRadius(400);
    lane.world.Step();
    // The enemies' own wide sight areas overlap the watcher: areas are not units.
    EXPECT_TRUE(watcher.targetList.empty());
    for (auto* e : {&e1, &e2, &e3}) {
        MoveTo(*e, 300);
        lane.world.Step();
    }
    ASSERT_EQ(watcher.targetList.size(), 2u);
    EXPECT_EQ(watcher.targetList[0], &e1);
    EXPECT_EQ(watcher.targetList[1], &e2);
    MoveTo(e1, 2000);
    lane.Seconds(0.1f);
    ASSERT_EQ(watcher.targetList.size(), 1u);
    EXPECT_EQ(watcher.targetList[0], &e2);  // e3 stands inside, but no new enter came
}

TEST(Perception, AnAreaAskedAboutAfterItsReportsNamesItsOwnUnit) {
    // A handler is told the unit of the area being reported without a second search;
    // once the report is over, every area is looked up afresh.
    Lane lane;
    auto& watcher = Standing(lane, "001000005", 0, false);
    auto& e1 = Standing(lane, "001000005", 200, true);
    auto& e2 = Standing(lane, "001000005", 250, true);
    lane.Seconds(0.2f);
    ASSERT_EQ(watcher.targetList.size(), 2u);  // both entered the watcher's sight
    auto* sight = watcher.mttColider->GetComponent<units::BaseColider>();
    ASSERT_NE(sight, nullptr);
    EXPECT_EQ(sight->UnitOf(*e1.hitBox()), &e1);
    EXPECT_EQ(sight->UnitOf(*e2.hitBox()), &e2);
    EXPECT_EQ(sight->UnitOf(*e2.mttColider), nullptr);  // a sight area is no unit
    // Leaving is reported with the leaver's own unit.
    MoveTo(e2, 2000);
    lane.Seconds(0.1f);
    ASSERT_EQ(watcher.targetList.size(), 1u);
    EXPECT_EQ(watcher.targetList[0], &e1);
}

// Only an object named exactly "Troop" is a unit's body: an area perceives nothing on
// an object of a near name, however long.
TEST(Perception, OnlyABodyNamedTroopIsPerceived) {
    const std::pair<const char*, bool> cases[] = {
        {"Troop", true}, {"Troops", false}, {"Troo", false}, {"troop", false}, {"TroopX", false}, {"", false},
    };
    for (const auto& [name, perceived] : cases) {
        Lane lane;
        auto& watcher = Standing(lane, "001000005", 0, false);
        auto& enemy = Standing(lane, "001000005", 1000, true);
        lane.world.Step();
        watcher.mttColider->SetRadius(400);
        lane.world.Step();
        ASSERT_TRUE(watcher.targetList.empty());
        enemy.body().name = name;
        MoveTo(enemy, 300);
        lane.world.Step();
        EXPECT_EQ(watcher.targetList.size(), perceived ? 1u : 0u) << "body named '" << name << "'";
    }
}

TEST(Perception, UnitsOffTheFieldNeitherPerceiveNorArePerceived) {
    Lane lane;
    auto& watcher = Standing(lane, "001000005", 0, false);
    auto& waiting = Standing(lane, "001000005", 200, true);
    PutOffField(waiting);
    lane.Seconds(0.2f);
    EXPECT_TRUE(watcher.targetList.empty());
    EXPECT_TRUE(watcher.farAtkList.empty());
    EXPECT_TRUE(waiting.targetList.empty());
}

TEST(Perception, AFriendAheadStopsTheUnitUntilItLeaves) {
    Lane lane;
    Standing(lane, "001000005", 1200, true);  // something to walk toward
    auto& walker = lane.Spawn("001000001", -400, false);
    auto& friendAhead = Crawling(lane, "001000005", -250, false);
    lane.Seconds(1.5f);
    ASSERT_EQ(walker.frontCSMList.size(), 1u);
    EXPECT_EQ(walker.frontCSMList[0], &friendAhead);
    EXPECT_EQ(walker.rigidbody()->velocity.x, 0);
    EXPECT_FALSE(walker.animator->GetBool("isRunning"));
    const float stoppedAt = walker.x();
    MoveTo(friendAhead, -1200);
    lane.Seconds(0.5f);
    EXPECT_TRUE(walker.frontCSMList.empty());
    EXPECT_GT(walker.x(), stoppedAt + 0.3f);
    EXPECT_TRUE(walker.animator->GetBool("isRunning"));
}

TEST(Perception, ADestroyedFriendInFrontNoLongerBlocks) {
    Lane lane;
    Standing(lane, "001000005", 1200, true);
    auto& walker = lane.Spawn("001000001", -400, false);
    auto& friendAhead = Crawling(lane, "001000005", -250, false);
    lane.Seconds(1.5f);
    ASSERT_EQ(walker.frontCSMList.size(), 1u);
    lane.world.Destroy(friendAhead.unitRoot());  // no exit report comes for it
    lane.Seconds(0.3f);
    EXPECT_GT(walker.rigidbody()->velocity.x, 0);
}

TEST(Perception, ABroadFriendJustBehindDoesNotHoldTheUnitAhead) {
    // The broad AncientMachine's hit box reaches into the front check of the narrow
    // ChargeArcher just ahead of it, and the archer's into the machine's: each in the
    // other's list. Only the one behind waits; the one ahead walks on, then both do.
    Lane lane;
    Standing(lane, "001000005", 900, true);
    auto& behind = lane.Spawn("001001000", -676, false);
    auto& ahead = lane.Spawn("001001004", -660, false);
    lane.world.StepFrames(3);
    ASSERT_TRUE(units::Contains(ahead.frontCSMList, &behind));
    ASSERT_TRUE(units::Contains(behind.frontCSMList, &ahead));
    EXPECT_GT(ahead.rigidbody()->velocity.x, 0);
    EXPECT_EQ(behind.rigidbody()->velocity.x, 0);
    lane.Seconds(2);
    EXPECT_GT(ahead.x(), -660 / 108.0f + 1);
    EXPECT_GT(behind.x(), -676 / 108.0f + 0.5f) << "it follows once the gap has opened";
}

TEST(Perception, AFriendWhoNeverWalksIsPassedAFoeWhoNeverWalksIsNot) {
    // A spike on the ground, a charge tower: in the way, they would be in it for good.
    struct Case {
        const char* name;
        bool enemy;
        bool passes;
    };
    const Case cases[] = {{"friend", false, true}, {"foe", true, false}};
    for (const Case& c : cases) {
        Lane lane;
        Standing(lane, "001000005", 1200, true);
        auto& walker = lane.Spawn("001000005", -400, false);  // no close area: it does not stop to fight
        auto& still = Standing(lane, "001000001", -250, c.enemy);
        lane.Seconds(3);
        ASSERT_EQ(still.currentState, still.mttState) << c.name;
        EXPECT_EQ(walker.x() > still.x(), c.passes) << c.name;
    }
}

TEST(Perception, ItsOwnTowerNeverHoldsAUnitButAnEnemyInFrontDoes) {
    struct Case {
        const char* name;
        bool enemyInFront;
        bool walks;
    };
    const Case cases[] = {{"own tower ahead", false, true}, {"enemy ahead", true, false}};
    for (const Case& c : cases) {
        Lane lane;
        Standing(lane, "001000005", 700, true);
        lane.Tower(false);  // the player's tower, at -810
        // Behind its own tower (thrown back there), its way runs through the tower.
        auto& walker = lane.Spawn("001000005", -900, false);
        if (c.enemyInFront) Standing(lane, "001000001", -850, true);
        lane.Seconds(0.3f);
        ASSERT_FALSE(walker.frontCSMList.empty()) << c.name;
        EXPECT_EQ(walker.rigidbody()->velocity.x > 0, c.walks) << c.name;
    }
}

TEST(Perception, AFriendFightingAtCloseQuartersHoldsTheFileOneShootingAtRangeDoesNot) {
    struct Case {
        const char* name;
        const char* friendType;
        float enemyX;  // a standing enemy the friend at -250 fights
        bool held;
    };
    const Case cases[] = {
        {"a SteamMaster shooting at range", "001000005", 300, false},
        {"a DoubleBlade in a melee", "001000001", -160, true},
    };
    for (const Case& c : cases) {
        Lane lane;
        auto& enemy = Standing(lane, "001000004", c.enemyX, true);
        auto& mate = Standing(lane, c.friendType, -250, false);
        auto& walker = lane.Spawn("001000001", -400, false);
        lane.Seconds(1.5f);
        ASSERT_EQ(mate.currentState, mate.atkState) << c.name;
        EXPECT_EQ(walker.currentState, walker.mttState) << c.name;
        EXPECT_EQ(walker.x() < mate.x(), c.held) << c.name;
        EXPECT_EQ(walker.rigidbody()->velocity.x == 0, c.held) << c.name;
        EXPECT_GT(enemy.curHp, 0) << c.name;
    }
}

TEST(Walking, KeepsItsTargetAndItsVelocityWhenSightEmpties) {
    Lane lane;
    auto& walker = lane.Spawn("001000001", -600, false);
    auto& first = Standing(lane, "001000005", 600, true);
    lane.Seconds(0.2f);
    ASSERT_EQ(walker.target, &first);
    const float v = walker.rigidbody()->velocity.x;
    EXPECT_FLOAT_EQ(v, 1.2f);
    auto& second = Standing(lane, "001000005", 500, true);
    lane.Seconds(0.2f);
    EXPECT_EQ(walker.targetList.size(), 2u);
    EXPECT_EQ(walker.target, &first);  // the first target stays while it exists
    MoveTo(first, 4000);
    MoveTo(second, 4000);
    lane.Seconds(0.2f);
    EXPECT_TRUE(walker.targetList.empty());
    EXPECT_FALSE(walker.animator->GetBool("isRunning"));
    EXPECT_FLOAT_EQ(walker.rigidbody()->velocity.x, v);
}

TEST(Walking, SpeedIsReadOnlyWhenTheWalkStarts) {
    Lane lane;
    auto& walker = lane.Spawn("001000001", -600, false);
    Standing(lane, "001000005", 900, true);
    lane.Seconds(0.2f);
    walker.attributeManager->speed = 0.3f;  // a slow arriving mid-walk
    lane.Seconds(0.2f);
    EXPECT_FLOAT_EQ(walker.rigidbody()->velocity.x, 1.2f);
    walker.TransitionState(walker.mttState);  // re-entering runs EnterState again
    lane.world.Step();
    EXPECT_FLOAT_EQ(walker.rigidbody()->velocity.x, 0.3f);
}

TEST(Walking, FacesAndWalksByItsScaleAndTheTarget) {
    struct Case {
        float scaleX, targetX, wantRotation, wantVelocity;
    };
    const Case cases[] = {{1, 600, 0, 1.2f}, {1, -600, 180, -1.2f}, {-1, -600, 0, -1.2f}, {-1, 600, 180, 1.2f}};
    for (const Case& c : cases) {
        Lane lane;
        auto& walker = lane.Spawn("001000001", 0, false);
        walker.transform().SetLocalScale({c.scaleX, 1});
        Standing(lane, "001000005", c.targetX, true);
        lane.Seconds(0.1f);
        EXPECT_FLOAT_EQ(walker.transform().rotationY(), c.wantRotation) << c.scaleX << " " << c.targetX;
        EXPECT_FLOAT_EQ(walker.rigidbody()->velocity.x, c.wantVelocity) << c.scaleX << " " << c.targetX;
    }
}

// ---- the DoubleBlade's far area ----

TEST(Perception, DoubleBladeFarEnemySwitchesOnlyWithTheLeapReady) {
    struct Case {
        const char* name;
        std::vector<int> skills;
        float skill2cd;  // set right after start-up
        bool switchesAtFar;
    };
    const Case cases[] = {
        {"leap ready", {2}, 3, true}, {"leap at 2.9", {2}, 2.9f - 1.0f, false}, {"no leap", {}, 3, false}};
    for (const Case& c : cases) {
        Lane lane;
        auto& db = lane.Spawn("001000001", -300, false, c.skills);
        auto& enemy = Standing(lane, "001000005", 200, true);
        lane.world.Step();
        db.skill2cd = c.skill2cd;
        // Far range (360 + 35 px) is reached after about 0.8 s of walking, close (125 px) after 2.9 s.
        lane.Seconds(1.0f);
        ASSERT_EQ(db.farAtkList.size(), 1u) << c.name;
        EXPECT_EQ(db.farAtkList[0], &enemy);
        EXPECT_EQ(db.currentState == db.atkState, c.switchesAtFar) << c.name;
        if (!c.switchesAtFar) {
            lane.Seconds(3);
            EXPECT_EQ(db.atkList.size(), 1u) << c.name;
            EXPECT_EQ(db.currentState, db.atkState) << c.name << ": the close enter switches";
        }
    }
}

TEST(Perception, FriendsNeverEnterOpposingSideLists) {
    Lane lane;
    auto& db = Standing(lane, "001000001", 0, false, {2});
    auto& mate = Standing(lane, "001000005", 60, false);
    lane.Seconds(0.2f);
    EXPECT_TRUE(db.farAtkList.empty());
    EXPECT_TRUE(db.atkList.empty());
    EXPECT_TRUE(db.targetList.empty());
    EXPECT_EQ(db.frontCSMList.size(), 1u);  // but it blocks the way
    EXPECT_EQ(db.frontCSMList[0], &mate);
}

TEST(Perception, AnAttackingOrDeadOwnerIsNotSwitchedAgain) {
    Lane lane;
    auto& ts = Standing(lane, "001000004", 0, false);
    lane.world.Step();
    ts.TransitionState(ts.deadState);
    ts.ifdead = true;
    Standing(lane, "001000005", 80, true);
    lane.Seconds(0.2f);
    EXPECT_EQ(ts.currentState, ts.deadState);
    EXPECT_EQ(ts.atkList.size(), 1u);
}

// ---- overload ----

TEST(UnitLoop, BlueUnitOverloadsEveryFrameWhileItsEnergyRoundsToTwenty) {
    Lane lane;
    auto& unit = Standing(lane, "001000002", 0, false);  // CageSweeper runs the base loop
    unit.attributeManager->color = "blue";
    lane.world.Step();
    int overloads = 0;
    events::EventCenter::AddListener<CharacterStateManager*>(events::EventType::TroopOverLoad, &unit, "count",
                                                             [&](CharacterStateManager*) { ++overloads; });
    unit.energy = 19.4f;
    lane.Seconds(0.05f);  // 19.4 + 3 frames: still below 19.5
    EXPECT_EQ(overloads, 0);
    lane.Seconds(0.1f);
    const int afterBand = overloads;
    EXPECT_GT(afterBand, 0);
    lane.Seconds(1);
    EXPECT_EQ(overloads, afterBand + 60);  // every frame, energy stops just above 20
    EXPECT_LT(unit.energy, 20.05f);
    unit.energy = 20.6f;
    lane.world.Step();
    EXPECT_EQ(overloads, afterBand + 60);
}

TEST(Perception, AUnitMadeInReachOfAnEnemySwitchesToAttackOnItsFirstFrame) {
    Lane lane;
    auto& enemy = Standing(lane, "001000001", 300, true);
    lane.Seconds(0.5f);
    // Made and put into battle in one go, inside the enemy's reach: the physics reports
    // come before its start-up in that frame.
    auto& shooter = lane.Spawn("001000005", 0, false);
    lane.world.Step();
    ASSERT_EQ(shooter.farAtkList.size(), 1u);
    EXPECT_EQ(shooter.farAtkList[0], &enemy);
    EXPECT_EQ(shooter.targetList.size(), 1u);
    EXPECT_EQ(shooter.currentState, shooter.atkState);
}

TEST(Perception, SightsPairOnlyWithTheOtherSidesHitBoxesAndHitBoxesWithNoHitBox) {
    Lane lane;
    auto& p1 = Standing(lane, "001000005", 0, false);
    auto& p2 = Standing(lane, "001000005", -500, false);
    auto& e = Standing(lane, "001000005", 900, true);
    const std::vector<CharacterStateManager*> units{&p1, &p2, &e};
    for (auto* u : units) u->mttColider->SetRadius(1500);  // each sees the other two
    lane.world.Step();
    const auto lists = [&] {
        std::vector<size_t> sizes;
        for (auto* u : units) sizes.push_back(u->targetList.size());
        return sizes;
    };
    ASSERT_EQ(lists(), (std::vector<size_t>{1, 1, 2}));
    EXPECT_EQ(p1.targetList[0], &e);
    EXPECT_EQ(p2.targetList[0], &e);
    const size_t filtered = lane.world.physics().pairCount();

    // Every area unfiltered: the two players' sights now also pair with each other's hit
    // box (two pairs more), whose reports change nothing.
    for (auto* u : units) {
        std::vector<engine::TriggerArea*> areas;
        u->unitRoot().GetComponentsInChildren(areas);
        for (auto* area : areas) area->SetFilter(~0u, ~0u);
    }
    lane.world.Step();
    EXPECT_EQ(lane.world.physics().pairCount(), filtered + 2);
    EXPECT_EQ(lists(), (std::vector<size_t>{1, 1, 2}));
    EXPECT_EQ(p1.targetList[0], &e);
}
