/*
 * Checks that unit templates carry the child objects, components and animation states that the
 * units look up, and that their areas, effects and death animation work. The tests spawn types by
 * id on a lane, then either inspect the object tree at once or step the world and look at the
 * result. Names and places in the tree are part of the contract: Troop is the first child of the
 * root, and Bars the last child of the body.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/physics/TriggerArea.h"
#include "engine/render/Renderers.h"
#include "tests/battle/Lane.h"
#include "units/BaseColider.h"
#include "units/EffectPlayers.h"

using lanetest::Lane;
using units::CharacterStateManager;

namespace {
// What one type must have beyond the common parts. The idle, run and dead states are left out
// here, because the test asks for them on each type in the table.
struct Layout {
    const char* id;
    std::vector<std::string> states;  // animation states the type plays
};
const Layout kBlack[] = {
    {"001000001", {"atk1", "atk2", "atk3"}}, {"001000002", {"atk"}},
    {"001000003", {"atk1", "atk2", "atk3"}}, {"001000004", {"atk1", "atk2"}},
    {"001000005", {"atk1", "atk2", "heal"}}, {"001000000", {"atk1", "atk2", "atk3", "atk4"}},
};
}  // namespace

TEST(Templates, EveryBlackTroopHasTheLayoutTheUnitsRelyOn) {
    Lane lane;
    for (const Layout& t : kBlack) {
        auto& unit = lane.Spawn(t.id, 0, false, {}, false);
        engine::GameObject& root = unit.unitRoot();
        // The object's name carries a "(Clone)" suffix, which GetID must leave out: other code
        // compares the bare id.
        EXPECT_EQ(root.name, std::string(t.id) + "(Clone)");
        EXPECT_EQ(unit.GetID(), t.id);
        EXPECT_EQ(root.GetChild(0)->name, "Troop");
        EXPECT_NE(unit.hitBox(), nullptr) << t.id;
        EXPECT_NE(unit.rigidbody(), nullptr) << t.id;
        EXPECT_NE(unit.sprite(), nullptr) << t.id;
        EXPECT_EQ(unit.sprite()->image, std::string("Art/Troop/") + t.id + ".png");
        EXPECT_NE(unit.mttColider, nullptr) << t.id;
        for (const char* area : {"MttColider", "CloseAtkColider", "FarAtkColider", "FrontCheckColider"}) {
            engine::GameObject* o = unit.body().Find(area);
            // ASSERT and not EXPECT, since the lines below follow the pointer and a missing area
            // would crash the test.
            ASSERT_NE(o, nullptr) << t.id << " " << area;
            EXPECT_NE(o->GetComponent<engine::TriggerArea>(), nullptr) << t.id << " " << area;
            auto* colider = o->GetComponent<units::BaseColider>();
            ASSERT_NE(colider, nullptr) << t.id << " " << area;
            // An area reports through this link back to its unit. A wrong link would put enemies
            // into some other unit's lists.
            EXPECT_EQ(colider->CSM, &unit);
            EXPECT_TRUE(colider->enterEvent) << t.id << " " << area;
            // No black area does anything on a lasting overlap, so it does not hear them.
            EXPECT_EQ(o->GetComponent<engine::TriggerArea>()->stayReports(), colider->HandlesStay())
                << t.id << " " << area;
        }
        EXPECT_FALSE(unit.hitBox()->stayReports()) << t.id << ": nothing on the body hears lasting overlaps";
        EXPECT_NE(unit.hpBar, nullptr) << t.id;
        EXPECT_NE(unit.defBar, nullptr) << t.id;
        EXPECT_EQ(unit.body().GetChild(unit.body().childCount() - 1)->name, "Bars");
        ASSERT_NE(unit.animator, nullptr);
        for (const std::string& state : t.states) EXPECT_TRUE(unit.animator->HasState(state)) << t.id << " " << state;
        for (const char* state : {"idle", "run", "dead"})
            EXPECT_TRUE(unit.animator->HasState(state)) << t.id << " " << state;
    }
}

TEST(Templates, TheDeadAnimationRemovesTheUnitAndWithoutABattleOnlyHidesIt) {
    for (bool inBattle : {true, false}) {
        Lane lane(inBattle);
        auto& unit = lane.Spawn("001000005", 0, true);
        lane.world.Step();
        // A Ref turns empty when its object is destroyed, so it can tell a removed unit from one
        // that is merely hidden. A plain pointer could not be tested after the removal.
        engine::Ref<engine::GameObject> root(&unit.unitRoot());
        unit.curHp = 0;
        lane.Seconds(1.2f);
        if (inBattle) {
            EXPECT_FALSE(root);
        } else {
            ASSERT_TRUE(root);  // the card scene: the body is switched off, nothing destroyed
            EXPECT_FALSE(unit.body().activeSelf());
        }
    }
}

TEST(Templates, ReachOfTheAreas) {
    struct Case {
        const char* id;
        float enemyAt;  // px in front of the unit
        // Whether the enemy should be in atkList and in farAtkList. At 200 the type 001000001 has
        // it in the far list alone, while 001000002 has an enemy at 250 in neither.
        bool inClose, inFar;
    };
    const Case cases[] = {
        {"001000001", 80, true, true},    // a close fighter reaches what touches it
        {"001000001", 200, false, true},  // ... not one a body further on
        {"001000003", 500, false, true},  // a shooter reaches several units ahead
        {"001000005", 600, false, true}, {"001000002", 250, false, false},
    };
    for (const Case& c : cases) {
        Lane lane;
        auto& unit = lane.Spawn(c.id, 0, false, {}, false);
        // Both units get speed 0 before the first step, so the distance is still enemyAt when the
        // areas report.
        unit.unitRoot().GetComponent<units::AttributeManager>()->speed = 0;
        auto& enemy = lane.Spawn("001000005", c.enemyAt, true, {}, false);
        enemy.unitRoot().GetComponent<units::AttributeManager>()->speed = 0;
        lane.Seconds(0.1f);
        EXPECT_EQ(units::Contains(unit.atkList, &enemy), c.inClose) << c.id << " at " << c.enemyAt;
        EXPECT_EQ(units::Contains(unit.farAtkList, &enemy), c.inFar) << c.id << " at " << c.enemyAt;
    }
}

TEST(Templates, EffectPlayersShowAndHideThemselves) {
    Lane lane;
    auto& sm = lane.Spawn("001000005", 0, false);
    lane.world.Step();
    ASSERT_NE(sm.atkFX, nullptr);
    // The effect is part of the unit from the start and stays hidden until it is played.
    EXPECT_FALSE(sm.atkFX->gameObject().activeSelf());
    sm.atkFX->PlayFx();
    EXPECT_TRUE(sm.atkFX->gameObject().activeSelf());
    lane.Seconds(0.6f);  // its animation ends with HideFx
    EXPECT_FALSE(sm.atkFX->gameObject().activeSelf());

    auto& fxObject = lane.world.Instantiate("Prefab/Effect/IntoBattleFX", lane.players);
    auto* fx = fxObject.GetComponent<units::IntoBattleFX>();
    ASSERT_NE(fx, nullptr);
    // The unit to follow and the switch for following are both set before the effect starts.
    fx->parent = &sm.body();
    fx->beginFollow = true;
    fx->PlayFx();
    // The unit is moved after the effect has started, so the x of 2 checked below shows that the
    // effect follows it and was not just placed there once.
    sm.transform().SetPosition({2, -1});
    // fxObject is a plain reference and must not be used once DestroyFx has run. The Ref can still
    // be asked whether the object exists.
    engine::Ref<engine::GameObject> ref(&fxObject);
    lane.world.Step();
    EXPECT_FLOAT_EQ(fxObject.transform().position().x, 2);
    lane.Seconds(1);  // ends with DestroyFx
    EXPECT_FALSE(ref);
}

TEST(UnitStartUp, InitRunTwiceResetsTheNumbers) {
    Lane lane;
    auto& db = lane.Spawn("001000001", 0, false);
    lane.world.Step();
    // Three values that differ from the starting ones, so a field that Init passed over would
    // show. They must come back as 130, 12 and 2.
    db.curHp = 3;
    db.atk = 99;
    db.skill1cd = 0;
    db.Init();
    EXPECT_FLOAT_EQ(db.curHp, 130);
    EXPECT_FLOAT_EQ(db.atk, 12);
    EXPECT_FLOAT_EQ(db.skill1cd, 2);
    EXPECT_EQ(db.flag, "");
}

TEST(Templates, AnAreaATypeNeverUsesIsSwitchedOff) {
    // An area whose reports do nothing for its type takes no part in the physics;
    // sight and the front check are used by every type.
    const struct {
        const char* id;
        // Whether the close and the far attack area should be left on for this type.
        bool close, far;
    } cases[] = {
        {"001000001", true, true},  {"001000002", true, false}, {"001000005", false, true}, {"001001001", true, true},
        {"001001003", true, false}, {"001002004", true, false}, {"001002010", true, false}, {"001002011", true, false},
    };
    Lane lane;
    for (const auto& c : cases) {
        auto& unit = lane.Spawn(c.id, 0, false, {}, false);
        // Tells whether the named area of this round's unit is switched on. The name must exist
        // under the body, since the found object is used directly.
        auto on = [&unit](const char* area) {
            return unit.body().Find(area)->GetComponent<engine::TriggerArea>()->enabled();
        };
        // No step runs between the spawn and these checks, so the unused areas have to be off by
        // the time Spawn returns.
        EXPECT_TRUE(on("MttColider")) << c.id;
        EXPECT_TRUE(on("FrontCheckColider")) << c.id;
        EXPECT_EQ(on("CloseAtkColider"), c.close) << c.id;
        EXPECT_EQ(on("FarAtkColider"), c.far) << c.id;
    }
}
