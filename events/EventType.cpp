/*
 * Turns an event kind into the name shown in the bus's error messages, by indexing a constant
 * table with the kind's number. Position is the only link between the two, so a name inserted or
 * moved here must match the enum's order. Surplus names fail to compile, but missing ones just
 * leave empty names at the end.
 */
#include "events/EventType.h"

#include <array>
#include <string_view>

namespace events {

namespace {

// Indexed by the kind's number.
constexpr std::array<std::string_view, kEventTypeCount> kNames = {
    "DBAtk",
    "DBGetHurt",
    "CSAtk",
    "CSGetHurt",
    "FSAtk",
    "FSGetHurt",
    "TSAtk",
    "TSGetHurt",
    "TSDead",
    "SMAtk",
    "SMGetHurt",
    "SMDead",
    "STAtk",
    "STGetHurt",
    "AMMAtk",
    "AMMGetHurt",
    "MIGetHurt",
    "MIAtk",
    "CTGetHurt",
    "CTAtk",
    "CAGetHurt",
    "CAAtk",
    "UAVAtk",
    "UAVGetHurt",
    "AMAtk",
    "AMGetHurt",
    "DSAtk",
    "DSGetHurt",
    "DSDead",
    "CBAtk",
    "CBGetHurt",
    "CBDead",
    "DIAtk",
    "DIGetHurt",
    "DGAtk",
    "DGGetHurt",
    "BBAtk",
    "BBGetHurt",
    "BBSkill2",
    "BBDead",
    "HSAtk",
    "HSGetHurt",
    "LSAtk",
    "LSGetHurt",
    "LSResetCD",
    "SPAtk",
    "SPGetHurt",
    "PlayerTroopUpdate",
    "ShowEnemyTroopDes",
    "ShowSelectableTroopDes",
    "UpdateSelectedTroopIcon",
    "UpdateHelpers",
    "UpdateRogueEffects",
    "HideTroopDes",
    "HideHelperDes",
    "LanguageChanged",
    "ChangeToSC",
    "PTAtk",
    "PTGetHurt",
    "PlayerTowerDead",
    "EnemyTowerDead",
    "BattleStart",
    "TroopGetHurt",
    "TroopAtk",
    "TroopIntoBattle",
    "HelperIntoBattle",
    "PlayerTroopDead",
    "EnemyTroopDead",
    "TroopSacrificed",
    "PTAtkForRogue",
    "TowerBossOption",
    "TroopOverLoad",
    "GenerateEnemyTroop",
    "DropCard",
    "OverDrowCard",
};

}  // namespace

std::string EventTypeName(EventType type) {
    const int value = static_cast<int>(type);
    // An unknown number comes back as its digits, -1 as "-1", so naming a bad kind doesn't throw
    // or read outside the table.
    if (value < 0 || value >= kEventTypeCount) return std::to_string(value);
    // Kind 0 gives "DBAtk" and kind 2 "CSAtk".
    return std::string(kNames[static_cast<size_t>(value)]);
}

}  // namespace events
