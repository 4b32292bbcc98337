/*
 * Builds the preparation window and keeps it in step with the run's roster, which lives in
 * battle::RunState().playerTroops and not in the window. BuildLevelPrepareWindow makes the whole
 * tree once, hidden; Open then fills it for a level. A press on a troop icon goes out as an event
 * carrying the troop's ID, and the listeners added in Start turn it into a description. Whatever
 * changes the roster here broadcasts UpdateSelectedTroopIcon afterwards, and the slots are redrawn
 * from the roster by index.
 */
#include "campaign/LevelPrepareWindow.h"

#include <algorithm>

#include "battle/BattleAccess.h"
#include "battle/BattleRules.h"
#include "battle/BattleScene.h"
#include "campaign/CampaignUi.h"
#include "campaign/ScenceLoadManager.h"
#include "campaign/SkillDetailWindow.h"
#include "campaign/SkillPreview.h"
#include "data/GameData.h"
#include "data/Identifiers.h"
#include "engine/core/World.h"
#include "engine/ui/Widgets.h"
#include "events/EventCenter.h"
#include "run/PlayerData.h"

namespace campaign {

namespace {

using engine::Color;
using engine::GameObject;
using engine::Vec2;
using events::EventCenter;
using events::EventType;

// Distance between icon centres; with frames 130 wide it leaves a gap of 20.
constexpr float kIconStep = 150;
constexpr float kIconRowWidth = 1620;  // right of the row's label, to the screen's edge
// Distance between skill panel centres; panels are 620 wide, so 30 stays free between two.
constexpr float kPanelStep = 650;
// Shrinks the skill panels to fit beside the portrait and the figures. Three panels with their
// gaps span 1920, about 1498 once scaled; centred at x 150 they end near 899, inside the area's
// half width of 930.
constexpr float kDesScale = 0.78f;

// Empties a holder before it is filled again. The holder itself stays, with its position and the
// references the window keeps to it.
void DestroyChildren(GameObject& holder) {
    for (const auto& child : holder.children())
        if (child) holder.world().Destroy(*child);
}

// Puts the record's cost, cooldown, attack, health, defence and speed on one line, for the small
// text under the types.
std::string Numbers(const data::TroopInfo& t) {
    using battle::ShortestDecimal;
    return "费用 " + ShortestDecimal(t.cost) + "   冷却 " + ShortestDecimal(t.cd) + " 秒   攻击 " +
           ShortestDecimal(t.atk) + "   生命 " + ShortestDecimal(t.hp) + "   防御 " + ShortestDecimal(t.def) +
           "   速度 " + ShortestDecimal(t.speed);
}

// One icon button: a frame that takes the press, the troop's icon as child 1.
TroopBtn& MakeTroopButton(engine::World& world, GameObject& holder, const std::string& troopID, const std::string& flag,
                          Vec2 at) {
    const data::TroopInfo& troop = battle::TroopRecordFor(troopID, "the preparation window");
    GameObject& g = Node(world, &holder, troopID, at);
    auto& frame = g.AddComponent<engine::UIImage>();
    frame.size = {130, 130};
    // Only the exact text "enemy" gives the red frame; any other flag counts as the player's, the
    // same test as in ShowTroopDes.
    frame.color = flag == "enemy" ? Color{0.35f, 0.14f, 0.14f, 1} : Color{0.14f, 0.22f, 0.36f, 1};
    auto& button = g.AddComponent<engine::Button>();
    // Made before the icon, which is what leaves the icon as child 1. The sizes 130, 122 and 112
    // nest, so 4 units of the frame's colour show round the shade.
    Image(world, g, "Shade", {0, 0}, {122, 122}, {0, 0, 0, 0.35f});
    Image(world, g, "Icon", {0, 0}, {112, 112}, Color::White(), troop.iconPath);
    auto& btn = g.AddComponent<TroopBtn>();
    btn.flag = flag;
    btn.troopID = troopID;
    // The listener holds a Ref and tests it at the press, so it does nothing once the component is
    // gone.
    engine::Ref<TroopBtn> ref(&btn);
    button.onClick.AddListener([ref] {
        if (ref) ref->ShowTroopDes();
    });
    return btn;
}

// One skill panel: the framed preview at the left, the name and the text beside it.
TroopDes& MakeSkillPanel(engine::World& world, GameObject& holder, const std::string& name, Vec2 at) {
    GameObject& g = Node(world, &holder, name, at);
    auto& back = g.AddComponent<engine::UIImage>();
    back.size = {620, 180};
    back.color = {0.12f, 0.13f, 0.19f, 1};
    back.raycastTarget = false;
    auto& des = g.AddComponent<TroopDes>();
    // The panel reaches from -310 to 310: the preview takes -300 to -110 and the texts, 390 wide
    // around 110, take -85 to 305.
    GameObject& view = Node(world, &g, "SkillVideo", {-205, 0});
    auto& preview = view.AddComponent<SkillPreview>();
    preview.size = {190, 170};
    preview.raycastTarget = false;
    des.texture = &preview;
    des.skillName = &Text(world, g, "SkillName", {110, 62}, "", 26, kGoldColour, {390, 36}, engine::TextAlign::Left);
    des.skillDesText =
        &Text(world, g, "SkillDes", {110, -22}, "", 21, Color::White(), {390, 120}, engine::TextAlign::Left);
    return des;
}

// Returns references to the parts Describe rewrites for each troop; the two type labels never
// change and are not kept. Both sides use the same layout and differ only in name and height.
TroopDescription BuildDescription(engine::World& world, GameObject& window, const std::string& name, float y) {
    TroopDescription d;
    GameObject& area = Node(world, &window, name, {0, y});
    d.area = &area;
    auto& back = area.AddComponent<engine::UIImage>();
    back.size = {1860, 190};
    back.color = {0.1f, 0.1f, 0.15f, 1};
    back.raycastTarget = false;
    d.portrait = &Image(world, area, "Portrait", {-860, 30}, {96, 96}, Color::White());
    d.name = &Text(world, area, "Name", {-690, 62}, "", 28, kGoldColour, {220, 38}, engine::TextAlign::Left);
    Text(world, area, "AtkLabel", {-750, 20}, Says("Campaign_AtkType"), 20, kDimColour, {100, 28},
         engine::TextAlign::Left);
    d.atkType = &Text(world, area, "AtkType", {-640, 20}, "", 22, Color::White(), {100, 28}, engine::TextAlign::Left);
    Text(world, area, "DefLabel", {-750, -16}, Says("Campaign_DefType"), 20, kDimColour, {100, 28},
         engine::TextAlign::Left);
    d.defType = &Text(world, area, "DefType", {-640, -16}, "", 22, Color::White(), {100, 28}, engine::TextAlign::Left);
    d.numbers = &Text(world, area, "Numbers", {-745, -62}, "", 16, kDimColour, {330, 50}, engine::TextAlign::Left);
    GameObject& content = Node(world, &area, "DesContent", {150, 0});
    // The scale sits on the holder, so Describe can place panels in unscaled steps of 650.
    content.transform().SetLocalScale({kDesScale, kDesScale});
    d.content = &content;
    area.SetActive(false);
    return d;
}

}  // namespace

void TroopBtn::ShowTroopDes() {
    // An enemy is only described; returning here keeps it out of the roster.
    if (flag == "enemy") {
        EventCenter::Broadcast<std::string>(EventType::ShowEnemyTroopDes, troopID);
        return;
    }
    // Sent before the roster test, so a troop that is already chosen, or one pressed while the
    // roster is full, is still described.
    EventCenter::Broadcast<std::string>(EventType::ShowSelectableTroopDes, troopID);
    run::PlayerData& run = battle::RunState();
    // With four troops held, or this one among them, the press ends here and the slots need no
    // redraw.
    if (static_cast<int>(run.playerTroops.size()) >= kRosterLimit || run.IfContainTroopInfo(troopID)) return;
    run.playerTroops.push_back(battle::MakeRosterTroop(troopID));
    // Must follow the push: the listener reads the roster afresh and takes nothing from the event.
    EventCenter::Broadcast<>(EventType::UpdateSelectedTroopIcon);
}

// Needs skillinfo and troopID set beforehand, because the preview is asked for by both troop and
// skill ID. Without a skill the panel stays blank.
void TroopDes::ShowDes() {
    if (!skillinfo) return;
    if (texture) texture->Show(troopID, skillinfo->ID);
    if (skillName) skillName->text = skillinfo->name;
    if (skillDesText) skillDesText->text = skillinfo->skillDes;
}

void PlayerTroopIcon::ChangeTroopImg() {
    if (!troopIcon || !thisTroopInfo) return;
    troopIcon->image = thisTroopInfo->iconPath;
    // An empty slot has its icon at alpha 0, so setting the image alone would leave the new troop
    // invisible.
    troopIcon->color = Color::White();
}

void PlayerTroopIcon::ShowSkillDetialsWindow() {
    if (!skillDetialsWindow || !thisTroopInfo) return;
    // One details window serves every slot. Opening it from another slot replaces its list, with
    // no need to close it first.
    skillDetialsWindow->gameObject().SetActive(true);
    skillDetialsWindow->skillInfos = thisTroopInfo->skillList;  // a new list of the same skills
    skillDetialsWindow->ShowSkillDetials();
    if (GameObject* parent = gameObject().parent())
        for (const auto& sibling : parent->children())
            if (auto* slot = sibling ? sibling->GetComponent<PlayerTroopIcon>() : nullptr; slot && slot->hideBtn)
                slot->hideBtn->SetActive(false);
    // Comes after the loop, which also turns off this slot's own hide button. A visible hide
    // button is the mark that the details belong to this slot, and UpdateSelectedTroopIcon relies
    // on it: going from slot 0 to slot 2 leaves only slot 2 marked.
    if (hideBtn) hideBtn->SetActive(true);
}

void PlayerTroopIcon::HideSkillDetialsWindow() {
    // The mark is cleared even when there is no details window to close.
    if (hideBtn) hideBtn->SetActive(false);
    if (!skillDetialsWindow) return;
    skillDetialsWindow->HideSkillDetials();
    skillDetialsWindow->gameObject().SetActive(false);
}

void PlayerTroopIcon::RemoveTroopInfo() {
    if (!thisTroopInfo) return;
    auto& troops = battle::RunState().playerTroops;
    // The troop is looked up by ID and not by slot number. Removing B from A, B, C moves C down:
    // after the broadcast slot 1 shows C and slot 2 is empty.
    const std::string id = thisTroopInfo->ID;
    if (auto it = std::find_if(troops.begin(), troops.end(), [&](const auto& t) { return t && t->ID == id; });
        it != troops.end())
        troops.erase(it);
    EventCenter::Broadcast<>(EventType::UpdateSelectedTroopIcon);
}

// The events reach the window only from here on. The roster can already hold troops at this point,
// so the slots are drawn once without waiting for an event.
void LevelPrepareWindow::Start() {
    EventCenter::AddListener<std::string>(EventType::ShowEnemyTroopDes, this, &LevelPrepareWindow::ShowEnemyTroopDes);
    EventCenter::AddListener<std::string>(EventType::ShowSelectableTroopDes, this,
                                          &LevelPrepareWindow::ShowSelectableTroopDes);
    EventCenter::AddListener<>(EventType::UpdateSelectedTroopIcon, this, &LevelPrepareWindow::UpdateSelectedTroopIcon);
    UpdateSelectedTroopIcon();
}

void LevelPrepareWindow::Open(const data::Ptr<data::LevelInfo>& level) {
    gameObject().SetActive(true);
    // Has to be set before the enemy side is rebuilt, which reads it. With a null level that side
    // keeps its earlier content. The roster is not cleared, so troops chosen before stay chosen.
    curLevelInfo = level;
    UpdateEnemyCharacterWindow();
    UpdateSelectableCharacterWindow();
    UpdateSelectedTroopIcon();
}

void LevelPrepareWindow::FillIcons(GameObject& holder, const std::vector<std::string>& ids, const std::string& flag,
                                   Vec2& size) {
    DestroyChildren(holder);
    // Centres the row on the holder: three icons give a width of 450 and centres at -150, 0 and
    // 150. An empty list gives width 0 and no icons.
    const float width = kIconStep * static_cast<float>(ids.size());
    // The unscaled size; the shrinking below is applied to the holder only.
    size = {width, 150};
    for (size_t i = 0; i < ids.size(); ++i)
        MakeTroopButton(world(), holder, ids[i], flag, {75 + kIconStep * static_cast<float>(i) - width / 2, 0});
    // A long row (every troop unlocked) shrinks to stay on the screen, where each icon
    // can still be pressed.
    const float scale = width > kIconRowWidth ? kIconRowWidth / width : 1.0f;
    // Set on every fill, even to 1, because the holder is reused and would keep the scale of a
    // longer row. Ten icons (1500) stay at full size; twelve (1800) shrink to 0.9.
    holder.transform().SetLocalScale({scale, scale});
}

void LevelPrepareWindow::UpdateEnemyCharacterWindow() {
    if (!EnemyIconContent || !curLevelInfo) return;
    if (title) {
        std::string text = (data::IsStoryLevelID(curLevelInfo->ID) ? "故事关卡 " : "关卡 ") + curLevelInfo->ID;
        // The ground effect joins the title only when its ID is in the table; otherwise the title
        // ends with the level's ID.
        if (const auto* effect = data::GameData::GroundEffectIDToInfo.find(curLevelInfo->GroundEffectID))
            text += "      地面效果：" + (*effect)->Name;
        title->text = text;
    }
    // The level must have an enemy list, since it is dereferenced without a test.
    FillIcons(*EnemyIconContent, *curLevelInfo->EnemyTroopIDList, "enemy", enemyContentSize);
    // The description may show a troop of the previous level, so it is hidden until an icon is
    // pressed again.
    if (enemyDes.area) enemyDes.area->SetActive(false);
}

void LevelPrepareWindow::UpdateSelectableCharacterWindow() {
    if (!SelectableIconContent) return;
    std::vector<std::string> ids;
    // Rebuilt from the full troop list at every opening, so a troop unlocked since the last one
    // appears. Only a locked value of 0 lets a troop in.
    for (const auto& troop : data::GameData::troopInfoList)
        if (troop && troop->locked == 0) ids.push_back(troop->ID);
    FillIcons(*SelectableIconContent, ids, "player", selectableContentSize);
    if (selectableDes.area) selectableDes.area->SetActive(false);
}

void LevelPrepareWindow::UpdateSelectedTroopIcon() {
    const auto& troops = battle::RunState().playerTroops;
    for (size_t i = 0; i < selectedTroopIcons.size(); ++i) {
        PlayerTroopIcon* slot = selectedTroopIcons[i].get();
        if (!slot) continue;
        // Slot i shows troop i of the roster; slots past its end get null and are cleared.
        const data::Ptr<data::TroopInfo> troop = i < troops.size() ? troops[i] : nullptr;
        // Details open on a slot whose troop has just changed would describe the old one.
        if (slot->hideBtn && slot->hideBtn->activeSelf() && slot->thisTroopInfo != troop)
            slot->HideSkillDetialsWindow();
        if (troop) {
            slot->thisTroopInfo = troop;
            slot->ChangeTroopImg();
        } else {
            // The icon is made transparent and not deactivated; ChangeTroopImg brings it back by
            // setting the colour.
            slot->thisTroopInfo.reset();
            if (slot->troopIcon) slot->troopIcon->color = {1, 1, 1, 0};
        }
        // Delete and details make sense only on a filled slot, so both buttons follow the troop.
        if (slot->deleteBtn) slot->deleteBtn->SetActive(troop != nullptr);
        if (slot->showBtn) slot->showBtn->SetActive(troop != nullptr);
    }
    if (battleBtn) battleBtn->interactable = !troops.empty();
}

void LevelPrepareWindow::Describe(TroopDescription& side, const std::string& troopID) {
    // Content is the only part tested: BuildDescription sets it together with the others, so one
    // test covers the side.
    if (!side.content) return;
    const data::TroopInfo& troop = battle::TroopRecordFor(troopID, "the troop description");
    DestroyChildren(*side.content);
    side.area->SetActive(true);
    side.portrait->image = troop.iconPath;
    side.name->text = troop.name;
    side.atkType->text = troop.atkType;
    side.atkType->color = TypeColour(troop.atkType, side.atkType->color);
    side.defType->text = troop.defType;
    side.defType->color = TypeColour(troop.defType, side.defType->color);
    side.numbers->text = Numbers(troop);
    std::vector<data::Ptr<data::SkillInfo>> shown;
    // Skills come from the table keyed by troop ID, not from the record's skillList, and locked
    // ones are left out. A troop without a list still gets its portrait and figures, only no
    // panels.
    if (const auto* skills = data::GameData::troopIDToSkillInfoList.find(troopID); skills && *skills)
        for (const auto& skill : **skills)
            if (skill && skill->locked == 0) shown.push_back(skill);
    // Same centring as the icon rows: two panels give a width of 1300 and centres at -325 and 325.
    const float width = kPanelStep * static_cast<float>(shown.size());
    side.contentSize = {width, 150};
    for (size_t k = 0; k < shown.size(); ++k) {
        TroopDes& des = MakeSkillPanel(world(), *side.content, "TroopDes" + std::to_string(k),
                                       {325 + kPanelStep * static_cast<float>(k) - width / 2, 0});
        // Both fields must be filled before ShowDes, which reads them at once.
        des.skillinfo = shown[k];
        des.troopID = troopID;
        des.ShowDes();
    }
}

// Each side has a description of its own, so an enemy and a player troop can be open together for
// comparison.
void LevelPrepareWindow::ShowEnemyTroopDes(std::string troopID) { Describe(enemyDes, troopID); }
void LevelPrepareWindow::ShowSelectableTroopDes(std::string troopID) { Describe(selectableDes, troopID); }

LevelPrepareWindow& BuildLevelPrepareWindow(engine::World& world, GameObject& parent) {
    GameObject& g = Node(world, &parent, "LevelPrepareWindow", {0, 0});
    auto& back = g.AddComponent<engine::UIImage>();
    back.size = {engine::kReferenceWidth, engine::kReferenceHeight};
    back.color = {0.06f, 0.07f, 0.11f, 1};
    back.raycastTarget = true;  // nothing below it can be touched
    auto& window = g.AddComponent<LevelPrepareWindow>();
    window.title = &Text(world, g, "Title", {-80, 490}, "", 34, kGoldColour, {1500, 50});

    Text(world, g, "EnemyLabel", {-860, 400}, Says("Campaign_EnemyTroops"), 26, {1, 0.6f, 0.55f, 1}, {180, 40});
    window.EnemyIconContent = &Node(world, &g, "EnemyIconContent", {60, 400});
    window.enemyDes = BuildDescription(world, g, "EnemyDes", 218);

    Text(world, g, "SelectableLabel", {-860, 30}, Says("Campaign_SelectableTroops"), 26, {0.6f, 0.8f, 1, 1}, {180, 40});
    window.SelectableIconContent = &Node(world, &g, "SelectableIconContent", {60, 30});
    window.selectableDes = BuildDescription(world, g, "SelectableDes", -152);

    Text(world, g, "RosterLabel", {-860, -410}, Says("Campaign_Roster"), 26, Color::White(), {180, 40});
    // Over the description of the player's troops, under the roster it belongs to.
    HSkillDetialWIndow& details = BuildSkillDetialWIndow(world, g, {0, -200});
    window.skillDetialsWindow = &details;
    for (int i = 0; i < kRosterLimit; ++i) {
        // Four slots with centres at -600, -430, -260 and -90, leaving 30 between the frames.
        GameObject& slotObject = Node(world, &g, "PlayerTroopIcon" + std::to_string(i), {-600.0f + 170 * i, -410});
        auto& frame = slotObject.AddComponent<engine::UIImage>();
        frame.size = {140, 140};
        frame.color = {0.15f, 0.17f, 0.24f, 1};
        frame.raycastTarget = false;
        auto& slot = slotObject.AddComponent<PlayerTroopIcon>();
        slot.troopIcon = &Image(world, slotObject, "TroopIcon", {0, 0}, {120, 120}, {1, 1, 1, 0});
        engine::Button& remove =
            TextButton(world, slotObject, "DeleteBtn", {56, 56}, {44, 44}, "×", 28, {0.7f, 0.2f, 0.2f, 1});
        slot.deleteBtn = &remove.gameObject();
        engine::Ref<PlayerTroopIcon> slotRef(&slot);
        remove.onClick.AddListener([slotRef] {
            if (slotRef) slotRef->RemoveTroopInfo();
        });
        // A new slot is empty; UpdateSelectedTroopIcon shows the button once a troop sits in it.
        remove.gameObject().SetActive(false);
        slot.skillDetialsWindow = &details;
        // The hide button lies over the show button while the details are open: the same
        // place closes them.
        const auto detailsButton = [&](const char* name, const char* caption, Color face,
                                       void (PlayerTroopIcon::*act)()) {
            // The member function to call comes in as act, so one lambda builds both buttons at
            // the same place and size.
            engine::Button& button = TextButton(world, slotObject, name, {0, -50}, {130, 36}, Says(caption), 22, face);
            button.onClick.AddListener([slotRef, act] {
                if (slotRef) (slotRef.get()->*act)();
            });
            button.gameObject().SetActive(false);
            return &button.gameObject();
        };
        slot.showBtn = detailsButton("ShowBtn", "Campaign_SkillDetails", {0.16f, 0.3f, 0.5f, 0.92f},
                                     &PlayerTroopIcon::ShowSkillDetialsWindow);
        slot.hideBtn = detailsButton("HideBtn", "Campaign_HideDetails", {0.55f, 0.4f, 0.15f, 0.95f},
                                     &PlayerTroopIcon::HideSkillDetialsWindow);
        // The order of this list is the roster order, as UpdateSelectedTroopIcon pairs both by
        // index.
        window.selectedTroopIcons.emplace_back(&slot);
    }
    Text(world, g, "RosterHint", {-90, -490}, Says("Campaign_RosterHint"), 20, kDimColour, {700, 30});
    engine::Button& battle = TextButton(world, g, "BattleBtn", {700, -410}, {300, 100}, Says("Campaign_ToBattle"), 40,
                                        {0.75f, 0.35f, 0.2f, 1});
    window.battleBtn = &battle;
    battle.onClick.AddListener([] {
        // The loader is looked up at the press and not while building, so it may be created after
        // the window.
        if (ScenceLoadManager::instance) ScenceLoadManager::instance->LoadBattleSecnce();
    });
    TextButton(world, g, "BackBtn", {860, 490}, {160, 60}, Says("Campaign_BackToMenu"), 26).onClick.AddListener([] {
        if (ScenceLoadManager::instance) ScenceLoadManager::instance->BackToMenu();
    });
    // Hidden only once the tree is complete; Open is what shows it.
    g.SetActive(false);
    return window;
}

}  // namespace campaign
