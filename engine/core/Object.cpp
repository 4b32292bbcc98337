#include "engine/core/Object.h"

#include <array>
#include <cstddef>
#include <limits>
#include <memory>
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

namespace {
// Under the address checker every object keeps to the heap, where its checks follow it.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kHeapOnly = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kHeapOnly = true;
#else
constexpr bool kHeapOnly = false;
#endif
#else
constexpr bool kHeapOnly = false;
#endif

// Blocks by size in steps of kStep bytes: a block given back waits on the list of its size
// for the next of that size (a troop's dozens of objects and components come back as the
// same sizes again), the newest first. The lists are threaded through the waiting blocks
// themselves, so that giving back and taking again store and load one pointer. New blocks
// are cut from large chunks, kept for the program's life; blocks larger than kLargest (and
// a size of 0, which wraps round) come from the heap.
constexpr std::size_t kStep = __STDCPP_DEFAULT_NEW_ALIGNMENT__;  // keeps every block so aligned
constexpr std::size_t kLargest = 4096;
constexpr std::size_t kChunk = 64 * 1024;
constexpr std::size_t kKinds = kLargest / kStep;
static_assert(kStep >= sizeof(void*));

// Kind k holds blocks of (k + 1) * kStep bytes.
constexpr std::size_t KindOf(std::size_t size) { return (size - 1) / kStep; }

struct Waiting {
    Waiting* next;
};
// The lists' first blocks (not owners: the chunks own every block). Plain pointers with
// nothing to destroy, so blocks may come and go during the program's exit, after every static.
constinit std::array<Waiting*, kKinds> waiting{};

std::byte* uncut = nullptr;  // the unused rest of the newest chunk
std::size_t uncutBytes = 0;

void* Cut(std::size_t bytes) {
    if (bytes > uncutBytes) {  // the rest of the chunk is left unused
        // Never destroyed, as the table above.
        static auto* const chunks = new std::vector<std::unique_ptr<std::byte[]>>;
        chunks->push_back(std::make_unique_for_overwrite<std::byte[]>(kChunk));
        uncut = chunks->back().get();
        uncutBytes = kChunk;
    }
    void* block = uncut;
    uncut += bytes;
    uncutBytes -= bytes;
    return block;
}
}  // namespace

void* Blocks::Take(std::size_t size) {
    const std::size_t kind = KindOf(size);
    if (kHeapOnly || kind >= kKinds) return ::operator new(size);
    Waiting* const block = waiting[kind];
    if (!block) return Cut((kind + 1) * kStep);
    waiting[kind] = block->next;
    return block;
}

void Blocks::Give(void* block, std::size_t size) noexcept {
    const std::size_t kind = KindOf(size);
    if (kHeapOnly || kind >= kKinds) return ::operator delete(block);
    waiting[kind] = ::new (block) Waiting{waiting[kind]};
}

}  // namespace engine
