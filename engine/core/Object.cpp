#include "engine/core/Object.h"

#include <array>
#include <cstddef>
#include <limits>
#include <memory>
#include <vector>

namespace engine {

namespace {
constexpr uint32_t kWornOut = std::numeric_limits<uint32_t>::max();

// The slots' counts and, for each released slot, the one released before it: the free
// slots are a list threaded through nextFree from firstFree (0 when there is none), so that
// an object made or destroyed reads and writes a few numbers, with no list to grow.
struct Table {
    std::vector<uint32_t> counts{kWornOut};  // slot 0: the empty stamp's, never alive
    std::vector<uint32_t> nextFree{0};
    std::size_t wornOut = 0;
};
// Never destroyed: objects may die during the program's exit, after every static.
Table& TheTable() {
    static Table* table = new Table;
    return *table;
}
// The table's storage, as Lives::counts_ (which the handles read), kept by NewSlot.
uint32_t* counts = nullptr;
uint32_t* nextFree = nullptr;
uint32_t firstFree = 0;

// The table grows by one slot (seldom: only while more objects live at once than ever before).
[[gnu::noinline]] uint32_t NewSlot() {
    Table& t = TheTable();
    t.counts.push_back(1);
    t.nextFree.push_back(0);
    counts = t.counts.data();
    nextFree = t.nextFree.data();
    return static_cast<uint32_t>(t.counts.size() - 1);
}
}  // namespace

Lives::Stamp Lives::Take() {
    if (firstFree == 0) {
        const uint32_t slot = NewSlot();
        counts_ = counts;
        return {slot, 1};
    }
    const uint32_t slot = firstFree;
    firstFree = nextFree[slot];
    return {slot, counts[slot]};
}

void Lives::Release(uint32_t slot) {
    // A slot whose count would come round again to one a handle may still hold is
    // left out of use for good.
    if (++counts[slot] == kWornOut) {
        ++TheTable().wornOut;
        return;
    }
    nextFree[slot] = firstFree;
    firstFree = slot;
}

std::size_t Lives::InUse() {
    std::size_t free = 0;
    for (uint32_t slot = firstFree; slot != 0; slot = nextFree[slot]) ++free;
    const Table& t = TheTable();
    return t.counts.size() - 1 - free - t.wornOut;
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

// Out of line: taking and giving back are left a few instructions, with no registers to save.
[[gnu::noinline]] void* Cut(std::size_t bytes) {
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
