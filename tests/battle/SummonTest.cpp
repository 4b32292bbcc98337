/*
 * Exercises two summoned units and two blast effects on a test lane. Apart from the duels, the
 * tests place units or an effect, step the world, set numbers or target lists by hand where
 * needed, and compare health and defence after a set time. Several call a unit's attack directly,
 * so the result does not hang on when the unit would strike by itself. Deaths are followed through
 * the events and lists that the lane records.
 */
#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/physics/TriggerArea.h"
#include "roster/summons/Blasts.h"
#include "roster/summons/CrazyBeliever.h"
#include "roster/summons/Spike.h"
#include "tests/battle/FactionLane.h"
#include "units/AttributeManager.h"

using factiontest::Duel;
using factiontest::FactionLane;
using units::AtkAndDefType;
using units::CharacterStateManager;
using units::UnitRef;

namespace {
// Counts damage whether it came out of health or out of defence, by comparing both with their full
// values. Defence gained above the base value lowers the result, so a unit that was shielded and
// not hit can come out negative.
float Lost(const CharacterStateManager& u) { return u.maxHp + u.attributeManager->def - u.curHp - u.curDef; }
}  // namespace

// ---- one duel per summoned unit ----

class SummonDuel : public ::testing::TestWithParam<Duel> {};

TEST_P(SummonDuel, AgainstAPlainEnemy) { factiontest::CheckDuel(GetParam()); }

// The last argument names each case after its unit, so a failure shows CrazyBeliever or Spike in
// place of an index.
INSTANTIATE_TEST_SUITE_P(Summons, SummonDuel,
                         ::testing::Values(Duel{"CrazyBeliever", "001002010", {}, "001000001", true},
                                           // The spike waits; a DeathSupplicant walks onto it and loses.
                                           Duel{"Spike", "001002011", {}, "001002001", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- CrazyBeliever ----

TEST(CrazyBeliever, AboveHalfHealthTwoBlowsAtEveryCloseEnemy) {
    FactionLane lane;
    auto& cb = lane.Isolated("001002010", 0, false);
    auto& a = lane.Isolated("001000000", 80, true);  // light defence: light blows doubled
    auto& b = lane.Isolated("001000000", 90, true);
    lane.world.Step();
    // The targets are listed by hand, so the test does not depend on the attack area finding them.
    cb.atkList = {UnitRef(&a), UnitRef(&b)};
    lane.Api<roster::CBActionAPI>().CBBaseAtk(cb);
    EXPECT_EQ(cb.atkMode, 1);
    lane.Seconds(0.35f);
    // Two blows, each doubled against light defence, make four times the attack for each enemy.
    // Two blows on two enemies also make the four entries in lane.atks.
    EXPECT_FLOAT_EQ(Lost(a), 2 * 2 * cb.atk);
    EXPECT_FLOAT_EQ(Lost(b), 2 * 2 * cb.atk);
    EXPECT_EQ(lane.atks.size(), 4u);
}

TEST(CrazyBeliever, AtHalfHealthOneHeavyBlowThatHealsItNeverAboveItsMaximum) {
    struct Case {
        const char* victim;
        float hpBefore;
        float healed;
    };
    // A light blow on a light defence heals twice the attack; on a heavy one, the attack.
    for (const Case c : {Case{"001000000", 80, 28}, Case{"001000002", 80, 14}, Case{"001000000", 150, 0}}) {
        FactionLane lane;
        auto& cb = lane.Isolated("001002010", 0, false);
        auto& victim = lane.Isolated(c.victim, 80, true);
        lane.world.Step();
        cb.curHp = c.hpBefore;
        // Health of 150 out of 150 is well above the half mark of 75, so the call takes the other
        // attack and the healing blow is not tried.
        if (c.healed == 0) cb.maxHp = 150;  // at its maximum already: no heal
        cb.atkList = {UnitRef(&victim)};
        const float before = Lost(victim);
        lane.Api<roster::CBActionAPI>().CBBaseAtk(cb);
        if (c.healed == 0) {
            EXPECT_GT(cb.curHp, 0.5f * cb.maxHp);  // above half: the frenzy instead
            continue;
        }
        // The blow lands at 0.5 s. The first look, at 0.4 s, comes before it and the second, at
        // 0.4 + 0.15 = 0.55 s, just after.
        lane.Seconds(0.4f);
        EXPECT_FLOAT_EQ(Lost(victim), before) << "not before 0.5 s";
        lane.Seconds(0.15f);
        // A heal of 28 is twice the attack, so the attack is 14. The blow is then 2.5 * 14 * 2 =
        // 70 on a light defence and 2.5 * 14 = 35 on a heavy one.
        const float blow = 2.5f * cb.atk * (victim.defType == AtkAndDefType::light ? 2 : 1);
        EXPECT_FLOAT_EQ(Lost(victim), blow) << c.victim;
        EXPECT_FLOAT_EQ(cb.curHp, c.hpBefore + c.healed) << c.victim;
    }
}

TEST(CrazyBeliever, HealsToItsMaximumAtMost) {
    FactionLane lane;
    auto& cb = lane.Isolated("001002010", 0, false);
    auto& victim = lane.Isolated("001000000", 80, true);
    lane.world.Step();
    // The half mark itself still counts as low health: 20 of 40 brings the healing blow. Uncapped,
    // 20 + 28 would give 48, and the cap holds it at 40.
    cb.maxHp = 40;
    cb.curHp = 20;  // at half: a heal of 28 would pass its maximum
    cb.atkList = {UnitRef(&victim)};
    lane.Api<roster::CBActionAPI>().CBBaseAtk(cb);
    lane.Seconds(0.55f);
    EXPECT_FLOAT_EQ(cb.curHp, cb.maxHp);
}

TEST(CrazyBeliever, ItsDeathLeavesTheListAndRaisesCBDead) {
    FactionLane lane;
    int heard = 0;
    events::EventCenter::AddListener<CharacterStateManager*>(events::EventType::CBDead, lane.battle, "cbDead",
                                                             [&heard](CharacterStateManager*) { ++heard; });
    auto& cb = lane.Spawn("001002010", -200, false);
    lane.world.Step();
    // Setting the health announces nothing yet. The death is handled in the frame that follows,
    // which is why a step comes before the checks.
    cb.curHp = 0;
    lane.world.Step();
    // The unit's own event and the ordinary record of deaths are checked apart, since a listener
    // may depend on either one.
    EXPECT_EQ(heard, 1);
    EXPECT_EQ(lane.deaths.size(), 1u);
    EXPECT_TRUE(lane.battle->curPlayerCSM.empty());
}

// ---- Spike ----

TEST(Spike, RisesIntoReachWithItsHealthBarAndStabsGroundUnitsButNotUAVs) {
    FactionLane lane;
    auto& spike = lane.Isolated("001002011", 0, false);
    auto& db = lane.Isolated("001000001", 30, true);
    auto& uav = lane.Isolated("001001005", 30, true);
    lane.world.Step();
    ASSERT_NE(spike.hpBar, nullptr);
    EXPECT_FALSE(spike.hpBar->enabled());
    // Kept from before the rise. The test compares the direction of the movement and not its size,
    // so the animation may change its height.
    const float buried = spike.hitBox()->offset().y;
    lane.Seconds(0.5f);  // "rise" reaches AtkUp
    EXPECT_TRUE(spike.hpBar->enabled());
    EXPECT_GT(spike.hitBox()->offset().y, buried);
    // The UAV is put into the target list on purpose: the attack itself has to pass it over, not
    // the search for targets.
    spike.atkList = {UnitRef(&db), UnitRef(&uav)};
    lane.Api<roster::SPActionAPI>().SPBaseAtk(spike);
    EXPECT_FLOAT_EQ(db.curHp, db.maxHp - 2 * spike.atk);  // light on light
    EXPECT_FLOAT_EQ(uav.curHp, uav.maxHp);
}

// ---- blasts ----

namespace {

// Creates the effect, places it and then starts it, in that order, so the blast goes off at x and
// not where the prefab was made. The path must name a prefab that carries the Blast component. The
// effect object stays in the world's hands, so the reference is good for as long as that object
// lives.
template <class Blast>
Blast& MakeBlast(FactionLane& lane, const char* path, float x) {
    engine::GameObject& fx = lane.world.Instantiate(path);
    fx.transform().SetPosition({x, -1.2f});
    auto* blast = fx.GetComponent<Blast>();
    blast->PlayFx();
    return *blast;
}

}  // namespace

TEST(HugeLightningFX, DamagesOnlyEnemiesAndShieldsEveryoneElse) {
    FactionLane lane;
    auto& enemy = lane.Spawn("001000003", 0, true);        // light defence: 50
    auto& heavyEnemy = lane.Spawn("001000002", 20, true);  // heavy defence: doubled to 100
    auto& friendUnit = lane.Spawn("001000001", -20, false);
    lane.world.Step();
    for (auto* u : {&enemy, &heavyEnemy, &friendUnit}) u->TransitionState(nullptr);  // stand still
    MakeBlast<roster::HugeLightningFX>(lane, "Prefab/Effect/HugeLightningFX", 0);
    // Stops in the very frame the strike lands, because the tip checked below is gone a frame
    // later. The limit of 60 frames ends the loop if no strike comes.
    for (int frame = 0; frame < 60 && Lost(enemy) == 0; ++frame) lane.world.Step();
    // The tip is pushed with the strike (and popped by the unit's next frame).
    for (auto* u : {&enemy, &heavyEnemy, &friendUnit})
        EXPECT_EQ(u->allEffectID, std::vector<std::string>{"005204004"}) << u->GetID();
    EXPECT_FLOAT_EQ(Lost(enemy), 50);
    EXPECT_FLOAT_EQ(Lost(heavyEnemy), 100);
    EXPECT_FLOAT_EQ(friendUnit.curDef, 50);
    lane.Seconds(0.6f);
    EXPECT_EQ(lane.world.FindObject("HugeLightningFX(Clone)"), nullptr) << "gone after its animation";
}

TEST(BBFallFX, IgnoresPlayerUnitsAndStrikesEnemiesOnce) {
    FactionLane lane;
    auto& enemy = lane.Spawn("001000000", 0, true);  // StormTeam: light defence
    auto& friendUnit = lane.Spawn("001000001", -20, false);
    lane.world.Step();
    enemy.TransitionState(nullptr);
    friendUnit.TransitionState(nullptr);
    auto& blast = MakeBlast<roster::BBFallFX>(lane, "Prefab/Effect/BBFallFX", 0);
    lane.Seconds(0.6f);
    EXPECT_FLOAT_EQ(Lost(enemy), 200);
    EXPECT_FLOAT_EQ(Lost(friendUnit), 0);
    // The friendly unit stands 20 away from the enemy and inside the same blast, yet the list
    // holds one entry: units of the player's side are not even listed.
    EXPECT_EQ(blast.damageList.size(), 1u);
    EXPECT_EQ(lane.battle->troopDealDamageDic.size(), 0u) << "no player tower: nobody to credit";
}

TEST(BlastFX, UnitsThatArriveAfterTheExplosionAreListedButNeverHit) {
    FactionLane lane;
    auto& blast = MakeBlast<roster::BBFallFX>(lane, "Prefab/Effect/BBFallFX", 0);
    // The strike is over by now: in the test above the damage is done after the same 0.6 s.
    lane.Seconds(0.6f);
    auto& late = lane.Spawn("001000000", 0, true);
    late.TransitionState(nullptr);
    lane.world.StepFrames(2);
    // The entry proves that the overlap was noticed, so the missing damage comes from the late
    // arrival and not from a blast out of reach.
    EXPECT_EQ(blast.damageList.size(), 1u);
    EXPECT_FLOAT_EQ(Lost(late), 0);
}

// ---- Spike ----

// A spike's death is announced like any unit's, on its side's event, once: perks that
// listen for deaths hear it. It leaves its side's living list as it dies.
TEST(Spike, ItsDeathIsAnnouncedOnceOnItsSide) {
    for (const bool enemy : {false, true}) {
        FactionLane lane;
        UnitRef spike(&lane.Isolated("001002011", 0, enemy));
        lane.world.Step();
        ASSERT_TRUE(units::Contains(enemy ? lane.battle->curEnemyCSM : lane.battle->curPlayerCSM, spike.get()));
        // Drops what was recorded while the lane was set up, so the single event expected below
        // can be the death alone.
        lane.events.clear();
        // A UnitRef turns empty once its unit is removed. The plain address is kept for comparing
        // with the recorded deaths later and is not followed.
        const CharacterStateManager* body = spike.get();
        spike->curHp = 0;
        lane.Seconds(0.2f);
        EXPECT_EQ(lane.DeathsOf(spike.get()), 1) << (enemy ? "enemy" : "player");
        ASSERT_EQ(lane.events.size(), 1u) << (enemy ? "enemy" : "player");
        EXPECT_EQ(lane.events[0], enemy ? events::EventType::EnemyTroopDead : events::EventType::PlayerTroopDead);
        EXPECT_FALSE(units::Contains(enemy ? lane.battle->curEnemyCSM : lane.battle->curPlayerCSM, spike.get()));
        // Leaves time for the body to go, so that a second announcement at its removal would be
        // counted too.
        lane.Seconds(3);
        EXPECT_EQ(lane.DeathsOf(body), 1) << "announced once";
    }
}
