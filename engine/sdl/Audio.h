#pragma once

namespace engine::sdl {

// Opens the sound device and plays the Music service through SDL_mixer while it lives.
// Without a device (a machine with no sound) it says so once and the music stays silent;
// the game goes on.
class AudioDevice {
public:
    AudioDevice();
    ~AudioDevice();
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;
    bool open() const { return open_; }

private:
    bool open_ = false;
};

}  // namespace engine::sdl
