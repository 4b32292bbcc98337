#pragma once
// The saved run: the run state written to the saves, for "继续" to resume it.

namespace run {

// Copies the run state (PlayerData::instance) into GameData::resumePlayerData and writes
// it to "ResumePlayerData.json". Without a run state it is an error and nothing is written.
void SaveResumeData();

}  // namespace run
