#pragma once
// The nine-digit identifiers, compared as strings. The first three digits give the
// kind: "000" skills (and "000000000", the empty slot), "001" troops, "002" story
// levels, "004" ground effects, "005" perks.
#include <string>
#include <string_view>

namespace data {

bool IsEmptyID(std::string_view id);
// A level whose identifier does not begin with "002" is a run level.
bool IsStoryLevelID(std::string_view id);
bool IsTroopID(std::string_view id);
bool IsPerkID(std::string_view id);
// Entries of the troop file that are no troop a player deploys: the two towers
// ("001000100" the player's, "001100000" the enemy's) and the units skills and ground
// effects summon ("001002010", "001002011").
bool IsTowerID(std::string_view id);
bool IsSummonID(std::string_view id);

// Characters 4 to 6 of a troop identifier: "000" "Black", "001" "Blue", "002" "Red",
// anything else the empty name.
std::string FactionFolder(std::string_view troopID);
// The saved skill file of a troop type, relative to "GameData/": "SkillJson/" +
// faction folder + "/" + characters 7 to 9 + ".json".
std::string SavedSkillFile(std::string_view troopID);

// Characters 7 to 9 of a skill identifier read as an integer: the skill's slot in a
// unit's skill levels ("000201003" -> 3). -1 when they are no number.
int SkillSlot(std::string_view skillID);
// The last character of a level identifier read as a number: the story level number
// or the run stage. -1 when it is no digit.
int LevelNumber(std::string_view levelID);

}  // namespace data
