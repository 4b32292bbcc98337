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

using engine::Color;
using engine::GameObject;
using engine::World;

SceneFrame Frame(World& world, const Caption& title, Color background) {
    battle::RegisterBattleComponents();
    SceneFrame f;
    f.canvas = &ScreenCanvas(world, "Canvas");
    Image(world, *f.canvas, "Background", {0, 0}, {engine::kReferenceWidth, engine::kReferenceHeight}, background);
    Text(world, *f.canvas, "Title", {0, 480}, title, 56, kGoldColour, {1200, 80});
    f.loads = &world.CreateObject("ScenceLoadManager").AddComponent<ScenceLoadManager>();
    return f;
}

void MenuButton(World& world, GameObject& canvas, const Caption& caption) {
    TextButton(world, canvas, "BackBtn", {-800, -480}, {300, 80}, caption, 30).onClick.AddListener([] {
        if (ScenceLoadManager::instance) ScenceLoadManager::instance->BackToMenu();
    });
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
