/*
 * Plays battle levels and checks when the guide's pages open, that the battle stands still behind
 * them, and that paging to the end lets it run again. The guide is installed in SetUp, before
 * Start opens a level; Guide then finds it among the world's roots and PressNext turns pages
 * through the pointer. What ties the tests together is the world's time scale, which is 0 while a
 * page is open.
 */
#include "presentation/GuideManager.h"

#include <gtest/gtest.h>

#include "presentation/PresentationComponents.h"
#include "tests/battle/BattleFixture.h"

namespace {

using presentation::GuideManager;

class GuideTest : public battletest::BattleTest {
protected:
    void SetUp() override {
        BattleTest::SetUp();
        presentation::InstallBattleGuide();
    }
    // Searches root objects and not their children. The result is null if no root carries the
    // component, so callers assert on it before use.
    GuideManager* Guide() {
        for (const auto& root : world->roots())
            if (auto* guide = root->GetComponent<GuideManager>()) return guide;
        return nullptr;
    }
    // A finger on the next-page button (one frame).
    void PressNext(GuideManager& guide) {
        auto where = guide.ResumeBtn->GetComponent<engine::UIImage>()->Placement();
        // A fatal assertion leaves just this helper; the calling test records the failure and goes
        // on to its next line.
        ASSERT_TRUE(where.has_value()) << "the next-page button is not on screen";
        world->ui().pointer().Down(where->rect.Center());
        world->ui().pointer().Up(where->rect.Center());
        world->Step();
    }
    static int Shown(const GuideManager::Pages& pages) {
        int n = 0;
        for (const auto& page : pages) n += page->activeSelf();
        return n;
    }
};

TEST_F(GuideTest, TheBlackBossGuideOpensThreeSecondsInPausesAndClosesOnTheThirdPress) {
    Start("002000006", {"001000001"});
    GuideManager* guide = Guide();
    ASSERT_NE(guide, nullptr);
    ASSERT_EQ(guide->blackBossGuidePages.size(), 3u);
    // The waits of 2.9 s and 0.2 s add up to 3.1 s and so enclose the opening at three seconds.
    Seconds(2.9f);
    EXPECT_EQ(Shown(guide->blackBossGuidePages), 0);
    EXPECT_FALSE(guide->ResumeBtn->gameObject().activeSelf()) << "nothing to turn before the first page";
    EXPECT_GT(world->time().timeScale, 0);
    Seconds(0.2f);
    ASSERT_TRUE(guide->blackBossGuidePages[0]->activeSelf());
    EXPECT_EQ(world->time().timeScale, 0) << "the battle stands still while the page is read";
    const double pausedAt = world->time().time;
    const float enemyHp = manager->enemyTower->curHp;
    // Counted in frames, because game time does not advance during the pause. The frames still
    // run, so an unchanged clock and tower health show a real standstill.
    Frames(120);
    EXPECT_EQ(world->time().time, pausedAt);
    EXPECT_EQ(manager->enemyTower->curHp, enemyHp);

    PressNext(*guide);
    EXPECT_FALSE(guide->blackBossGuidePages[0]->activeSelf());
    EXPECT_TRUE(guide->blackBossGuidePages[1]->activeSelf());
    PressNext(*guide);
    EXPECT_TRUE(guide->blackBossGuidePages[2]->activeSelf());
    EXPECT_EQ(Shown(guide->blackBossGuidePages), 1);
    EXPECT_EQ(world->time().timeScale, 0);
    // Two presses turned pages one to two and two to three. With no fourth page, this one switches
    // off the whole guide and restores the time scale.
    PressNext(*guide);
    EXPECT_FALSE(guide->gameObject().activeSelf());
    EXPECT_EQ(world->time().timeScale, 1) << "the battle runs again";
    Frames(10);
    EXPECT_GT(world->time().time, pausedAt);
}

TEST_F(GuideTest, EachColoursFirstAndLastLevelHasItsPagesAndNoOtherLevelAny) {
    struct Case {
        const char* level;
        // A pointer to member lets a row name its page list before any guide exists; it is applied
        // to the guide found after Start.
        GuideManager::Pages GuideManager::*pages;  // null: no guide
    };
    const Case cases[] = {{"002000001", &GuideManager::blackGuidePages},
                          {"002000006", &GuideManager::blackBossGuidePages},
                          {"002001001", &GuideManager::blueGuidePages},
                          {"002001006", &GuideManager::blueBossGuidePages},
                          {"002002001", &GuideManager::redGuidePages},
                          {"002002006", &GuideManager::redBossGuidePages},
                          {"002000002", nullptr},
                          {"002001005", nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        Start(c.level, {"001000001"});
        // Looked up again in each pass, since every Start opens another level.
        GuideManager* guide = Guide();
        ASSERT_NE(guide, nullptr);
        Seconds(3.1f);
        if (!c.pages) {
            // A level without pages still has a guide object, but it is switched off and never
            // stops the clock.
            EXPECT_FALSE(guide->gameObject().activeSelf());
            EXPECT_GT(world->time().timeScale, 0);
            continue;
        }
        const auto& pages = guide->*c.pages;
        ASSERT_FALSE(pages.empty());
        EXPECT_TRUE(pages[0]->activeSelf());
        EXPECT_EQ(world->time().timeScale, 0);
        // The first page is already open, so with three pages two presses turn and the third
        // closes.
        for (size_t press = 0; press < pages.size(); ++press) PressNext(*guide);
        EXPECT_FALSE(guide->gameObject().activeSelf()) << "n pages: the n-th press closes";
        EXPECT_EQ(world->time().timeScale, 1);
    }
}

TEST_F(GuideTest, ARunLevelHasNoGuide) {
    Start("003001001", {"001000001"});
    GuideManager* guide = Guide();
    ASSERT_NE(guide, nullptr);
    // Well past the three seconds at which a guide would have opened.
    Seconds(4);
    EXPECT_FALSE(guide->gameObject().activeSelf());
    EXPECT_GT(world->time().timeScale, 0);
}

}  // namespace
