/*
 * Checks the battle's pure rules without a world: rounding and number text, the deployment area,
 * the limit on enemies, the generation tiers, the rewards and the result layout. Most tests run a
 * table of inputs chosen on and just beside a border, since that is where a wrong comparison would
 * show.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "battle/BattleRules.h"

using namespace battle;

TEST(BattleRules, ShownIntegersRoundHalvesToEven) {
    struct Case {
        float value;
        int shown;
    };
    // A half goes to the even neighbour, so 50.5 gives 50 but 51.5 gives 52; adding 0.5 and
    // cutting off would give 51 for the first.
    const Case cases[] = {{50.4f, 50}, {50.5f, 50}, {51.5f, 52}, {0.5f, 0},   {1.5f, 2},
                          {2.49f, 2},  {-0.5f, 0},  {-1.5f, -2}, {89.9f, 90}, {7.0f, 7}};
    for (const Case& c : cases) EXPECT_EQ(RoundHalfEven(c.value), c.shown) << c.value;
    // 3e9 is above the largest int, 2147483647, so the result stops there.
    EXPECT_EQ(RoundHalfEven(3e9f), std::numeric_limits<int>::max());
    EXPECT_EQ(RoundHalfEven(-std::numeric_limits<float>::infinity()), std::numeric_limits<int>::min());
}

// Near halves, near the edge of the integer shortcut (2^30) and beyond, and random
// bit patterns: always the nearest integer, halves to even, as the default rounding
// mode gives it, clamped to int (NaN shows 0).
TEST(BattleRules, RoundingAgreesWithTheDefaultModeEverywhere) {
    std::vector<float> values = {0.0f, -0.0f, std::numeric_limits<float>::quiet_NaN(),
                                 std::numeric_limits<float>::infinity(), std::numeric_limits<float>::denorm_min()};
    // Takes points around each base together with the next float below and above them, in both
    // signs.
    for (const float base : {0.0f, 1.0f, 2.0f, 7.0f, 1073741824.0f, 2147483648.0f, 16777216.0f, 8388608.0f})
        for (const float edge : {base - 0.5f, base, base + 0.5f, base + 1.5f})
            for (const float near : {std::nextafter(edge, -1e38f), edge, std::nextafter(edge, 1e38f)})
                values.insert(values.end(), {near, -near});
    // The fixed seed gives the same patterns in each run, so a failure can be repeated.
    std::mt19937 bits(7);
    for (int i = 0; i < 20000; ++i) values.push_back(std::bit_cast<float>(static_cast<uint32_t>(bits())));
    // Eighths are exact in a float, so the steps from -500 to 500 hit the halves exactly.
    for (int i = -4000; i <= 4000; ++i) values.push_back(static_cast<float>(i) / 8.0f);
    for (const float value : values) {
        // Widening to double is exact, so the reference value is rounded once.
        const double nearest = std::nearbyint(static_cast<double>(value));
        EXPECT_EQ(RoundHalfEven(value), ClampToInt(nearest)) << value;
    }
}

TEST(BattleRules, FloatsPrintInShortestForm) {
    EXPECT_EQ(ShortestDecimal(10.0f), "10");
    EXPECT_EQ(ShortestDecimal(7.5f), "7.5");
    EXPECT_EQ(ShortestDecimal(0.1f), "0.1");
    EXPECT_EQ(ShortestDecimal(120.25f), "120.25");
}

TEST(BattleRules, DeploymentRectangleExcludesItsBorders) {
    struct Case {
        float x, y;
        bool inside;
    };
    // The cases fix the area at x from -750 to 0 and y from -175 to 80, with the four borders
    // outside.
    const Case cases[] = {
        {-100, 0, true},       {0, 0, false},     {-750, 0, false},    {-749.9f, 0, true},
        {-0.01f, 0, true},     {-100, 80, false}, {-100, -175, false}, {-100, 79.9f, true},
        {-100, -174.9f, true}, {100, 0, false},   {-800, 0, false},    {-100, 200, false},
    };
    for (const Case& c : cases) EXPECT_EQ(DeploymentRect::Contains({c.x, c.y}), c.inside) << c.x << "," << c.y;
}

TEST(BattleRules, FieldLimitByLevel) {
    // A story level pauses with one enemy standing; run levels allow gameLevel / 3.
    EXPECT_FALSE(EnemyFieldLimitExceeded(true, 0, 6));
    EXPECT_TRUE(EnemyFieldLimitExceeded(true, 1, 6));
    struct Case {
        int level, allowed;
    };
    // The division drops the remainder: level 5 allows 1 and level 8 allows 2. Exactly that many
    // is still within the limit.
    const Case cases[] = {{1, 0}, {2, 0}, {3, 1}, {5, 1}, {6, 2}, {7, 2}, {8, 2}, {9, 3}};
    for (const Case& c : cases) {
        EXPECT_FALSE(EnemyFieldLimitExceeded(false, c.allowed, c.level)) << c.level;
        EXPECT_TRUE(EnemyFieldLimitExceeded(false, c.allowed + 1, c.level)) << c.level;
    }
}

TEST(BattleRules, GenerationTierByTowerHitPoints) {
    struct Case {
        float hp;
        int tier;
    };
    // With 1000 as full, 750 and 500 still belong to the lower tier, but 250 already belongs to
    // the upper one.
    const Case cases[] = {{1000, 0}, {800, 0}, {750, 0}, {749, 1}, {500, 1},
                          {499, 2},  {251, 2}, {250, 3}, {100, 3}, {0, 3}};
    for (const Case& c : cases) EXPECT_EQ(GenerationTier(c.hp, 1000), c.tier) << c.hp;
    EXPECT_EQ(GenerationRateText(1), "敌人生频率:Ⅱ");
    EXPECT_EQ(GenerationRateText(2), "敌人生频率:Ⅲ");
    EXPECT_EQ(GenerationRateText(3), "敌人生频率:Ⅳ");
    EXPECT_FLOAT_EQ(GenerationRateBonus(3), 1.5f);
}

TEST(BattleRules, Rewards) {
    EXPECT_EQ(WinCoins(1), 1500);
    EXPECT_EQ(WinCoins(3), 4500);
    EXPECT_EQ(WinCoins(7), 4500);
    EXPECT_EQ(WinCredit(12, 4), 460);
    EXPECT_EQ(WinCredit(0.1f, 1), 101);  // rounded up
    // An endless or huge unspent cost saturates instead of wrapping to -2147483648.
    EXPECT_EQ(WinCredit(std::numeric_limits<float>::infinity(), 1), std::numeric_limits<int>::max());
    EXPECT_EQ(WinCredit(1e30f, 1), std::numeric_limits<int>::max());
    EXPECT_EQ(WinCredit(-1e30f, 1), std::numeric_limits<int>::min());
    // NaN has no order and would slip past a plain range check, so its result is fixed at 0.
    EXPECT_EQ(WinCredit(std::numeric_limits<float>::quiet_NaN(), 1), 0);
    EXPECT_EQ(WinProfileMoney(2), 50);
    EXPECT_EQ(WinProfileMoney(2.5f), 75);
    EXPECT_EQ(WinProfileMoney(3), 100);
    // A difficulty without a reward of its own pays nothing.
    EXPECT_EQ(WinProfileMoney(1), 0);
    EXPECT_FLOAT_EQ(StartingCostBonus(3), 90);
    EXPECT_FLOAT_EQ(StartingCostBonus(2.5f), 100);
}

TEST(BattleRules, ResultRowLayout) {
    // Rows 0 and 2 lie 280 apart, which is 140 a row, downwards.
    EXPECT_EQ(ResultRowPosition(0), (engine::Vec2{-20, -90}));
    EXPECT_EQ(ResultRowPosition(2), (engine::Vec2{-20, -370}));
    // Three rows add 450 to the height of the empty list: -50 + 3 * 150 = 400.
    EXPECT_EQ(ResultContentSize(0), (engine::Vec2{700, -50}));
    EXPECT_EQ(ResultContentSize(3), (engine::Vec2{700, 400}));
}
