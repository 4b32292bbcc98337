/*
 * Spreads a 64-bit seed over four 32-bit words, then steps them once per draw. Both Range
 * overloads map one NextU32 result, so the number and order of calls decide every later value.
 */
#include "engine/services/Random.h"

namespace engine {

namespace {
uint64_t SplitMix(uint64_t& x) {
    uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}
uint32_t Rotl(uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }
}  // namespace

void Random::SetSeed(uint64_t seed) {
    uint64_t x = seed;
    // Each call advances x, so a and b come from different inputs and cannot both be zero, a state
    // the generator would never leave.
    uint64_t a = SplitMix(x), b = SplitMix(x);
    s_[0] = static_cast<uint32_t>(a);
    s_[1] = static_cast<uint32_t>(a >> 32);
    s_[2] = static_cast<uint32_t>(b);
    s_[3] = static_cast<uint32_t>(b >> 32);
}

uint32_t Random::NextU32() {
    const uint32_t result = Rotl(s_[1] * 5, 7) * 9;
    const uint32_t t = s_[1] << 9;
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = Rotl(s_[3], 11);
    return result;
}

int Random::Range(int a, int b) {
    // An empty range uses up no draw.
    if (b <= a) return a;
    // Widened first, as b - a can overflow int. For Range(-2, 3) span is 5, and a draw of
    // 0x80000000 picks 2, giving 0.
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(b) - a);
    // Multiply-shift maps 32 random bits onto the span without modulo bias worth noting here.
    const uint64_t pick = (static_cast<uint64_t>(NextU32()) * span) >> 32;
    return static_cast<int>(a + static_cast<int64_t>(pick));
}

float Random::Range(float a, float b) {
    // 24 bits over [0, 2^24] inclusive, so both ends can come out.
    const uint32_t bits = NextU32() % ((1u << 24) + 1);
    const float t = static_cast<float>(bits) / static_cast<float>(1u << 24);
    return a + (b - a) * t;
}

}  // namespace engine
