#pragma once
#include <cstdint>

namespace engine {

// The one seeded random source of a world. Its own generator (xoshiro128**) and
// mappings, so a seed gives the same numbers on every platform and compiler.
class Random {
public:
    explicit Random(uint64_t seed = 0) { SetSeed(seed); }
    void SetSeed(uint64_t seed);

    // Uniform integer in [a, b); a when b <= a.
    int Range(int a, int b);
    // Uniform float in [a, b].
    float Range(float a, float b);
    uint32_t NextU32();

private:
    uint32_t s_[4] = {};
};

}  // namespace engine
