#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/Object.h"

using namespace engine;

namespace {

struct Thing : Object {};

TEST(Lives, AHandleDiesWithItsObjectAndStaysDeadWhenTheSlotServesAnother) {
    const size_t before = Lives::InUse();
    auto first = std::make_unique<Thing>();
    const Ref<Thing> toFirst = first.get();
    const Ref<Object> asObject = toFirst;
    EXPECT_TRUE(toFirst);
    EXPECT_TRUE(asObject);
    EXPECT_EQ(Lives::InUse(), before + 1);
    const uint32_t slot = first->LifeStamp().slot;

    first.reset();
    EXPECT_FALSE(toFirst);
    EXPECT_FALSE(asObject);
    EXPECT_EQ(Lives::InUse(), before);

    // The freed slot is handed out again at once; the old handle must not see the new object.
    auto second = std::make_unique<Thing>();
    EXPECT_EQ(second->LifeStamp().slot, slot);
    const Ref<Thing> toSecond = second.get();
    EXPECT_TRUE(toSecond);
    EXPECT_FALSE(toFirst);
    EXPECT_EQ(toSecond.get(), second.get());
}

TEST(Lives, EmptyHandlesAreNeverAlive) {
    const Ref<Thing> none;
    const Ref<Thing> null = nullptr;
    EXPECT_FALSE(none);
    EXPECT_FALSE(null);
    EXPECT_EQ(none.get(), nullptr);
    EXPECT_FALSE(Lives::Alive(Lives::Stamp{}));
}

TEST(Lives, HandlesOfManyObjectsFollowEachOne) {
    std::vector<std::unique_ptr<Thing>> things;
    std::vector<Ref<Thing>> refs;
    for (int i = 0; i < 100; ++i) {
        things.push_back(std::make_unique<Thing>());
        refs.emplace_back(things.back().get());
    }
    for (size_t i = 0; i < things.size(); i += 3) things[i].reset();
    for (int i = 0; i < 40; ++i) things.push_back(std::make_unique<Thing>());  // reuse the freed slots
    for (size_t i = 0; i < refs.size(); ++i) EXPECT_EQ(static_cast<bool>(refs[i]), i % 3 != 0) << i;
}

// A slot whose count has run through every value is not handed out again: a handle
// stamped long ago could otherwise match a new object.
TEST(Lives, AWornOutSlotIsNeverHandedOutAgain) {
    auto first = std::make_unique<Thing>();
    const uint32_t slot = first->LifeStamp().slot;
    first.reset();
    Lives::AgeForTest(slot);
    auto last = std::make_unique<Thing>();
    ASSERT_EQ(last->LifeStamp().slot, slot);
    const Ref<Thing> toLast = last.get();
    EXPECT_TRUE(toLast);
    const size_t worn = Lives::WornOut();
    last.reset();
    EXPECT_FALSE(toLast);
    EXPECT_EQ(Lives::WornOut(), worn + 1);
    for (int i = 0; i < 10; ++i) {
        auto next = std::make_unique<Thing>();
        EXPECT_NE(next->LifeStamp().slot, slot);
        EXPECT_FALSE(toLast);
    }
}

}  // namespace
