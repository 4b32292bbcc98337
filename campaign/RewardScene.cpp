/*
 * Shows what a won story level gives, saves it, and leads on to the next level. BuildRewardScene
 * creates the objects and stores references to them in RewardWindow, whose Start reads the run's
 * current level id, fills the panel and writes the unlocks to the game data. ToNextLevelBtn later
 * moves that same id forward and opens the preparation window. Start skips a null widget
 * reference, so the builder has to set the references before Start runs.
 */
#include "campaign/RewardScene.h"

#include "battle/BattleAccess.h"
#include "battle/BattleComponents.h"
#include "battle/BattleRules.h"
#include "campaign/CampaignUi.h"
#include "campaign/LevelPrepareWindow.h"
#include "campaign/ScenceLoadManager.h"
#include "campaign/SkillPreview.h"
#include "data/DataError.h"
#include "data/GameData.h"
#include "data/Identifiers.h"
#include "engine/core/World.h"
#include "engine/ui/Widgets.h"
#include "run/PlayerData.h"

namespace campaign {

namespace {

using engine::Color;
using engine::GameObject;
using engine::Vec2;
using engine::World;

const char* const kTable = "RewardScenceTable";

// Picks the three levels after which Start hides the next-level button. The match is on the exact
// id, so "002001005" keeps the button and "002001006" loses it.
bool LastOfColour(const std::string& id) { return id == "002000006" || id == "002001006" || id == kLastStoryLevel; }

// Makes a pair: a dim label named `name` + "Label" and, 150 units to its right, an empty value
// text. Only the value is returned, for Start to fill. With `at.x` -110 the value sits at x 40.
engine::UIText& Stat(World& world, GameObject& parent, const std::string& name, const Caption& label, Vec2 at) {
    Text(world, parent, name + "Label", at, label, 26, kDimColour, {140, 40}, engine::TextAlign::Left);
    return Text(world, parent, name, {at.x + 150, at.y}, "", 28, Color::White(), {200, 40}, engine::TextAlign::Left);
}

}  // namespace

// Outside a story level the window switches itself off and returns before any lookup or save, so
// nothing is unlocked there.
void RewardWindow::Start() {
    run::PlayerData& run = battle::RunState();
    const std::string level = run.curLevelID;
    const bool story = data::IsStoryLevelID(level);
    gameObject().SetActive(story);
    if (!story) return;
    const data::LevelInfo& info = battle::LevelRecord(level);
    const std::string unlocked = info.unlockTroopID;
    const data::TroopInfo& troop = battle::TroopRecordFor(unlocked, "the reward of level " + level);
    using battle::ShortestDecimal;
    if (troopName) troopName->text = troop.name;
    if (troopImage) troopImage->image = troop.iconPath;
    if (atkType) atkType->text = troop.atkType;
    if (defType) defType->text = troop.defType;
    if (atk) atk->text = ShortestDecimal(troop.atk);
    if (hp) hp->text = ShortestDecimal(troop.hp);
    if (def) def->text = ShortestDecimal(troop.def);
    if (speed) speed->text = ShortestDecimal(troop.speed);
    if (LastOfColour(level) && toNextLevelBtn) toNextLevelBtn->SetActive(false);
    // The first open skill of the troop.
    if (const auto* skills = data::GameData::troopIDToSkillInfoList.find(unlocked); skills && *skills)
        for (const auto& skill : **skills) {
            // A null entry or a locked skill is passed over, and the `break` below ends the search
            // at the first open one. With no open skill the four skill widgets stay as built.
            if (!skill || skill->locked != 0) continue;
            if (skillVideo) skillVideo->Show(unlocked, skill->ID);
            if (skillDes) skillDes->text = skill->skillDes;
            if (skillIcon) skillIcon->image = skill->prefabPath;
            if (skillName) skillName->text = skill->name;
            break;
        }
    // The next level and the troop, saved at once (the lists hold the registry's records).
    data::List<data::LevelInfo> levels = data::GameData::AllLevelInfoList;
    // The bound is `i + 1 < size`, so `levels[i + 1]` exists and an empty list runs no pass; `size
    // - 1` would wrap round for an unsigned zero. The last level in the list has no follower and
    // unlocks nothing.
    for (size_t i = 0; i + 1 < levels.size(); ++i)
        if (levels[i]->ID == level) {
            // The unlock follows list order alone. It also happens for the levels whose next-level
            // button was hidden above.
            levels[i + 1]->ifUnlocked = true;
            break;
        }
    data::GameData::SaveLevelInfos(levels);
    data::List<data::TroopInfo> troops = data::GameData::troopInfoList;
    // The three ids named here are left with the `locked` value they have, even if the level names
    // one of them as its reward.
    for (const auto& t : troops)
        if (t->ID == unlocked && t->ID != "001000000" && t->ID != "001001000" && t->ID != "001002000") t->locked = 0;
    data::GameData::SaveTroopInfos(troops);
    // Set either way, so the window the builder left hidden appears for the last story level
    // alone.
    if (thankWindow) thankWindow->SetActive(level == kLastStoryLevel);
}

// Clears the roster, so the troops of the level just won are not carried over, and hides this
// window before the preparation opens. Both happen even when there is no preparation window to
// open.
void RewardWindow::ToNextLevelBtn() {
    run::PlayerData& run = battle::RunState();
    run.playerTroops.clear();
    gameObject().SetActive(false);
    if (!LevelPrepareWindow) return;
    // `next` starts as the current level's own record. In another scene than the reward scene it
    // stays so, and the preparation opens for the current level.
    data::Ptr<data::LevelInfo> next;
    if (const auto* current = data::GameData::LevelIdToInfo.find(run.curLevelID)) next = *current;
    if (world().activeScene() == kRewardScene) {
        const auto& levels = data::GameData::AllLevelInfoList;
        for (size_t i = 0; i + 1 < levels.size(); ++i)
            if (levels[i]->ID == run.curLevelID) {
                // The run's id moves together with `next`, so the two name the same level when the
                // window opens. The `break` is needed because the loop compares against that id:
                // without it the following entry would match in turn, and the walk would go on to
                // the end of the list.
                next = levels[i + 1];
                run.curLevelID = next->ID;
                break;
            }
    }
    // Reached only when the id has no record in the map and no follower in the list. The last
    // level keeps its own record as `next` and does not throw.
    if (!next) throw data::DataError("reward: unknown level '" + run.curLevelID + "'");
    LevelPrepareWindow->Open(next);
}

void PlayerCreditWindow::Start() {
    if (data::IsStoryLevelID(battle::RunState().curLevelID)) gameObject().SetActive(false);
}

// The credit is read again at each update, so code that spends it need not tell this label.
void PlayerCreditWindow::Update() {
    if (text) text->text = "当前信用点：" + battle::ShortestDecimal(battle::RunState().credit);
}

void BuildRewardScene(World& world) {
    battle::RegisterBattleComponents();
    GameObject& canvas = ScreenCanvas(world, "Canvas");
    Image(world, canvas, "Background", {0, 0}, {engine::kReferenceWidth, engine::kReferenceHeight},
          {0.07f, 0.08f, 0.13f, 1});
    // Kept in a local because its preparation window is built further down and assigned then.
    auto& loads = world.CreateObject("ScenceLoadManager").AddComponent<ScenceLoadManager>();

    GameObject& credit = Node(world, &canvas, "PlayerCreditWindow", {-760, 500});
    credit.AddComponent<PlayerCreditWindow>().text =
        &Text(world, credit, "Text", {0, 0}, "", 26, Color::White(), {360, 40}, engine::TextAlign::Left);

    GameObject& g = Node(world, &canvas, "RewardWindow", {0, 0});
    auto& panel = g.AddComponent<engine::UIImage>();
    panel.size = {1500, 900};
    panel.color = kPanelColour;
    auto& reward = g.AddComponent<RewardWindow>();
    Text(world, g, "Title", {0, 390}, Local(kTable, "RewardScence_Title"), 52, kGoldColour, {1000, 70});
    Image(world, g, "Frame", {-480, 150}, {300, 300}, {0.15f, 0.17f, 0.24f, 1});
    reward.troopImage = &Image(world, g, "TroopImage", {-480, 150}, {260, 260}, Color::White());
    reward.troopName = &Text(world, g, "TroopName", {-480, -40}, "", 40, Color::White(), {400, 56});
    reward.atkType = &Stat(world, g, "AtkType", Says("Campaign_AtkType"), {-110, 250});
    reward.defType = &Stat(world, g, "DefType", Says("Campaign_DefType"), {-110, 195});
    reward.atk = &Stat(world, g, "Atk", Says("Campaign_Atk"), {-110, 140});
    reward.hp = &Stat(world, g, "Hp", Says("Campaign_Hp"), {-110, 85});
    reward.def = &Stat(world, g, "Def", Says("Campaign_Def"), {-110, 30});
    reward.speed = &Stat(world, g, "Speed", Says("Campaign_Speed"), {-110, -25});
    GameObject& view = Node(world, &g, "SkillVideo", {450, 140});
    auto& preview = view.AddComponent<SkillPreview>();
    preview.size = {420, 320};
    // The preview is for looking at only, so it takes no pointer hits.
    preview.raycastTarget = false;
    reward.skillVideo = &preview;
    reward.skillIcon = &Image(world, g, "SkillIcon", {-620, -190}, {72, 72}, Color::White());
    reward.skillName =
        &Text(world, g, "SkillName", {-380, -190}, "", 30, kGoldColour, {380, 44}, engine::TextAlign::Left);
    reward.skillDes =
        &Text(world, g, "SkillDes", {80, -270}, "", 26, Color::White(), {1340, 110}, engine::TextAlign::Left);

    // The listener holds a Ref and tests it at each click, instead of capturing the local
    // reference.
    engine::Ref<RewardWindow> ref(&reward);
    engine::Button& next = TextButton(world, g, "ToNextLevelBtn", {220, -390}, {300, 90},
                                      Local(kTable, "RewardScence_NextLevel"), 36, {0.75f, 0.35f, 0.2f, 1});
    next.onClick.AddListener([ref] {
        if (ref) ref->ToNextLevelBtn();
    });
    reward.toNextLevelBtn = &next.gameObject();
    // A child of the canvas, not of the reward panel, so it stays usable after the panel hides
    // itself. The manager is looked up at the click, not when the scene is built.
    TextButton(world, canvas, "MenuBtn", {-220, -390}, {300, 90}, Local(kTable, "RewardScence_Menu"), 32)
        .onClick.AddListener([] {
            if (ScenceLoadManager::instance) ScenceLoadManager::instance->BackToMenu();
        });

    LevelPrepareWindow& prepare = BuildLevelPrepareWindow(world, canvas);
    // One window serves both: the reward panel opens it directly, and the load manager holds it
    // too.
    reward.LevelPrepareWindow = &prepare;
    loads.prepareWindowInShop = &prepare;

    GameObject& thanks = Node(world, &canvas, "ThankWindow", {0, 0});
    auto& shade = thanks.AddComponent<engine::UIImage>();
    shade.size = {1100, 420};
    shade.color = {0.12f, 0.1f, 0.06f, 0.98f};
    shade.raycastTarget = true;
    Text(world, thanks, "Text", {0, 60}, Local(kTable, "RewardScence_Thanks"), 40, kGoldColour, {1000, 160});
    engine::Ref<GameObject> thanksRef(&thanks);
    TextButton(world, thanks, "CloseBtn", {0, -120}, {260, 80}, Says("Campaign_Ok"), 32)
        .onClick.AddListener([thanksRef] {
            if (thanksRef) thanksRef->SetActive(false);
        });
    // Hidden from the start; RewardWindow::Start decides whether it is shown, and the close button
    // hides it again.
    thanks.SetActive(false);
    reward.thankWindow = &thanks;
}

}  // namespace campaign
