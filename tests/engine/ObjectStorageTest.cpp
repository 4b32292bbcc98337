#include <gtest/gtest.h>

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

}  // namespace
