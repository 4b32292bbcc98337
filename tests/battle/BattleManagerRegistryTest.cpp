/*
 * Checks how battle managers register themselves and keep the damage books, mostly without running
 * a battle. The first manager created becomes both BattleManager::instance and the registry behind
 * the free functions in units, so a unit's records land in that one manager. When it is destroyed
 * the place stays empty until another manager is created. Damage is then recorded on a manager
 * directly to check the sums and their order.
 */
#include <gtest/gtest.h>

#include "battle/BattleManager.h"
#include "engine/core/World.h"
#include "units/BattleRegistry.h"
#include "units/UnitWorld.h"

namespace {

using battle::BattleManager;

TEST(BattleManagerRegistry, FieldsStartFromTheirConstructionValues) {
    engine::World world;
    auto& manager = world.CreateObject("BattleManager").AddComponent<BattleManager>();
    // The world is not stepped here, so these are the values before any set-up has run.
    EXPECT_EQ(manager.gameRate, 0.8f);
    EXPECT_EQ(manager.costRate, 2.0f);
    EXPECT_EQ(manager.cdRate, 1.0f);
    EXPECT_EQ(manager.enemyCount, 0);
    EXPECT_EQ(manager.playerCount, 0);
    EXPECT_FALSE(manager.ifSacrificing);
    EXPECT_EQ(manager.cost, 0.0f);
    EXPECT_TRUE(manager.curPlayerCSM.empty() && manager.curEnemyCSM.empty());
    EXPECT_TRUE(manager.troopDealDamageDic.empty() && manager.troopGetHurtDic.empty());
    EXPECT_EQ(manager.curLevelInfo, nullptr);
    EXPECT_FALSE(manager.playerTower);
}

TEST(BattleManagerRegistry, TheFirstManagerOfAScenIsTheInstanceUntilItIsGone) {
    engine::World world;
    auto& first = world.CreateObject("BattleManager").AddComponent<BattleManager>();
    world.CreateObject("Another").AddComponent<BattleManager>();
    EXPECT_EQ(BattleManager::instance.get(), &first);
    world.Destroy(first.gameObject());
    world.Step();
    // The manager on "Another" is still alive, yet it does not move up: the place goes to the next
    // one created.
    EXPECT_FALSE(BattleManager::instance);
    auto& next = world.CreateObject("NextBattle").AddComponent<BattleManager>();
    EXPECT_EQ(BattleManager::instance.get(), &next);
}

// The units see the battle only through the door the instance fills in: what they record
// reaches the instance and no other manager, nothing once it is gone, and a world torn
// down leaves no manager behind the door.
TEST(BattleManagerRegistry, TheUnitsReachTheInstanceThroughTheDoorAndNothingOnceItIsGone) {
    {
        // The inner scope destroys the world before the last check, which needs the door to be
        // empty by then.
        engine::World world;
        auto& first = world.CreateObject("BattleManager").AddComponent<BattleManager>();
        auto& other = world.CreateObject("Another").AddComponent<BattleManager>();
        // The cast gives the address of the registry base inside the manager, which is the pointer
        // the door holds.
        EXPECT_EQ(units::OpenedBattleRegistry(), static_cast<units::BattleRegistry*>(&first));
        units::RecordDamageDealt("001000001", 5);
        units::AddBattleCost(3);
        EXPECT_EQ(first.troopDealDamageDic.at("001000001"), 5.f);
        EXPECT_EQ(first.cost, 3.f);
        EXPECT_TRUE(other.troopDealDamageDic.empty());
        EXPECT_EQ(other.cost, 0.f);

        world.Destroy(first.gameObject());
        world.Step();
        EXPECT_FALSE(units::InBattle());
        units::RecordDamageDealt("001000001", 5);  // nobody to record it: no crash
        // With no battle open the cost reads as 0 instead of failing.
        EXPECT_EQ(units::BattleCost(), 0.f);
        EXPECT_TRUE(other.troopDealDamageDic.empty());

        auto& next = world.CreateObject("NextBattle").AddComponent<BattleManager>();
        EXPECT_EQ(units::OpenedBattleRegistry(), static_cast<units::BattleRegistry*>(&next));
    }
    EXPECT_EQ(units::OpenedBattleRegistry(), nullptr);
}

TEST(BattleManagerRegistry, DamageAddsUpPerTroopTypeInFirstRecordedOrder) {
    engine::World world;
    auto& manager = world.CreateObject("BattleManager").AddComponent<BattleManager>();
    // Two units of one troop type share an entry.
    manager.RecordDealDamage("001000003", 12.5f);
    manager.RecordDealDamage("001000001", 4);
    manager.RecordDealDamage("001000003", 7.5f);
    manager.RecordGetHurt("001000001", 3);
    // Copied to a vector so that the order is compared too: "001000003" was recorded first and
    // stays first with 12.5 + 7.5 = 20, although it sorts after "001000001".
    std::vector<std::pair<std::string, float>> dealt(manager.troopDealDamageDic.begin(),
                                                     manager.troopDealDamageDic.end());
    EXPECT_EQ(dealt, (std::vector<std::pair<std::string, float>>{{"001000003", 20.f}, {"001000001", 4.f}}));
    EXPECT_EQ(manager.troopGetHurtDic.size(), 1u);
    EXPECT_EQ(manager.troopGetHurtDic.at("001000001"), 3.f);
    // An entry starts at 0 even when the first amount is 0.
    manager.RecordGetHurt("001002001", 0);
    // Looking for the key tells an entry of 0 from no entry at all.
    EXPECT_TRUE(manager.troopGetHurtDic.contains("001002001"));
}

}  // namespace
