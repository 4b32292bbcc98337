#include "campaign/OtherScenes.h"

#include "battle/BattleAccess.h"
#include "battle/BattleComponents.h"
#include "campaign/CampaignUi.h"
#include "campaign/LevelPrepareWindow.h"
#include "campaign/RewardScene.h"
#include "campaign/ScenceLoadManager.h"
#include "data/DataError.h"
#include "data/GameData.h"
#include "engine/core/World.h"
#include "engine/ui/Widgets.h"
#include "run/PlayerData.h"
#include "run/SavedRun.h"

namespace campaign {

namespace {

using engine::Color;
using engine::GameObject;
using engine::World;

struct SceneFrame {
    GameObject* canvas = nullptr;
    ScenceLoadManager* loads = nullptr;
};

SceneFrame Frame(World& world, const Caption& title, Color background) {
    battle::RegisterBattleComponents();
    SceneFrame f;
    f.canvas = &ScreenCanvas(world, "Canvas");
    Image(world, *f.canvas, "Background", {0, 0}, {engine::kReferenceWidth, engine::kReferenceHeight}, background);
    Text(world, *f.canvas, "Title", {0, 420}, title, 64, kGoldColour, {1200, 90});
    f.loads = &world.CreateObject("ScenceLoadManager").AddComponent<ScenceLoadManager>();
    return f;
}

void MenuButton(World& world, GameObject& canvas, const Caption& caption) {
    TextButton(world, canvas, "BackBtn", {0, -420}, {340, 90}, caption, 32).onClick.AddListener([] {
        if (ScenceLoadManager::instance) ScenceLoadManager::instance->BackToMenu();
    });
}

const data::Ptr<data::LevelInfo>& RunLevel(const std::string& id) {
    const auto* level = data::GameData::RogueLevelIDToInfo.find(id);
    if (!level) throw data::DataError("run hub: unknown run level '" + id + "'");
    return *level;
}

}  // namespace

void BuildShopScene(World& world) {
    SceneFrame f = Frame(world, Local("ShopScenceTable", "ShopScence_Title"), {0.08f, 0.1f, 0.12f, 1});
    LevelPrepareWindow& prepare = BuildLevelPrepareWindow(world, *f.canvas);
    f.loads->prepareWindowInShop = &prepare;
    engine::Ref<LevelPrepareWindow> prepareRef(&prepare);
    // A new run: the first stage drawn from its pool, the run saved.
    TextButton(world, *f.canvas, "NewGameBtn", {0, 120}, {420, 96}, Local("ShopScenceTable", "ShopScence_NewGame"), 36,
               {0.75f, 0.35f, 0.2f, 1})
        .onClick.AddListener([&world, prepareRef] {
            run::PlayerData& run = battle::RunState();
            run.ResetPlayerData();
            const auto& pools = data::GameData::AllRogueLevelInfoList;
            if (pools.empty() || pools.front().empty()) throw data::DataError("run hub: no first-stage run levels");
            const auto& pool = pools.front();
            run.curLevelID = pool[static_cast<size_t>(world.random().Range(0, static_cast<int>(pool.size())))]->ID;
            run::SaveResumeData();
            if (prepareRef) prepareRef->Open(RunLevel(run.curLevelID));
        });
    // The saved run, when there is one.
    engine::Button& resume =
        TextButton(world, *f.canvas, "ResumeBtn", {0, 0}, {420, 96}, Local("ShopScenceTable", "ShopScence_Resume"), 36);
    resume.gameObject().SetActive(data::GameData::resumePlayerData->ifHaveResumeData);
    resume.onClick.AddListener([prepareRef] {
        run::PlayerData& run = battle::RunState();
        run.ResetPlayerData();
        run.ResumePlayerData();
        run::SaveResumeData();
        if (prepareRef) prepareRef->Open(RunLevel(run.curLevelID));
    });
    TextButton(world, *f.canvas, "CardBattleBtn", {0, -120}, {420, 96},
               Local("CardBattleScenceTable", "CardBattleScence_Title"), 36)
        .onClick.AddListener([] {
            if (ScenceLoadManager::instance) ScenceLoadManager::instance->LoadCardbattleScence();
        });
    MenuButton(world, *f.canvas, Local("ShopScenceTable", "ShopScence_Back"));
    prepare.gameObject().SetSiblingIndex(f.canvas->childCount() - 1);
}

void BuildRogueShopScene(World& world) {
    SceneFrame f = Frame(world, Local("RogueShopScenceTable", "RogueShopScence_Title"), {0.1f, 0.09f, 0.12f, 1});
    GameObject& credit = Node(world, f.canvas, "PlayerCreditWindow", {-760, 500});
    credit.AddComponent<PlayerCreditWindow>().text =
        &Text(world, credit, "Text", {0, 0}, "", 26, Color::White(), {360, 40}, engine::TextAlign::Left);
    GameObject& progress = Node(world, f.canvas, "Progress", {0, 300});
    Text(world, progress, "Text", {0, 0},
         "关卡进度： " + std::to_string(battle::RunState().gameLevel) + "/9      塔的生命： " +
             std::to_string(static_cast<int>(battle::RunState().playerTowerHp)),
         32, Color::White(), {1200, 50});
    LevelPrepareWindow& prepare = BuildLevelPrepareWindow(world, *f.canvas);
    f.loads->prepareWindowInShop = &prepare;
    TextButton(world, *f.canvas, "NextLevelBtn", {0, 60}, {420, 96},
               Local("RogueShopScenceTable", "RogueShopScence_NextLevel"), 36, {0.75f, 0.35f, 0.2f, 1})
        .onClick.AddListener([] {
            if (ScenceLoadManager::instance) ScenceLoadManager::instance->RogueBattlePrepare();
        });
    MenuButton(world, *f.canvas, Local("ShopScenceTable", "ShopScence_Back"));
    prepare.gameObject().SetSiblingIndex(f.canvas->childCount() - 1);
}

void BuildCardBattleScene(World& world) {
    SceneFrame f = Frame(world, Local("CardBattleScenceTable", "CardBattleScence_Title"), {0.09f, 0.12f, 0.1f, 1});
    Text(world, *f.canvas, "Hint", {0, 0}, Local("CardBattleScenceTable", "CardBattleScence_Hint"), 32, kDimColour,
         {1400, 60});
    Text(world, *f.canvas, "Cards", {0, -80},
         "牌组 " + std::to_string(battle::RunState().playerCardInfos->size()) + " 张", 28, Color::White(), {600, 50});
    MenuButton(world, *f.canvas, Local("CardBattleScenceTable", "CardBattleScence_Back"));
}

}  // namespace campaign
