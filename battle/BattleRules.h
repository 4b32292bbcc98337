#pragma once
// Small rules of the battle screen that several components share: how numbers are
// shown, where a troop may be dropped, how the enemy side speeds up.
#include <optional>
#include <string>

#include "engine/core/Math.h"

namespace battle {

// Every float the battle turns into an int goes through here: beyond the int range the
// plain conversion is undefined (an endless starting cost once made the saved credit
// -2147483648). Clamped to the range; NaN gives 0.
int ClampToInt(double value);

// Integers shown to the player: nearest integer, halves to the even neighbour
// (50.5 -> 50, 51.5 -> 52).
int RoundHalfEven(float value);

// A float in its shortest decimal form: 10 -> "10", 7.5 -> "7.5".
std::string ShortestDecimal(float value);

// What a HUD label shows, remembered by its owner so that the label's text is built
// only when that changes: formatting the same number into a new string every frame
// was most of what the HUD cost. Only the owner writes the label.
template <class Value>
class ShownValue {
public:
    // True (and v is remembered) when v differs from what the label shows, or the
    // label shows nothing yet.
    bool Changed(const Value& v) {
        if (shown_ && *shown_ == v) return false;
        shown_ = v;
        return true;
    }

private:
    std::optional<Value> shown_;
};

// The lane area where a dragged troop may be dropped, in local pixels of the unit
// containers: strictly inside -750 < x < 0 and -175 < y < 80 (the borders cancel).
struct DeploymentRect {
    static constexpr float kLeft = -750, kRight = 0, kBottom = -175, kTop = 80;
    static bool Contains(engine::Vec2 local) {
        return local.x > kLeft && local.x < kRight && local.y > kBottom && local.y < kTop;
    }
};

// Local y a deployed troop stands on.
constexpr float kDeployedLocalY = -130;
// Where prepared units wait, off the field.
constexpr engine::Vec2 kOffFieldPosition{1000, 1000};

// True when too many enemies stand for the enemy side to keep accumulating:
// a story level allows none, a run level allows gameLevel / 3.
inline bool EnemyFieldLimitExceeded(bool storyLevel, int enemyCount, int gameLevel) {
    return storyLevel ? enemyCount >= 1 : enemyCount > gameLevel / 3;
}

// The enemy generation tier by the enemy tower's hit points h of m:
// 0 at 75 % or above (rates unchanged), 1 for [50 %, 75 %), 2 for (25 %, 50 %), 3 at 25 % or less.
int GenerationTier(float hp, float maxHp);
// The rate text of a tier 1..3 ("敌人生频率:Ⅱ" ...); empty for tier 0.
std::string GenerationRateText(int tier);
// What a tier adds to the base cost and cooldown rates.
inline float GenerationRateBonus(int tier) { return 0.5f * static_cast<float>(tier); }

// The skills a run-level enemy learns: skills 1 to gameLevel / 2.
inline int EnemyRunSkillCount(int gameLevel) { return gameLevel / 2; }

// Coins for a won level: min(gameLevel, 3) x 1500.
inline int WinCoins(int gameLevel) { return (gameLevel < 3 ? gameLevel : 3) * 1500; }
// Credit for a won run level: ceiling(5 x unspent cost + 100 x gameLevel).
int WinCredit(float unspentCost, int gameLevel);
// Profile money for a won run level by difficulty (2, 2.5, 3); 0 for any other value.
int WinProfileMoney(float difficulty);

// Starting cost by difficulty: 150 - 20 x difficulty.
inline float StartingCostBonus(float difficulty) { return 150.0f - 20.0f * difficulty; }

// Result rows: the i-th row (from 0) stands at local (-20, -90 - 140 i); the list
// content is (700, 150 n - 50) for n rows.
inline engine::Vec2 ResultRowPosition(int index) { return {-20.0f, -90.0f - 140.0f * static_cast<float>(index)}; }
inline engine::Vec2 ResultContentSize(int rows) { return {700.0f, 150.0f * static_cast<float>(rows) - 50.0f}; }

}  // namespace battle
