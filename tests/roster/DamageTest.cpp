/*
 * Checks what a hit does to a unit: the amount after type matching, the loss of shield and hp,
 * energy gained, troop records, the white flash and the number floating over the body. Most tests
 * call GetHurt, ShowHurtText or a shield function directly on a unit, then read its fields at once
 * or after stepping the world. Floating numbers and effect tips are looked up among the children
 * of the unit's body. Number formatting is compared with the standard library's shortest fixed
 * notation over a wide spread of floats.
 */
#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "data/GameData.h"
#include "engine/render/Renderers.h"
#include "roster/black/DoubleBlade.h"
#include "tests/roster/Lane.h"
#include "units/Feedback.h"
#include "units/TroopPattern.h"

using lanetest::Lane;
using units::AtkAndDefType;
using units::CharacterStateManager;

namespace {

// Two units far apart (they see each other but never meet in these tests' few frames).
struct DamageLane : Lane {
    CharacterStateManager& player;
    CharacterStateManager& enemy;
    DamageLane() : player(Spawn("001000001", -700, false)), enemy(Spawn("001000002", 700, true)) { world.Step(); }

    // The floating numbers under a unit's body, newest last.
    std::vector<engine::TextMesh*> Numbers(CharacterStateManager& unit) {
        // Picks the children whose name begins with HurtText. The pointers belong to those
        // children, which vanish once a number has faded, so fetch the list again after hits or
        // frames.
        std::vector<engine::TextMesh*> out;
        for (auto& child : unit.body().children())
            if (child->name.rfind("HurtText", 0) == 0) out.push_back(child->GetComponent<engine::TextMesh>());
        return out;
    }
};

}  // namespace

TEST(Damage, SameTypeAsTheVictimsDefenceDoublesAndIsMarked) {
    DamageLane lane;
    // DoubleBlade defends light: a light 10 becomes 20 " !!!" at font size 40.
    lane.player.GetHurt(10, lane.enemy.GetID(), AtkAndDefType::light, &lane.enemy);
    EXPECT_FLOAT_EQ(lane.player.curHp, 130 - 20);
    auto numbers = lane.Numbers(lane.player);
    ASSERT_EQ(numbers.size(), 1u);
    EXPECT_EQ(numbers[0]->text, "20 !!!");
    EXPECT_EQ(numbers[0]->fontSize, 40);
    // Heavy and energy attacks deal the raw amount.
    lane.player.GetHurt(10, lane.enemy.GetID(), AtkAndDefType::heavy, &lane.enemy);
    lane.player.GetHurt(7.5f, lane.enemy.GetID(), AtkAndDefType::energy, &lane.enemy);
    // 110 is left after the first hit; 10 and 7.5 together take 17.5. No frame has run in between,
    // so all three numbers are still on the body below.
    EXPECT_FLOAT_EQ(lane.player.curHp, 110 - 17.5f);
    numbers = lane.Numbers(lane.player);
    ASSERT_EQ(numbers.size(), 3u);
    EXPECT_EQ(numbers[1]->text, "10");
    EXPECT_EQ(numbers[2]->text, "7.5");
}

TEST(Damage, NumbersAreRedOverEnemiesAndSizedByAmount) {
    struct Case {
        float amount;
        float fontSize;
    };
    // The amounts sit at and just above the limits: 10 still gives size 30, 20 still gives 40, and
    // more gives 50. Each amount gets its own lane, so exactly one number is on the body.
    for (Case c : {Case{10, 30}, Case{10.5f, 40}, Case{20, 40}, Case{20.5f, 50}, Case{300, 50}}) {
        DamageLane lane;
        lane.enemy.ShowHurtText(c.amount, AtkAndDefType::light);
        auto numbers = lane.Numbers(lane.enemy);
        ASSERT_EQ(numbers.size(), 1u);
        EXPECT_EQ(numbers[0]->fontSize, c.fontSize) << c.amount;
        EXPECT_EQ(numbers[0]->color, engine::Color::Red());
        EXPECT_EQ(numbers[0]->text, units::FormatDamage(c.amount));
    }
    DamageLane lane;
    lane.player.ShowHurtText(5, AtkAndDefType::energy);
    EXPECT_NE(lane.Numbers(lane.player)[0]->color, engine::Color::Red());
}

TEST(Damage, NumbersFloatUpFadeAndGo) {
    DamageLane lane;
    lane.player.ShowHurtText(5, AtkAndDefType::energy);
    // The Ref turns false once the object is destroyed, which the last check relies on; a plain
    // pointer could not tell.
    engine::Ref<engine::GameObject> number(lane.player.body().children().back().get());
    const float startY = number->transform().position().y;
    const float startLocalY = number->transform().localPosition().y;
    const float startAlpha = number->GetComponent<engine::TextMesh>()->color.a;
    lane.Seconds(0.75f);
    ASSERT_TRUE(number);
    EXPECT_GT(number->transform().position().y, startY + 0.5f);
    EXPECT_LT(number->GetComponent<engine::TextMesh>()->color.a, 0.9f);
    // The fade and the lift keep step: the same share of the way at every frame.
    constexpr float kRise = 2;  // a unit's numbers rise two world units
    // Share of the lift: way covered over whole way, both in the body's local units. The end
    // point, two world units, is divided by WorldYFactor to become local.
    const float lifted = (number->transform().localPosition().y - startLocalY) /
                         (kRise / lane.player.body().transform().WorldYFactor() - startLocalY);
    const float faded = 1 - number->GetComponent<engine::TextMesh>()->color.a / startAlpha;
    EXPECT_NEAR(lifted, faded, 1e-5f);
    // These bounds keep the comparison from passing at the trivial ends, where both shares are 0
    // or both are 1.
    EXPECT_GT(faded, 0.3f);
    EXPECT_LT(faded, 1.0f);
    lane.Seconds(1.0f);
    EXPECT_FALSE(number);
}

TEST(Damage, FormatsWithoutTrailingZerosOrExponents) {
    EXPECT_EQ(units::FormatDamage(10), "10");
    EXPECT_EQ(units::FormatDamage(7.5f), "7.5");
    EXPECT_EQ(units::FormatDamage(2.5f * 12), "30");
    EXPECT_EQ(units::FormatDamage(0.1f), "0.1");
    EXPECT_EQ(units::FormatDamage(1e7f), "10000000");
}

// Whole numbers are written by their integer digits: around every power of two up to
// 2^24 and past it, halves and random bit patterns, the text is the float's own
// shortest fixed form.
TEST(Damage, FormatsEveryNumberInItsShortestFixedForm) {
    std::vector<float> values = {0.0f, -0.0f, 0.5f, 1e-3f, std::numeric_limits<float>::denorm_min()};
    for (float power = 1; power <= 0x1p26f; power *= 2)
        for (int half = -8; half <= 8; ++half) {
            // Half steps up to 4 either side of the power. From 2^23 on a float cannot hold
            // halves, so some sums round to a neighbour; the expected text is made from the stored
            // value, so it follows the rounding.
            const float near = power + 0.5f * static_cast<float>(half);
            values.insert(values.end(), {near, -near});
        }
    for (int i = 0; i <= 70000; ++i) values.push_back(static_cast<float>(i));
    // A fixed seed, so each run tries the same values.
    std::mt19937 bits(11);
    for (int i = 0; i < 20000; ++i) {
        // Random bits can also spell infinity, NaN or huge values, which are left out. Below 1e30
        // there are at most 30 digits before the point, so the text fits the buffer used below.
        const float value = std::bit_cast<float>(static_cast<uint32_t>(bits()));
        if (std::isfinite(value) && std::fabs(value) < 1e30f) values.push_back(value);
        values.push_back(std::round(static_cast<float>(bits() % (1u << 25)) - 0x1p24f));
    }
    for (const float value : values) {
        char buffer[64];
        std::string want(buffer, std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed).ptr);
        // to_chars writes negative zero as -0, while FormatDamage has to give 0 for both zeros.
        if (want == "-0") want = "0";
        EXPECT_EQ(units::FormatDamage(value), want) << value;
    }
}

TEST(Damage, PlainShieldTakesFirst) {
    struct Case {
        float def, hp, hit, wantDef, wantHp;
    };
    const Case cases[] = {
        {30, 100, 30, 0, 100},   // shield 30, hit 30: the shield goes, hp stays
        {30, 100, 31, 0, 99},    // hit 31: 1 gets through
        {30, 100, 10, 20, 100},  // the shield holds
        {0, 5, 8, 0, 0},         // no shield: floored at 0
        {5, 2, 10, 0, -3},       // a shield that breaks is not floored
    };
    // One lane serves all rows because shield and hp are set afresh before each hit. In the last
    // row the shield takes 5 of the 10, and the other 5 bring hp from 2 to -3.
    DamageLane lane;
    for (const Case& c : cases) {
        lane.player.curDef = c.def;
        lane.player.curHp = c.hp;
        units::PlainGetHurt(lane.player, c.hit);
        EXPECT_FLOAT_EQ(lane.player.curDef, c.wantDef) << c.def << "/" << c.hp << " hit " << c.hit;
        EXPECT_FLOAT_EQ(lane.player.curHp, c.wantHp) << c.def << "/" << c.hp << " hit " << c.hit;
    }
}

// One energy for each five points the shield absorbs. Hit 10 is absorbed whole: 10 / 5 = 2. Hit 50
// on shield 30 absorbs 30 for 6 energy, and the remaining 20 take hp from 100 to 80 without adding
// any.
TEST(Damage, EnergyChargingShieldTurnsAbsorbedPointsIntoEnergy) {
    struct Case {
        float hit, wantEnergy, wantDef, wantHp;
    };
    for (Case c : {Case{10, 2, 20, 100}, Case{50, 6, 0, 80}}) {
        DamageLane lane;
        lane.player.curDef = 30;
        lane.player.curHp = 100;
        lane.player.energy = 0;
        units::EnergyChargingGetHurt(lane.player, c.hit);
        EXPECT_FLOAT_EQ(lane.player.energy, c.wantEnergy);
        EXPECT_FLOAT_EQ(lane.player.curDef, c.wantDef);
        EXPECT_FLOAT_EQ(lane.player.curHp, c.wantHp);
    }
}

TEST(Damage, StatisticsCountOnlyThePlayersSideUnderTheTroopID) {
    DamageLane lane;
    // A second unit of the same troop: its 5 joins the first unit's 10 under one key, 15 in all.
    auto& second = lane.Spawn("001000001", -650, false);
    lane.world.Step();
    // Player attackers: dealt; enemy victims take nothing into the records.
    lane.enemy.GetHurt(10, lane.player.GetID(), lane.player.atkType, &lane.player);
    lane.enemy.GetHurt(5, second.GetID(), second.atkType, &second);
    // An enemy attacker: the player's victim records what it took, the enemy deals nothing.
    lane.player.GetHurt(4, lane.enemy.GetID(), AtkAndDefType::heavy, &lane.enemy);
    auto& dealt = lane.registry->troopDealDamageDic;
    auto& taken = lane.registry->troopGetHurtDic;
    ASSERT_EQ(dealt.size(), 1u);
    EXPECT_FLOAT_EQ(dealt.at("001000001"), 15);
    ASSERT_EQ(taken.size(), 1u);
    EXPECT_FLOAT_EQ(taken.at("001000001"), 4);
}

// The flash of the first hit ends at 0.1 s; the second hit, at 0.05 s, would hold it until 0.15 s.
// At 0.12 s the flag is already 0, so an earlier end is not held back by a later hit.
TEST(Damage, EveryHitFlashesWhiteForATenthOfASecond) {
    DamageLane lane;
    ASSERT_NE(lane.player.getHurtMateral, nullptr);
    lane.player.GetHurt(1, "x", AtkAndDefType::heavy, nullptr);
    EXPECT_EQ(lane.player.getHurtMateral->GetInt("attacked"), 1);
    lane.Seconds(0.05f);
    lane.player.GetHurt(1, "x", AtkAndDefType::heavy, nullptr);  // overlapping: the first end clears it
    lane.Seconds(0.07f);
    EXPECT_EQ(lane.player.getHurtMateral->GetInt("attacked"), 0);
}

TEST(Damage, ADeadUnitStillTakesShowsAndRecordsButDiesOnce) {
    DamageLane lane;
    int deaths = 0;
    events::EventCenter::AddListener<CharacterStateManager*>(events::EventType::PlayerTroopDead, &lane.player, "count",
                                                             [&](CharacterStateManager*) { ++deaths; });
    // 1 hp is less than the hit of 5, yet the record takes the full 5. The hit on the dead body
    // adds another 5, hence the 10 below.
    lane.player.curHp = 1;
    lane.player.GetHurt(5, lane.enemy.GetID(), AtkAndDefType::heavy, &lane.enemy);
    lane.world.Step();
    ASSERT_TRUE(lane.player.ifdead);
    lane.player.curHp = 3;  // a dead body is still hit
    lane.player.GetHurt(5, lane.enemy.GetID(), AtkAndDefType::heavy, &lane.enemy);
    lane.world.Step();
    EXPECT_FLOAT_EQ(lane.player.curHp, 0);
    EXPECT_FLOAT_EQ(lane.registry->troopGetHurtDic.at("001000001"), 10);
    EXPECT_EQ(deaths, 1);
}

// ---- effect tips ----

namespace {
struct TipLane : DamageLane {
    TipLane() {
        for (const char* id : {"005000001", "005000002"}) {
            auto info = std::make_shared<data::RogueEffectInfo>();
            info->ID = id;
            info->Name = std::string("tip ") + id;
            // id[8] is the last of the nine characters, so the first tip gets rarity 0 and the
            // second gets 2.
            info->Rare = id[8] == '1' ? 0 : 2;
            data::GameData::EffectIDToInfo[id] = info;
        }
    }
    // The table is static, so entries left in it would carry over into later tests.
    ~TipLane() { data::GameData::EffectIDToInfo.clear(); }
    std::vector<std::string> TipsShown(CharacterStateManager& unit) {
        std::vector<std::string> out;
        for (auto& child : unit.body().children())
            if (auto* tips = child->GetComponent<units::EffectTips>()) out.push_back(tips->effectName->text);
        return out;
    }
};
}  // namespace

TEST(EffectTips, OneAtATimeNewestFirst) {
    TipLane lane;
    lane.player.allEffectID.push_back("005000001");
    lane.player.allEffectID.push_back("005000002");
    lane.world.Step();
    EXPECT_EQ(lane.TipsShown(lane.player), (std::vector<std::string>{"tip 005000002"}));
    lane.Seconds(0.9f);
    EXPECT_EQ(lane.TipsShown(lane.player).size(), 1u);
    lane.Seconds(0.2f);
    EXPECT_EQ(lane.TipsShown(lane.player), (std::vector<std::string>{"tip 005000002", "tip 005000001"}));
    EXPECT_TRUE(lane.player.allEffectID.empty());
}

TEST(EffectTips, NameColouredByRarityAndUnknownIDsSkipped) {
    TipLane lane;
    // The unknown id stands last and so comes up first. It uses up a frame without showing a tip
    // or counting as playing, which is why a second step is needed.
    lane.player.allEffectID = {"005000001", "no such perk"};
    lane.world.Step();  // the unknown one (newest) is skipped ...
    EXPECT_TRUE(lane.TipsShown(lane.player).empty());
    EXPECT_TRUE(lane.player.curPlayingEffectID.empty());
    lane.world.Step();  // ... and the next one plays at once
    auto shown = lane.TipsShown(lane.player);
    ASSERT_EQ(shown.size(), 1u);
    auto* tips = lane.player.body().children().back()->GetComponent<units::EffectTips>();
    const engine::Color c = tips->effectName->color;  // its alpha is already fading
    // Alpha is set to 1 on both sides so that only the colour for rarity 0 is compared.
    EXPECT_EQ((engine::Color{c.r, c.g, c.b, 1}), (engine::Color{126 / 255.0f, 211 / 255.0f, 33 / 255.0f, 1}));
}
