// Fast-forward: a battle at 4x is the battle at 1x, frame for frame, given the same
// input; what needs the player's eye runs at 1x.
#include <gtest/gtest.h>

#include <map>
#include <sstream>

#include "battle/BattleSpeed.h"
#include "battle/BattleTimeline.h"
#include "engine/render/Draw.h"
#include "tests/battle/BattleFixture.h"

using battle::BattleSpeed;

namespace {

// The pointer events pushed before each frame, by the frame's number.
using Recording = std::map<uint64_t, std::vector<engine::PointerEvent>>;

class BattleSpeedTest : public battletest::BattleTest {
protected:
    void TearDown() override {
        BattleSpeed::SetChosen(1);
        BattleTest::TearDown();
    }

    static constexpr uint64_t kFrames = 3000;  // 50 s of real time: many deployments and fights

    // A bot plays at 1x, one step per drawn frame, and every pointer event is kept.
    Recording Record() {
        Start(kLevel, kRoster, 2, kSeed);
        battle::BattleBot bot(battle::BotStyle::Deploy, 7);
        Recording recording;
        while (world->time().frameCount < kFrames) {
            if (decided_ == 0 && manager->outcome() != battle::BattleManager::Outcome::Running)
                decided_ = static_cast<int>(world->time().frameCount);
            bot.Plan(*world, icons);
            if (!world->ui().pointer().events.empty())
                recording[world->time().frameCount + 1] = world->ui().pointer().events;
            world->Step();
        }
        return recording;
    }

    struct Replayed {
        std::string registry;
        int drawnFrames = 0;
        int stepsRunOnAt1x = 0;  // steps a batch ran on although a drag was under way or the battle was over
    };

    // The same battle played from the recording as the window loop plays it: drawn
    // frames of StepDrawnFrame, a picture built after each.
    Replayed Replay(const Recording& recording, int speed) {
        BattleSpeed::SetChosen(speed);
        Start(kLevel, kRoster, 2, kSeed);
        Replayed out;
        engine::DrawList picture;
        bool firstOfBatch = true;
        const auto more = [&] { return world->time().frameCount < kFrames; };
        const auto before = [&] {
            const bool over = manager->outcome() != battle::BattleManager::Outcome::Running;
            if (!firstOfBatch && (Dragging() || over)) ++out.stepsRunOnAt1x;
            firstOfBatch = false;
            if (auto it = recording.find(world->time().frameCount + 1); it != recording.end())
                for (const engine::PointerEvent& e : it->second) world->ui().pointer().Push(e);
        };
        while (more()) {
            firstOfBatch = true;
            engine::StepDrawnFrame(*world, more, before);
            engine::BuildDrawList(*world, picture);
            ++out.drawnFrames;
        }
        out.registry = Registry();
        return out;
    }

    bool Dragging() const {
        for (const auto* icon : icons)
            if (icon->isDraging) return true;
        return false;
    }

    // The battle registry and the lane as they stand, as text.
    std::string Registry() {
        std::ostringstream s;
        s << battle::DescribeBattle(*world, *manager) << "\n";
        s << "frame " << world->time().frameCount << " time " << world->time().time << " scale "
          << world->time().timeScale << " counts " << manager->playerCount << "/" << manager->enemyCount << " cost "
          << manager->cost << " used " << manager->usedCost << " towerHurt " << manager->PlayerTowerHurtCount
          << " sacrifices " << manager->sacrificeCount << " outcome " << static_cast<int>(manager->outcome()) << "\n";
        for (const auto& [id, v] : manager->troopDealDamageDic) s << "dealt " << id << " " << v << "\n";
        for (const auto& [id, v] : manager->troopGetHurtDic) s << "hurt " << id << " " << v << "\n";
        for (const auto* icon : icons) s << "icon " << icon->deployedCount() << " " << icon->cdTime << "\n";
        s << "next random " << world->random().Range(0, 1 << 30) << "\n";
        return s.str();
    }

    int decided_ = 0;  // the first frame of the recording after the battle was decided
    static constexpr const char* kLevel = "002000003";
    const std::vector<std::string> kRoster = {"001000001", "001000003", "001000002"};
    static constexpr uint64_t kSeed = 5;
};

}  // namespace

TEST_F(BattleSpeedTest, OneRecordedInputGivesTheSameBattleAtOneAndFourTimesTheSpeed) {
    const Recording recording = Record();
    const std::string recorded = Registry();
    ASSERT_GT(recording.size(), 20u) << "the bot deployed troops along the way";
    ASSERT_GT(manager->usedCost, 0);

    const Replayed slow = Replay(recording, 1);
    const Replayed fast = Replay(recording, 4);
    EXPECT_EQ(slow.registry, recorded);
    EXPECT_EQ(fast.registry, slow.registry);
    ASSERT_GT(decided_, 600) << "a battle of some length, decided within the recording, result window and all";
    const int first = static_cast<int>(kFrames) - slow.drawnFrames;  // frames before the replay's first picture
    const int fought = decided_ - first, after = static_cast<int>(kFrames) - decided_;
    // Four frames per picture while the battle is fought, except while a troop is
    // dragged; one after it is decided.
    EXPECT_LT(fast.drawnFrames, fought / 2 + after);
    EXPECT_GT(fast.drawnFrames, fought / 4 + after);
    EXPECT_EQ(fast.stepsRunOnAt1x, 0) << "drags and the result run at 1x";
}

TEST_F(BattleSpeedTest, TheEyeWantingMomentsRunAtOneTimesTheSpeed) {
    BattleSpeed::SetChosen(4);
    Start("002000001", {"001000001"});
    Frames(2);
    EXPECT_EQ(world->stepsPerDraw, 4);

    manager->PauseGame();
    Frames(1);
    EXPECT_EQ(world->stepsPerDraw, 1) << "paused";
    world->time().timeScale = 1;
    Frames(1);
    EXPECT_EQ(world->stepsPerDraw, 4);

    Seconds(3.1f);  // the troop is ready
    BeginDrag(*icons[0]);
    ASSERT_TRUE(icons[0]->isDraging);
    EXPECT_EQ(world->stepsPerDraw, 1) << "dragging";
    DragTo({-400, 0});
    Drop({-400, 0});
    EXPECT_EQ(world->stepsPerDraw, 4);

    manager->ifSacrificing = true;
    Frames(1);
    EXPECT_EQ(world->stepsPerDraw, 1) << "choosing the troop a sacrifice strengthens";
    manager->ifSacrificing = false;

    manager->enemyTower->curHp = 0;  // the battle is decided: the result runs at 1x
    Frames(2);
    ASSERT_NE(manager->outcome(), battle::BattleManager::Outcome::Running);
    EXPECT_EQ(world->stepsPerDraw, 1);
    EXPECT_EQ(BattleSpeed::Chosen(), 4) << "the choice stays for the next battle";
}

TEST_F(BattleSpeedTest, TheButtonAndTheKeyCycleOneTwoFourAndTheOptionTakesOnlyThose) {
    Start("002000001", {"001000001"});
    engine::GameObject* button = world->FindObject("SpeedButton");
    ASSERT_NE(button, nullptr);
    auto* label = button->Find("Label")->GetComponent<engine::UIText>();
    const auto click = [&] {
        const engine::Vec2 at = button->GetComponent<engine::UIImage>()->Placement()->rect.Center();
        world->ui().pointer().Down(at);
        world->ui().pointer().Up(at);
        world->Step();
    };
    const auto key = [&] {
        world->ui().keys().Press(engine::Letter('f'));
        world->Step();
    };
    EXPECT_EQ(label->text, "1x");
    click();
    EXPECT_EQ(label->text, "2x");
    EXPECT_EQ(world->stepsPerDraw, 2);
    key();
    EXPECT_EQ(label->text, "4x");
    click();
    EXPECT_EQ(label->text, "1x");
    EXPECT_EQ(world->stepsPerDraw, 1);

    for (int bad : {0, 3, 8}) EXPECT_THROW(BattleSpeed::SetChosen(bad), std::invalid_argument) << bad;
    EXPECT_EQ(BattleSpeed::Chosen(), 1);
}
