#include <gtest/gtest.h>

#include "app/assembly/Assembly.h"
#include "battle/TowerOptionWindow.h"
#include "effects/GroundEffectManager.h"
#include "tests/battle/BattleFixture.h"

namespace {

// The game as the window and the simulator assemble it: every battle scene gets the
// tower options and the ground effects once, however often the game is assembled.
class Assembly : public battletest::BattleTest {
protected:
    template <class T>
    int Count() {
        int n = 0;
        world->ForEachActive<T>([&n](T&) { ++n; });
        return n;
    }
};

TEST_F(Assembly, EveryBattleGetsTheTowerOptionsAndTheGroundEffectsOnce) {
    lanebattle::AssembleGame();
    lanebattle::AssembleGame();
    for (const char* level : {"002000001", "003001001"}) {
        Start(level, {"001000001", "001001001"});
        EXPECT_EQ(Count<battle::TowerOptionWindow>(), 1) << level;
        EXPECT_EQ(Count<effects::GroundEffectManager>(), 1) << level;
        ASSERT_NE(world->FindObject("GroundEffectManager"), nullptr);
        ASSERT_NE(world->FindObject("TowerOptionWindow"), nullptr);
    }
}

}  // namespace
