/*
 * Classifies identifiers and cuts parts out of them by fixed character positions. Lengths are
 * tested where a cut starts past the beginning, so a short or malformed identifier gives false, an
 * empty name or -1 instead of an out-of-range exception.
 */
#include "data/Identifiers.h"

#include <charconv>

namespace data {

namespace {
// substr clamps its length, so an identifier shorter than the prefix simply compares unequal.
bool StartsWith(std::string_view id, std::string_view prefix) { return id.substr(0, prefix.size()) == prefix; }
}  // namespace

bool IsEmptyID(std::string_view id) { return id == "000000000"; }
bool IsStoryLevelID(std::string_view id) { return StartsWith(id, "002"); }
bool IsTroopID(std::string_view id) { return StartsWith(id, "001"); }
bool IsPerkID(std::string_view id) { return StartsWith(id, "005"); }
bool IsTowerID(std::string_view id) { return id == "001000100" || id == "001100000"; }
bool IsSummonID(std::string_view id) { return id == "001002010" || id == "001002011"; }

std::string FactionFolder(std::string_view troopID) {
    const std::string_view code = troopID.size() >= 6 ? troopID.substr(3, 3) : std::string_view{};
    if (code == "000") return "Black";
    if (code == "001") return "Blue";
    if (code == "002") return "Red";
    return "";
}

// "001001004" gives "SkillJson/Blue/004.json".
std::string SavedSkillFile(std::string_view troopID) {
    const std::string_view number = troopID.size() > 6 ? troopID.substr(6, 3) : std::string_view{};
    return "SkillJson/" + FactionFolder(troopID) + "/" + std::string(number) + ".json";
}

int SkillSlot(std::string_view skillID) {
    if (skillID.size() <= 6) return -1;
    const std::string_view digits = skillID.substr(6);
    int value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // from_chars stops at the first character that is no digit: "01x" parses as 1 but leaves end
    // before the x, so it is refused here.
    if (error != std::errc{} || end != digits.data() + digits.size()) return -1;
    return value;
}

int LevelNumber(std::string_view levelID) {
    if (levelID.empty()) return -1;
    const char last = levelID.back();
    return last >= '0' && last <= '9' ? last - '0' : -1;
}

}  // namespace data
