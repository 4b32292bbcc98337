/*
 * Keeps one process-wide record of the chosen track, volume and start count, and passes changes on
 * to a backend when one is installed. Every function reaches that record through S(), so calls
 * made without a backend still count, and SetBackend later hands the stored volume and track to
 * the new one.
 */
#include "engine/services/Music.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Error.h"
#include "engine/services/Files.h"

namespace engine::Music {

namespace {

struct State {
    std::unique_ptr<MusicBackend> backend;
    std::string track;
    float volume = 1;
    uint64_t starts = 0;
    bool audible = true;
};

State& S() {
    static State state;
    return state;
}

}  // namespace

void Play(const std::string& assetPath) {
    const std::string file = Files::FindAsset(assetPath);
    if (file.empty()) throw EngineError("music '" + assetPath + "': no such file under " + Files::DataRoot());
    State& s = S();
    s.track = assetPath;
    ++s.starts;
    // True without a backend; a backend that refuses the file makes it false, yet the track stays
    // set.
    s.audible = !s.backend || s.backend->Play(file, s.volume);
}

void Stop() {
    State& s = S();
    s.track.clear();
    if (s.backend) s.backend->Stop();
}

void SetVolume(float volume) {
    State& s = S();
    // NaN is caught first because std::clamp would pass it through; 1.7 becomes 1.
    s.volume = std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
    if (s.backend) s.backend->SetVolume(s.volume);
}

float Volume() { return S().volume; }
const std::string& Track() { return S().track; }
bool IsPlaying() { return !S().track.empty(); }
uint64_t Starts() { return S().starts; }
bool Audible() { return S().audible; }

void SetBackend(std::unique_ptr<MusicBackend> backend) {
    State& s = S();
    if (s.backend) s.backend->Stop();
    s.backend = std::move(backend);
    s.audible = true;
    if (!s.backend) return;
    s.backend->SetVolume(s.volume);
    // A track chosen before the device opened starts now.
    if (!s.track.empty()) {
        const std::string file = Files::FindAsset(s.track);
        // Does not raise starts: Play already counted this track when it was chosen.
        s.audible = !file.empty() && s.backend->Play(file, s.volume);
    }
}

bool HasBackend() { return S().backend != nullptr; }

void Reset() {
    State& s = S();
    if (s.backend) s.backend->Stop();
    s.track.clear();
    s.volume = 1;
    s.starts = 0;
    s.audible = true;
    if (s.backend) s.backend->SetVolume(s.volume);
}

}  // namespace engine::Music
