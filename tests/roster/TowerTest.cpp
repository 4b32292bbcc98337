/*
 * Checks the portal tower on a simulated lane: its shots, how it takes damage, the clearing
 * strikes it makes as its hp falls, its skills, its shield effect and its fall. A lane fixture
 * first sets the global player info and a run object, because the tower depends on difficulty, run
 * level and roster colours. Cases then spawn a tower, step the world so that it starts, change hp,
 * shield or lists directly and step again. Outcomes are read from the tower, the registry, raised
 * events and the effect objects in the world.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "data/GameData.h"
#include "engine/render/Renderers.h"
#include "roster/towers/PortalTower.h"
#include "run/PlayerData.h"
#include "tests/roster/Lane.h"
#include "units/UnitEvents.h"

using lanetest::Lane;
using roster::PortalTower;
using units::AtkAndDefType;
using units::CharacterStateManager;

namespace {

// A lane with a run (PlayerData) and the difficulty set; the registry is restored after.
struct TowerLane : Lane {
    run::PlayerData* run = nullptr;
    explicit TowerLane(float difficulty = 2) {
        // The difficulty is in place before the constructor returns, so any tower a test spawns
        // starts with it. The run object belongs to the world; the pointer is only borrowed.
        data::GameData::playerInfo = std::make_shared<data::PlayerInfo>();
        data::GameData::playerInfo->GameDifficuty = difficulty;
        run = &world.CreateObject("PlayerData").AddComponent<run::PlayerData>();
    }
    ~TowerLane() {
        // GameData is static and outlives the lane, so the difficulty and levels set by one test
        // would otherwise carry over into the next.
        data::GameData::playerInfo = std::make_shared<data::PlayerInfo>();
        data::GameData::LevelIdToInfo.clear();
    }

    CharacterStateManager& Still(const char* id, float x, bool enemy) {
        auto& unit = Spawn(id, x, enemy, {}, false);
        // Speed is set to 0 between the spawn and IntoBattle, so the unit never fights with its
        // own speed and keeps the distance to the tower that the test relies on.
        unit.unitRoot().GetComponent<units::AttributeManager>()->speed = 0;
        unit.IntoBattle(unit);
        return unit;
    }
    roster::PTActionAPI& Api() { return *handlers->GetComponent<roster::PTActionAPI>(); }
    int CountObjects(const std::string& prefix) {
        int n = 0;
        // rfind from position 0 matches only at the start of the name, so objects whose names
        // carry something after the prefix count too. Only root objects are looked at, not their
        // children.
        for (auto& root : world.roots()) n += root->name.rfind(prefix, 0) == 0;
        return n;
    }
};

}  // namespace

TEST(Tower, WithoutItsBlackSkillItNeverShootsYetKeepsRaisingPTAtk) {
    TowerLane lane;
    auto& tower = lane.Tower(false);
    auto& enemy = lane.Still("001000005", -400, true);  // inside the tower's far area
    // This counts raised events, not hits: the tower must reach its attack state and raise the
    // event at least three times in 5 s while the enemy keeps full hp.
    int shots = 0;
    events::EventCenter::AddListener<CharacterStateManager*>(events::EventType::PTAtk, &tower, "count",
                                                             [&](CharacterStateManager*) { ++shots; });
    lane.Seconds(5);
    EXPECT_EQ(tower.currentState, tower.atkState);
    EXPECT_GE(shots, 3);
    EXPECT_FLOAT_EQ(enemy.curHp, enemy.maxHp);
}

TEST(Tower, AShotAddsFivePerBlackPlayerUnitButTheStatisticCountsOnlyTheTowersAttack) {
    TowerLane lane;
    auto& tower = lane.Tower(false, {1});
    lane.world.Step();
    for (float x : {-600.0f, -620.0f, -640.0f}) lane.Still("001000002", x, false);
    auto& target = lane.Still("001000005", 600, true);  // defends energy, like the shot's type: doubled
    lane.world.Step();
    // Replaces whatever the areas have reported, so that this one target takes the shot.
    tower.farAtkList = {units::UnitRef(&target)};
    int rogueShots = 0;
    events::EventCenter::AddListener<CharacterStateManager*>(
        events::EventType::PTAtkForRogue, &tower, "count",
        [&](CharacterStateManager* t) { rogueShots += t == &target; });
    lane.Api().PTBaseAtk(tower);
    // Three units at 5 each raise the attack of 20 to 35, which is doubled to 70. The statistic
    // below leaves the bonus out and records 40.
    EXPECT_FLOAT_EQ(target.curHp, target.maxHp - 2 * (20 + 15));
    EXPECT_FLOAT_EQ(lane.registry->PlayerTowerHurtCount, 2 * 20);
    EXPECT_EQ(tower.atkMode, 1);
    EXPECT_EQ(rogueShots, 1);
}

TEST(Tower, HitsAreMultipliedByOneAndAHalfAndCappedAtFifty) {
    struct Case {
        float hit;
        AtkAndDefType type;
        float want;
    };
    // Heavy 80 would become 120 and is cut to 50, and heavy 30 becomes 45. Light 30 stays 30, so
    // the factor does not apply to that type. Energy 60 is above the cap with or without the
    // factor, so that row checks the cap alone.
    for (Case c : {Case{80, AtkAndDefType::heavy, 50}, Case{30, AtkAndDefType::heavy, 45},
                   Case{30, AtkAndDefType::light, 30}, Case{60, AtkAndDefType::energy, 50}}) {
        TowerLane lane;
        auto& tower = lane.Tower(false);
        lane.world.Step();
        tower.GetHurt(c.hit, "001000001", c.type, nullptr);
        EXPECT_FLOAT_EQ(tower.maxHp - tower.curHp, c.want) << c.hit;
        EXPECT_EQ(tower.getHurtMateral->GetInt("attacked"), 0);  // towers do not flash
    }
}

TEST(Tower, ShieldFirstWithShieldToCostConversion) {
    struct Case {
        float def, hp, hit, cost;
        bool skill2;
        float wantDef, wantHp, wantCost;
    };
    // In the first row the shield takes 30 of the 50 and hp the other 20, and 30 / 5 adds 6 cost.
    // The limit in the second row compares 80 plus the raw 30 with 100, not 80 plus the 6 it would
    // yield. When the shield holds, only the 10 it absorbed is converted.
    const Case cases[] = {
        {30, 100, 50, 50, true, 0, 80, 56},     // the shield breaks: +30 / 5 cost
        {30, 100, 50, 80, true, 0, 80, 80},     // cost + 30 > 100: no conversion
        {30, 100, 10, 50, true, 20, 100, 52},   // the shield holds: +10 / 5
        {30, 100, 10, 50, false, 20, 100, 50},  // without the blue skill
        {0, 10, 50, 50, true, 0, 0, 50},        // no shield: floored at 0
    };
    for (const Case& c : cases) {
        TowerLane lane;
        auto& tower = lane.Tower(false);
        lane.world.Step();
        tower.attributeManager->skillBits[2] = c.skill2 ? 1 : 0;
        tower.curDef = c.def;
        tower.curHp = c.hp;
        lane.registry->cost = c.cost;
        // Calls the handler directly with no attack type, so the hit arrives as written and the
        // rows test only the split between shield, hp and cost.
        lane.Api().PTBaseGetHurt(tower, c.hit, "x");
        EXPECT_FLOAT_EQ(tower.curDef, c.wantDef);
        EXPECT_FLOAT_EQ(tower.curHp, c.wantHp);
        EXPECT_FLOAT_EQ(lane.registry->cost, c.wantCost);
    }
}

TEST(Tower, ClearingChargesByDifficulty) {
    struct Case {
        float difficulty;
        int strikes;  // when the tower falls from full to 20 % in one frame
        bool marks[3];
    };
    // Falling from full to 20 % passes 75, 50 and 25 % in a single frame, and each charge the
    // difficulty grants must strike then. Difficulty 2 grants all three, 2.5 the upper two, 3 only
    // the one at 75 %.
    for (Case c :
         {Case{2, 3, {true, true, true}}, Case{2.5f, 2, {true, true, false}}, Case{3, 1, {true, false, false}}}) {
        TowerLane lane(c.difficulty);
        auto& tower = lane.Tower(false);
        auto& enemy = lane.Still("001000001", -500, true);
        lane.world.Step();
        EXPECT_EQ(tower.bullet75->activeSelf(), c.marks[0]);
        EXPECT_EQ(tower.bullet50->activeSelf(), c.marks[1]);
        EXPECT_EQ(tower.bullet25->activeSelf(), c.marks[2]);
        ASSERT_EQ(tower.farAtkList.size(), 1u);
        tower.curHp = 0.2f * tower.maxHp;
        lane.world.Step();
        EXPECT_EQ(lane.CountObjects("ClearEnemyFX"), c.strikes) << c.difficulty;
        EXPECT_FLOAT_EQ(tower.curDef, 2000) << "one shield, however many strikes";
        EXPECT_FALSE(tower.bullet75->activeSelf());
        lane.Seconds(0.75f);  // 0.7 s later each strike takes the enemy's full hp
        // Hp is not floored at 0 here: three strikes of full hp leave the enemy at minus twice its
        // maximum or lower. The statistic likewise counts each strike in full, including those on
        // an enemy already dead.
        EXPECT_LE(enemy.curHp, -enemy.maxHp * (c.strikes - 1));
        EXPECT_FLOAT_EQ(lane.registry->troopDealDamageDic.at("PlayerPor"), enemy.maxHp * c.strikes);
    }
}

TEST(Tower, AChargeComesBackWhenTheTowerIsHealedAboveIt) {
    // Difficulty 3 leaves only the 75 % charge, so every strike counted here comes from that one
    // mark.
    TowerLane lane(3);
    auto& tower = lane.Tower(false);
    lane.Still("001000001", -500, true);
    lane.world.Step();
    tower.curHp = 0.7f * tower.maxHp;
    lane.world.Step();
    EXPECT_TRUE(tower.playerPTHpLowerThan75);
    EXPECT_FALSE(tower.bullet75->activeSelf());
    tower.curHp = 0.8f * tower.maxHp;
    lane.world.Step();
    EXPECT_FALSE(tower.playerPTHpLowerThan75);
    EXPECT_TRUE(tower.bullet75->activeSelf());
    tower.curHp = 0.7f * tower.maxHp;
    lane.world.Step();
    // Two effects mean that the charge struck on both falls below 75 %. The first is still in the
    // world because only a few frames have passed.
    EXPECT_EQ(lane.CountObjects("ClearEnemyFX"), 2);
}

TEST(Tower, TwoStrikesWithinTwentySecondsGiveOneShield) {
    TowerLane lane;
    auto& tower = lane.Tower(false);
    lane.world.Step();
    tower.defbuff->OnAdd(tower, 1);
    lane.Seconds(5);
    tower.defbuff->OnAdd(tower, 1);
    // The shield of 2000 fades by 100 a second, leaving 1500 after 5 s, and the second OnAdd must
    // neither add to it nor restart it. Had it restarted, almost 500 would remain after the
    // further 15.1 s; instead the buff has ended at 20 s.
    EXPECT_NEAR(tower.curDef, 2000 - 500, 2);
    lane.Seconds(15.1f);
    EXPECT_TRUE(tower.buffList.empty());
    EXPECT_LE(tower.curDef, 1);
}

TEST(Tower, TheEnemyTowerGainsHundredPerRunLevelAndTheEnemyNeverClears) {
    TowerLane lane;
    // Set before the tower is made, because the bonus is applied as it starts. Level 5 gives 400,
    // so the first level adds nothing: 100 * (5 - 1).
    lane.run->gameLevel = 5;
    auto& enemyTower = lane.Tower(true);
    lane.world.Step();
    EXPECT_FLOAT_EQ(enemyTower.maxHp, 1000 + 400);
    EXPECT_FLOAT_EQ(enemyTower.curHp, 1400);
    enemyTower.curHp = 10;
    lane.world.Step();
    EXPECT_FALSE(enemyTower.playerPTHpLowerThan75);
}

TEST(Tower, SkillsComeFromTheRostersColoursOnLevelsThatGiveThem) {
    struct Case {
        bool levelGives;
        bool enemy;
        int want1, want2, want3;
    };
    // A colour only switches its skill on: black appears twice in the roster, yet bits[1] is 1 and
    // not 2. The other two rows use the same roster and must give nothing, one because of the
    // level, the other because the tower is the enemy's.
    for (Case c : {Case{true, false, 1, 1, 0}, Case{false, false, 0, 0, 0}, Case{true, true, 0, 0, 0}}) {
        TowerLane lane;
        auto level = std::make_shared<data::LevelInfo>();
        level->ID = "002000001";
        level->ifPlayerTowerHaveSkill = c.levelGives;
        data::GameData::LevelIdToInfo["002000001"] = level;
        lane.run->curLevelID = "002000001";
        for (const char* colour : {"black", "blue", "black"}) {
            auto troop = std::make_shared<data::TroopInfo>();
            troop->color = colour;
            lane.run->playerTroops.push_back(troop);
        }
        lane.registry->cost = 0;
        auto& tower = lane.Tower(c.enemy);
        lane.world.StepFrames(2);
        const auto& bits = tower.attributeManager->skillBits;
        EXPECT_EQ(bits[1], c.want1);
        EXPECT_EQ(bits[2], c.want2);
        EXPECT_EQ(bits[3], c.want3);
        EXPECT_FALSE(tower.BloodRing->activeSelf());
        // The blue skill: +20 cost and a shield effect over the tower.
        EXPECT_FLOAT_EQ(lane.registry->cost, c.want2 ? 20 : 0);
        EXPECT_EQ(tower.body().GetComponentInChildren<roster::BlueShieldFX>() != nullptr, c.want2 == 1);
    }
}

TEST(Tower, ThePlayersTowerShieldEffectStaysAndFollows) {
    TowerLane lane;
    auto& tower = lane.Tower(false, {2});
    lane.world.Step();
    lane.world.Step();
    roster::BlueShieldFX* fx = tower.body().GetComponentInChildren<roster::BlueShieldFX>();
    ASSERT_NE(fx, nullptr);
    auto* sprite = fx->GetComponent<engine::SpriteRenderer>();
    EXPECT_FLOAT_EQ(sprite->color.a, 0);  // no shield yet: invisible, waiting
    tower.curDef = 100;
    lane.Seconds(1);
    EXPECT_FLOAT_EQ(sprite->color.a, 0.3f);
    EXPECT_FLOAT_EQ(fx->transform().position().x, tower.x());
    tower.curDef = 0;
    lane.Seconds(1);
    // Compared by pointer: the very same effect object must outlive the shield, ready for the next
    // one, whereas the effect over a troop is removed.
    EXPECT_EQ(tower.body().GetComponentInChildren<roster::BlueShieldFX>(), fx);
}

TEST(Tower, AShieldEffectOverATroopGoesWithItsShield) {
    // Over the flying UAV the picture sits higher.
    const struct {
        const char* id;
        float lift;
    } cases[] = {{"001000001", 0}, {"001001005", 1.45f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        TowerLane lane;
        auto& unit = lane.Still(c.id, -300, false);
        lane.world.Step();
        unit.curDef = 50;
        auto& fxObject = lane.world.Instantiate("Prefab/Effect/BlueShieldFX");
        // The effect learns which unit to follow through CSM, so it is set before the first step.
        fxObject.GetComponent<roster::BlueShieldFX>()->CSM = units::UnitRef(&unit);
        engine::Ref<engine::GameObject> fx(&fxObject);
        lane.Seconds(1);
        EXPECT_FLOAT_EQ(fxObject.transform().position().x, unit.x());
        EXPECT_FLOAT_EQ(fxObject.transform().position().y, unit.transform().position().y + c.lift);
        // This brings the total to 9.9 s, and the next wait to 10.1 s, so the two checks sit on
        // either side of the effect's end.
        lane.Seconds(8.9f);
        EXPECT_TRUE(fx);
        lane.Seconds(0.2f);
        EXPECT_FALSE(fx);  // its 10 s are up
    }
}

TEST(Tower, AShieldEffectStaysOverItsTroopWhateverMovesOnTheWay) {
    // The picture is placed again only when the body or the picture itself moved since;
    // every change of the way must still bring it back over the body.
    const struct {
        const char* what;
        std::function<void(units::CharacterStateManager&, engine::GameObject&)> change;
    } changes[] = {
        {"nothing", [](auto&, auto&) {}},
        {"the root moved",
         [](auto& unit, auto&) {
             unit.unitRoot().transform().SetPosition({-250, 3});
         }},
        {"the body moved",
         [](auto& unit, auto&) {
             unit.transform().SetLocalPosition({4, 1});
         }},
        {"the body turned", [](auto& unit, auto&) { unit.transform().SetRotationY(180); }},
        {"the root resized",
         [](auto& unit, auto&) {
             unit.unitRoot().transform().SetLocalScale({1.5f, 2});
         }},
        {"the picture moved",
         [](auto&, auto& fx) {
             fx.transform().SetLocalPosition({5, 5});
         }},
    };
    for (const char* id : {"001000001", "001001005"}) {  // over the flying UAV the picture sits higher
        const float lift = std::string(id) == "001001005" ? 1.45f : 0;
        TowerLane lane;
        auto& unit = lane.Still(id, -300, false);
        lane.world.Step();
        unit.curDef = 50;
        auto& fx = lane.world.Instantiate("Prefab/Effect/BlueShieldFX");
        fx.GetComponent<roster::BlueShieldFX>()->CSM = units::UnitRef(&unit);
        lane.world.Step();
        // The changes add up: unit and effect are kept through the whole loop, so each change
        // starts from the state the one before left behind. The expected place is worked out
        // afresh every time.
        for (const auto& c : changes) {
            SCOPED_TRACE(std::string(id) + ": " + c.what);
            c.change(unit, fx);
            lane.world.Step();
            // Read in the body's frame: asking the picture for its world place would
            // have it told of the body's next move.
            const engine::Vec2 body = unit.transform().position();
            // The lift is added in world units and then converted, so the expected local offset
            // allows for the body's turn and the root's scale.
            const engine::Vec2 want = unit.transform().InverseTransformPoint({body.x, body.y + lift});
            EXPECT_FLOAT_EQ(fx.transform().localPosition().x, want.x);
            EXPECT_FLOAT_EQ(fx.transform().localPosition().y, want.y);
        }
    }
}

TEST(Tower, FallAnnouncesItsSideAndTheBodyIsRemoved) {
    for (bool enemy : {false, true}) {
        TowerLane lane;
        auto& tower = lane.Tower(enemy);
        lane.world.Step();
        int playerFell = 0, enemyFell = 0;
        events::EventCenter::AddListener<>(events::EventType::PlayerTowerDead, &tower, "p", [&] { ++playerFell; });
        events::EventCenter::AddListener<>(events::EventType::EnemyTowerDead, &tower, "e", [&] { ++enemyFell; });
        // The tower is destroyed below, so its root is watched through a Ref, which turns false
        // once the object is gone.
        engine::Ref<engine::GameObject> root(&tower.unitRoot());
        tower.curHp = 0;
        lane.world.Step();
        EXPECT_EQ(playerFell, enemy ? 0 : 1);
        EXPECT_EQ(enemyFell, enemy ? 1 : 0);
        lane.Seconds(2);
        EXPECT_FALSE(root) << "the dead animation removes the tower within 2 s";
    }
}

TEST(Tower, UnitsMadeWithTheirOwnTowerInTheSameFrameTakeItForAFriend) {
    TowerLane lane;
    auto& tower = lane.Tower(true);  // not started yet when the units' areas first report
    auto& unit = lane.Spawn("001000000", 700, true);
    auto& foe = lane.Still("001000005", -300, false);
    lane.world.Step();
    EXPECT_FALSE(units::Contains(unit.atkList, &tower));
    EXPECT_FALSE(units::Contains(unit.farAtkList, &tower));
    EXPECT_FALSE(units::Contains(unit.targetList, &tower));
    // The foe in targetList proves that the unit's areas did report in this frame, so the tower's
    // absence from the lists is a real decision and not just empty lists.
    EXPECT_TRUE(units::Contains(unit.targetList, &foe));
    lane.Seconds(0.5f);
    EXPECT_EQ(unit.transform().rotationY(), 180);  // it walks toward the player's side
    EXPECT_LT(unit.rigidbody()->velocity.x, 0);
}
