#include "engine/core/Object.h"

#include <cstddef>
#include <limits>
#include <vector>

namespace engine {

namespace {
constexpr uint32_t kWornOut = std::numeric_limits<uint32_t>::max();

struct Table {
    std::vector<uint32_t> counts{kWornOut};  // slot 0: the empty stamp's, never alive
    std::vector<uint32_t> free;              // released slots, taken again first
    std::size_t wornOut = 0;
};
// Never destroyed: objects may die during the program's exit, after every static.
Table& TheTable() {
    static Table* table = new Table;
    return *table;
}
}  // namespace

Lives::Stamp Lives::Take() {
    Table& t = TheTable();
    uint32_t slot;
    if (!t.free.empty()) {
        slot = t.free.back();
        t.free.pop_back();
    } else {
        slot = static_cast<uint32_t>(t.counts.size());
        t.counts.push_back(1);
    }
    counts_ = t.counts.data();
    return {slot, t.counts[slot]};
}

void Lives::Release(uint32_t slot) {
    Table& t = TheTable();
    // A slot whose count would come round again to one a handle may still hold is
    // left out of use for good.
    if (++t.counts[slot] == kWornOut)
        ++t.wornOut;
    else
        t.free.push_back(slot);
}

std::size_t Lives::InUse() {
    const Table& t = TheTable();
    return t.counts.size() - 1 - t.free.size() - t.wornOut;
}

std::size_t Lives::WornOut() { return TheTable().wornOut; }

void Lives::AgeForTest(uint32_t slot) { TheTable().counts[slot] = kWornOut - 1; }

}  // namespace engine
