/*
 * Checks numbers of a loaded profile or run in place. A value out of range is replaced by the one
 * a default-constructed record holds, and a line telling of it goes into the returned list. Both
 * functions pass their fields through a Fixer and take its lines last; an empty list means nothing
 * was changed.
 */
#include "data/SavedValues.h"

#include <charconv>
#include <cmath>

namespace data {

namespace {

// Gives the shortest text that reads back as the same float, such as "2.5".
std::string Shown(float value) {
    char text[32];
    const auto written = std::to_chars(text, text + sizeof text, value);
    return std::string(text, written.ptr);
}

class Fixer {
public:
    explicit Fixer(const std::string& file) : file_(file) {}

    template <class V>
    void Check(const char* key, V& value, bool usable, const char* range, V fallback) {
        if (usable) return;
        // Built before the assignment, so it shows the bad value: PlayerMoney -5 gives "-5 is not
        // 0 or more; 0 is used".
        problems_.push_back(file_ + ": " + key + ": " + ShownValue(value) + " is not " + range + "; " +
                            ShownValue(fallback) + " is used");
        value = fallback;
    }
    std::vector<std::string> Take() { return std::move(problems_); }

private:
    static std::string ShownValue(float v) { return Shown(v); }
    static std::string ShownValue(int v) { return std::to_string(v); }

    // Only a reference, so the caller's string must outlive the Fixer.
    const std::string& file_;
    std::vector<std::string> problems_;
};

}  // namespace

std::vector<std::string> FixSavedProfile(PlayerInfo& saved, const std::string& file) {
    const PlayerInfo defaults;
    const float d = saved.GameDifficuty;
    Fixer fix(file);
    // 2, 2.5 and 3 are exact in binary, so == is reliable; NaN equals none and becomes 2.
    fix.Check("playerInfo.GameDifficuty", saved.GameDifficuty, d == 2.0f || d == 2.5f || d == 3.0f, "2, 2.5 or 3",
              defaults.GameDifficuty);
    fix.Check("playerInfo.PlayerMoney", saved.PlayerMoney, saved.PlayerMoney >= 0, "0 or more", defaults.PlayerMoney);
    fix.Check("playerInfo.LocalLanguage", saved.LocalLanguage, saved.LocalLanguage == 0 || saved.LocalLanguage == 1,
              "0 or 1", defaults.LocalLanguage);
    return fix.Take();
}

std::vector<std::string> FixSavedRun(ResumePlayerData& saved, const std::string& file) {
    const ResumePlayerData defaults;
    Fixer fix(file);
    // Infinity would pass the test above 0, hence isfinite.
    fix.Check("resumePlayerData.playerTowerHp", saved.playerTowerHp,
              std::isfinite(saved.playerTowerHp) && saved.playerTowerHp > 0, "above 0", defaults.playerTowerHp);
    fix.Check("resumePlayerData.gameLevel", saved.gameLevel, saved.gameLevel >= 0 && saved.gameLevel <= 9, "0 to 9",
              defaults.gameLevel);
    fix.Check("resumePlayerData.credit", saved.credit, std::isfinite(saved.credit) && saved.credit >= 0, "0 or more",
              defaults.credit);
    fix.Check("resumePlayerData.playerCoins", saved.playerCoins, saved.playerCoins >= 0, "0 or more",
              defaults.playerCoins);
    return fix.Take();
}

}  // namespace data
