/*
 * Opens SDL's audio subsystem and the mixer, then hands the Music service a backend that plays
 * files through SDL_mixer. If either step fails, it prints one line, installs no backend and
 * leaves open_ false, so the destructor has nothing to undo. Tracks are loaded on first use and
 * kept by file name until the backend is destroyed. Teardown runs in reverse: backend, mixer,
 * subsystem.
 */
#include "engine/sdl/Audio.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <fcntl.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "engine/sdl/SdlHandles.h"
#include "engine/services/Music.h"

namespace engine::sdl {

namespace {

struct MusicDeleter {
    void operator()(Mix_Music* m) const { Mix_FreeMusic(m); }
};

// The Music service's voice: one looping track at a time.
class MixerMusic : public MusicBackend {
public:
    ~MixerMusic() override {
        // Playback stops before the tracks it may be using are freed.
        Mix_HaltMusic();
        tracks_.clear();
    }

    // A file that cannot be loaded returns before the mixer is touched, so whatever was playing
    // goes on. The volume is set before the start, so the track does not begin at the previous
    // one's level; -1 loops it without end.
    bool Play(const std::string& file, float volume) override {
        Mix_Music* music = Load(file);
        if (!music) return false;
        SetVolume(volume);
        if (Mix_PlayMusic(music, -1) != 0) {
            Complain(file, "cannot be played");
            return false;
        }
        return true;
    }

    // Scales 0..1 to the mixer's integer range and rounds: 0.5 * 128 gives 64.
    void SetVolume(float volume) override { Mix_VolumeMusic(static_cast<int>(std::lround(volume * MIX_MAX_VOLUME))); }
    void Stop() override { Mix_HaltMusic(); }

private:
    Mix_Music* Load(const std::string& file) {
        if (auto it = tracks_.find(file); it != tracks_.end()) return it->second.get();
        std::unique_ptr<Mix_Music, MusicDeleter> music(Mix_LoadMUS(file.c_str()));
        if (!music) {
            Complain(file, "cannot be read");
            return nullptr;
        }
        return tracks_.emplace(file, std::move(music)).first->second.get();
    }

    // Reports a file once, whatever the reason. A failed load is not cached, so each later Play
    // tries the file again, but silently.
    void Complain(const std::string& file, const char* what) {
        if (complained_.insert(file).second)
            std::fprintf(stderr, "lanebattle: music '%s' %s: %s\n", file.c_str(), what, Mix_GetError());
    }

    std::map<std::string, std::unique_ptr<Mix_Music, MusicDeleter>> tracks_;
    std::set<std::string> complained_;
};

// While it lives, what the sound libraries below SDL write to the terminal goes
// nowhere: on a machine without sound ALSA prints a dozen lines of its own, and our
// one line says it all.
class QuietStderr {
public:
    QuietStderr() {
        // Text already buffered must reach the real stderr before descriptor 2 is redirected.
        std::fflush(stderr);
        saved_ = ::dup(STDERR_FILENO);
        const int null = ::open("/dev/null", O_WRONLY);
        if (saved_ < 0 || null < 0 || ::dup2(null, STDERR_FILENO) < 0) Restore();
        // Descriptor 2 holds its own reference to /dev/null after dup2, so this one can go.
        if (null >= 0) ::close(null);
    }
    ~QuietStderr() { Restore(); }
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;

private:
    void Restore() {
        if (saved_ < 0) return;
        std::fflush(stderr);
        ::dup2(saved_, STDERR_FILENO);
        ::close(saved_);
        // Makes a second call, from the destructor after a failed constructor, do nothing.
        saved_ = -1;
    }
    int saved_ = -1;
};

}  // namespace

AudioDevice::AudioDevice() {
    bool subsystem = false, device = false;
    {
        // Lives only in this block: stderr must be back before the messages below are printed.
        const QuietStderr quiet;
        subsystem = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
        device = subsystem && Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 2048) == 0;
    }
    if (!subsystem) {
        std::fprintf(stderr, "lanebattle: no sound (%s); the game runs silent\n", SDL_GetError());
        return;
    }
    if (!device) {
        std::fprintf(stderr, "lanebattle: no sound device (%s); the game runs silent\n", Mix_GetError());
        QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    open_ = true;
    Music::SetBackend(std::make_unique<MixerMusic>());
}

AudioDevice::~AudioDevice() {
    if (!open_) return;
    // MixerMusic's destructor calls SDL_mixer, so the backend is taken out while the mixer is
    // still open.
    Music::SetBackend(nullptr);
    Mix_CloseAudio();
    QuitSubSystem(SDL_INIT_AUDIO);
}

}  // namespace engine::sdl
