#pragma once
#include <cstdint>

namespace engine {

// Fixed simulation frame: every Step advances 1/60 s of real time, scaled by timeScale.
struct Time {
    static constexpr float kFrame = 1.0f / 60.0f;
    float timeScale = 1;          // 0 pauses scaled time
    float deltaTime = 0;          // kFrame * timeScale, for the frame being run
    float unscaledDeltaTime = 0;  // kFrame
    double time = 0;              // scaled seconds since the world began
    double unscaledTime = 0;
    uint64_t frameCount = 0;
};

}  // namespace engine
