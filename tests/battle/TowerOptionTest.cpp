/*
 * Tests the tower's option window in a running battle: the sacrifice button and the black, blue
 * and red boss calls. The tests start a level with a roster, then set the manager's counters or
 * let time pass, and read buttons, covers and labels. A cover over a button means that its option
 * is not ready. A sacrifice takes a unit at once, then waits until a roster icon is picked, and
 * its cooldown runs after that pick. Level data is changed before the start, except where a test
 * is about a change during the battle.
 */
#include <gtest/gtest.h>

#include "battle/TowerOptionWindow.h"
#include "engine/ui/Widgets.h"
#include "tests/battle/BattleFixture.h"

using units::CharacterStateManager;

namespace {

class TowerOptions : public battletest::BattleTest {
protected:
    // Starts a battle, stops the generator and finds the window. It may be called several times in
    // one test: the pointer is cleared first, so the window of an earlier battle is not taken for
    // the new one.
    void Begin(const std::string& level, const std::vector<std::string>& roster) {
        Start(level, roster);
        generator->StopForBattleEnd();
        window = nullptr;
        // Keeps the first active window and passes over any further one.
        world->ForEachActive<battle::TowerOptionWindow>([this](battle::TowerOptionWindow& w) {
            if (!window) window = &w;
        });
        ASSERT_NE(window, nullptr);
    }
    // The id must be in the level table, because the result of the search is used directly.
    static void Unlock(const std::string& level) { (*data::GameData::LevelIdToInfo.find(level))->ifUnlocked = true; }
    // Tells whether a part can be seen: an empty Ref or a part under an inactive parent counts as
    // hidden. A GameObject is asked directly and a component through its object, and the choice is
    // made at compile time because the two are reached in different ways.
    template <class T>
    static bool Shown(const engine::Ref<T>& part) {
        if constexpr (std::is_same_v<T, engine::GameObject>)
            return part && part->activeInHierarchy();
        else
            return part && part->gameObject().activeInHierarchy();
    }

    battle::TowerOptionWindow* window = nullptr;
};

}  // namespace

TEST_F(TowerOptions, ThresholdsOfStoryAndRunLevels) {
    struct Case {
        const char* level;
        std::vector<std::string> roster;
        int black, blue, red;
    };
    // The thresholds depend on the level and on the roster. With two troops of each colour,
    // 003001001 asks for 100, 30 and 4 where 002001001 asks for 200, 45 and 6. With one troop of
    // each colour, 003001001 asks for the higher numbers as well.
    const std::vector<Case> cases = {
        {"002001001", {"001000001", "001000002", "001001004", "001001005", "001002001", "001002002"}, 200, 45, 6},
        {"003001001", {"001000001", "001000002", "001001004", "001001005", "001002001", "001002002"}, 100, 30, 4},
        {"003001001", {"001000001", "001001004", "001002001"}, 200, 45, 6},
    };
    for (const Case& c : cases) {
        Begin(c.level, c.roster);
        EXPECT_EQ(window->blackCd, c.black) << c.level;
        EXPECT_EQ(window->blueCd, c.blue) << c.level;
        EXPECT_EQ(window->redCd, c.red) << c.level;
    }
}

TEST_F(TowerOptions, ALevelWithoutTowerBossesShowsNothingEvenWithRedTroops) {
    // The red call is unlocked and a red troop is in the roster, so what hides the buttons must be
    // the level itself.
    Unlock("002002006");
    Begin("002000001", {"001002001", "001000001"});
    Frames(10);
    for (const auto* button : {&window->sacrificeBtn, &window->blackBtn, &window->blueBtn, &window->redBtn})
        EXPECT_FALSE(Shown(*button));
}

TEST_F(TowerOptions, ATowerWithoutItsRedSkillKeepsTheSacrificeCovered) {
    (*data::GameData::LevelIdToInfo.find("002002001"))->ifPlayerTowerHaveSkill = false;
    Begin("002002001", {"001002001"});
    EXPECT_TRUE(Shown(window->sacrificeBtn));
    // Longer than the three seconds after which the sacrifice is otherwise ready, so the cover
    // cannot be left over from the cooldown.
    Seconds(5);
    EXPECT_TRUE(Shown(window->sacrificeMask));
}

TEST_F(TowerOptions, TheSacrificeIsReadyAfterThreeSeconds) {
    Begin("002002001", {"001002001"});
    ASSERT_TRUE(Shown(window->sacrificeBtn));
    // One second of three leaves "CD: 2". The further 2.1 s make 3.1 s in all, just past the end
    // of the cooldown.
    Seconds(1);
    EXPECT_TRUE(Shown(window->sacrificeMask));
    EXPECT_EQ(window->sacrificeCdText->text, "CD: 2");
    Seconds(2.1f);
    EXPECT_FALSE(Shown(window->sacrificeMask));
    EXPECT_EQ(window->sacrificeCdText->text, "准备就绪");
}

TEST_F(TowerOptions, ASacrificeWithNobodyToGiveChangesNothing) {
    Begin("002002001", {"001002001"});
    Seconds(3.1f);
    // A sacrifice that goes ahead slows the game to 0.2, as the next test shows. The speed is kept
    // here to prove that a refused one leaves it alone.
    const float speed = world->time().timeScale;
    window->TowerSacrifice();
    EXPECT_FALSE(manager->ifSacrificing);
    EXPECT_LE(window->sacrificeCdLeft(), 0) << "still ready";
    EXPECT_FLOAT_EQ(world->time().timeScale, speed);
    EXPECT_FALSE(manager->SacrificeReminder->gameObject().activeSelf());
    // Gives the window a frame to redraw its cover, which would show a cooldown started by
    // mistake.
    Frames(1);
    EXPECT_FALSE(Shown(window->sacrificeMask));
}

TEST_F(TowerOptions, TheReminderLeavesAfterFifteenRealSecondsButThePickStillStrengthens) {
    Begin("002002001", {"001002001", "001000001"});
    Seconds(3.1f);
    auto& db = Spawn("001000001", -400, false);
    db.TransitionState(nullptr);
    window->TowerSacrifice();
    EXPECT_TRUE(manager->ifSacrificing);
    EXPECT_EQ(manager->SacrificeReminder->text, "选择一个棋子进行强化");
    EXPECT_TRUE(manager->SacrificeReminder->gameObject().activeSelf());
    EXPECT_FLOAT_EQ(world->time().timeScale, 0.2f);
    // Half of the given unit's 130 health is 65, the same amount that the pick adds to the chosen
    // troop further down.
    EXPECT_FLOAT_EQ(manager->sacrificeHp, 0.5f * 130);
    // The game runs at a fifth of its speed now, but the reminder goes by real time, 60 frames to
    // the second. These 840 frames stay below the limit of 900, and the next 62 bring the total to
    // 902.
    Frames(60 * 14);  // 14 s of real time
    EXPECT_TRUE(manager->SacrificeReminder->gameObject().activeSelf());
    Frames(60 * 1 + 2);
    EXPECT_FALSE(manager->SacrificeReminder->gameObject().activeSelf());
    EXPECT_FLOAT_EQ(world->time().timeScale, 1);
    EXPECT_TRUE(manager->ifSacrificing) << "still waiting for the troop";
    EXPECT_FLOAT_EQ(window->sacrificeCdLeft(), 3) << "the cooldown waits for the pick";
    // Read from the troop's entry and not from a unit on the field: the pick strengthens the
    // entry.
    const float hp = icons[1]->thisTroopInfo->hp;
    icons[1]->EnhanceTroopBySacrifice();
    EXPECT_FLOAT_EQ(icons[1]->thisTroopInfo->hp, hp + 65);
    EXPECT_FALSE(manager->ifSacrificing);
    // One second off the cooldown of three leaves about two, so the count began at the pick and
    // not at the sacrifice.
    Seconds(1);
    EXPECT_LT(window->sacrificeCdLeft(), 2.1f);
    EXPECT_EQ(window->sacrificeCdText->text, "CD: 2") << "the label counts down again after the pick";
    EXPECT_EQ(window->sacrificeCdText->color, engine::Color::White());
}

// While the sacrifice waits for the player's pick its button is covered: a second
// press would spend another unit for the one pick.
TEST_F(TowerOptions, TheSacrificeIsCoveredWhileItsPickIsPending) {
    Begin("002002001", {"001002001", "001000001"});
    Seconds(3.1f);
    auto& first = Spawn("001000001", -400, false);
    // A second unit has to be there, or the second press would find nobody to take and the test
    // would pass without the cover.
    auto& second = Spawn("001000001", -350, false);
    // The press is made through the pointer at the button's place on screen. Calling the window's
    // method directly would go past the cover that is under test.
    const auto image = window->sacrificeBtn->GetComponent<engine::UIImage>();
    ASSERT_TRUE(image);
    const auto where = image->Placement();
    ASSERT_TRUE(where.has_value());
    const engine::Vec2 at = where->rect.Center();
    // Down and up each get a step of their own, so the interface sees a press in one frame and the
    // release in a later one.
    auto press = [&] {
        world->ui().pointer().Down(at);
        world->Step();
        world->ui().pointer().Up(at);
        world->Step();
    };
    press();
    ASSERT_TRUE(manager->ifSacrificing);
    ASSERT_EQ(first.currentState, first.deadState);
    Frames(3);
    EXPECT_TRUE(Shown(window->sacrificeMask)) << "covered while the pick is pending";
    EXPECT_NE(window->sacrificeCdText->text, "准备就绪");
    press();
    EXPECT_NE(second.currentState, second.deadState) << "a second press spent another unit";
    EXPECT_FLOAT_EQ(manager->sacrificeCount, 1);
    icons[1]->EnhanceTroopBySacrifice();
    EXPECT_FALSE(manager->ifSacrificing);
    Frames(2);
    EXPECT_TRUE(Shown(window->sacrificeMask)) << "the cooldown runs after the pick";
}

// A cover lies over the button: a press on a covered option reaches nothing.
TEST_F(TowerOptions, APressOnACoveredBossCallCallsNobody) {
    struct Case {
        const char* unlock;
        const char* troop;
        // Pointers to members let one loop serve all three colours. They are applied to the
        // current window, which Begin looks up anew for each case.
        engine::Ref<engine::Button> battle::TowerOptionWindow::*button;
        engine::Ref<engine::GameObject> battle::TowerOptionWindow::*mask;
    };
    const Case cases[] = {
        {"002000006", "001000001", &battle::TowerOptionWindow::blackBtn, &battle::TowerOptionWindow::blackMask},
        {"002001006", "001001004", &battle::TowerOptionWindow::blueBtn, &battle::TowerOptionWindow::blueMask},
        {"002002006", "001002001", &battle::TowerOptionWindow::redBtn, &battle::TowerOptionWindow::redMask},
    };
    for (const Case& c : cases) {
        Unlock(c.unlock);
        Begin("002001001", {c.troop});
        Frames(2);
        // Must hold before the press: with an uncovered button the test would say nothing about
        // the cover.
        ASSERT_TRUE(Shown(window->*c.mask)) << c.unlock << ": not ready yet";
        const auto where = (window->*c.button)->GetComponent<engine::UIImage>()->Placement();
        ASSERT_TRUE(where.has_value());
        // Taken just before the press, so whatever the start of the level put on the field is not
        // counted as a boss.
        const size_t before = manager->curPlayerCSM.size();
        world->ui().pointer().Down(where->rect.Center());
        world->Step();
        world->ui().pointer().Up(where->rect.Center());
        Frames(2);
        EXPECT_EQ(manager->curPlayerCSM.size(), before) << c.unlock << ": a boss came through the cover";
    }
}

TEST_F(TowerOptions, TheBlackCallNeedsTowerDamageAndBringsAStormTeamIntoBattle) {
    Unlock("002000006");
    Begin("002001001", {"001000001"});
    ASSERT_TRUE(Shown(window->blackBtn));
    EXPECT_FALSE(Shown(window->blueBtn)) << "no blue troop";
    int heard = 0;
    events::EventCenter::AddListener<>(events::EventType::TowerBossOption, manager, "heardBoss", [&heard] { ++heard; });
    struct Step {
        float damage;
        const char* text;
        bool covered;
    };
    // The call needs 200, and the label shows what is still missing: 200 - 50.5 = 149.5 reads as
    // 150, not cut down to 149. At 199 one point is missing and the cover stays; at exactly 200 it
    // goes.
    for (const Step s : {Step{0, "剩余伤害:200", true}, Step{50.5f, "剩余伤害:150", true},
                         Step{199, "剩余伤害:1", true}, Step{200, "准备就绪", false}}) {
        manager->PlayerTowerHurtCount = s.damage;
        Frames(1);
        EXPECT_EQ(window->blackCdText->text, s.text) << s.damage;
        EXPECT_EQ(Shown(window->blackMask), s.covered) << s.damage;
    }
    // Kept because the boss has to count as one more unit of the player.
    const int counted = manager->playerCount;
    window->GenrateStormTeam();
    EXPECT_EQ(heard, 1);
    EXPECT_FLOAT_EQ(manager->PlayerTowerHurtCount, 0);
    // back() must not be called on an empty list, so the test ends here if no boss came.
    ASSERT_FALSE(manager->curPlayerCSM.empty());
    // The boss is added at the end of the list, so the last entry is the one just called.
    CharacterStateManager* boss = manager->curPlayerCSM.back().get();
    EXPECT_EQ(boss->GetID(), "001000000");
    EXPECT_EQ(boss->unitRoot().transform().localPosition(), (engine::Vec2{-640, -125}));
    EXPECT_EQ(manager->playerCount, counted + 1);
    EXPECT_FLOAT_EQ(boss->maxHp, 1200);
    EXPECT_NE(boss->attributeManager->skillBits[1], 0) << "bosses come with their skills";
    Frames(1);
    EXPECT_TRUE(Shown(window->blackMask));
    EXPECT_EQ(window->blackCdText->text, "剩余伤害:200") << "the call charges anew";
    EXPECT_EQ(window->blackCdText->color, engine::Color::White());
}

TEST_F(TowerOptions, ALevelUnlockedDuringTheBattleStartsItsCallsCount) {
    (*data::GameData::LevelIdToInfo.find("002000006"))->ifUnlocked = false;
    Begin("002001001", {"001000001"});
    // Damage counts up on the manager even while the call is locked, but the label stays blank.
    manager->PlayerTowerHurtCount = 50;
    Frames(1);
    EXPECT_EQ(window->blackCdText->text, "") << "locked: nothing counts";
    // The lock is looked at again during the battle. The damage from before the unlocking is not
    // lost: 200 - 50 leaves 150.
    Unlock("002000006");
    Frames(1);
    EXPECT_EQ(window->blackCdText->text, "剩余伤害:150");
}

TEST_F(TowerOptions, TheBlueAndRedCallsCountCostSpentAndSacrifices) {
    Unlock("002001006");
    Unlock("002002006");
    Begin("002002001", {"001001004", "001002001"});
    ASSERT_TRUE(Shown(window->blueBtn));
    ASSERT_TRUE(Shown(window->redBtn));
    // The blue call needs 45 spent, so 30 leaves 15. The red call needs 6 sacrifices, and exactly
    // 6 make it ready.
    manager->usedCost = 30;
    manager->sacrificeCount = 6;
    Frames(1);
    EXPECT_EQ(window->blueCdText->text, "剩余花费:15");
    EXPECT_EQ(window->redCdText->text, "准备就绪");
    window->GenrateDeathGod();
    EXPECT_FLOAT_EQ(manager->sacrificeCount, 0);
    EXPECT_EQ(manager->curPlayerCSM.back()->GetID(), "001002000");
    // Just 30 of the 45 are spent, yet the boss comes: the method does not look at the charge.
    // Holding back an early press is the work of the cover over the button.
    window->GenrateAncientMachine();
    EXPECT_FLOAT_EQ(manager->usedCost, 0);
    EXPECT_EQ(manager->curPlayerCSM.back()->GetID(), "001001000");
}
