#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <typeinfo>

namespace engine {

// dynamic_cast<T*>(from), with the answer kept by the dynamic type of `from`. Component
// look-ups ask the same few questions of the same few types all the time, and a
// dynamic_cast walks the class tree (comparing type names) for each answer, a "no"
// included. Within one most-derived type, where the T part lies relative to the `from`
// part never changes, so a kept answer is the distance between them, or that there is
// no T. The answers sit in a table per T, placed by a multiplicative hash of the type's
// identity (its address): type records lie a few bytes apart, and the hash spreads
// neighbours over the table. Two types meeting in one place only mean working an answer
// out again.
template <class T, class From>
T* CastTo(From* from) {
    if constexpr (std::is_base_of_v<T, From>) return from;  // every From is a T (a walk over all components)
    if (!from) return nullptr;
    constexpr std::ptrdiff_t kNotA = PTRDIFF_MIN;  // the type holds no T
    struct Known {
        const std::type_info* type = nullptr;
        std::ptrdiff_t offset = kNotA;
    };
    constexpr unsigned kBits = 7;
    static std::array<Known, size_t{1} << kBits> known{};
    const std::type_info* type = &typeid(*from);
    const auto bits = static_cast<uint64_t>(reinterpret_cast<std::uintptr_t>(type));
    Known& k = known[(bits * 0x9E3779B97F4A7C15ull) >> (64 - kBits)];
    if (k.type != type) {
        T* cast = dynamic_cast<T*>(from);
        k = {type, cast ? reinterpret_cast<const char*>(cast) - reinterpret_cast<const char*>(from) : kNotA};
        return cast;
    }
    return k.offset != kNotA ? reinterpret_cast<T*>(reinterpret_cast<char*>(from) + k.offset) : nullptr;
}

}  // namespace engine
