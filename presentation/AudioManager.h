#pragma once
// The one background-music player of the application: made with the opening scene,
// it survives every scene change and switches among the game's three pieces by name.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class World;
}

namespace presentation {

class AudioManager : public engine::Component {
public:
    static inline engine::Ref<AudioManager> instance;

    std::string curBGM;   // asset path of the piece that plays ("" before the first)
    float volume = 0.5f;  // for this run of the application only; never saved
    std::string beginBGM = "Audio/beginBGM.wav";
    std::string rewardBGM = "Audio/rewardBGM.wav";
    std::string battleBGM = "Audio/battleBGM.wav";
    bool beginBGMplaying = false;  // the main menu has started its music once

    // "beginBGM", "rewardBGM" or "battleBGM" (any other name: the menu music) from its
    // beginning, looping, at `volume`; also when that piece already plays. A piece
    // whose file is missing is reported once (one line naming it) and stays silent.
    void PlayBGM(const std::string& name);
    // The volume now, and for the pieces that follow (clamped to 0..1).
    void SetVolume(float value);
    // The clip a music name stands for.
    const std::string& ClipOf(const std::string& name) const;

    // The instance, made on an object of its own when there is none yet.
    static AudioManager& Ensure(engine::World& world);

    // A second copy (one placed in a reloaded scene) removes itself at once.
    void Awake() override;
    void OnDestroy() override;
    // Template settings: "volume", "beginBGM", "rewardBGM", "battleBGM".
    void Configure(const nlohmann::ordered_json& settings) override;
};

}  // namespace presentation
