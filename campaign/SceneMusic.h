#pragma once
// The music of a scene change: "beginBGM" (menu), "battleBGM" (battle), "rewardBGM"
// (between levels and rewards). One place, so the music player can take it over.
#include <string>

namespace campaign {

// Plays the piece from its beginning, looping, through the music player (made when
// there is none yet). A missing file is said once per piece and the game goes on silent.
void PlaySceneMusic(const std::string& name);

}  // namespace campaign

namespace campaign {
// The menu starts its music itself only the first time it opens in this run of the
// application; later arrivals get theirs from the scene change that brought them.
void PlayMenuMusicOnce();
}  // namespace campaign
