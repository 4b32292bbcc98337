/*
 * Lays out the screen between two stages of a run, putting the perk, troop and mercenary windows
 * on one canvas with the run's numbers around them. The windows and labels share the run's
 * PlayerData rather than passing values to each other. The next-level button hands control to the
 * load manager, which has been given the preparation window built here.
 */
#include "campaign/RogueShop.h"

#include "battle/BattleAccess.h"
#include "campaign/CampaignUi.h"
#include "campaign/HelperWindow.h"
#include "campaign/LevelPrepareWindow.h"
#include "campaign/OtherScenes.h"
#include "campaign/PerkWindows.h"
#include "campaign/RewardScene.h"
#include "campaign/ScenceLoadManager.h"
#include "campaign/TroopShop.h"
#include "effects/EffectAvailability.h"
#include "engine/core/World.h"
#include "engine/ui/Widgets.h"
#include "run/PlayerData.h"

namespace campaign {

using engine::Color;
using engine::GameObject;
using engine::World;

void BuildRogueShopScene(World& world) {
    SceneFrame f = Frame(world, Local("RogueShopScenceTable", "RogueShopScence_Title"), {0.1f, 0.09f, 0.12f, 1});
    GameObject& canvas = *f.canvas;
    // The scene's judge of which owned perks work with the mercenaries now held.
    world.CreateObject("JudgeIfEffectAble").AddComponent<effects::JudgeIfEffectAble>();
    GameObject& credit = Node(world, &canvas, "PlayerCreditWindow", {-760, 480});
    credit.AddComponent<PlayerCreditWindow>().text =
        &Text(world, credit, "Text", {0, 0}, "", 26, Color::White(), {360, 40}, engine::TextAlign::Left);
    const run::PlayerData& run = battle::RunState();
    // Written once while the scene is built, unlike the credit and coins, which refresh
    // themselves. The cast drops the fraction of the tower's life, so 99.7 shows as 99.
    Text(world, canvas, "Progress", {620, 480},
         "关卡进度： " + std::to_string(run.gameLevel) + "/9      塔的生命： " +
             std::to_string(static_cast<int>(run.playerTowerHp)),
         26, Color::White(), {640, 40});
    GameObject& coins = Node(world, &canvas, "PlayerCoins", {-760, 440});
    auto& coinsText = Text(world, coins, "Text", {0, 0}, "", 22, kGoldColour, {360, 34}, engine::TextAlign::Left);
    // A component local to this function: it copies the coins into the text at each update, so a
    // purchase shows without a call from the shop.
    struct CoinsLabel : engine::Component {
        engine::Ref<engine::UIText> text;
        void Update() override {
            if (text) text->text = "金币：" + std::to_string(battle::RunState().playerCoins);
        }
    };
    coins.AddComponent<CoinsLabel>().text = &coinsText;

    BuildEffectWindow(world, canvas, {0, 400});
    BuildSelectRogueEffectWindow(world, canvas, {-80, 235}).transform().SetLocalScale({0.8f, 0.8f});
    BuildTroopShop(world, canvas, {-40, -60}).transform().SetLocalScale({0.8f, 0.8f});
    BuildHelperWindow(world, canvas, {-230, -400}).transform().SetLocalScale({0.8f, 0.8f});
    LevelPrepareWindow& prepare = BuildLevelPrepareWindow(world, canvas);
    f.loads->prepareWindowInShop = &prepare;
    TextButton(world, canvas, "NextLevelBtn", {650, -440}, {380, 90},
               Local("RogueShopScenceTable", "RogueShopScence_NextLevel"), 34, {0.75f, 0.35f, 0.2f, 1})
        .onClick.AddListener([] {
            if (ScenceLoadManager::instance) ScenceLoadManager::instance->RogueBattlePrepare();
        });
    MenuButton(world, canvas, Local("ShopScenceTable", "ShopScence_Back"));
    // Index `childCount() - 1` is the last place: with 12 children, index 11. This must follow the
    // last child added to the canvas, or that child would come after the preparation window.
    prepare.gameObject().SetSiblingIndex(canvas.childCount() - 1);
}

}  // namespace campaign
