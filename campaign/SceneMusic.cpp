/*
 * Starts background music through the current world's AudioManager, whose beginBGMplaying flag
 * lets PlayMenuMusicOnce do nothing on later calls.
 */
#include "campaign/SceneMusic.h"

#include "engine/core/World.h"
#include "presentation/AudioManager.h"

namespace campaign {

void PlaySceneMusic(const std::string& name) {
    presentation::AudioManager::Ensure(engine::World::Current()).PlayBGM(name);
}

void PlayMenuMusicOnce() {
    auto& music = presentation::AudioManager::Ensure(engine::World::Current());
    if (music.beginBGMplaying) return;
    music.PlayBGM("beginBGM");
    music.beginBGMplaying = true;
}

}  // namespace campaign
