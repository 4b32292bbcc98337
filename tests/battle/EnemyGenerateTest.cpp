/*
 * Exercises the release of enemy waves and of the mercenaries that answer them. A typical test
 * rewrites a level's groups or troop records in the shared registries, starts a battle on that
 * level, then sets the generator's cost and cooldown by hand and steps the world or calls the fill
 * method directly. Registry edits come before the start, because the first group is already
 * pending when Start returns. A pending group is released by one fill call and the next group is
 * taken by the following one, so several tests call it in pairs.
 */
#include <gtest/gtest.h>

#include "battle/HelperTroopWindow.h"
#include "data/DataError.h"
#include "engine/render/Renderers.h"
#include "tests/battle/BattleFixture.h"
#include "units/Buffs.h"

using battle::EnemyGenerateManager;
using battletest::BattleTest;
using events::EventCenter;
using events::EventType;
using units::CharacterStateManager;

namespace {

// Gives the registry's own record, not a copy, so an edit reaches whatever reads that record
// later. The id must exist: the lookup result is dereferenced without a check.
data::TroopInfo& Record(const std::string& id) { return **data::GameData::troopIDToInfo.find(id); }
data::LevelInfo& Level(const std::string& id) { return **data::GameData::LevelIdToInfo.find(id); }

// Replaces the level's whole wave list. List order is release order, and the position of an id
// inside a group is its slot. An empty argument leaves the level with no groups, which the
// bad-group test relies on.
void SetGroups(const std::string& level, const std::vector<std::vector<std::string>>& groups) {
    auto& list = Level(level).LevelEnemys->levelEnemys;
    list.clear();
    for (const auto& ids : groups) {
        auto group = std::make_shared<data::EnemyIdGroups>();
        group->enemyIds = ids;
        list.push_back(group);
    }
}

}  // namespace

// Shared setup for the wave tests. GoogleTest builds a new fixture object for each test, so the
// release counter starts at zero each time.
class EnemyWaves : public BattleTest {
protected:
    // Three troops costing 10, 20 and 30 with cooldowns 4, 9 and 6, as one group.
    void ThreeTroopGroup(const std::string& level) {
        // The numbers are chosen so that sum and maximum are easy to tell apart: the cost
        // threshold is 10 + 20 + 30 = 60, while the cooldown threshold is the longest one, 9, and
        // not the sum 19. The longest is in the middle slot, so taking just the first or last
        // slot's cooldown would show up as a failure.
        Record("001000001").cost = 10;
        Record("001000001").cd = 4;
        Record("001000002").cost = 20;
        Record("001000002").cd = 9;
        Record("001000003").cost = 30;
        Record("001000003").cd = 6;
        SetGroups(level, {{"001000001", "001000002", "001000003"}, {"001000004", "000000000"}});
    }
    // No accumulation by time, so a test sets the clocks itself.
    void HoldClocks() {
        // The base rates are zeroed too, because SetGenerateRate computes costRate from
        // baseCostRate and would otherwise bring the accumulation back. Call this after Start,
        // when the generator exists.
        generator->baseCostRate = generator->baseCdRate = 0;
        generator->costRate = generator->cdRate = 0;
    }
    int released = 0;
    void CountReleases() {
        // The fixture's address is the listener's owner key. The count goes up once per broadcast,
        // so a group of three troops adds one, not three.
        EventCenter::AddListener<>(EventType::GenerateEnemyTroop, this, "count", [this] { ++released; });
    }
};

// Both comparisons are strict. With thresholds 60 and 9, a cost of exactly 60 or a cooldown clock
// of exactly 9 holds the group back.
TEST_F(EnemyWaves, AGroupNeedsMoreThanItsCostAndMoreThanItsLongestCooldown) {
    ThreeTroopGroup("002000001");
    Start("002000001", {"001000001"});
    HoldClocks();
    CountReleases();
    ASSERT_EQ(generator->tempEnemyIdGroups.size(), 3u);
    EXPECT_FLOAT_EQ(generator->allCost, 60);
    // The longest cooldown is kept at the front: slots 4, 9, 6 give the list 9, 4, 6.
    EXPECT_EQ(generator->allCds, (std::vector<double>{9, 4, 6}));
    struct Step {
        float cost, cds;
        bool releases;
    };
    // The first two rows each miss one threshold by equality while the other is passed. The
    // releasing row must stay last, since a release empties the pending group and the counter is
    // not reset between rows.
    const Step steps[] = {{60, 10, false}, {61, 9, false}, {60.5f, 9.5f, true}};
    for (const Step& s : steps) {
        generator->enemyCost = s.cost;
        generator->enemyCds = s.cds;
        generator->FillReadyEnemyListByAllEnemys();
        EXPECT_EQ(released == 1, s.releases) << s.cost << " / " << s.cds;
    }
    // The whole group at once, at the slots' spawn points, on the enemy side.
    ASSERT_EQ(manager->curEnemyCSM.size(), 3u);
    // Units are listed in slot order, so index k serves for both the list and the spawn positions.
    for (size_t k = 0; k < 3; ++k) {
        CharacterStateManager& unit = *manager->curEnemyCSM[k];
        EXPECT_EQ(unit.unitRoot().transform().localPosition(), generator->enemyPos[k]);
        EXPECT_EQ(unit.attributeManager->flag, "enemy");
        EXPECT_EQ(unit.hpBar->fillColor, engine::Color::Red());
        EXPECT_EQ(unit.attributeManager->thisTroopInfo, *data::GameData::troopIDToInfo.find(unit.GetID()))
            << "enemies read the registry's own records";
    }
    EXPECT_EQ(manager->curEnemyCSM[1]->GetID(), "001000002");
    // A release sets the clocks to zero instead of subtracting the price: 60.5 - 60 would have
    // left 0.5. Surplus cost is not carried over to the next group.
    EXPECT_FLOAT_EQ(generator->enemyCost, 0);
    EXPECT_FLOAT_EQ(generator->enemyCds, 0);
    EXPECT_TRUE(generator->allCds.empty());
    EXPECT_TRUE(generator->tempEnemyIdGroups.empty());
    for (const auto& tip : generator->enemyTips) EXPECT_FALSE(tip->gameObject().activeSelf());
    // They enter battle half a second later.
    EXPECT_EQ(manager->enemyCount, 0);
    // Units are listed when spawned but counted only on entering battle, so the list holds three
    // while enemyCount is still zero. The extra 0.05 s puts the check past the half-second delay.
    Seconds(0.55f);
    EXPECT_EQ(manager->enemyCount, 3);
}

// Preview opacity is the saved cost divided by the group's cost: 15 / 60 = 0.25. The fourth tip
// stays hidden because the group has three troops.
TEST_F(EnemyWaves, ThePreviewShowsThePendingGroupFadingInWithTheCost) {
    ThreeTroopGroup("002000001");
    Start("002000001", {"001000001"});
    HoldClocks();
    generator->enemyCost = 15;
    generator->FillReadyEnemyListByAllEnemys();
    for (int k = 0; k < 3; ++k) {
        const auto& tip = generator->enemyTips[static_cast<size_t>(k)];
        EXPECT_TRUE(tip->gameObject().activeSelf());
        EXPECT_FLOAT_EQ(tip->color.a, 0.25f);
    }
    EXPECT_EQ(generator->enemyTips[1]->image, Record("001000002").iconPath);
    EXPECT_FALSE(generator->enemyTips[3]->gameObject().activeSelf());
    // The second group has an empty slot: its preview is hidden.
    generator->enemyCost = 61;
    // 61 and 10 just pass the thresholds 60 and 9, so the first of the two calls below releases
    // the group.
    generator->enemyCds = 10;
    generator->FillReadyEnemyListByAllEnemys();  // releases the first group
    generator->FillReadyEnemyListByAllEnemys();  // takes the second
    EXPECT_EQ(generator->enemyi, 1);
    EXPECT_TRUE(generator->enemyTips[0]->gameObject().activeSelf());
    EXPECT_FALSE(generator->enemyTips[1]->gameObject().activeSelf());
}

// The index is recorded before each release, and each round makes two fill calls to move one group
// on. With two groups, four rounds give 0, 1, 0, 1.
TEST_F(EnemyWaves, TheGroupAfterTheLastIsTheFirstAgain) {
    SetGroups("003001001", {{"001000001"}, {"001000003"}});
    Start("003001001", {"001000001"});
    HoldClocks();
    std::vector<int> order;
    for (int i = 0; i < 4; ++i) {
        order.push_back(generator->enemyi);
        generator->enemyCost = 1000;
        generator->enemyCds = 1000;
        generator->FillReadyEnemyListByAllEnemys();  // release
        generator->FillReadyEnemyListByAllEnemys();  // next group
    }
    EXPECT_EQ(order, (std::vector<int>{0, 1, 0, 1}));
}

// The count is set by hand with no unit behind it, so the test isolates the standing-enemy rule: a
// story level tolerates zero standing enemies. While it waits, the saved cost is frozen, not lost.
TEST_F(EnemyWaves, AStoryLevelWaitsWhileOneEnemyStands) {
    Start("002000001", {"001000001"});
    manager->enemyCount = 1;
    const float cost = generator->enemyCost;
    Seconds(1);
    EXPECT_FLOAT_EQ(generator->enemyCost, cost);
    EXPECT_FALSE(generator->ifGenerateEnemy);
    manager->enemyCount = 0;
    world->Step();
    EXPECT_GT(generator->enemyCost, cost) << "accumulation resumes the frame the field is clear";
    EXPECT_TRUE(generator->ifGenerateEnemy);
}

TEST_F(EnemyWaves, RunLevelsAllowAThirdOfTheirNumberInStandingEnemies) {
    struct Case {
        const char* level;
        int allowed;
    };
    // The allowance is the level's number divided by three and rounded down: 1 gives 0, 3 gives 1,
    // 7 gives 2 and 9 gives 3. The loop checks both sides of the limit: exactly the allowance
    // still accumulates, one more stops it.
    const Case cases[] = {{"003001001", 0}, {"003001003", 1}, {"003001007", 2}, {"003001009", 3}};
    for (const Case& c : cases) {
        Start(c.level, {"001000001"});
        manager->enemyCount = c.allowed;
        float cost = generator->enemyCost;
        world->Step();
        EXPECT_GT(generator->enemyCost, cost) << c.level;
        manager->enemyCount = c.allowed + 1;
        cost = generator->enemyCost;
        world->Step();
        EXPECT_FLOAT_EQ(generator->enemyCost, cost) << c.level;
    }
}

TEST_F(EnemyWaves, NothingMoreComesOnceTheBattleIsOverOrFifteenEnemiesStand) {
    Start("003001009", {"001000001"});
    generator->StopForBattleEnd();
    // Clocks this high would release a group at once, so an empty enemy list shows that the stop
    // holds. The cost staying at 1000 shows that it is neither spent nor increased.
    generator->enemyCost = generator->enemyCds = 1000;
    Seconds(1);
    EXPECT_TRUE(manager->curEnemyCSM.empty());
    EXPECT_FLOAT_EQ(generator->enemyCost, 1000);

    Start("003001009", {"001000001"});
    // This limit looks at listed units and is separate from enemyCount, which is why the count is
    // set to zero after spawning.
    for (int i = 0; i < 15; ++i) Spawn("001000001", 300 + 10.0f * i, true);
    manager->enemyCount = 0;  // the field limit alone would let it go on
    const float cost = generator->enemyCost;
    world->Step();
    EXPECT_FLOAT_EQ(generator->enemyCost, cost);
    EXPECT_FALSE(generator->ifGenerateEnemy);
}

TEST_F(EnemyWaves, EveryoneOfAGroupStepsOutOfThePortalAndWalksTowardThePlayer) {
    // The first slot lies inside the enemy tower's own hit box: its front check meets
    // the tower whichever way it faces, and the others meet their mates.
    Start("002000003", {"001000001"});
    // With the generator switched off, no wave joins in and the five units made by hand are the
    // only ones followed.
    generator->SetEnabled(false);
    // Kept as Refs so that a unit destroyed during the walk tests as false in the loop below,
    // instead of being read through a dead reference.
    std::vector<engine::Ref<CharacterStateManager>> group;
    for (int k = 0; k < 5; ++k)
        group.emplace_back(generator->GenerateEnemyPrefab(k % 2 ? "001000003" : "001000001", k));
    std::vector<float> from;
    for (const auto& u : group) from.push_back(u->x());
    Seconds(4);
    for (size_t k = 0; k < group.size(); ++k) {
        ASSERT_TRUE(group[k]) << "slot " << k;
        // The player's side lies toward lower x, so progress means a falling x. The margin of 2
        // keeps a small shuffle on the spot from passing as walking.
        EXPECT_LT(group[k]->x(), from[k] - 2) << "slot " << k << " " << battle::DescribeState(*group[k]);
    }
}

TEST_F(EnemyWaves, SpikesOnTheGroundDoNotHoldTheEnemyTroopsBack) {
    // Enemy slicers plant spikes that stay listed until something treads on them; a
    // field full of them must not stop the waves (nothing else would ever come).
    Start("003003009", {"001000001"});
    // Twenty spikes alone would pass the limit of fifteen if they were counted. With the one troop
    // spawned next, 21 units are listed but ListedEnemyTroops reports 1.
    for (int i = 0; i < 20; ++i) Spawn("001002011", -200 + 30.0f * i, true);
    Spawn("001000001", 600, true);
    manager->enemyCount = 0;
    ASSERT_EQ(battle::EnemyGenerateManager::ListedEnemyTroops(*manager), 1u);
    const float cost = generator->enemyCost;
    world->Step();
    EXPECT_TRUE(generator->ifGenerateEnemy);
    EXPECT_GT(generator->enemyCost, cost);
    // One troop is already standing, so fourteen more make exactly fifteen, the number at which
    // generation stops.
    for (int i = 0; i < 14; ++i) Spawn("001000001", 300 + 10.0f * i, true);
    manager->enemyCount = 0;
    world->Step();
    EXPECT_FALSE(generator->ifGenerateEnemy) << "fifteen troops beside the spikes";
}

TEST_F(EnemyWaves, TheRateRisesAsTheEnemyTowerFalls) {
    Start("002000001", {"001000001"});  // no bosses: no reactions
    const float base = generator->baseCostRate;
    struct Case {
        float fraction;
        float bonus;
        const char* text;
    };
    // The row order matters. Each bonus is added to the base rate and not to the previous rate:
    // going from 0.5 to 0.3 gives base + 1, not base + 1.5. The last row raises the tower back to
    // 0.9 and still expects 1.5, because the rate does not fall again.
    const Case cases[] = {{0.75f, 0, "敌人生频率:Ⅰ"},
                          {0.5f, 0.5f, "敌人生频率:Ⅱ"},
                          {0.3f, 1, "敌人生频率:Ⅲ"},
                          {0.25f, 1.5f, "敌人生频率:Ⅳ"},
                          {0.9f, 1.5f, "敌人生频率:Ⅳ"}};
    for (const Case& c : cases) {
        manager->enemyTower->curHp = c.fraction * manager->enemyTower->maxHp;
        generator->SetGenerateRate();
        EXPECT_FLOAT_EQ(generator->costRate, base + c.bonus) << c.fraction;
        EXPECT_EQ(generator->EnemyGenerateRateText->text, c.text) << c.fraction;
    }
}

// The reaction fires when the tower drops below 75% of its health: 0.8 does nothing, 0.7 triggers
// it.
TEST_F(EnemyWaves, AStoryTowerWithBossesWipesNearbyPlayerUnitsAndClimbsBack) {
    SetGroups("002000006", {{"001000001"}});
    Start("002000006", {"001000001"});
    ASSERT_TRUE(generator->markOn75->activeSelf());
    CharacterStateManager& near = Spawn("001000001", 450, false);
    CharacterStateManager& far = Spawn("001000001", -600, false);
    // The steps let the tower's range list pick up the near unit, since the strike is expected
    // only on the unit in that list.
    Frames(3);
    ASSERT_TRUE(units::Contains(manager->enemyTower->farAtkList, &near));
    roster::PortalTower& tower = *manager->enemyTower;
    tower.curHp = 0.8f * tower.maxHp;
    world->Step();
    EXPECT_FALSE(generator->lowerThan75);
    tower.curHp = 0.7f * tower.maxHp;
    world->Step();
    // The tower climbs to 0.74, still under the 0.75 mark, so lowerThan75 stays set and the
    // reaction is not re-armed by its own healing.
    EXPECT_FLOAT_EQ(tower.curHp, 0.74f * tower.maxHp);
    EXPECT_TRUE(generator->lowerThan75);
    EXPECT_GT(near.curHp, 0);
    // One strike, on the unit near the tower, shown where it stands.
    const engine::GameObject* effects = world->FindObject("FxContainer");
    ASSERT_NE(effects, nullptr);
    std::vector<const engine::GameObject*> shown;
    // The container may also hold inactive effects, so only active children count as shown.
    for (const auto& fx : effects->children())
        if (fx->activeSelf()) shown.push_back(fx.get());
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_FLOAT_EQ(shown[0]->transform().position().x, near.x());
    Seconds(0.75f);
    EXPECT_LE(near.curHp, 0) << "struck down 0.7 s later";
    EXPECT_GT(far.curHp, 0);
    tower.curHp = 0.75f * tower.maxHp;
    world->Step();
    EXPECT_FALSE(generator->lowerThan75) << "healed back to the mark, the reaction re-arms";
}

// In contrast to the story tower's strike, the reaction here is a shield plus a jump in both
// clocks. HoldClocks keeps time from adding to them, so the values of 200 come from the reaction.
TEST_F(EnemyWaves, ARunTowerWithBossesShieldsItselfAndHurriesTheNextGroup) {
    Level("003001004").ifEnemyHaveBoss = true;  // the shipped run levels hold no threshold reactions
    Start("003001004", {"001000001"});
    HoldClocks();
    roster::PortalTower& tower = *manager->enemyTower;
    const float shield = tower.curDef;
    tower.curHp = 0.7f * tower.maxHp;
    world->Step();
    EXPECT_TRUE(generator->lowerThan75);
    // 2000 points over 20 s drain at 100 a second, so after one step the shield is still well
    // above the 1900 margin.
    EXPECT_GT(tower.curDef, shield + 1900) << "a 2000-point shield draining over 20 s";
    EXPECT_GE(generator->enemyCost, 200);
    EXPECT_GE(generator->enemyCds, 200);
    EXPECT_TRUE(manager->curEnemyCSM.empty());
    world->Step();
    EXPECT_FALSE(manager->curEnemyCSM.empty()) << "the next group comes on the next frame";
}

// Skills 1 and 2 are learned and skill 3 is not. The stats are read two frames after the spawn,
// when the level buff has been applied on top of the record's values.
TEST_F(EnemyWaves, RunLevelEnemiesLearnSkillsAndGrowWithTheStage) {
    SetGroups("003001004", {{"001000003"}});
    Start("003001004", {"001000001"});
    generator->enemyCost = generator->enemyCds = 1000;
    world->Step();
    ASSERT_EQ(manager->curEnemyCSM.size(), 1u);
    CharacterStateManager& unit = *manager->curEnemyCSM[0];
    EXPECT_EQ(unit.attributeManager->skillBits[1], 1);
    EXPECT_EQ(unit.attributeManager->skillBits[2], 1);
    EXPECT_EQ(unit.attributeManager->skillBits[3], 0);
    Frames(2);
    const data::TroopInfo& record = Record("001000003");
    EXPECT_FLOAT_EQ(unit.atk, record.atk + 60);
    EXPECT_FLOAT_EQ(unit.maxHp, record.hp + 60);
}

// The counterpart of the test above, with the same troop on a story level: its attack must equal
// the plain record.
TEST_F(EnemyWaves, StoryEnemiesHaveNoLevelBuffOrSkills) {
    SetGroups("002000004", {{"001000003"}});
    Start("002000004", {"001000001"});
    generator->enemyCost = generator->enemyCds = 1000;
    world->Step();
    ASSERT_EQ(manager->curEnemyCSM.size(), 1u);
    CharacterStateManager& unit = *manager->curEnemyCSM[0];
    Frames(2);
    EXPECT_EQ(unit.attributeManager->skillBits[1], 0);
    EXPECT_FLOAT_EQ(unit.atk, Record("001000003").atk);
}

TEST_F(EnemyWaves, BadGroupsAreErrorsNamingTheLevelOrTroop) {
    struct Case {
        std::vector<std::vector<std::string>> groups;
        std::string mentions;
    };
    // In order: a level without groups, a group of empty slots only, an id missing from the
    // registry, and a group with too many slots. The second string is text the error must contain.
    const std::vector<Case> cases = {
        {{}, "002000001"},
        {{{"000000000", "000000000"}}, "holds no troop"},
        {{{"001000001", "001009009"}}, "001009009"},
        {{{"001000001", "001000001", "001000001", "001000001", "001000001", "001000001"}}, "6 slots"},
    };
    for (const Case& c : cases) {
        // Reloads the registries, so the groups written for one case do not leak into the next.
        // The error is expected from the first step and not from Build, which is why only the step
        // is inside the try block.
        data::LoadStaticData::RunStartupSequence();
        SetGroups("002000001", c.groups);
        Build("002000001", {"001000001"});
        try {
            world->Step();
            ADD_FAILURE() << "expected an error naming " << c.mentions;
        } catch (const engine::EngineError& e) {
            EXPECT_NE(std::string(e.what()).find(c.mentions), std::string::npos) << e.what();
        }
    }
}

// ---- mercenaries ----

TEST_F(BattleTest, MercenariesJoinEachGroupWhileTheirSlotsLast) {
    // Build is used instead of Start so the slots can be filled before the first step, when the
    // window reads them.
    Build("002000001", {"001000001"});
    auto& slots = *run().helperTroopInfoArray;
    // The slot gets a copy of the record, so setting helperNum does not change the catalogue.
    slots[0] = std::make_shared<data::TroopInfo>(Record("001000003"));
    slots[0]->helperNum = 2;
    slots[3] = std::make_shared<data::TroopInfo>(Record("001000001"));
    slots[3]->helperNum = 1;
    slots[1]->ID = "-000000000";  // unlocked and empty
    slots[1]->helperNum = 0;
    int announced = 0, helpers = 0;
    EventCenter::AddListener<CharacterStateManager*>(EventType::TroopIntoBattle, &announced, "count",
                                                     [&announced](CharacterStateManager*) { ++announced; });
    EventCenter::AddListener<CharacterStateManager*>(EventType::HelperIntoBattle, &helpers, "count",
                                                     [&helpers](CharacterStateManager*) { ++helpers; });
    world->Step();
    battle::HelperTroopWindow& window = *manager->helperTroopWindow;
    EXPECT_EQ(window.unlockedHelperNum, 2);
    EXPECT_TRUE(window.playerTips[0]->gameObject().activeSelf());
    EXPECT_EQ(window.Numtexts[0]->text, "* 2");
    EXPECT_FALSE(window.playerTips[1]->gameObject().activeSelf());

    // New children are appended, so the old child count is also the index of the first mercenary.
    const int before = manager->playerTroops->childCount();
    // The broadcast stands in for a released wave. Each slot with mercenaries left sends one: slot
    // 0 goes from 2 to 1 and slot 3 from 1 to 0.
    EventCenter::Broadcast<>(EventType::GenerateEnemyTroop);
    EXPECT_EQ(manager->playerTroops->childCount(), before + 2);
    EXPECT_EQ(window.helperNum[0], 1);
    EXPECT_EQ(window.helperNum[3], 0);
    EXPECT_FALSE(window.playerTips[3]->gameObject().activeSelf());
    EXPECT_EQ(window.Numtexts[0]->text, "* 1");
    engine::GameObject& first = *manager->playerTroops->GetChild(before);
    auto* am = first.GetComponent<units::AttributeManager>();
    EXPECT_EQ(am->thisTroopInfo, *data::GameData::troopIDToInfo.find("001000003")) << "the catalogue record";
    EXPECT_EQ(am->skillBits[1] + am->skillBits[2] + am->skillBits[3], 3);
    EXPECT_EQ(am->flag, "");
    EXPECT_EQ(first.transform().localPosition(), window.playerPos[0]);
    EXPECT_TRUE(manager->curPlayerCSM.empty()) << "mercenaries are not listed";
    // The two waits straddle the half-second entry delay: nothing is announced at 0.45 s, and both
    // are at 0.55 s.
    Seconds(0.45f);
    EXPECT_EQ(announced, 0);
    Seconds(0.1f);
    EXPECT_EQ(announced, 2);
    EXPECT_EQ(helpers, 2);
    EXPECT_EQ(manager->playerCount, 0) << "nor counted";
    // The attribute component sits on the unit's root, but the state manager sits on its first
    // child.
    EXPECT_FALSE(first.GetChild(0)->GetComponent<CharacterStateManager>()->intoBattle);

    // Only slot 0 has one left, so this wave adds a single unit and the third adds none: 2 + 1 + 0
    // = 3.
    EventCenter::Broadcast<>(EventType::GenerateEnemyTroop);
    EXPECT_EQ(manager->playerTroops->childCount(), before + 3);
    EXPECT_FALSE(window.playerTips[0]->gameObject().activeSelf());
    EventCenter::Broadcast<>(EventType::GenerateEnemyTroop);
    EXPECT_EQ(manager->playerTroops->childCount(), before + 3);
    // The window counts down its own helperNum array, so the run's slots still hold their full
    // numbers after the battle has used them.
    EXPECT_EQ(slots[0]->helperNum, 2) << "the run's slots keep their counts";
}
