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
// no T. The answers sit in a small table per T by the type's identity (its address);
// two types meeting in one place only mean working an answer out again.
template <class T, class From>
T* CastTo(From* from) {
    if constexpr (std::is_base_of_v<T, From>) return from;  // every From is a T (a walk over all components)
    if (!from) return nullptr;
    struct Known {
        const std::type_info* type = nullptr;
        bool is = false;
        std::ptrdiff_t offset = 0;
    };
    static std::array<Known, 32> known{};
    const std::type_info* type = &typeid(*from);
    const auto bits = reinterpret_cast<std::uintptr_t>(type);
    Known& k = known[((bits >> 4) ^ (bits >> 9)) % known.size()];
    if (k.type != type) {
        T* cast = dynamic_cast<T*>(from);
        k = {type, cast != nullptr,
             cast ? reinterpret_cast<const char*>(cast) - reinterpret_cast<const char*>(from) : std::ptrdiff_t{0}};
        return cast;
    }
    return k.is ? reinterpret_cast<T*>(reinterpret_cast<char*>(from) + k.offset) : nullptr;
}

}  // namespace engine
