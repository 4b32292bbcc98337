#include "engine/core/Object.h"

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
// same sizes again). New blocks are cut from large chunks, kept for the program's life;
// blocks larger than kLargest come from the heap.
class Pool {
public:
    void* Take(std::size_t size) {
        const std::size_t kind = KindOf(size);
        if (kHeapOnly || kind >= free_.size()) return ::operator new(size);
        std::vector<void*>& list = free_[kind];
        if (list.empty()) return Cut(kind * kStep);
        void* block = list.back();
        list.pop_back();
        return block;
    }
    void Give(void* block, std::size_t size) {
        const std::size_t kind = KindOf(size);
        if (kHeapOnly || kind >= free_.size()) return ::operator delete(block);
        free_[kind].push_back(block);
    }

private:
    static constexpr std::size_t kStep = __STDCPP_DEFAULT_NEW_ALIGNMENT__;  // keeps every block so aligned
    static constexpr std::size_t kLargest = 4096;
    static constexpr std::size_t kChunk = 64 * 1024;
    static std::size_t KindOf(std::size_t size) { return (size + kStep - 1) / kStep; }

    void* Cut(std::size_t bytes) {
        if (bytes > left_) {  // the rest of the chunk is left unused
            chunks_.push_back(std::make_unique_for_overwrite<std::byte[]>(kChunk));
            next_ = chunks_.back().get();
            left_ = kChunk;
        }
        void* block = next_;
        next_ += bytes;
        left_ -= bytes;
        return block;
    }

    std::vector<std::vector<void*>> free_ = std::vector<std::vector<void*>>(kLargest / kStep + 1);
    std::vector<std::unique_ptr<std::byte[]>> chunks_;
    std::byte* next_ = nullptr;
    std::size_t left_ = 0;
};
// Never destroyed, as the table above.
Pool& ThePool() {
    static Pool* pool = new Pool;
    return *pool;
}
}  // namespace

void* Blocks::Take(std::size_t size) { return ThePool().Take(size); }

void Blocks::Give(void* block, std::size_t size) noexcept { ThePool().Give(block, size); }

}  // namespace engine
