#pragma once
#include <array>
#include <cstddef>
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

    // The generator's whole state: a replay restores the source exactly where a battle found it.
    using State = std::array<uint32_t, 4>;
    State GetState() const { return {s_[0], s_[1], s_[2], s_[3]}; }
    void SetState(const State& state) {
        for (std::size_t i = 0; i < state.size(); ++i) s_[i] = state[i];
    }

private:
    uint32_t s_[4] = {};
};

}  // namespace engine
