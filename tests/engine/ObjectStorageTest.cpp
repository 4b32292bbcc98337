#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Object.h"

using namespace engine;

namespace {

// Objects of many sizes, each filled with its own mark: a block handed to two living
// objects at once, or one too small for its object, shows as a mark overwritten.
struct Marked : Object {
    virtual ~Marked() = default;
    virtual bool Intact() const = 0;
};

template <size_t Bytes, size_t Align = alignof(std::max_align_t)>
struct alignas(Align) Sized : Marked {
    explicit Sized(uint8_t m) : mark(m) { fill.fill(m); }
    bool Intact() const override {
        for (uint8_t b : fill)
            if (b != mark) return false;
        return true;
    }
    uint8_t mark;
    std::array<uint8_t, Bytes> fill{};
};

using Maker = std::unique_ptr<Marked> (*)(uint8_t);
template <class T>
std::unique_ptr<Marked> Make(uint8_t mark) {
    return std::make_unique<T>(mark);
}
// Sizes next to one another, far apart, beyond the pooled sizes, and aligned beyond the usual.
const Maker kMakers[] = {Make<Sized<1>>,     Make<Sized<15>>,      Make<Sized<16>>,   Make<Sized<17>>,
                         Make<Sized<100>>,   Make<Sized<1000>>,    Make<Sized<5000>>, Make<Sized<9000>>,
                         Make<Sized<8, 64>>, Make<Sized<200, 128>>};

bool Aligned(const Marked& m, size_t to) { return reinterpret_cast<std::uintptr_t>(&m) % to == 0; }

TEST(ObjectStorage, LivingObjectsNeverShareStorageAsTheyComeAndGo) {
    std::vector<std::unique_ptr<Marked>> living;
    uint8_t mark = 0;
    const auto makeRound = [&](int count) {
        for (int i = 0; i < count; ++i) {
            const Maker make = kMakers[static_cast<size_t>(i) % std::size(kMakers)];
            living.push_back(make(++mark));
        }
    };
    makeRound(400);
    for (int round = 0; round < 5; ++round) {
        for (size_t i = static_cast<size_t>(round) % 3; i < living.size(); i += 3) living[i].reset();  // blocks go back
        std::erase(living, nullptr);
        makeRound(300);  // and are taken again, by objects of the same and other sizes
        for (const auto& m : living) {
            ASSERT_TRUE(m->Intact()) << "round " << round;
            EXPECT_TRUE(Aligned(*m, alignof(std::max_align_t)));
        }
    }
}

TEST(ObjectStorage, TypesAlignedBeyondTheUsualKeepTheirAlignment) {
    std::vector<std::unique_ptr<Marked>> living;
    for (int i = 0; i < 50; ++i) {
        living.push_back(std::make_unique<Sized<8, 64>>(1));
        EXPECT_TRUE(Aligned(*living.back(), 64));
        living.push_back(std::make_unique<Sized<200, 128>>(2));
        EXPECT_TRUE(Aligned(*living.back(), 128));
    }
    for (const auto& m : living) EXPECT_TRUE(m->Intact());
}

// The lists objects keep share the storage with the objects: lists growing (each growth a
// new block, the old one given back) among objects coming and going keep what they hold.
TEST(ObjectStorage, ListsGrowingAmongObjectsKeepTheirItems) {
    std::vector<std::vector<uint32_t, BlockAllocator<uint32_t>>> lists(12);
    std::vector<std::unique_ptr<Marked>> living;
    uint8_t mark = 0;
    for (uint32_t round = 0; round < 300; ++round) {
        for (size_t i = 0; i < lists.size(); ++i)
            if (round % (i + 1) == 0) lists[i].push_back(round * 100 + static_cast<uint32_t>(i));
        living.push_back(kMakers[round % std::size(kMakers)](++mark));
        if (round % 4 == 3) living.erase(living.begin() + static_cast<std::ptrdiff_t>(round % living.size()));
        if (round == 150) {  // one list gives its block back and starts again
            lists[5].clear();
            lists[5].shrink_to_fit();
        }
    }
    for (size_t i = 0; i < lists.size(); ++i) {
        std::vector<uint32_t> expected;
        for (uint32_t round = i == 5 ? 151 : 0; round < 300; ++round)
            if (round % (i + 1) == 0) expected.push_back(round * 100 + static_cast<uint32_t>(i));
        EXPECT_TRUE(std::equal(lists[i].begin(), lists[i].end(), expected.begin(), expected.end())) << i;
    }
    for (const auto& m : living) EXPECT_TRUE(m->Intact());
}

}  // namespace
