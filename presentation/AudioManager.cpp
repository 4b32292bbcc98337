/*
 * Holds the application's background music behind one static reference and hands playback to the
 * engine's music service. The first copy to wake claims the reference and outlives scene changes;
 * later copies destroy themselves. PlayBGM turns a name into a clip path and plays it at the
 * stored volume, which SetVolume keeps in step with the service.
 */
#include "presentation/AudioManager.h"

#include <cstdio>
#include <set>

#include "engine/core/Error.h"
#include "engine/core/Settings.h"
#include "engine/core/World.h"
#include "engine/services/Music.h"

namespace presentation {

void AudioManager::Awake() {
    if (instance && instance.get() != this) {
        world().Destroy(gameObject());
        // Leaving here keeps a duplicate from taking over the reference or resetting the running
        // volume.
        return;
    }
    instance = this;
    beginBGMplaying = false;
    world().DontDestroyOnLoad(gameObject());
    engine::Music::SetVolume(volume);
}

void AudioManager::OnDestroy() {
    // A duplicate is destroyed too, and its end must not clear the reference to the surviving
    // player.
    if (instance.get() == this) instance = {};
}

const std::string& AudioManager::ClipOf(const std::string& name) const {
    if (name == "rewardBGM") return rewardBGM;
    if (name == "battleBGM") return battleBGM;
    return beginBGM;
}

void AudioManager::PlayBGM(const std::string& name) {
    curBGM = ClipOf(name);
    engine::Music::SetVolume(volume);
    try {
        engine::Music::Play(curBGM);
    } catch (const engine::EngineError& e) {
        // Once per piece: a scene change must not repeat it.
        static std::set<std::string> reported;
        // insert().second is true only the first time a path enters the set.
        if (reported.insert(curBGM).second) std::fprintf(stderr, "lanebattle: %s; it stays silent\n", e.what());
        // Without this the previous piece could play on although curBGM already names the new one.
        engine::Music::Stop();
    }
}

void AudioManager::SetVolume(float value) {
    engine::Music::SetVolume(value);
    // Reading the value back stores what the service accepted: 1.5 is kept as 1.
    volume = engine::Music::Volume();
}

AudioManager& AudioManager::Ensure(engine::World& world) {
    if (instance) return *instance;
    return world.CreateObject("AudioManager").AddComponent<AudioManager>();
}

void AudioManager::Configure(const nlohmann::ordered_json& settings) {
    engine::SettingsReader s(settings);
    // The current value is the fallback, so a key left out keeps the default.
    volume = s.Float("volume", volume);
    beginBGM = s.String("beginBGM", beginBGM);
    rewardBGM = s.String("rewardBGM", rewardBGM);
    battleBGM = s.String("battleBGM", battleBGM);
    s.Finish();
}

}  // namespace presentation
