/*
 * Drives the settings panel with pointer presses and compares what it shows, what the running
 * services hold and what the profile on disk says. Open creates the panel and gives it one frame,
 * Press goes to a widget's centre, and SavedProfile reads the file back. Player data, language and
 * music player are shared statics, so tests of a later start drop the world, reset the services
 * and build a new world. The closing tests cover the random tips and the texts that follow the
 * language.
 */
#include "presentation/SettingWindow.h"

#include <gtest/gtest.h>

#include <set>

#include "presentation/GameTips.h"
#include "presentation/LocalText.h"
#include "tests/presentation/PresentationFixture.h"

namespace {

using presentation::AudioManager;
using presentation::GameTips;
using presentation::LocalText;
using presentation::SettingWindow;

class SettingWindowTest : public presentationtest::PresentationTest {
protected:
    // The panel as the menu opens it, after its first frame (it has started).
    SettingWindow& Open() {
        engine::GameObject& panel = world->Instantiate(SettingWindow::kTemplate, canvas);
        world->Step();
        // The world owns the panel, so this reference ends with it; a test that resets the world
        // must open the panel again.
        return *panel.GetComponent<SettingWindow>();
    }
    // Press needs a widget with a place on screen, and the image on the button's object provides
    // it.
    static engine::Widget& FaceOf(const engine::Ref<engine::Button>& button) {
        return *button->GetComponent<engine::UIImage>();
    }
    // The path is made of child names joined by slashes, as in Panel/CloseBtn/Text, and must lead
    // to an object that carries a UIText.
    static std::string TextOf(const engine::GameObject& object, const std::string& path) {
        return object.Find(path)->GetComponent<engine::UIText>()->text;
    }
};

TEST_F(SettingWindowTest, EachDifficultyIsSavedAtOnceWithItsMarkAndCoins) {
    struct Case {
        engine::Ref<engine::Button> SettingWindow::*button;
        float saved;
        int coins;
    };
    // With easy last, its 50 coins, which are also the template's own argument, have to be set by
    // the press because the row before left 75.
    const Case cases[] = {
        {&SettingWindow::hardBtn, 3, 100}, {&SettingWindow::normalBtn, 2.5f, 75}, {&SettingWindow::easyBtn, 2, 50}};
    SettingWindow& window = Open();
    for (const Case& c : cases) {
        Press(FaceOf(window.*c.button));
        EXPECT_FLOAT_EQ(SavedProfile()["GameDifficuty"].get<float>(), c.saved) << "written at the press";
        EXPECT_FLOAT_EQ(data::GameData::playerInfo->GameDifficuty, c.saved);
        EXPECT_EQ(window.Des->argument(), c.coins);
        EXPECT_NE(window.Des->text->text.find(std::to_string(c.coins)), std::string::npos) << window.Des->text->text;
        // Exact comparison works here: 2, 2.5 and 3 all have exact float values.
        EXPECT_EQ(window.easyMark->activeSelf(), c.saved == 2);
        EXPECT_EQ(window.normalMark->activeSelf(), c.saved == 2.5f);
        EXPECT_EQ(window.hardMark->activeSelf(), c.saved == 3);
    }
}

TEST_F(SettingWindowTest, OpeningShowsTheSavedDifficultyAndNothingForAnUnknownOne) {
    // Set before Open, because the panel picks its mark from the profile when it starts.
    data::GameData::playerInfo->GameDifficuty = 3;
    SettingWindow& hard = Open();
    EXPECT_TRUE(hard.hardMark->activeSelf());
    EXPECT_FALSE(hard.easyMark->activeSelf());
    EXPECT_EQ(hard.Des->argument(), 100);

    // Lies between normal and hard and matches no button, so no mark may light up and the
    // description keeps its argument.
    data::GameData::playerInfo->GameDifficuty = 2.7f;
    SettingWindow& odd = Open();
    EXPECT_FALSE(odd.easyMark->activeSelf());
    EXPECT_FALSE(odd.normalMark->activeSelf());
    EXPECT_FALSE(odd.hardMark->activeSelf());
    EXPECT_EQ(odd.Des->argument(), 50) << "the template's argument stays";
}

TEST_F(SettingWindowTest, EnglishIsSavedEveryTextRedrawsAtOnceAndTheTipOneSecondLater) {
    // Created before Open, whose single frame starts the tip as well as the panel.
    engine::GameObject& tipsObject = world->Instantiate(GameTips::kTemplate, canvas);
    SettingWindow& window = Open();
    auto& tips = *tipsObject.GetComponent<GameTips>();
    // The tip is drawn at random, so its number is kept to rebuild the table key and to show later
    // that the language change did not draw another.
    const int tip = tips.tipNumber();
    const std::string key = std::string(GameTips::kTipPrefix) + std::to_string(tip);
    auto& l10n = engine::Localization::Shared();
    ASSERT_EQ(tips.tipsText->text, l10n.GetString(GameTips::kTable, key));
    EXPECT_TRUE(window.chineseMark->activeSelf());
    EXPECT_EQ(TextOf(window.gameObject(), "Panel/Title"), "设置");

    Press(FaceOf(window.setEnglishLanguageBtn));
    EXPECT_EQ(SavedProfile()["LocalLanguage"].get<int>(), 1);
    EXPECT_TRUE(window.englishMark->activeSelf());
    EXPECT_FALSE(window.chineseMark->activeSelf());
    EXPECT_EQ(TextOf(window.gameObject(), "Panel/Title"), "Settings");
    EXPECT_EQ(TextOf(window.gameObject(), "Panel/CloseBtn/Text"), "Close");
    EXPECT_NE(window.Des->text->text.find("grants 50 coins"), std::string::npos) << window.Des->text->text;

    const std::string english = l10n.GetString(GameTips::kTable, key);
    // Together with the next wait this makes 1.1 s, enclosing the one-second delay. The 0.9 leaves
    // room for the frame that Press already stepped.
    Seconds(0.9f);
    EXPECT_NE(tips.tipsText->text, english) << "the tip waits a second";
    Seconds(0.2f);
    EXPECT_EQ(tips.tipsText->text, english);
    EXPECT_EQ(tips.tipNumber(), tip) << "the same tip, in the new language";

    Press(FaceOf(window.setChineseLanguageBtn));
    EXPECT_EQ(SavedProfile()["LocalLanguage"].get<int>(), 0);
    EXPECT_EQ(TextOf(window.gameObject(), "Panel/Title"), "设置");
}

// The language chosen is the one the next start of the application comes up in.
TEST_F(SettingWindowTest, EnglishChosenIsTheLanguageOfTheNextStart) {
    Press(FaceOf(Open().setEnglishLanguageBtn));
    world.reset();
    presentationtest::FreshServices();
    // The reset put the language back to index 0, so the 1 expected below must come from the
    // loader applying the profile.
    ASSERT_EQ(engine::Localization::Shared().selectedIndex(), 0);

    world = std::make_unique<engine::World>(8);  // the next start: its first scene's loader
    // The loader does its work while it is being added; the checks follow without a step.
    world->CreateObject("LoadStaticData").AddComponent<data::LoadStaticData>();
    EXPECT_EQ(data::GameData::playerInfo->LocalLanguage, 1);
    EXPECT_EQ(engine::Localization::Shared().selectedIndex(), 1);
    EXPECT_EQ(SavedProfile()["LocalLanguage"].get<int>(), 1) << "the start-up write-back keeps it";
    // Empties the static so that no later test meets this world's loader.
    data::LoadStaticData::instance = {};
}

TEST_F(SettingWindowTest, TheMenusChangeToSCTurnsAStartedPanelBackToChinese) {
    SettingWindow& window = Open();
    Press(FaceOf(window.setEnglishLanguageBtn));
    ASSERT_EQ(engine::Localization::Shared().selectedLanguage(), "en");
    // No button is pressed: the broadcast alone has to bring back the language, the saved value
    // and the mark.
    events::EventCenter::Broadcast<>(events::EventType::ChangeToSC);
    EXPECT_EQ(engine::Localization::Shared().selectedLanguage(), "zh");
    EXPECT_EQ(SavedProfile()["LocalLanguage"].get<int>(), 0);
    EXPECT_TRUE(window.chineseMark->activeSelf());
}

TEST_F(SettingWindowTest, TheVolumeActsAtOnceAndIsNeverSaved) {
    // Started before the panel opens, so the slider acts on music already playing and the start
    // count stands at 1.
    AudioManager::Ensure(*world).PlayBGM("beginBGM");
    SettingWindow& window = Open();
    EXPECT_FLOAT_EQ(window.volumeSlider->value(), 0.5f);
    // A press three quarters along the slider.
    const auto rect = window.volumeSlider->Placement()->rect;
    // On a slider 200 wide this is 150 from its left edge, which gives a value of 0.75.
    PressAt({rect.x + rect.w * 0.75f, rect.y + rect.h / 2});
    EXPECT_NEAR(AudioManager::instance->volume, 0.75f, 0.01f);
    EXPECT_NEAR(engine::Music::Volume(), 0.75f, 0.01f) << "the music that plays takes it at once";
    EXPECT_EQ(engine::Music::Starts(), 1u) << "without restarting";
    // Forces the profile to be written after the volume change, so a stored volume would have to
    // show up in the file.
    Press(FaceOf(window.hardBtn));
    // The first letter is left out so that both Volume and volume would be found.
    EXPECT_FALSE(SavedProfile().dump().find("olume") != std::string::npos) << SavedProfile().dump();

    // The next start of the application.
    world.reset();
    presentationtest::FreshServices();
    world = std::make_unique<engine::World>(7);
    // The old canvas went with the old world, and Open would otherwise use a dangling pointer.
    canvas = &world->CreateObject("Canvas");
    canvas->AddComponent<engine::Canvas>();
    AudioManager::Ensure(*world);
    EXPECT_FLOAT_EQ(Open().volumeSlider->value(), 0.5f);
    EXPECT_FLOAT_EQ(engine::Music::Volume(), 0.5f);
}

TEST_F(SettingWindowTest, CloseHidesThePanel) {
    SettingWindow& window = Open();
    Press(FaceOf(window.closeBtn));
    // Closing hides the panel without destroying it, which is why it can still be read here.
    EXPECT_FALSE(window.gameObject().activeSelf());
}

// ---- tips and localized texts ----

using TipsTest = presentationtest::PresentationTest;

TEST_F(TipsTest, EveryTipNumberIsDrawnFromTheListsLength) {
    engine::GameObject& object = world->Instantiate(GameTips::kTemplate, canvas);
    auto& tips = *object.GetComponent<GameTips>();
    // Filled before the first frame, so the component starts with these five entries and does not
    // count the table.
    tips.tipsList = {"a", "b", "c", "d", "e"};
    world->Step();
    std::set<int> seen;
    // With even draws, the chance that a given one of five numbers stays away is 0.8 to the power
    // of 200, practically nil. The set comparison also rules out a number beyond the list.
    for (int i = 0; i < 200; ++i) {
        tips.RefreshTips();
        seen.insert(tips.tipNumber());
    }
    EXPECT_EQ(seen, (std::set<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(tips.st->name, "BeginScenceTable");
}

TEST_F(TipsTest, WithoutAListTheTableCountsTheTips) {
    auto& tips = *world->Instantiate(GameTips::kTemplate, canvas).GetComponent<GameTips>();
    world->Step();
    const auto& table = engine::Localization::Shared().GetTable(GameTips::kTable);
    ASSERT_FALSE(tips.tipsList.empty());
    // A list of n tips must match keys 0 to n - 1: with five tips, key 4 exists and key 5 does
    // not.
    EXPECT_TRUE(table.Has(GameTips::kTipPrefix + std::to_string(tips.tipsList.size() - 1)));
    EXPECT_FALSE(table.Has(GameTips::kTipPrefix + std::to_string(tips.tipsList.size())));
}

TEST_F(TipsTest, ALocalTextFollowsOnlyWhileEnabled) {
    engine::GameObject& object = world->CreateObject("Des", canvas);
    auto& text = object.AddComponent<engine::UIText>();
    auto& local = object.AddComponent<LocalText>();
    // Setting the entry or the argument redraws the text at once, so no frame is stepped in this
    // test.
    local.SetEntry("SettingTable", "Setting_DifficultyDes");
    local.SetArgument(75);
    EXPECT_NE(text.text.find("75金币"), std::string::npos) << text.text;
    local.SetEnabled(false);
    engine::Localization::Shared().SelectLanguage(1);
    EXPECT_NE(text.text.find("75金币"), std::string::npos) << "not redrawn while disabled";
    // Enabling catches up with the language change missed meanwhile and keeps the argument 75.
    local.SetEnabled(true);
    EXPECT_NE(text.text.find("grants 75 coins"), std::string::npos) << text.text;
}

}  // namespace
