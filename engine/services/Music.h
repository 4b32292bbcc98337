#pragma once
#include <cstdint>
#include <memory>
#include <string>

namespace engine {

// Plays the one background track through whatever the backend installed. Without a
// backend (tests, the simulator, offscreen screenshots) it is silent but keeps the same
// state, so what would play can be checked.
class MusicBackend {
public:
    virtual ~MusicBackend() = default;
    // Starts the file (a resolved path) from its beginning, looping. False when it cannot
    // be played; the backend has said why.
    virtual bool Play(const std::string& file, float volume) = 0;
    virtual void SetVolume(float volume) = 0;
    virtual void Stop() = 0;
};

namespace Music {

// Plays the track at this asset path ("Audio/battleBGM.wav") from its beginning, looping,
// also when it is already the track that plays. Throws EngineError naming the path when
// no such asset exists; nothing changes then.
void Play(const std::string& assetPath);
void Stop();
// 0..1, clamped; applies to the track that plays and to the next ones.
void SetVolume(float volume);
float Volume();

// What plays (or would play, headless): empty when stopped.
const std::string& Track();
bool IsPlaying();
// How many times a track was started since the last Reset: a restart of the same track counts.
uint64_t Starts();
// False when a backend is installed but could not play the last track.
bool Audible();

// The backend installs itself (a track already chosen starts on it) and removes itself
// (null) before it closes its device.
void SetBackend(std::unique_ptr<MusicBackend> backend);
bool HasBackend();
// Back to the state at start-up (stopped, volume 1, no starts); the backend stays.
void Reset();

}  // namespace Music
}  // namespace engine
