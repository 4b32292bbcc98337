#pragma once
// Saved values the game cannot use (a hand-edited or damaged save: difficulty 7, a
// negative purse, a run at stage 40) are put back to their defaults on reading. Each
// fix is described in one line naming the file and key, for the player to see once:
// the corrected record is what the game writes back.
#include <string>
#include <vector>

#include "data/Records.h"

namespace data {

// Difficulty 2, 2.5 or 3; money 0 or more.
std::vector<std::string> FixSavedProfile(PlayerInfo& saved, const std::string& file);
// Tower hit points above 0, stage 0 to 9, credit and coins 0 or more; all finite.
std::vector<std::string> FixSavedRun(ResumePlayerData& saved, const std::string& file);

}  // namespace data
