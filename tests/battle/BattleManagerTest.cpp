/*
 * Plays whole battles on the fixture's world and checks the manager's part in them: set-up, the
 * count of units, sacrifices, the result with its rewards, and restart. Build leaves the battle
 * before its first step, so a test can still change the run, while Start is used where a battle
 * already under way is wanted. Results are forced by setting a tower's hit points to 0 and letting
 * frames pass. The manager decides within a couple of frames and shows its window two seconds
 * later. Run, profile and saved data are static in GameData, so the tests compare against values
 * read beforehand.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "battle/BattleAccess.h"
#include "battle/BattleHud.h"
#include "battle/CostBar.h"
#include "data/DataError.h"
#include "data/Json.h"
#include "engine/services/Files.h"
#include "engine/ui/Widgets.h"
#include "tests/battle/BattleFixture.h"

using battle::BattleManager;
using battletest::BattleTest;
using events::EventCenter;
using events::EventType;
using units::CharacterStateManager;

namespace {

const std::vector<std::string> kBlack = {"001000001", "001000003"};

// Renames a unit's root so that rules keyed on names see another troop.
CharacterStateManager& Renamed(CharacterStateManager& unit, const std::string& rootName) {
    // Done after spawning, so the unit keeps the stats and states of the troop it was spawned as;
    // what changes is how rules that read the root's name treat it.
    unit.unitRoot().name = rootName;
    return unit;
}

// Collects what the event listeners hear. Its address is also passed as the owner of those
// listeners.
struct Heard {
    int battleStart = 0;
    std::vector<std::pair<CharacterStateManager*, CharacterStateManager*>> sacrificed;
};

}  // namespace

// ---- set-up ----

TEST_F(BattleTest, SetUpGivesDifficultyCostFullStoryTowerAndLevelTower) {
    // Build without a step leaves room to set the leftover hit points and add the listener before
    // the first frame, in which the set-up runs and BattleStart is raised.
    Build("002001006", kBlack, 3);
    run().playerTowerHp = 300;  // a run's leftover must not reach a story level
    Heard heard;
    EventCenter::AddListener<>(EventType::BattleStart, &heard, "count", [&heard] { ++heard.battleStart; });
    world->Step();
    // Difficulty 3 starts with a cost of 90, and the bar's maximum is set to match.
    EXPECT_FLOAT_EQ(manager->cost, 90);
    EXPECT_FLOAT_EQ(manager->costBar->costSlider->maxValue, 90);
    // The stage is taken from the end of the level identifier: 002001006 gives 6.
    EXPECT_EQ(run().gameLevel, 6);
    // The story level starts with the tower's full 750, not the 300 left over from a run.
    EXPECT_FLOAT_EQ(manager->playerTower->curHp, 750);
    // The level's own tower, whatever the content gives it.
    const float towerHp = (*data::GameData::LevelIdToInfo.find("002001006"))->EnemyTowerHp;
    EXPECT_FLOAT_EQ(manager->enemyTower->maxHp, towerHp);
    EXPECT_FLOAT_EQ(manager->enemyTower->curHp, towerHp);
    EXPECT_EQ(manager->curLevelInfo->ID, "002001006");
    EXPECT_FLOAT_EQ(world->time().timeScale, manager->gameRate);
    EXPECT_EQ(heard.battleStart, 1);
    EXPECT_EQ(manager->costBar->costTxt->text, "费用： 90");
}

TEST_F(BattleTest, RunLevelCarriesTheTowerHitPointsOfTheRun) {
    Build("003001004", kBlack, 2.5f);
    run().playerTowerHp = 321;
    world->Step();
    // Unlike a story level, a run level takes over the stored 321.
    EXPECT_FLOAT_EQ(manager->playerTower->curHp, 321);
    // Difficulty 2.5 starts with 100, more than the 90 of difficulty 3.
    EXPECT_FLOAT_EQ(manager->cost, 100);
    EXPECT_EQ(run().gameLevel, 4);  // the generator reads it from the identifier
    EXPECT_FLOAT_EQ(manager->enemyTower->maxHp, battle::LevelRecord("003001004").EnemyTowerHp);  // the level's own
}

TEST_F(BattleTest, UnknownLevelOrTroopIsAnErrorNamingIt) {
    struct Case {
        const char* level;
        std::vector<std::string> roster;
        std::string mentions;
    };
    // The faulty troop stands first, last or alone in the roster, so the check cannot depend on
    // its place.
    const Case cases[] = {
        {"002009009", kBlack, "002009009"},
        {"002000001", {"001000001", "001009009"}, "001009009"},
        // Towers and summons are in the troop file but can never be deployed.
        {"002000001", {"001000001", "001000100"}, "\"001000100\" is a tower"},
        {"002000001", {"001100000"}, "\"001100000\" is a tower"},
        {"002000001", {"001002011", "001000001"}, "\"001002011\" is summoned"},
        {"002000001", {"001002010"}, "\"001002010\" is summoned"},
    };
    for (const Case& c : cases) {
        // The old world goes first: assigning straight away would build the new one while the old
        // one still existed.
        world.reset();
        world = std::make_unique<engine::World>(1);
        try {
            battle::StartBattleDirect(*world, c.level, c.roster);
            // Reached only if nothing was thrown. It does not end the test, so the remaining cases
            // still run.
            ADD_FAILURE() << c.mentions << " must be refused";
        } catch (const data::DataError& e) {
            EXPECT_NE(std::string(e.what()).find(c.mentions), std::string::npos) << e.what();
        }
    }
}

// A battle started from the command line (lanebattle --battle, the simulator) never
// loaded the saved run: winning it once made a stage-6 run with its credit a stage-1 run.
TEST_F(BattleTest, AOneOffBattleLeavesTheSavedRunAsItWas) {
    data::ResumePlayerDatas players;
    data::ResumePlayerData& saved = *players.resumePlayerData;
    // A run at stage 6 with credit and a perk, so that an overwrite by the stage 4 battle below
    // would show in the file.
    saved.ifHaveResumeData = true;
    saved.gameLevel = 6;
    saved.curLevelID = "003002006";
    saved.credit = 880;
    saved.effectIDs->push_back("005000002");
    const std::string path = data::GameData::SavedPath("ResumePlayerData.json");
    engine::Files::WriteTextAtomic(path, data::ToJson(players));
    // The whole text is kept, because the file must stay the same to the last character.
    const std::string before = engine::Files::ReadText(path);
    data::LoadStaticData::RunStartupSequence();

    // Restores the static flag even when an ASSERT leaves the test early; otherwise later tests
    // would run without saving.
    struct OneOff {
        OneOff() { data::GameData::savesRun = false; }
        ~OneOff() { data::GameData::savesRun = true; }
    } oneOff;
    Start("003001004", kBlack, 2);
    manager->enemyTower->curHp = 0;
    Seconds(2.2f);
    ASSERT_EQ(manager->shownResultWindow(), manager->BattleWinWindow.get());
    EXPECT_EQ(engine::Files::ReadText(path), before);
    // Clearing the run is another way to write the file, and it too must leave it alone.
    data::GameData::ClearResumeData();
    EXPECT_EQ(engine::Files::ReadText(path), before);
}

TEST_F(BattleTest, DeathsOfBelieversAndChargeTowersAreNotCounted) {
    Start("002000001", kBlack);
    CharacterStateManager& plain = Spawn("001000001", -300, false);
    CharacterStateManager& believer = Renamed(Spawn("001000001", -250, false), "001002010(Clone)");
    CharacterStateManager& battery = Renamed(Spawn("001000001", 300, true), "001001003(Clone)");
    CharacterStateManager& enemy = Spawn("001000001", 350, true);
    // The counts of 2 include the renamed units, which were spawned under a plain name. What is
    // tested is whether their deaths are taken off.
    ASSERT_EQ(manager->playerCount, 2);
    ASSERT_EQ(manager->enemyCount, 2);
    // The deaths are broadcast by hand, so only the counting reacts and no unit has to die.
    EventCenter::Broadcast<CharacterStateManager*>(EventType::PlayerTroopDead, &believer);
    EventCenter::Broadcast<CharacterStateManager*>(EventType::EnemyTroopDead, &battery);
    EXPECT_EQ(manager->playerCount, 2);
    EXPECT_EQ(manager->enemyCount, 2);
    EventCenter::Broadcast<CharacterStateManager*>(EventType::PlayerTroopDead, &plain);
    EventCenter::Broadcast<CharacterStateManager*>(EventType::EnemyTroopDead, &enemy);
    EXPECT_EQ(manager->playerCount, 1);
    EXPECT_EQ(manager->enemyCount, 1);
}

TEST_F(BattleTest, UnitsAreCountedBySideOnceAndLeaveTheCountOnce) {
    Start("002000001", kBlack);
    CharacterStateManager& a = Spawn("001000001", -300, false);
    CharacterStateManager& b = Spawn("001000001", -250, false);
    CharacterStateManager& e = Spawn("001000001", 300, true);
    a.IntoBattle(a);  // entering twice counts once
    ASSERT_EQ(manager->playerCount, 2);
    ASSERT_EQ(manager->enemyCount, 1);
    EventCenter::Broadcast<CharacterStateManager*>(EventType::PlayerTroopDead, &a);
    EventCenter::Broadcast<CharacterStateManager*>(EventType::PlayerTroopDead, &a);  // announced twice
    // The first announcement takes the count from 2 to 1; the second must not take it to 0.
    EXPECT_EQ(manager->playerCount, 1);
    // Gone without an announced death (a perk's removal): off the count all the same.
    world->Destroy(b.unitRoot());
    world->Destroy(e.unitRoot());
    Frames(2);
    // From 2: one off for the announced death of a, one off for the removal of b.
    EXPECT_EQ(manager->playerCount, 0);
    EXPECT_EQ(manager->enemyCount, 0);
}

// Spikes were never counted among the troops: their announced deaths leave the counts
// of units standing as they are.
TEST_F(BattleTest, ASpikesAnnouncedDeathIsNotTakenOffTheTroopCount) {
    Start("002002001", {"001002001"});
    // Without the generator no further enemies can arrive and shift the counts.
    generator->SetEnabled(false);
    Spawn("001000001", -300, false);
    Spawn("001000001", 300, true);
    CharacterStateManager& ours = Spawn("001002011", -200, false);
    CharacterStateManager& theirs = Spawn("001002011", 200, true);
    // Four units stand on the field but each side counts one, as the spikes were left out on
    // entry.
    ASSERT_EQ(manager->playerCount, 1);
    ASSERT_EQ(manager->enemyCount, 1);
    int heard = 0;
    for (auto type : {EventType::PlayerTroopDead, EventType::EnemyTroopDead})
        EventCenter::AddListener<CharacterStateManager*>(
            type, manager, "heardSpike", [&](CharacterStateManager* u) { heard += u == &ours || u == &theirs; });
    // The spikes die through their own update here, so the announcements are real ones.
    ours.curHp = 0;
    theirs.curHp = 0;
    Frames(2);
    // Without this the unchanged counts below would prove nothing, since the deaths might never
    // have been announced.
    EXPECT_EQ(heard, 2);
    EXPECT_EQ(manager->playerCount, 1);
    EXPECT_EQ(manager->enemyCount, 1);
}

TEST_F(BattleTest, AnEnemySacrificedBeforeItEntersBattleIsNeverCounted) {
    Start("002002001", {"001002001"});
    generator->SetEnabled(false);
    // The generator is switched off but can still be called directly. The units it returns are
    // listed for sacrifice at once and enter battle half a second later.
    CharacterStateManager* first = generator->GenerateEnemyPrefab("001000001", 0);
    CharacterStateManager* second = generator->GenerateEnemyPrefab("001000001", 1);
    ASSERT_TRUE(first && second);
    // Half a second before they step onto the field, one of them is offered up.
    ASSERT_TRUE(manager->SelectOneForSacrifice("enemy", second));
    EXPECT_EQ(manager->enemyCount, 0);
    Seconds(0.6f);
    EXPECT_EQ(manager->enemyCount, 1) << "only the one still standing entered battle";
    // The second unit did the asking, so the first was the victim.
    EXPECT_TRUE(second->intoBattle);
    EXPECT_FALSE(first->intoBattle);
    EXPECT_EQ(first->currentState, first->deadState) << "its first frame does not walk it again";
}

// ---- sacrifice ----

TEST_F(BattleTest, SacrificeFailsOnAnEmptySideAndForTheOnlyUnitAskingItself) {
    Start("002000001", kBlack);
    // The player's side is still empty, so even the tower, which is no candidate itself, gets
    // nobody.
    EXPECT_FALSE(manager->SelectOneForSacrifice("", manager->playerTower.get()));
    CharacterStateManager& only = Spawn("001000001", -300, false);
    EXPECT_FALSE(manager->SelectOneForSacrifice("", &only));
    EXPECT_FALSE(only.currentState == only.deadState);
    EXPECT_EQ(manager->curPlayerCSM.size(), 1u);
    EXPECT_FLOAT_EQ(manager->sacrificeCount, 0);
    // The asker is the preferred candidate and stands last: nobody is behind it.
    Spawn("001000001", -350, false);
    CharacterStateManager& believer = Renamed(Spawn("001000001", -250, false), "001002010(Clone)");
    manager->curPlayerCSM.erase(manager->curPlayerCSM.begin());  // [second, believer]
    // The other unit is alive and still not taken: when the preferred candidate is the asker, the
    // choice moves on to the one after it and does not go back to the front.
    EXPECT_FALSE(manager->SelectOneForSacrifice("", &believer));
    EXPECT_EQ(manager->curPlayerCSM.size(), 2u);
}

TEST_F(BattleTest, SacrificePrefersBelieversAndRemovesThemAfterAMoment) {
    Start("002000001", kBlack);
    Heard heard;
    EventCenter::AddListener<CharacterStateManager*, CharacterStateManager*>(
        EventType::TroopSacrificed, &heard, "log",
        [&heard](CharacterStateManager* v, CharacterStateManager* a) { heard.sacrificed.emplace_back(v, a); });
    CharacterStateManager& first = Spawn("001000001", -400, false);
    // Spawned second and as another troop, so it can only be chosen for its name and not for its
    // place in the list.
    CharacterStateManager& believer = Renamed(Spawn("001000003", -300, false), "001002010(Clone)");
    // The Ref turns false once the unit is destroyed, so it can be tested when the plain reference
    // may no longer be used.
    engine::Ref<CharacterStateManager> believerRef(&believer);
    ASSERT_TRUE(manager->SelectOneForSacrifice("", &first));
    ASSERT_EQ(heard.sacrificed.size(), 1u);
    EXPECT_EQ(heard.sacrificed[0].first, &believer);
    EXPECT_EQ(heard.sacrificed[0].second, &first);
    EXPECT_EQ(believer.currentState, believer.deadState);
    EXPECT_FLOAT_EQ(manager->sacrificeCount, 1);
    EXPECT_EQ(manager->curPlayerCSM.size(), 1u);  // its dead state left the list
    // The two waits end at 0.7 s and 0.9 s, one on either side of the 0.8 s removal.
    Seconds(0.7f);
    EXPECT_TRUE(believerRef);
    Seconds(0.2f);
    EXPECT_FALSE(believerRef) << "a sacrificed believer leaves 0.8 s later";
    EXPECT_FALSE(first.currentState == first.deadState);
}

// A unit that died but is still listed (a boss's body takes its time to go) is no
// longer there to give: the sacrifice takes the next living unit, or fails.
TEST_F(BattleTest, SacrificeSkipsUnitsThatAreDeadButStillListed) {
    Start("002000001", kBlack);
    CharacterStateManager& asker = Spawn("001000001", -400, false);
    CharacterStateManager& corpse = Renamed(Spawn("001000003", -300, false), "001002010(Clone)");
    // Only the flag is set, so the unit stays in the list; its name would otherwise make it the
    // first choice.
    corpse.ifdead = true;
    EXPECT_FALSE(manager->SelectOneForSacrifice("", &asker)) << "only the dead one besides the asker";
    EXPECT_FLOAT_EQ(manager->sacrificeCount, 0);

    // With [asker, corpse, living] in the list, the choice has to pass over both the asker and the
    // dead unit.
    CharacterStateManager& living = Spawn("001000002", -200, false);
    ASSERT_TRUE(manager->SelectOneForSacrifice("", &asker));
    EXPECT_EQ(living.currentState, living.deadState);
    EXPECT_FLOAT_EQ(manager->sacrificeCount, 1);
}

TEST_F(BattleTest, ADeathSupplicantVictimPlaysItsSacrificeAndIsNotRemovedByTheManager) {
    Start("002000001", kBlack);
    CharacterStateManager& first = Spawn("001000001", -400, false);
    CharacterStateManager& supplicant = Renamed(Spawn("001000003", -300, false), "001002001(Clone)");
    engine::Ref<CharacterStateManager> ref(&supplicant);
    // The player's tower is the asker, the one case in which the victim gives strength.
    ASSERT_TRUE(manager->SelectOneForSacrifice("", manager->playerTower.get()));
    EXPECT_EQ(supplicant.currentState, supplicant.deadState);
    // Well past the 0.8 s after which a sacrificed believer is removed.
    Seconds(1.5f);
    EXPECT_TRUE(ref) << "its own animation removes it, not the battle manager";
    // The tower asked: half the registry record's numbers of the victim's troop.
    const auto& record = **data::GameData::troopIDToInfo.find("001002001");
    // The numbers come from the troop the root's name stands for, 001002001, and not from
    // 001000003, as which the unit was spawned.
    EXPECT_FLOAT_EQ(manager->sacrificeAtk, 0.5f * record.atk);
    EXPECT_FLOAT_EQ(manager->sacrificeHp, 0.5f * record.hp);
    EXPECT_FALSE(first.currentState == first.deadState);
}

TEST_F(BattleTest, TheFirstUnitIsTakenWhenNoneIsPreferredAndTheNextOneWhenTheFirstAsks) {
    Start("002000001", kBlack);
    CharacterStateManager& a = Spawn("001000001", -400, false);
    CharacterStateManager& b = Spawn("001000003", -300, false);
    // The first unit in the list would be taken, but it is the asker, so the choice falls on the
    // next.
    ASSERT_TRUE(manager->SelectOneForSacrifice("", &a));
    EXPECT_EQ(b.currentState, b.deadState);
    EXPECT_FALSE(a.currentState == a.deadState);
    EXPECT_FLOAT_EQ(manager->sacrificeAtk, 0) << "only the player's tower's sacrifice gives strength";
}

TEST_F(BattleTest, EnemySideSacrificeRaisesNoEventAndIsNotCounted) {
    Start("002000001", kBlack);
    Heard heard;
    EventCenter::AddListener<CharacterStateManager*, CharacterStateManager*>(
        EventType::TroopSacrificed, &heard, "log",
        [&heard](CharacterStateManager* v, CharacterStateManager* a) { heard.sacrificed.emplace_back(v, a); });
    CharacterStateManager& victim = Spawn("001000001", 400, true);
    Spawn("001000001", 450, true);
    // The word "enemy" selects the enemy's list; the empty string in the other tests selects the
    // player's. The tower is not in the list, so the first unit is the victim.
    ASSERT_TRUE(manager->SelectOneForSacrifice("enemy", manager->enemyTower.get()));
    EXPECT_EQ(victim.currentState, victim.deadState);
    EXPECT_TRUE(heard.sacrificed.empty());
    EXPECT_FLOAT_EQ(manager->sacrificeCount, 0);
}

// ---- win, loss and rewards ----

TEST_F(BattleTest, WinningAStoryLevelPaysCoinsAndShowsTheGameWinWindowTwoSecondsLater) {
    Start("002000001", kBlack);
    const int coins = run().playerCoins;
    // Set to true so that the win can be seen to clear it.
    data::GameData::resumePlayerData->ifHaveResumeData = true;
    manager->enemyTower->curHp = 0;
    // The result, the coins and the end of enemy generation are there within two frames; only the
    // window waits.
    Frames(2);
    ASSERT_EQ(manager->outcome(), BattleManager::Outcome::Won);
    EXPECT_EQ(run().playerCoins, coins + 1500);
    EXPECT_FALSE(data::GameData::resumePlayerData->ifHaveResumeData);
    EXPECT_TRUE(manager->enemyGenerateManager->ifBattleOver);
    EXPECT_FLOAT_EQ(world->time().timeScale, 1);
    // 1.9 s and then 2.1 s bracket the two-second delay.
    Seconds(1.9f);
    EXPECT_EQ(manager->shownResultWindow(), nullptr);
    Seconds(0.2f);
    EXPECT_EQ(manager->shownResultWindow(), manager->GameWinWindow.get());
    EXPECT_TRUE(manager->GameWinWindow->activeSelf());
    EXPECT_FALSE(manager->BattleWinWindow->activeSelf());
    EXPECT_FLOAT_EQ(run().credit, 0) << "story levels earn no credit";
}

TEST_F(BattleTest, WinningRunLevelFourPaysCoinsCreditMoneyAndSavesTheNextLevel) {
    Start("003001004", kBlack, 2);
    const int coins = run().playerCoins;
    const int money = data::GameData::playerInfo->PlayerMoney;
    // A cost of 12 left over at stage 4 gives a credit of 460, the same pair of numbers as in the
    // reward rules' own test.
    manager->cost = 12;
    manager->enemyTower->curHp = 0;
    Frames(2);
    // Coins stop growing at stage 3, so stage 4 pays 4500 as well.
    EXPECT_EQ(run().playerCoins, coins + 4500);
    Seconds(2.1f);
    ASSERT_EQ(manager->shownResultWindow(), manager->BattleWinWindow.get());
    auto* end = manager->BattleWinWindow->GetComponent<battle::BattleEndWindow>();
    EXPECT_EQ(data::GameData::playerInfo->PlayerMoney, money + 50);
    EXPECT_EQ(end->gainCoinText->text, "获得金币： 50");
    EXPECT_FLOAT_EQ(run().credit, 460);
    EXPECT_FLOAT_EQ(manager->gainCredit, 460);
    EXPECT_EQ(end->gainCreditText->text, "本关获得信用点： 460");
    EXPECT_TRUE(run().ifInShopScence);
    // The next level comes from the fifth stage's pool, and the saved run holds it.
    bool inPool = false;
    // The lists count from 0, so index 4 is the fifth stage.
    for (const auto& level : data::GameData::AllRogueLevelInfoList[4]) inPool = inPool || level->ID == run().curLevelID;
    EXPECT_TRUE(inPool) << run().curLevelID;
    // Read back from the file and not from memory, to show that the win was really saved.
    const auto saved = nlohmann::json::parse(engine::Files::ReadText(SavedFile("ResumePlayerData.json")));
    EXPECT_EQ(saved["resumePlayerData"]["curLevelID"], run().curLevelID);
    EXPECT_EQ(saved["resumePlayerData"]["ifInShopScence"], true);
    EXPECT_FLOAT_EQ(saved["resumePlayerData"]["credit"].get<float>(), 460);
}

TEST_F(BattleTest, ProfileMoneyFollowsTheDifficulty) {
    struct Case {
        float difficulty;
        int money;
        const char* text;
    };
    const Case cases[] = {{2.5f, 75, "获得金币： 75"}, {3, 100, "获得金币： 100"}};
    for (const Case& c : cases) {
        Start("003001001", kBlack, c.difficulty);
        // Read again in each pass, because the profile carries over the money from the case
        // before.
        const int money = data::GameData::playerInfo->PlayerMoney;
        manager->enemyTower->curHp = 0;
        Seconds(2.2f);
        ASSERT_EQ(manager->shownResultWindow(), manager->BattleWinWindow.get()) << c.difficulty;
        EXPECT_EQ(data::GameData::playerInfo->PlayerMoney, money + c.money) << c.difficulty;
        EXPECT_EQ(manager->BattleWinWindow->GetComponent<battle::BattleEndWindow>()->gainCoinText->text, c.text);
    }
}

TEST_F(BattleTest, WinningTheNinthRunLevelShowsTheGameWinWindowAndPicksNoLevel) {
    Start("003001009", kBlack);
    manager->enemyTower->curHp = 0;
    Seconds(2.2f);
    EXPECT_EQ(manager->shownResultWindow(), manager->GameWinWindow.get());
    // The ninth stage is the last, so the run keeps its level identifier.
    EXPECT_EQ(run().curLevelID, "003001009");
}

TEST_F(BattleTest, LosingShowsTheLoseWindowAndPaysNothingEvenIfTheEnemyTowerFallsAfter) {
    Start("003001004", kBlack);
    const int coins = run().playerCoins;
    // A loss ends the run as a win of the story does, so this must turn false.
    data::GameData::resumePlayerData->ifHaveResumeData = true;
    manager->playerTower->curHp = 0;
    Frames(2);
    ASSERT_EQ(manager->outcome(), BattleManager::Outcome::Lost);
    EXPECT_FALSE(data::GameData::resumePlayerData->ifHaveResumeData);
    EXPECT_TRUE(manager->enemyGenerateManager->ifBattleOver);
    manager->enemyTower->curHp = 0;  // a late fall does not turn the loss into a win
    Seconds(2.2f);
    EXPECT_EQ(manager->outcome(), BattleManager::Outcome::Lost);
    EXPECT_EQ(manager->shownResultWindow(), manager->BattleLoseWindow.get());
    EXPECT_EQ(run().playerCoins, coins);
    EXPECT_FLOAT_EQ(run().credit, 0);
    EXPECT_FALSE(run().ifInShopScence);
}

TEST_F(BattleTest, PauseStopsTheClockAndRestartBuildsANewBattle) {
    Start("002000001", kBlack);
    manager->PauseGame();
    EXPECT_FLOAT_EQ(world->time().timeScale, 0);
    // The restart destroys this manager, so the plain pointer must not be used after the next
    // step; the Ref shows that it is gone.
    engine::Ref<BattleManager> old(manager);
    manager->RestartGame();
    // The restart takes effect in this step. The second step below runs the new battle's set-up,
    // which replaces the paused time scale of 0 with gameRate.
    world->Step();
    EXPECT_FALSE(old) << "the old scene is gone";
    ASSERT_TRUE(BattleManager::instance);
    world->Step();
    EXPECT_FLOAT_EQ(world->time().timeScale, BattleManager::instance->gameRate);
    EXPECT_EQ(world->activeScene(), "H-BattleScence");
}
