#include "campaign/SceneMusic.h"

#include <set>

#include "data/Log.h"
#include "engine/core/Error.h"
#include "engine/services/Music.h"

namespace campaign {

void PlaySceneMusic(const std::string& name) {
    try {
        engine::Music::Play("Audio/" + name + ".wav");
    } catch (const engine::EngineError& e) {
        static std::set<std::string> said;
        if (said.insert(name).second) data::Log(std::string("music: ") + e.what() + "; the game goes on silent");
    }
}

}  // namespace campaign

namespace campaign {
void PlayMenuMusicOnce() {
    static bool beginBGMplaying = false;
    if (beginBGMplaying) return;
    PlaySceneMusic("beginBGM");
    beginBGMplaying = true;
}
}  // namespace campaign
