/*
 * Plays battles on story levels to pin down the effect a level lays on the ground: delayed
 * lightning after black attacks, shield and energy for blue units, a raised unit after a red
 * sacrifice. The fixture installs the effect hooks, starts a level and stops the wave generator.
 * Tests then spawn units, trigger the effect by an event or a sacrifice, and step game time to
 * just before and just after each delay.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "effects/GroundEffectManager.h"
#include "effects/RogueEffectManager.h"
#include "roster/towers/PortalTower.h"
#include "tests/battle/BattleFixture.h"
#include "units/Buffs.h"
#include "units/UnitEvents.h"

using units::CharacterStateManager;

namespace {

// A battle of a story level, with its ground effect, no enemy waves, and the lanes empty.
class GroundEffects : public battletest::BattleTest {
protected:
    void SetUp() override {
        BattleTest::SetUp();
        // The base SetUp comes first so that these hooks run after the battle's own, and both must
        // be in place before Begin starts a level.
        effects::AddGroundEffectsToBattle();
        effects::InstallRogueEffects();
    }
    void Begin(const std::string& level, const std::vector<std::string>& roster) {
        Start(level, roster);
        generator->StopForBattleEnd();
        world->time().timeScale = 1;
    }
    effects::GroundEffectManager* Manager() {
        effects::GroundEffectManager* found = nullptr;
        // The callback cannot stop the walk, so the null check keeps the first handler met; the
        // result is null when none is active.
        world->ForEachActive<effects::GroundEffectManager>([&found](effects::GroundEffectManager& m) {
            if (!found) found = &m;
        });
        return found;
    }
    // A second handler of the same ground effect, as a legendary perk would add.
    void SecondHandler() {
        world->CreateObject("SecondGroundEffect").AddComponent<effects::GroundEffectManager>();
        world->Step();
    }
    // Health and defence lost together, so damage absorbed by the defence counts too. A unit
    // shielded beyond its base defence would give a negative number.
    static float Lost(const CharacterStateManager& u) { return u.maxHp + u.attributeManager->def - u.curHp - u.curDef; }
    void Attack(CharacterStateManager& atker, CharacterStateManager& victim) {
        // Sends the attack event alone, without a blow, so what the victim loses comes from those
        // listening to the event.
        units::BroadcastPair(events::EventType::TroopAtk, &atker, &victim);
    }
};

}  // namespace

TEST_F(GroundEffects, TheLevelsEffectIsSwitchedOnAndAnUnknownOneIsNot) {
    struct Case {
        const char* level;
        const char* active;
    };
    // The last level has no ground effect of its own: its handler still exists, but with an empty
    // active effect.
    for (const Case c : {Case{"002000001", "004000000"}, Case{"002001001", "004001000"}, Case{"002002001", "004002000"},
                         Case{"003001001", ""}}) {
        Begin(c.level, {"001000001"});
        ASSERT_NE(Manager(), nullptr) << c.level;
        EXPECT_EQ(Manager()->activeEffect(), c.active) << c.level;
    }
}

TEST_F(GroundEffects, BlackLightningFollowsOnlyTheAttacksOfBlackPlayerUnits) {
    Begin("002000001", {"001000001"});
    auto& db = Spawn("001000001", -600, false);
    auto& blue = Spawn("001001004", -650, false);
    auto& enemyDb = Spawn("001000001", 600, true);
    auto& target = Spawn("001000000", 500, true);  // StormTeam: light defence, deep pockets
    // Without a state the units stand idle, so their own fighting does not blur the measured loss.
    for (auto* u : {&db, &blue, &enemyDb, &target}) u->TransitionState(nullptr);
    const float towerAtk = manager->playerTower->atk;
    Attack(enemyDb, target);
    Attack(blue, target);
    Seconds(0.5f);
    EXPECT_FLOAT_EQ(Lost(target), 0) << "enemy and blue attacks bring no lightning";
    Attack(db, target);
    Seconds(0.15f);
    EXPECT_FLOAT_EQ(Lost(target), 0) << "not before 0.2 s";
    Seconds(0.1f);
    // The strike takes twice the tower's attack plus 5 for the one black player unit. The blue
    // unit and the enemy's black one add nothing, and the tower's tally below grows by the plain
    // attack.
    EXPECT_FLOAT_EQ(Lost(target), 2 * towerAtk + 5 * 1);  // one black player unit listed
    EXPECT_FLOAT_EQ(manager->PlayerTowerHurtCount, towerAtk);
}

TEST_F(GroundEffects, WithTheSameEffectTwiceEveryBlackAttackIsFollowedByTwoStrikes) {
    Begin("002000001", {"001000001"});
    SecondHandler();
    auto& db = Spawn("001000001", -600, false);
    auto& target = Spawn("001000000", 500, true);
    db.TransitionState(nullptr);
    target.TransitionState(nullptr);
    Attack(db, target);
    Seconds(0.3f);
    // Each handler sends its own strike, so the whole sum is doubled, the 5 included.
    EXPECT_FLOAT_EQ(Lost(target), 2 * (2 * manager->playerTower->atk + 5));
}

TEST_F(GroundEffects, TheLightningSkipsATargetGoneBeforeItStrikes) {
    Begin("002000001", {"001000001"});
    auto& db = Spawn("001000001", -600, false);
    auto& target = Spawn("001000001", 500, true);
    db.TransitionState(nullptr);
    Attack(db, target);
    // The body is destroyed inside the 0.2 s between attack and strike, so the delayed step meets
    // a target that no longer exists.
    target.DestoryCharacterBody();
    Seconds(0.3f);  // nothing to strike, nothing to crash on
    EXPECT_FLOAT_EQ(manager->PlayerTowerHurtCount, 0);
}

TEST_F(GroundEffects, BlueShieldAndFullEnergyForBluePlayerUnitsEndingAfterTwentySeconds) {
    Begin("002001001", {"001001004"});
    auto& ca = Spawn("001001004", -600, false);
    auto& black = Spawn("001000001", -650, false);
    auto& enemy = Spawn("001001004", 600, true);
    EXPECT_FLOAT_EQ(ca.curDef, 200);
    EXPECT_FLOAT_EQ(ca.energy, 20);
    EXPECT_FLOAT_EQ(black.curDef, 0);
    EXPECT_FLOAT_EQ(enemy.curDef, 0);
    EXPECT_NE(world->FindObject("BlueShieldFX(Clone)"), nullptr) << "the shield picture";
    for (auto* u : {&ca, &black, &enemy}) u->TransitionState(nullptr);
    ca.curDef += 500;  // more than the buff drains: what is left after 20 s stays
    Seconds(10);
    // The shield drains at 10 per second: 200 granted plus 500 added, less 100, leaves 600. After
    // 20 s the granted 200 are used up and 500 remain.
    EXPECT_NEAR(ca.curDef, 600, 1);
    Seconds(10.2f);
    EXPECT_TRUE(ca.buffList.empty());
    EXPECT_NEAR(ca.curDef, 500, 1);
}

TEST_F(GroundEffects, TheBlueBuffEndsWhenTheShieldIsGone) {
    Begin("002001001", {"001001004"});
    auto& ca = Spawn("001001004", -600, false);
    ca.TransitionState(nullptr);
    // At 10 per second a shield of 5 lasts half a second, so 0.6 s is past its end and far from
    // the 20 s limit.
    ca.curDef = 5;
    Seconds(0.6f);
    EXPECT_TRUE(ca.buffList.empty());
    EXPECT_LE(ca.curDef, 0);
}

TEST_F(GroundEffects, WithTheBlueEffectTwiceABlueUnitGetsTwoBuffs) {
    Begin("002001001", {"001001004"});
    SecondHandler();
    auto& ca = Spawn("001001004", -600, false);
    ca.TransitionState(nullptr);
    EXPECT_FLOAT_EQ(ca.curDef, 400);
    // The second handler adds a buff of its own instead of renewing the first, so both grant and
    // drain double: 400 - 2 * 10 = 380 after one second.
    EXPECT_EQ(std::count_if(ca.buffList.begin(), ca.buffList.end(),
                            [](const auto& b) { return dynamic_cast<units::BlueEffectBuff*>(b.get()) != nullptr; }),
              2);
    Seconds(1);
    EXPECT_NEAR(ca.curDef, 380, 0.5f);  // draining at 20 per second
}

TEST_F(GroundEffects, RedRaisesACrazyBelieverWhereTheSacrificedUnitStood) {
    Begin("002002001", {"001002001", "001000001"});
    auto& ds = Spawn("001002001", -500, false);
    auto& db = Spawn("001000001", -400, false);
    db.TransitionState(nullptr);
    // Read before the sacrifice, since the unit may be gone by the time the believer appears.
    const engine::Vec2 where = ds.transform().position();
    const int counted = manager->playerCount;
    ASSERT_TRUE(manager->SelectOneForSacrifice("", &db));
    Seconds(0.7f);
    EXPECT_EQ(world->FindObject("001002010(Clone)"), nullptr) << "not before 0.8 s";
    Seconds(0.15f);
    engine::GameObject* believer = world->FindObject("001002010(Clone)");
    ASSERT_NE(believer, nullptr);
    // The state manager sits on the first child of the spawned root, not on the root.
    auto* cb = believer->GetChild(0)->GetComponent<CharacterStateManager>();
    EXPECT_NEAR(cb->x(), where.x, 1e-3);
    EXPECT_EQ(cb->flag, "");
    EXPECT_TRUE(cb->intoBattle);
    EXPECT_TRUE(units::Contains(manager->curPlayerCSM, cb));
    EXPECT_EQ(manager->playerCount, counted);  // one counted in, the sacrificed one out
}

TEST_F(GroundEffects, EnemySacrificesRaiseNoBeliever) {
    Begin("002002001", {"001002001"});
    Spawn("001002001", 500, true);
    Spawn("001000001", 600, true);
    // The assertion makes sure a sacrifice took place, so a missing believer is due to the side
    // and not to a lack of victims.
    ASSERT_TRUE(manager->SelectOneForSacrifice("enemy", nullptr));
    Seconds(1);
    EXPECT_EQ(world->FindObject("001002010(Clone)"), nullptr);
}
