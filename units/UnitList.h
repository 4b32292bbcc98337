#pragma once
#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/core/Object.h"

namespace units {

class CharacterStateManager;

// Every list that holds units holds weak handles: a unit destroyed while it sits in
// someone's list turns into a false handle, which the list's user drops before use.
using UnitRef = engine::Ref<CharacterStateManager>;
using UnitList = std::vector<UnitRef>;

// Takes out the destroyed entries from `first` (itself one) on.
void DropDestroyedFrom(UnitList& list, UnitList::iterator first);

// Each unit drops from two lists on every frame, and there is nearly never anything
// to drop: a plain look, inlined, and the shuffle only from the first loss on.
inline void DropDestroyed(UnitList& list) {
    for (auto it = list.begin(); it != list.end(); ++it)
        if (!*it) return DropDestroyedFrom(list, it);
}

// How many units have been destroyed so far (each unit counts itself as it goes). An
// entry of a list turns false only when its unit is destroyed, and units go into the
// lists alive: a list looked through since the count last moved holds no false entry.
namespace detail {
inline uint64_t unitsDestroyed = 0;
}
inline uint64_t UnitsDestroyed() { return detail::unitsDestroyed; }
inline void CountUnitDestroyed() { ++detail::unitsDestroyed; }

// DropDestroyed for a list read on every frame: it is looked through only when some unit
// was destroyed since its last look, whose count `lookedAt` keeps (start it at
// kNeverLooked). Most frames destroy no unit.
constexpr uint64_t kNeverLooked = ~uint64_t{0};
inline void DropDestroyedSince(UnitList& list, uint64_t& lookedAt) {
    const uint64_t now = UnitsDestroyed();
    if (lookedAt == now) return;
    DropDestroyed(list);
    lookedAt = now;
}

inline bool Contains(const UnitList& list, const CharacterStateManager* unit) {
    return std::any_of(list.begin(), list.end(), [unit](const UnitRef& r) { return r && r.get() == unit; });
}

// Removes the first live entry naming this unit; false when it was not there.
// (A destroyed entry never matches: its address may already belong to a new unit.)
inline bool Remove(UnitList& list, const CharacterStateManager* unit) {
    auto it = std::find_if(list.begin(), list.end(), [unit](const UnitRef& r) { return r && r.get() == unit; });
    if (it == list.end()) return false;
    list.erase(it);
    return true;
}

// The first unit of the list that still exists; null for an empty list. Never reads
// past the end, whatever the list holds.
inline CharacterStateManager* First(const UnitList& list) {
    for (const UnitRef& r : list)
        if (r) return r.get();
    return nullptr;
}

}  // namespace units
