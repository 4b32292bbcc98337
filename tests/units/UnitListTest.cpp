#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/World.h"
#include "units/CharacterStateManager.h"
#include "units/UnitList.h"

namespace {

class StandIn : public units::CharacterStateManager {
public:
    void Init() override {}
};

// A list of five units of which some are destroyed before it is cleaned.
struct DropCase {
    const char* name;
    std::vector<int> destroyed;  // positions in the list
    std::vector<int> kept;       // what stays, in order
};

class DropDestroyedTest : public ::testing::TestWithParam<DropCase> {};

TEST_P(DropDestroyedTest, KeepsTheLivingInTheirOrder) {
    const DropCase& c = GetParam();
    engine::World world;
    std::vector<units::CharacterStateManager*> units;
    units::UnitList list;
    for (int k = 0; k < 5; ++k) {
        auto& unit = world.CreateObject("Troop" + std::to_string(k)).AddComponent<StandIn>();
        units.push_back(&unit);
        list.emplace_back(&unit);
    }
    list.emplace_back(units[2]);  // a unit listed twice stays twice
    for (const int k : c.destroyed) world.Destroy(units[static_cast<size_t>(k)]->gameObject());
    world.Step();  // destruction takes effect at the end of the frame
    units::DropDestroyed(list);
    std::vector<const void*> expected, got;
    for (const int k : c.kept) expected.push_back(units[static_cast<size_t>(k)]);
    for (const auto& unit : list) {
        ASSERT_TRUE(unit) << "a destroyed unit stayed in the list";
        got.push_back(unit.get());
    }
    EXPECT_EQ(got, expected);
}

INSTANTIATE_TEST_SUITE_P(
    Lists, DropDestroyedTest,
    ::testing::Values(DropCase{"NoneGone", {}, {0, 1, 2, 3, 4, 2}}, DropCase{"FirstGone", {0}, {1, 2, 3, 4, 2}},
                      DropCase{"LastGone", {4}, {0, 1, 2, 3, 2}}, DropCase{"RunInTheMiddleGone", {1, 3}, {0, 2, 4, 2}},
                      DropCase{"TwiceListedGone", {2}, {0, 1, 3, 4}}, DropCase{"AllGone", {0, 1, 2, 3, 4}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// A list read on every frame is looked through again exactly when some unit was
// destroyed since its last look: a unit of its own, or one it never held (the count is
// shared), and a first look always happens.
TEST(DropDestroyedSinceTest, LooksAgainOnlyAfterADestruction) {
    engine::World world;
    std::vector<units::CharacterStateManager*> units;
    for (int k = 0; k < 4; ++k)
        units.push_back(&world.CreateObject("Troop" + std::to_string(k)).AddComponent<StandIn>());
    units::UnitList list = {units[0], units[1], units[2]};
    uint64_t lookedAt = units::kNeverLooked;
    units::DropDestroyedSince(list, lookedAt);
    EXPECT_EQ(lookedAt, units::UnitsDestroyed()) << "the first look";
    const struct {
        const char* what;
        int destroyed;  // -1: none
        size_t left;
    } steps[] = {{"nothing destroyed", -1, 3},
                 {"one of its own", 1, 2},
                 {"one it never held", 3, 2},
                 {"nothing again", -1, 2},
                 {"the first", 0, 1}};
    for (const auto& s : steps) {
        SCOPED_TRACE(s.what);
        const uint64_t before = units::UnitsDestroyed();
        if (s.destroyed >= 0) world.Destroy(units[static_cast<size_t>(s.destroyed)]->gameObject());
        world.Step();
        EXPECT_EQ(units::UnitsDestroyed(), before + (s.destroyed >= 0 ? 1 : 0));
        units::DropDestroyedSince(list, lookedAt);
        EXPECT_EQ(lookedAt, units::UnitsDestroyed());
        EXPECT_EQ(list.size(), s.left);
        for (const auto& unit : list) EXPECT_TRUE(unit) << "a destroyed unit stayed in the list";
    }
    EXPECT_EQ(units::First(list), units[2]);
}

// A colour is a whole entry of the list: no prefix, no longer name, no case change.
TEST(UnitColourTest, NamesOnlyWholeEntriesOfTheList) {
    engine::World world;
    auto& unit = world.CreateObject("Troop").AddComponent<StandIn>();
    EXPECT_FALSE(unit.HasColour("blue")) << "no colours yet";
    unit.colors = {"black", "blue", ""};
    const std::pair<const char*, bool> cases[] = {
        {"blue", true}, {"black", true},  {"", true},      {"red", false},
        {"blu", false}, {"blues", false}, {"Blue", false}, {"bluE", false},
    };
    for (const auto& [colour, held] : cases) EXPECT_EQ(unit.HasColour(colour), held) << colour;
    unit.colors.push_back("red");  // a colour gained in battle counts at once
    EXPECT_TRUE(unit.HasColour("red"));
}

}  // namespace
