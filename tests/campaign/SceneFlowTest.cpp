// The scene flow through the screens: menu, level selection, preparation, battle,
// result, reward, the run's scenes, and what each change saves or resets.
#include <algorithm>

#include "battle/BattleManager.h"
#include "battle/BattleScene.h"
#include "campaign/BeginScene.h"
#include "campaign/LevelPrepareWindow.h"
#include "campaign/ScenceLoadManager.h"
#include "campaign/SkillPreview.h"
#include "engine/core/Error.h"
#include "engine/services/Localization.h"
#include "engine/ui/Widgets.h"
#include "events/EventCenter.h"
#include "presentation/AudioManager.h"
#include "roster/towers/PortalTower.h"
#include "tests/campaign/CampaignFixture.h"

namespace campaigntest {

namespace {

using events::EventCenter;
using events::EventType;

// Plays the screens as a user would and checks the active scene, the run state and the saved
// files. The fixture's helpers form one path: EnterLevel goes from the menu to the preparation,
// Pick fills the roster, ToBattle starts the fight, and EndBattle decides it and leaves the result
// window. Each expects the screen the one before it leaves, so their order matters. The level and
// troop tables are global data, and tests unlock records in them directly instead of playing up to
// them.
data::LevelInfo& Level(const std::string& id) { return **data::GameData::LevelIdToInfo.find(id); }
// Writes to the shared records, where 0 means open. The lookup result is used directly, so each ID
// must exist in the table.
void UnlockTroops(std::initializer_list<const char*> ids) {
    for (const char* id : ids) (*data::GameData::troopIDToInfo.find(id))->locked = 0;
}
// Maps a level ID to its tab by prefix: 002000001 gives black, 002001001 gives blue, and anything
// else, such as 002002006, gives red. Searching from position 0 matches only at the start of the
// ID.
std::string Colour(const std::string& id) {
    return id.rfind("002000", 0) == 0 ? "black" : id.rfind("002001", 0) == 0 ? "blue" : "red";
}

}  // namespace

class SceneFlowTest : public CampaignTest {
protected:
    // Menu -> story levels -> the level's colour tab -> the level button.
    void EnterLevel(const std::string& id) {
        // Needs the menu on screen, and both the tab and the level unlocked; a click on a locked
        // one throws.
        player->Click("Buttons", "LevelBtn");
        const std::string tab = "LevelOption_" + Colour(id);
        player->Click("SelectLevelWindow", tab + "/Layer1");
        engine::GameObject& cover = player->Find("SelectLevelWindow", tab + "/Layer1");
        // The tab takes some frames to open. The level button is clicked only once the cover has
        // gone.
        player->StepUntil([&] { return !cover.activeSelf(); }, "the tab opening");
        player->Click("SelectLevelWindow", tab + "/Levels/" + id);
        player->Step();
    }
    // The icons are named by troop ID. A refused pick, whether a repeat or a fifth troop, raises
    // no error, so callers check the roster themselves.
    void Pick(const std::string& troop) { player->Click("LevelPrepareWindow", "SelectableIconContent/" + troop); }
    void ToBattle() {
        player->Click("LevelPrepareWindow", "BattleBtn");
        // Waits for the manager as well as the scene name, because EndBattle uses the instance at
        // once.
        player->StepUntil([&] { return world->activeScene() == "H-BattleScence" && battle::BattleManager::instance; },
                          "the battle");
        player->Step();
    }
    // The battle decided by a tower falling, then "继续" on the result window.
    void EndBattle(bool win) {
        // The event alone decides the battle: the enemy tower's fall is a win, the player's a
        // loss. No unit has to fight for it.
        EventCenter::Broadcast<>(win ? EventType::EnemyTowerDead : EventType::PlayerTowerDead);
        battle::BattleManager* manager = battle::BattleManager::instance.get();
        player->StepUntil([&] { return manager->shownResultWindow() != nullptr; }, "the result window");
        // The button is found through the window the manager shows, so the same line serves a win
        // and a loss. The manager is not used after this click, which leaves its scene.
        player->Click(*manager->shownResultWindow()->Find("ContinueButton"));
        player->Step();
    }
    // The reference belongs to the scene now loaded, so fetch it again after a scene change.
    campaign::LevelPrepareWindow& Prepare() {
        return *player->Find("LevelPrepareWindow").GetComponent<campaign::LevelPrepareWindow>();
    }
};

TEST_F(SceneFlowTest, TheSplashShowsOncePerStartAndCoversTheMenuWhileItLasts) {
    // Passing false keeps the splash; the other tests open the game without it, as they click the
    // menu at once.
    OpenGame(false);
    player->Step(30);
    EXPECT_TRUE(player->Find("Canvas", "Corvane").activeSelf());
    // Click throws when something covers its target, so the exception itself shows that the splash
    // blocks the menu.
    EXPECT_THROW(player->Click("Buttons", "LevelBtn"), engine::EngineError) << "covered by the splash";
    player->StepUntil([&] { return run().ifCorvaneShown; }, "the splash");
    EXPECT_FALSE(player->Find("Canvas", "Corvane").activeSelf());
    // The flag is kept in the run state, which outlives the scene, so loading the menu a second
    // time leaves the splash off.
    world->LoadScene("H-BeginScence");
    player->Step(30);
    EXPECT_FALSE(player->Find("Canvas", "Corvane").activeSelf()) << "not again in the same run of the game";
}

TEST_F(SceneFlowTest, TheRunIsCoveredUntilTheSeventhLevelOpensThenLeadsToTheRunHubAndBack) {
    OpenGame();
    try {
        player->Click("Buttons", "RogueBtn");
        FAIL() << "the run button should be covered";
    } catch (const engine::EngineError& e) {
        // The message is checked, not just the type, so that a missing button cannot pass for a
        // covered one.
        EXPECT_NE(std::string(e.what()).find("covered by 'Mask'"), std::string::npos) << e.what();
    }
    // Index 6 is the seventh level. The menu is loaded again after the change, so that its cover
    // is set up from the new value.
    data::GameData::AllLevelInfoList[6]->ifUnlocked = true;
    world->LoadScene("H-BeginScence");
    player->Step(2);
    player->Click("Buttons", "RogueBtn");
    player->Step();
    EXPECT_EQ(world->activeScene(), "H-ShopScence");
    EXPECT_FALSE(player->Find("Canvas", "ResumeBtn").activeSelf()) << "no saved run to resume";
    player->Click("Canvas", "CardBattleBtn");
    player->Step();
    EXPECT_EQ(world->activeScene(), "H-CardBattleScence");
    player->Click("Canvas", "BackBtn");
    player->Step();
    EXPECT_EQ(world->activeScene(), "H-BeginScence");
}

TEST_F(SceneFlowTest, LockedLevelsAndColoursCannotBeEntered) {
    OpenGame();
    player->Click("Buttons", "LevelBtn");
    EXPECT_TRUE(player->Find("SelectLevelWindow", "LevelOption_blue/Mask").activeSelf());
    // Locking is tried at both depths: a whole colour here, then a single level inside an open
    // colour below.
    EXPECT_THROW(player->Click("SelectLevelWindow", "LevelOption_blue/Layer1"), engine::EngineError);
    player->Click("SelectLevelWindow", "LevelOption_black/Layer1");
    player->Step(30);
    EXPECT_FALSE(player->Find("SelectLevelWindow", "LevelOption_black/Levels/002000001/Mask").activeSelf());
    EXPECT_TRUE(player->Find("SelectLevelWindow", "LevelOption_black/Levels/002000002/Mask").activeSelf());
    EXPECT_THROW(player->Click("SelectLevelWindow", "LevelOption_black/Levels/002000002"), engine::EngineError);
    EXPECT_FALSE(player->Find("LevelPrepareWindow").activeSelf());
}

TEST_F(SceneFlowTest, ThePreparationTakesAtMostFourTroopsEachOnceAndRefusesAnEmptyRoster) {
    OpenGame();
    // With the troop that is open from the start, these make five selectable icons, one more than
    // the roster takes.
    UnlockTroops({"001000002", "001000003", "001000004", "001000005"});
    EnterLevel("002000001");
    campaign::LevelPrepareWindow& window = Prepare();
    EXPECT_EQ(run().curLevelID, "002000001");
    EXPECT_EQ(player->Find("LevelPrepareWindow", "EnemyIconContent").childCount(),
              static_cast<int>(Level("002000001").EnemyTroopIDList->size()));
    EXPECT_EQ(player->Find("LevelPrepareWindow", "SelectableIconContent").childCount(), 5);

    player->Click("LevelPrepareWindow", "BattleBtn");  // empty roster: nothing happens
    player->Step(3);
    EXPECT_EQ(world->activeScene(), "H-BeginScence");
    EXPECT_TRUE(window.gameObject().activeSelf());

    // Traced: the second 001000001 is refused as a repeat, 2, 3 and 4 fill the roster, and
    // 001000005 finds it full. Index 3 therefore holds 001000004.
    for (const char* id : {"001000001", "001000001", "001000002", "001000003", "001000004", "001000005"}) Pick(id);
    ASSERT_EQ(run().playerTroops.size(), 4u);
    EXPECT_EQ(run().playerTroops[0]->ID, "001000001");
    EXPECT_EQ(run().playerTroops[3]->ID, "001000004");
    // Every unlocked skill of the type comes with the troop.
    EXPECT_FALSE(run().playerTroops[0]->skillList.empty());

    // Deleting the first entry moves the others down, so the roster becomes 2, 3, 4 and it is the
    // last icon that empties, not the first.
    player->Click("LevelPrepareWindow", "PlayerTroopIcon0/DeleteBtn");
    ASSERT_EQ(run().playerTroops.size(), 3u);
    EXPECT_EQ(run().playerTroops[0]->ID, "001000002");
    EXPECT_FALSE(player->Find("LevelPrepareWindow", "PlayerTroopIcon3/DeleteBtn").activeSelf());
    EXPECT_EQ(window.selectedTroopIcons[3]->troopIcon->color.a, 0) << "an empty slot is transparent";
    // The troop refused before now fits and takes the freed last place.
    Pick("001000005");
    ASSERT_EQ(run().playerTroops.size(), 4u);
    EXPECT_EQ(run().playerTroops[3]->ID, "001000005");

    ToBattle();
    // Entering a battle raises the stage count, here from 0 to 1, even for a story level.
    EXPECT_EQ(run().gameLevel, 1);
    EXPECT_EQ(run().groundEffectID, Level("002000001").GroundEffectID);
}

TEST_F(SceneFlowTest, DescribingATroopShowsItsTypesAndEachOpenSkillPlayedByTheTroopItself) {
    OpenGame();
    EnterLevel("002000001");
    const std::string enemy = Level("002000001").EnemyTroopIDList->front();
    player->Click("LevelPrepareWindow", "EnemyIconContent/" + enemy);
    EXPECT_TRUE(player->Find("LevelPrepareWindow", "EnemyDes").activeSelf());
    EXPECT_FALSE(player->Find("LevelPrepareWindow", "SelectableDes").activeSelf());

    // Open every skill of the double blade: three panels, three clips.
    for (const auto& skill : **data::GameData::troopIDToSkillInfoList.find("001000001")) skill->locked = 0;
    Pick("001000001");
    // The container stays while its panels are rebuilt, so this reference also serves the
    // two-panel case below; pointers to single panels do not.
    engine::GameObject& panels = player->Find("LevelPrepareWindow", "SelectableDes/DesContent");
    ASSERT_EQ(panels.childCount(), 3);
    const char* clips[] = {"atk2", "atk3", "atk3"};  // skills 1 and 2 have their clips, 3 the nearest
    for (int k = 0; k < 3; ++k) {
        auto* preview = panels.GetChild(k)->Find("SkillVideo")->GetComponent<campaign::SkillPreview>();
        ASSERT_NE(preview->figure(), nullptr);
        EXPECT_EQ(preview->troopID(), "001000001");
        EXPECT_EQ(preview->clip(), clips[k]) << "panel " << k;
        // Panels stand 650 apart around the centre: three at -650, 0 and 650, two at -325 and 325.
        EXPECT_FLOAT_EQ(panels.GetChild(k)->transform().localPosition().x, -650.0f + 650.0f * k);
    }
    const auto* types = player->Find("LevelPrepareWindow", "SelectableDes/AtkType").GetComponent<engine::UIText>();
    EXPECT_EQ(types->text, "轻型");
    EXPECT_EQ(types->color, (engine::Color{0, 1, 0, 1}));
    auto* first = panels.GetChild(0)->Find("SkillVideo")->GetComponent<campaign::SkillPreview>();
    player->Step(240);
    EXPECT_GE(first->passes(), 2) << "the clip plays again and again";

    // A troop whose first skill is locked shows two panels, at -325 and 325.
    (**data::GameData::troopIDToSkillInfoList.find("001000001"))[0]->locked = 1;
    // Rebuilds the description for the same troop without another pick, so the roster is left
    // alone.
    player->Find("LevelPrepareWindow")
        .GetComponent<campaign::LevelPrepareWindow>()
        ->ShowSelectableTroopDes("001000001");
    // A frame passes before the count, so that the three earlier panels are no longer among the
    // children.
    player->Step();
    ASSERT_EQ(panels.childCount(), 2);
    EXPECT_FLOAT_EQ(panels.GetChild(0)->transform().localPosition().x, -325.0f);
    EXPECT_FLOAT_EQ(panels.GetChild(1)->transform().localPosition().x, 325.0f);
}

TEST_F(SceneFlowTest, AStoryLossGoesBackToTheMenuAWinToTheRewardWithBothUnlocksSaved) {
    OpenGame();
    Level("002000006").ifUnlocked = true;
    // Goes through the instance at each call, since the scene changes between the checks.
    const auto music = [] { return presentation::AudioManager::instance->curBGM; };
    EXPECT_EQ(music(), "Audio/beginBGM.wav");
    EnterLevel("002000006");
    Pick("001000001");
    ToBattle();
    EXPECT_EQ(music(), "Audio/battleBGM.wav");
    EndBattle(false);
    EXPECT_EQ(world->activeScene(), "H-BeginScence");
    EXPECT_EQ(music(), "Audio/beginBGM.wav");
    // A loss clears both the roster and the level, so the second attempt has to go through the
    // level selection and pick again.
    EXPECT_TRUE(run().playerTroops.empty());
    EXPECT_EQ(run().curLevelID, "");

    EnterLevel("002000006");
    Pick("001000001");
    ToBattle();
    EndBattle(true);
    ASSERT_EQ(world->activeScene(), "H-RewardScence");
    EXPECT_EQ(music(), "Audio/rewardBGM.wav");
    // The reward scene gets another frame before its unlocks and texts are checked.
    player->Step();
    // The first blue level and the first blue troop, in memory and in the saved files.
    EXPECT_TRUE(Level("002001001").ifUnlocked);
    EXPECT_EQ((*data::GameData::troopIDToInfo.find("001001001"))->locked, 0);
    // Both start false, so an ID missing from the file fails the test just as a locked one does.
    bool savedLevel = false, savedTroop = false;
    const nlohmann::json levels = Saved("LevelJson/levels.json"), troops = Saved("TroopJson/troopJson.json");
    for (const auto& l : levels["allLevelInfos"])
        if (l["ID"] == "002001001") savedLevel = l["ifUnlocked"].get<bool>();
    for (const auto& t : troops["troopInfos"])
        if (t["ID"] == "001001001") savedTroop = t["locked"].get<int>() == 0;
    EXPECT_TRUE(savedLevel);
    EXPECT_TRUE(savedTroop);
    EXPECT_FALSE(player->Find("RewardWindow", "ToNextLevelBtn").activeSelf())
        << "the next colour is reached from the menu";
    EXPECT_FALSE(player->Find("ThankWindow").activeSelf());
    EXPECT_EQ(player->Find("RewardWindow", "TroopName").GetComponent<engine::UIText>()->text,
              (*data::GameData::troopIDToInfo.find("001001001"))->name);
    player->Click("Canvas", "MenuBtn");
    player->Step();
    EXPECT_EQ(world->activeScene(), "H-BeginScence");
}

TEST_F(SceneFlowTest, TheRewardLeadsToTheNextLevelsPreparationAndTheLastLevelToTheThankYou) {
    OpenGame();
    EnterLevel("002000001");
    Pick("001000001");
    ToBattle();
    EndBattle(true);
    ASSERT_EQ(world->activeScene(), "H-RewardScence");
    player->Step();
    player->Click("RewardWindow", "ToNextLevelBtn");
    player->Step();
    // The button moves the run on to the next level and opens its preparation directly, with the
    // roster emptied; EnterLevel is not needed here.
    EXPECT_EQ(run().curLevelID, "002000002");
    EXPECT_TRUE(run().playerTroops.empty());
    EXPECT_EQ(Prepare().curLevelInfo->ID, "002000002");
    EXPECT_EQ(player->Find("LevelPrepareWindow", "SelectableIconContent").childCount(), 2) << "the new troop is there";
    Pick("001000002");
    ToBattle();
    // The battle takes its level from the run state, so this shows that the advanced ID reached
    // it.
    EXPECT_EQ(battle::BattleManager::instance->curLevelInfo->ID, "002000002");

    Level("002002001").ifUnlocked = true;  // the red tab opens with its first level
    Level("002002006").ifUnlocked = true;
    battle::BattleManager::instance->PauseGame();
    // The battle is left undecided through its menu button, so no result or reward comes in
    // between.
    player->Click("Canvas", "MenuButton");
    player->Step();
    EnterLevel("002002006");
    Pick("001000001");
    ToBattle();
    EndBattle(true);
    player->Step();
    // 002002006 has no successor, so the thank-you takes the place of the next-level button.
    EXPECT_TRUE(player->Find("ThankWindow").activeSelf());
    EXPECT_FALSE(player->Find("RewardWindow", "ToNextLevelBtn").activeSelf());
}

TEST_F(SceneFlowTest, ARunSavesTheStageBeforeEachBattleAndPassesThroughTheBetweenLevelsScene) {
    OpenGame();
    data::GameData::AllLevelInfoList[6]->ifUnlocked = true;
    world->LoadScene("H-BeginScence");
    player->Step(2);
    player->Click("Buttons", "RogueBtn");
    player->Step();
    player->Click("Canvas", "NewGameBtn");
    player->Step();
    const auto& first = data::GameData::AllRogueLevelInfoList[0];
    // The level is drawn from the stage's list, so any member of list 0 is right here, and any of
    // list 1 after the first win.
    EXPECT_TRUE(std::any_of(first.begin(), first.end(), [&](const auto& l) { return l->ID == run().curLevelID; }));
    Pick("001000001");
    ToBattle();
    // The save holds the count from before the battle: 0 while the run state is already at 1, and
    // later 1 against 2. Resuming therefore leads back to the stage that was interrupted.
    EXPECT_EQ(Saved("ResumePlayerData.json")["resumePlayerData"]["gameLevel"].get<int>(), 0);

    // A won stage: the tower's hit points are kept, the roster is chosen again.
    battle::BattleManager::instance->playerTower->curHp = 321;
    EndBattle(true);
    ASSERT_EQ(world->activeScene(), "H-RogueShopScence");
    EXPECT_FLOAT_EQ(run().playerTowerHp, 321);
    EXPECT_TRUE(run().playerTroops.empty());
    EXPECT_TRUE(run().ifInShopScence);
    player->Click("Canvas", "NextLevelBtn");
    player->Step();
    const auto& second = data::GameData::AllRogueLevelInfoList[1];
    EXPECT_TRUE(std::any_of(second.begin(), second.end(), [&](const auto& l) { return l->ID == run().curLevelID; }));
    Pick("001000001");
    ToBattle();
    // The between-levels scene sets this flag, and it has to be cleared by the time the next
    // battle is running.
    EXPECT_FALSE(run().ifInShopScence);
    EXPECT_EQ(run().gameLevel, 2);
    EXPECT_EQ(Saved("ResumePlayerData.json")["resumePlayerData"]["gameLevel"].get<int>(), 1);

    // The battle's menu button keeps the run to resume; a lost run clears it.
    player->Click("Canvas", "MenuButton");
    player->Step();
    EXPECT_EQ(world->activeScene(), "H-BeginScence");
    EXPECT_TRUE(Saved("ResumePlayerData.json")["resumePlayerData"]["ifHaveResumeData"].get<bool>());
    player->Click("Buttons", "RogueBtn");
    player->Step();
    player->Click("Canvas", "ResumeBtn");
    player->Step();
    // The resumed run returns to the preparation, so a troop must be picked again; an empty roster
    // would not start the battle.
    Pick("001000001");
    ToBattle();
    EndBattle(false);
    EXPECT_EQ(world->activeScene(), "H-BeginScence");
    EXPECT_FALSE(Saved("ResumePlayerData.json")["resumePlayerData"]["ifHaveResumeData"].get<bool>());
}

TEST_F(SceneFlowTest, TheBackgroundStoryShowsOneTabAtATime) {
    OpenGame();
    player->Click("Buttons", "StoryBtn");
    player->Step();
    auto& story = *player->Find("BgStoryWindow").GetComponent<campaign::BgStoryWindow>();
    EXPECT_EQ(story.shown, 1);
    player->Click("BgStoryWindow", "btn2");
    EXPECT_EQ(story.shown, 2);
    // The chosen tab's text takes the highlight colour, and the one chosen before it goes back to
    // white.
    EXPECT_EQ(story.btnText2->color, (engine::Color{0.9568628f, 0.6509804f, 0.1372549f, 1}));
    EXPECT_EQ(story.btnText1->color, engine::Color::White());
    EXPECT_TRUE(story.story2->activeSelf());
    EXPECT_FALSE(story.story1->activeSelf());
    EXPECT_FALSE(story.title3->activeSelf());
    player->Click("BgStoryWindow", "CloseBtn");
    EXPECT_FALSE(player->Find("BgStoryWindow").activeSelf());
}

TEST_F(SceneFlowTest, TheShowcaseFightsWithoutABattleAndTheSettingsOpenOverTheMenu) {
    OpenGame();
    player->Step(60 * 12);
    // The two sides are added up because the test does not fix which of them gets units in these
    // 720 frames.
    EXPECT_GT(player->Find("LeftTroops").childCount() + player->Find("RightTroops").childCount(), 0);
    player->Click("Buttons", "SettingBtn");
    player->Step();
    // The settings window is created under the canvas when opened, so its path carries the clone
    // suffix and a frame has to pass first.
    player->Click("Canvas", "SettingWindow(Clone)/Panel/HardBtn");
    EXPECT_EQ(data::GameData::playerInfo->GameDifficuty, 3.0f);
    EXPECT_EQ(Saved("PlayerInfo.json")["playerInfo"]["GameDifficuty"].get<float>(), 3.0f);
    EXPECT_THROW(player->Click("Buttons", "QuitBtn"), engine::EngineError) << "the settings cover the menu";
    player->Click("Canvas", "SettingWindow(Clone)/Panel/CloseBtn");
    player->Step();
    player->Click("Buttons", "QuitBtn");
    // Quitting only records a request on the world, so the test process runs on and can read it.
    EXPECT_TRUE(world->quitRequested());
}

TEST_F(SceneFlowTest, TheShowcaseWaveEvensTheSidesAndStopsAtSeven) {
    OpenGame();
    auto& menu = *player->Find("Canvas").GetComponent<campaign::BeginScenceManager>();
    auto& ids = data::GameData::TroopIDList;  // the charge tower is never shown: keep the draw from skipping
    ids.erase(std::remove(ids.begin(), ids.end(), "001001003"), ids.end());
    struct Case {
        int left, right, addedLeft, addedRight;
    };
    // The limit is tested before the wave, not after it: a side with 5 against 7 gets 3 and ends
    // at 8. Equal sides below the limit get one each, so 3 and 3 become 4 and 4; at 7 and 7
    // nothing is added.
    for (const Case& c : {Case{7, 7, 0, 0}, Case{5, 7, 3, 0}, Case{7, 5, 0, 3}, Case{3, 3, 1, 1}}) {
        SCOPED_TRACE(std::to_string(c.left) + " left, " + std::to_string(c.right) + " right");
        for (auto* side : {menu.LeftTroops.get(), menu.RightTroops.get()}) {
            for (const auto& child : side->children()) world->Destroy(*child);
        }
        player->Step();
        // Bare objects are enough, because the wave judges a side by its number of children.
        for (int k = 0; k < c.left; ++k) world->CreateObject("Stand-in", menu.LeftTroops.get());
        for (int k = 0; k < c.right; ++k) world->CreateObject("Stand-in", menu.RightTroops.get());
        // Puts the timer just short of the next wave, so that one wave, and no second, falls
        // within the three frames below.
        menu.troopCD = 2.99f;
        player->Step(3);  // the wave, and the frame after in which its spawners add their units
        EXPECT_EQ(menu.LeftTroops->childCount(), c.left + c.addedLeft);
        EXPECT_EQ(menu.RightTroops->childCount(), c.right + c.addedRight);
    }
}

TEST_F(SceneFlowTest, TheMenusTextsFollowTheLanguageAtOnce) {
    OpenGame();
    // The same label object is read after each switch, which shows that the text changes in place,
    // with no scene load or frame in between.
    const auto* label = player->Find("Buttons", "LevelBtn/Label").GetComponent<engine::UIText>();
    EXPECT_EQ(label->text, "剧情关卡");
    engine::Localization::Shared().SelectLanguage("en");
    EXPECT_EQ(label->text, "Story");
    EXPECT_EQ(player->Find("Buttons", "RogueBtn/Mask/Text").GetComponent<engine::UIText>()->text,
              "Opens after the sixth black level");
    // The language is shared state, so it is also put back for the tests that expect the Chinese
    // texts.
    engine::Localization::Shared().SelectLanguage("zh");
    EXPECT_EQ(label->text, "剧情关卡");
}

TEST_F(SceneFlowTest, EveryNamedSceneOpensForALookAndAnUnknownNameIsListed) {
    for (const char* name : {"H-BeginScence", "H-ShopScence", "H-BattleScence", "H-RogueShopScence", "H-RewardScence",
                             "H-CardBattleScence"}) {
        SCOPED_TRACE(name);
        // The order matters: the player works on the world and goes first, then the world, then
        // any listeners left in the event table. Each scene thus opens in a world of its own.
        player.reset();
        world.reset();
        events::EventCenter::ClearEventTable();
        world = std::make_unique<engine::World>(1);
        // Scenes are registered on a world, so each new one needs this before it can open any by
        // name.
        campaign::RegisterCampaignScenes(*world);
        campaign::OpenSceneForLook(*world, name);
        // A few frames are run so that a scene which opens but fails in its first updates is
        // caught as well.
        world->StepFrames(5);
        EXPECT_EQ(world->activeScene(), name);
    }
    try {
        // Uses the world left by the last pass of the loop. The error must list the known scenes,
        // and finding one real name in it is taken as proof.
        campaign::OpenSceneForLook(*world, "H-Nowhere");
        FAIL();
    } catch (const std::exception& e) {
        EXPECT_NE(std::string(e.what()).find("H-RewardScence"), std::string::npos) << e.what();
    }
}

}  // namespace campaigntest
