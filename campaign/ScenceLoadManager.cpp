/*
 * Carries out the changes of scene and prepares the shared run state for each. Most operations
 * first ask whether the level is a story level or a run level, because only runs touch the resume
 * save. They then set the time scale back to 1, save or reset what the exit requires, clear the
 * event table and load the scene. The stage number grows when a battle starts, and both the next
 * draw and the end of the run are judged by it.
 */
#include "campaign/ScenceLoadManager.h"

#include "battle/BattleManager.h"
#include "campaign/LevelPrepareWindow.h"
#include "campaign/SceneMusic.h"
#include "data/DataError.h"
#include "data/GameData.h"
#include "data/Identifiers.h"
#include "engine/core/World.h"
#include "events/EventCenter.h"
#include "roster/towers/PortalTower.h"
#include "run/PlayerData.h"
#include "run/SavedRun.h"

namespace campaign {

namespace {

run::PlayerData& Run() {
    if (!run::PlayerData::instance) throw data::DataError("scene change: there is no run state (PlayerData)");
    return *run::PlayerData::instance;
}

// The level of the battle being left: the battle manager's, else the run state's.
std::string BattleLevelID() {
    if (battle::BattleManager::instance && battle::BattleManager::instance->curLevelInfo)
        return battle::BattleManager::instance->curLevelInfo->ID;
    return Run().curLevelID;
}

// The ID and the record are cleared together so that neither is left describing the old level's
// effect.
void DropGroundEffect(run::PlayerData& run) {
    run.groundEffectID.clear();
    run.groundEffectInfo.reset();
}

}  // namespace

void ScenceLoadManager::Awake() {
    // The first to wake keeps the place; a later one registers only if the reference is empty by
    // then.
    if (!instance) instance = this;
}

void ScenceLoadManager::ChangeScene(const char* name) {
    // Cleared before the load, so that listeners the next scene adds are not wiped with the old
    // ones.
    events::EventCenter::ClearEventTable();
    world().LoadScene(name);
}

void ScenceLoadManager::LoadBattleSecnce() {
    run::PlayerData& run = Run();
    // Returns before anything is changed, so the player stays in the preparation window with the
    // run intact.
    if (run.playerTroops.empty()) return;
    const bool story = data::IsStoryLevelID(run.curLevelID);
    if (story) {
        const auto* level = data::GameData::LevelIdToInfo.find(run.curLevelID);
        if (!level) throw data::DataError("LoadBattleSecnce: unknown level '" + run.curLevelID + "'");
        run.groundEffectID = (*level)->GroundEffectID;
        const auto* effect = data::GameData::GroundEffectIDToInfo.find(run.groundEffectID);
        // An unknown ground effect leaves the record null and the battle goes on, whereas an
        // unknown level above throws.
        run.groundEffectInfo = effect ? *effect : nullptr;
    }
    world().time().timeScale = 1;
    events::EventCenter::ClearEventTable();
    run.beginEffectInfo.clear();
    // Pressed in the between-levels scene, the flag is dropped and the battle follows. Pressed
    // elsewhere with the flag set, the player is sent to the between-levels scene first.
    if (world().activeScene() == kRogueShopScene) run.ifInShopScence = false;
    if (run.ifInShopScence) {
        PlaySceneMusic("rewardBGM");
        world().LoadScene(kRogueShopScene);
        return;
    }
    PlaySceneMusic("battleBGM");
    world().LoadScene("H-BattleScence");
    run.ifInShopScence = false;
    if (!story) run::SaveResumeData();
    // The first stage is saved as 0 and leaves 1 here, which is the pool index RogueBattlePrepare
    // uses for the second stage.
    run.gameLevel += 1;  // after the save: the saved stage is the one about to be played
}

void ScenceLoadManager::LoadShopSecnce() {
    world().time().timeScale = 1;
    ChangeScene(kShopScene);
}

void ScenceLoadManager::LoadFirstScence() {
    // The opposite test to LoadBeginScence's, so for a given level only one of the two acts.
    if (data::IsStoryLevelID(BattleLevelID())) return;
    world().time().timeScale = 1;
    run::PlayerData& run = Run();
    DropGroundEffect(run);
    run.ResetPlayerData();
    data::GameData::ClearResumeData();
    // What the run's wins paid into the profile is kept even if the game is closed now.
    data::GameData::SavePlayerInfos(data::GameData::playerInfo);
    PlaySceneMusic("beginBGM");
    ChangeScene(kBeginScene);
}

void ScenceLoadManager::LoadBeginScence() {
    if (!data::IsStoryLevelID(BattleLevelID())) return;
    world().time().timeScale = 1;
    // Unlike LoadFirstScence, this leaves both the resume save and the profile untouched.
    run::PlayerData& run = Run();
    DropGroundEffect(run);
    run.ResetPlayerData();
    PlaySceneMusic("beginBGM");
    ChangeScene(kBeginScene);
}

void ScenceLoadManager::BackToMenuInBattleScence() {
    world().time().timeScale = 1;
    run::PlayerData& run = Run();
    if (!data::IsStoryLevelID(run.curLevelID)) {
        // Both saves must come before the reset below, which would otherwise be what gets stored.
        data::GameData::SavePlayerInfos(data::GameData::playerInfo);
        run::SaveResumeData();
    }
    run.ResetPlayerData();
    PlaySceneMusic("beginBGM");
    ChangeScene(kBeginScene);
}

void ScenceLoadManager::BackToMenu() {
    world().time().timeScale = 1;
    Run().beginEffectInfo.clear();
    ChangeScene(kBeginScene);
}

void ScenceLoadManager::LoadRewardScence() {
    PlaySceneMusic("rewardBGM");
    run::PlayerData& run = Run();
    if (data::IsStoryLevelID(BattleLevelID())) {
        world().time().timeScale = 1;
        DropGroundEffect(run);
        ChangeScene(kRewardScene);
        return;
    }
    // The number has already grown at battle start: after the eighth stage it is 8 and passes,
    // after the ninth it is 9 and stops here.
    if (run.gameLevel > 8) return;  // no between-levels scene after the ninth stage
    world().time().timeScale = 1;
    events::EventCenter::ClearEventTable();
    // The tower's health is copied into the run state before the battle scene is replaced, because
    // the tower belongs to that scene.
    if (battle::BattleManager::instance && battle::BattleManager::instance->playerTower)
        run.playerTowerHp = battle::BattleManager::instance->playerTower->curHp;
    // The roster is emptied for the next preparation, and LoadBattleSecnce refuses to start until
    // it is filled again.
    run.playerTroops.clear();
    world().LoadScene(kRogueShopScene);
}

void ScenceLoadManager::RogueBattlePrepare() {
    run::PlayerData& run = Run();
    const auto& pools = data::GameData::AllRogueLevelInfoList;
    if (run.gameLevel < 0 || static_cast<size_t>(run.gameLevel) >= pools.size() ||
        pools[static_cast<size_t>(run.gameLevel)].empty())
        throw data::DataError("RogueBattlePrepare: no run levels for stage " + std::to_string(run.gameLevel));
    const auto& pool = pools[static_cast<size_t>(run.gameLevel)];
    run.curLevelID = pool[static_cast<size_t>(world().random().Range(0, static_cast<int>(pool.size())))]->ID;
    // Without a window the drawn level is still kept in the run state.
    if (!prepareWindowInShop) return;
    prepareWindowInShop->gameObject().SetActive(true);
    const auto* level = data::GameData::RogueLevelIDToInfo.find(run.curLevelID);
    if (!level) throw data::DataError("RogueBattlePrepare: unknown run level '" + run.curLevelID + "'");
    // Set before the two updates, which take no level of their own.
    prepareWindowInShop->curLevelInfo = *level;
    prepareWindowInShop->UpdateEnemyCharacterWindow();
    prepareWindowInShop->UpdateSelectableCharacterWindow();
}

void ScenceLoadManager::LoadCardbattleScence() {
    world().time().timeScale = 1;
    ChangeScene(kCardBattleScene);
}

}  // namespace campaign
