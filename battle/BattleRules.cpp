#include "battle/BattleRules.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace battle {

int ClampToInt(double value) {
    constexpr double lo = std::numeric_limits<int>::min(), hi = std::numeric_limits<int>::max();
    if (std::isnan(value)) return 0;
    return static_cast<int>(value < lo ? lo : value > hi ? hi : value);
}

int RoundHalfEven(float value) {
    // std::nearbyint rounds in the current mode, which is to-nearest-even unless
    // someone changed it; do it by hand so the shown numbers never depend on that.
    const double v = static_cast<double>(value);
    // The cooldowns shown every frame: within int range the floor is an integer
    // conversion, with the same half-way rule by the integer's lowest bit.
    if (std::fabs(v) < 0x1p30) {
        const auto toward = static_cast<int>(v);
        const int floor = toward - (static_cast<double>(toward) > v ? 1 : 0);
        const double diff = v - static_cast<double>(floor);
        return diff > 0.5 || (diff == 0.5 && (floor & 1) != 0) ? floor + 1 : floor;
    }
    const double floor = std::floor(v);
    const double diff = v - floor;
    double result = floor;
    if (diff > 0.5)
        result = floor + 1;
    else if (diff == 0.5)
        result = std::fmod(floor, 2.0) == 0 ? floor : floor + 1;
    return ClampToInt(result);
}

std::string ShortestDecimal(float value) {
    char buffer[32];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    if (ec != std::errc()) return "0";
    return std::string(buffer, end);
}

int GenerationTier(float hp, float maxHp) {
    // Exactly a quarter is already the last tier, so the middle band is open at 25 %.
    if (hp >= 0.5f * maxHp && hp < 0.75f * maxHp) return 1;
    if (hp > 0.25f * maxHp && hp < 0.5f * maxHp) return 2;
    if (hp <= 0.25f * maxHp) return 3;
    return 0;
}

std::string GenerationRateText(int tier) {
    switch (tier) {
        case 1:
            return "敌人生频率:Ⅱ";
        case 2:
            return "敌人生频率:Ⅲ";
        case 3:
            return "敌人生频率:Ⅳ";
        default:
            return "";
    }
}

int WinCredit(float unspentCost, int gameLevel) {
    return ClampToInt(std::ceil(5.0f * unspentCost + 100.0f * static_cast<float>(gameLevel)));
}

int WinProfileMoney(float difficulty) {
    if (difficulty == 2.0f) return 50;
    if (difficulty == 2.5f) return 75;
    if (difficulty == 3.0f) return 100;
    return 0;
}

}  // namespace battle
