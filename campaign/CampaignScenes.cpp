#include "campaign/CampaignScenes.h"

#include "battle/BattleKeys.h"
#include "battle/BattleManager.h"
#include "battle/BattleScene.h"
#include "campaign/BeginScene.h"
#include "campaign/CampaignUi.h"
#include "campaign/OtherScenes.h"
#include "campaign/RewardScene.h"
#include "campaign/RogueShop.h"
#include "campaign/RunHub.h"
#include "campaign/ScenceLoadManager.h"
#include "cards/CardBattleScene.h"
#include "data/DataError.h"
#include "data/GameData.h"
#include "data/Identifiers.h"
#include "data/LoadStaticData.h"
#include "engine/core/World.h"
#include "engine/ui/Widgets.h"
#include "events/EventCenter.h"
#include "presentation/PresentationComponents.h"
#include "run/PlayerData.h"

namespace campaign {

namespace {

// "继续" of a result window, as the scene flow goes on from a battle.
void ContinueFromResult(engine::World& /*world*/, battle::BattleManager& manager, bool won) {
    ScenceLoadManager* loads = ScenceLoadManager::instance.get();
    if (!loads) throw data::DataError("the battle scene has no ScenceLoadManager");
    const bool story = manager.curLevelInfo && data::IsStoryLevelID(manager.curLevelInfo->ID);
    if (won && (story || !run::PlayerData::instance || run::PlayerData::instance->gameLevel <= 8))
        loads->LoadRewardScence();
    else if (story)
        loads->LoadBeginScence();
    else
        loads->LoadFirstScence();  // a lost run, or the ninth stage won: the run is over
}

// The battle's own ScenceLoadManager and its menu button.
void AddToBattle(engine::World& world, battle::BattleSceneParts& parts) {
    world.CreateObject("ScenceLoadManager").AddComponent<ScenceLoadManager>();
    if (!parts.canvas) return;
    TextButton(world, *parts.canvas, "MenuButton", {-260, 500}, {180, 56},
               Local("BattleScenceTable", "BattleScence_Menu"), 24)
        .onClick.AddListener([] {
            if (ScenceLoadManager::instance) ScenceLoadManager::instance->BackToMenuInBattleScence();
        });
}

}  // namespace

void RegisterCampaignScenes(engine::World& world) {
    world.RegisterScene(kBeginScene, BuildBeginScene);
    world.RegisterScene(kShopScene, BuildShopScene);
    world.RegisterScene(kRogueShopScene, BuildRogueShopScene);
    world.RegisterScene(kRewardScene, BuildRewardScene);
    cards::RegisterCardBattleScene(world);
    battle::RegisterBattleScene(world);
    presentation::RegisterPresentationComponents();
    static bool hooked = false;
    if (!hooked) {
        hooked = true;
        battle::SetResultContinueHandler(ContinueFromResult);
        battle::AddBattleSceneHook(AddToBattle);
        // "离开" of the battle's leave question: to the menu, as the menu button goes.
        battle::SetLeaveBattleHandler([](engine::World&, battle::BattleManager&) {
            if (ScenceLoadManager::instance) ScenceLoadManager::instance->BackToMenuInBattleScence();
        });
        // "继续" after a card battle: back to the menu (the card scene has no transitions
        // of its own, so one ScenceLoadManager is made for the change).
        cards::SetCardBattleEndHandler([](engine::World& world, bool /*won*/) {
            world.CreateObject("ScenceLoadManager").AddComponent<ScenceLoadManager>().BackToMenu();
        });
    }
}

void OpenSceneForLook(engine::World& world, const std::string& name) {
    const char* const names[] = {kBeginScene,     kShopScene,   "H-BattleScence",
                                 kRogueShopScene, kRewardScene, kCardBattleScene};
    bool known = false;
    std::string list;
    for (const char* n : names) {
        known = known || name == n;
        list += std::string(list.empty() ? "" : ", ") + n;
    }
    if (!known) throw data::DataError("--scene: unknown scene '" + name + "' (one of " + list + ")");
    if (!data::LoadStaticData::instance) {
        data::RegisterDataComponents();
        world.CreateObject("LoadStaticData").AddComponent<data::LoadStaticData>();
    }
    if (!run::PlayerData::instance) {
        world.CreateObject("PlayerData").AddComponent<run::PlayerData>();
        world.Step();  // its first frame: pools, mercenary slots, starting cards
    }
    run::PlayerData& run = *run::PlayerData::instance;
    run.ifCorvaneShown = true;  // the look is at the scene, not at the splash
    // The level: the first locked story level's predecessor, that is the last one open.
    std::string level;
    for (const auto& l : data::GameData::AllLevelInfoList)
        if (l->ifUnlocked) level = l->ID;
    if (name == kRogueShopScene || name == kShopScene) {
        const auto& pools = data::GameData::AllRogueLevelInfoList;
        if (!pools.empty() && !pools.front().empty()) level = pools.front().front()->ID;
        run.gameLevel = 1;
    }
    std::vector<std::string> roster;
    for (const auto& t : data::GameData::troopInfoList)
        if (t->locked == 0 && roster.size() < 4) roster.push_back(t->ID);
    if (name == "H-BattleScence") {
        battle::StartBattleDirect(world, level, roster, true);
        return;
    }
    run.curLevelID = level;
    run.playerTroops.clear();
    for (const std::string& id : roster) run.playerTroops.push_back(battle::MakeRosterTroop(id));
    events::EventCenter::ClearEventTable();
    world.LoadSceneNow(name);
}

}  // namespace campaign
