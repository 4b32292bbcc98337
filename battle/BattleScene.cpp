/*
 * Builds the battle scene's object tree in code and wires its parts together. RegisterBattleScene
 * hands BuildBattleScene to the world; the small builders each make a piece of the scene and
 * return it or fill in references on components made earlier. The order of creation matters:
 * towers and roster bar come first, then the registered hooks, then the managers' components, with
 * the result windows at the end. Hooks, part limit and handlers sit in function-local statics, so
 * they outlast a scene and affect later builds too. StartBattleDirect prepares static data and the
 * run state, then loads this scene without the screens that usually come before it.
 */
#include "battle/BattleScene.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "battle/BattleAccess.h"
#include "battle/BattleComponents.h"
#include "battle/BattleHud.h"
#include "battle/BattleKeys.h"
#include "battle/BattleManager.h"
#include "battle/BattleRules.h"
#include "battle/BattleSpeed.h"
#include "battle/BattleTimeline.h"
#include "battle/BattleTroopIcon.h"
#include "battle/CostBar.h"
#include "battle/EnemyGenerateManager.h"
#include "battle/HelperTroopWindow.h"
#include "data/DataError.h"
#include "data/GameData.h"
#include "data/Identifiers.h"
#include "data/LoadStaticData.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderers.h"
#include "engine/ui/Builders.h"
#include "engine/ui/Widgets.h"
#include "events/EventCenter.h"
#include "roster/RosterComponents.h"
#include "roster/towers/PortalTower.h"
#include "run/PlayerData.h"

namespace battle {

namespace {

using engine::Color;
using engine::GameObject;
using engine::Vec2;
using engine::World;

// One world unit is 108 local pixels of a unit container: the tower slot at 810 lies 7.5 world
// units from the middle, and the standing height -130 comes to about -1.2.
constexpr float kUnitScale = 1.0f / 108.0f;
// Spawn slots, in lane pixels from the middle: the first at the tower (at 810), so
// troops step out of their portal, the others along the lane in front of it.
constexpr float kSpawnX = 810;
// Slot k stands k steps from its own tower toward the middle: 810 - 60k for enemies, -810 + 60k
// for helpers. Slot 2 is thus at 690 or -690.
constexpr float kSpawnStep = 60;
const Color kPanel{0.08f, 0.08f, 0.12f, 0.96f};
const Color kGold{1, 0.85f, 0.4f, 1};

// A registered extension of the scene. An unnamed one ignores the parts limit and is not listed
// among the parts built.
struct NamedHook {
    std::string name;  // empty: always built
    BattleSceneHook hook;
};

// A local static is constructed on first use, so a hook can be registered from another file's
// static initialiser whatever the initialisation order. Nothing here removes entries: a hook runs
// again at each later build.
std::vector<NamedHook>& Hooks() {
    static std::vector<NamedHook> hooks;
    return hooks;
}

// No value means no limit. A list, even an empty one, admits just the named parts it contains, so
// an empty list shuts out every named part.
std::optional<std::vector<std::string>>& PartsLimit() {
    static std::optional<std::vector<std::string>> limit;
    return limit;
}

// Belongs to the latest build: BuildBattleScene empties it before it runs the hooks.
std::vector<std::string>& PartsBuilt() {
    static std::vector<std::string> built;
    return built;
}

// Read when the continue button is clicked, not when the window is built, so a handler set during
// the battle still takes effect. While it is empty, the button restarts the battle.
ResultContinueHandler& ContinueHandler() {
    static ResultContinueHandler handler;
    return handler;
}

// Called at the very start of BuildBattleScene, before the builder creates its first object.
BattleOpeningObserver& OpeningObserver() {
    static BattleOpeningObserver observer;
    return observer;
}

// Read twice: at build time it decides whether the result windows get a save button at all, and on
// a click it does the saving.
SaveReplayHandler& ReplaySaver() {
    static SaveReplayHandler handler;
    return handler;
}

// ---- small builders of HUD pieces ----

using engine::ui::Image;
using engine::ui::Node;
using engine::ui::Text;
using engine::ui::TextButton;

// Instantiates the named template and returns the tower component from its first child, not from
// the root. A template without a child, or whose first child lacks the component, throws here
// instead of leaving a null tower for the battle to meet later.
roster::PortalTower& Tower(World& world, GameObject& container, const std::string& name) {
    GameObject& root = world.Instantiate("Prefab/Tower/" + name, &container);
    root.name = name;  // unit rules know the towers by these names
    GameObject* body = root.GetChild(0);
    auto* tower = body ? body->GetComponent<roster::PortalTower>() : nullptr;
    if (!tower)
        throw engine::EngineError("Prefab/Tower/" + name +
                                  ": the tower template needs a PortalTower on its first child");
    return *tower;
}

// The battlefield behind everything: a dusk sky in bands and the ground below the
// lane's ground line (1.2 world units under the middle of the screen).
class LaneBackdrop : public engine::Renderer {
public:
    LaneBackdrop() { sortingOrder = -100; }
    void Draw(const engine::CameraView& camera, engine::DrawList& out) const override {
        // The edge of the ground is drawn at world y -1.75, which is 0.55 below the height the
        // units stand at. Going through the camera keeps it in line with the lane.
        const float groundY = camera.WorldToScreen({0, -1.2f - 0.55f}).y;
        const Color sky[] = {
            {0.09f, 0.1f, 0.17f, 1}, {0.13f, 0.14f, 0.22f, 1}, {0.18f, 0.17f, 0.25f, 1}, {0.24f, 0.2f, 0.26f, 1}};
        const int bands = static_cast<int>(std::size(sky));
        for (int i = 0; i < bands; ++i) {
            engine::DrawCommand band;
            band.kind = engine::DrawCommand::Kind::Rect;
            // A band is one pixel taller than its share, so that fractions leave no gap between
            // neighbours. With groundY at 720 the four bands start at 0, 180, 360 and 540 and are
            // 181 high; the ground, added later, covers the last extra pixel.
            band.rect = {0, groundY * static_cast<float>(i) / bands, engine::kReferenceWidth, groundY / bands + 1};
            band.color = sky[i];
            band.bleed = true;  // a wider or taller screen sees more sky and ground, not black bars
            out.commands.push_back(band);
        }
        engine::DrawCommand ground;
        ground.kind = engine::DrawCommand::Kind::Rect;
        ground.rect = {0, groundY, engine::kReferenceWidth, engine::kReferenceHeight - groundY};
        ground.color = {0.2f, 0.17f, 0.13f, 1};
        ground.bleed = true;
        out.commands.push_back(ground);
        // Copied from the ground to keep its kind and bleed, and added after it so that the
        // 6-pixel strip lies on top.
        engine::DrawCommand edge = ground;
        edge.rect = {0, groundY, engine::kReferenceWidth, 6};
        edge.color = {0.36f, 0.3f, 0.2f, 1};
        out.commands.push_back(edge);
    }
};

// The enemy tower's hit points across the top of the screen, with the marks of the
// thresholds at which the enemy strikes back.
class TowerHudBar : public engine::Component {
public:
    engine::Ref<roster::PortalTower> tower;
    engine::Ref<engine::UIBar> bar;
    engine::Ref<engine::UIText> label;
    // Copies the tower's hit points to the bar once per frame. The maximum is read anew as well,
    // so a change of it during the battle shows. A tower that no longer exists counts as 0.
    void Update() override {
        if (!bar) return;
        if (!tower) {
            bar->value = 0;
            return;
        }
        bar->maxValue = tower->maxHp;
        // A last hit may take the hit points below zero; bar and label then show 0, not a negative
        // number.
        bar->value = std::max(0.0f, tower->curHp);
        // Keyed by the hit points themselves, which change only when the tower is hit.
        if (label && shown_.Changed({bar->value, tower->maxHp}))
            label->text =
                std::to_string(RoundHalfEven(bar->value)) + " / " + std::to_string(RoundHalfEven(tower->maxHp));
    }

private:
    // Holds both numbers of the label, so a change of the maximum alone also rewrites the text.
    // The current value is stored after clamping, so further hits on a tower already at 0 cause no
    // new string.
    ShownValue<std::pair<float, float>> shown_;
};

// What BuildRosterBar hands on to the rest of the build. The pointers are plain ones into the
// scene and are meant for build time; components that keep them longer store them as Refs.
// Position i in icons is slot i.
struct RosterBar {
    HBattlePlayerTroopWindow* window = nullptr;
    std::vector<BattleTroopIcon*> icons;
    GameObject* availableRect = nullptr;
};

RosterBar BuildRosterBar(World& world, GameObject& canvas, GameObject& readyTroops, GameObject& playerTroops) {
    RosterBar bar;
    // The deployment area, shown while a troop is dragged. The canvas frame and the
    // unit containers share their local pixels (camera at the origin).
    const Vec2 rectCentre{(DeploymentRect::kLeft + DeploymentRect::kRight) / 2,
                          (DeploymentRect::kBottom + DeploymentRect::kTop) / 2};
    // With the present borders this is 750 x 255 around (-375, -47.5). Deriving both from
    // DeploymentRect keeps the drawn area equal to the one where a drop counts.
    const Vec2 rectSize{DeploymentRect::kRight - DeploymentRect::kLeft, DeploymentRect::kTop - DeploymentRect::kBottom};
    engine::UIImage& rect = Image(world, canvas, "AvailableRect", rectCentre, rectSize, {0.3f, 1, 0.4f, 0.16f});
    // Starts hidden; the icons and the key handling share this one object through their own
    // references.
    rect.gameObject().SetActive(false);
    bar.availableRect = &rect.gameObject();

    GameObject& barObject = Node(world, &canvas, "BattlePlayerTroopWindow", {0, -462});
    Image(world, barObject, "Background", {0, 0}, {1400, 150}, {0, 0, 0, 0.45f});
    bar.window = &barObject.AddComponent<HBattlePlayerTroopWindow>();
    // Slot 0 stands at x -595, slot 1 at -425 and so on; frames 140 wide at steps of 170 leave
    // gaps of 30.
    for (int i = 0; i < kRosterSlots; ++i) {
        GameObject& slot = Node(world, &barObject, "TroopIcon" + std::to_string(i), {-595.0f + 170.0f * i, 0});
        auto& frame = slot.AddComponent<engine::UIImage>();
        frame.size = {140, 140};
        frame.color = {0.15f, 0.17f, 0.24f, 0.95f};
        frame.raycastTarget = true;
        auto& icon = slot.AddComponent<BattleTroopIcon>();
        // Three rows that never overlap: cost and count on top, the picture, the state below.
        icon.troopImg = &Image(world, slot, "TroopImg", {0, -1}, {84, 84}, Color::White());
        icon.readyText = &Text(world, slot, "ReadyText", {0, -56}, "", 20, Color::White(), {136, 24});
        icon.cost = &Text(world, slot, "Cost", {-18, 55}, "", 18, kGold, {96, 24}, engine::TextAlign::Left);
        icon.curCount =
            &Text(world, slot, "CurCount", {46, 55}, "", 18, Color::White(), {40, 24}, engine::TextAlign::Right);
        icon.PlayerReadyTroops = &readyTroops;
        icon.PlayerTroops = &playerTroops;
        icon.AvailableRect = bar.availableRect;
        icon.intoBattleFx = "Prefab/Effect/IntoBattleFX";
        icon.enhanceMark = "Prefab/UI/EnhanceMark";
        // The window and the returned list receive the icons in the same order, so an index means
        // the same slot in both.
        bar.window->troopIcons.emplace_back(&icon);
        bar.icons.push_back(&icon);
    }
    return bar;
}

// Makes a fully transparent picture over the whole reference screen, with the key handling on the
// same object. The component is returned half filled: AddKeysToRoster adds the slots, and the end
// of BuildBattleScene adds the buttons, panels and result windows.
BattleKeys& BuildLaneCatcher(World& world, GameObject& canvas) {
    engine::UIImage& catcher =
        Image(world, canvas, "LaneCatcher", {0, 0}, {engine::kReferenceWidth, engine::kReferenceHeight}, {0, 0, 0, 0});
    auto& keys = catcher.gameObject().AddComponent<BattleKeys>();
    keys.laneCatcher = &catcher;
    return keys;
}

// Per slot: the mark of a slot picked by its key, and the tip that names the troop.
void AddKeysToRoster(World& world, RosterBar& roster, BattleKeys& keys) {
    keys.availableRect = roster.availableRect;
    GameObject& bar = roster.window->gameObject();
    // One panel serves all slots: each slot's tip component points at this same panel and text, so
    // two tips cannot stand side by side.
    GameObject& tipPanel = Node(world, &bar, "TroopTip", {0, 150});
    Image(world, tipPanel, "Back", {0, 0}, {300, 84}, {0.05f, 0.05f, 0.08f, 0.92f});
    engine::UIText& tipText = Text(world, tipPanel, "Text", {0, 0}, "", 24, Color::White(), {290, 80});
    tipPanel.SetActive(false);
    for (size_t k = 0; k < roster.icons.size(); ++k) {
        BattleTroopIcon* icon = roster.icons[k];
        GameObject& slot = icon->gameObject();
        GameObject& mark = Node(world, &slot, "PickMark", {0, 0});
        // Four bars form a frame just outside the 140-pixel slot. The side bars cover 70 to 76
        // from the centre and the horizontal ones reach 76 to either side, which closes the
        // corners. The first entry spells out its type because the type of the whole list is
        // deduced from it.
        for (const auto& [at, size] : {std::pair<Vec2, Vec2>{{0, 72}, {152, 6}},
                                       {{0, -72}, {152, 6}},
                                       {{-73, 0}, {6, 150}},
                                       {{73, 0}, {6, 150}}})
            Image(world, mark, "Edge", at, size, kGold);
        // Keys are counted from 1: slot 0 shows "1".
        Text(world, mark, "Key", {-58, -40}, std::to_string(k + 1), 20, kGold, {24, 24});
        mark.SetActive(false);
        // Mark and icon are added in the same pass, so pickMarks[k] and icons[k] belong to the
        // same slot; keep the two lists in step.
        keys.pickMarks.emplace_back(&mark);
        keys.icons.emplace_back(icon);
        auto& tip = slot.AddComponent<TroopIconTip>();
        tip.icon = icon;
        tip.panel = &tipPanel;
        tip.text = &tipText;
    }
}

// "离开战斗？": asked by Esc; the battle stands still meanwhile.
GameObject& BuildLeavePanel(World& world, GameObject& canvas, BattleKeys& keys, engine::Ref<BattleManager> manager) {
    GameObject& panel = Node(world, &canvas, "LeavePanel", {0, 0});
    Image(world, panel, "Shade", {0, 0}, {engine::kReferenceWidth, engine::kReferenceHeight}, {0, 0, 0, 0.55f}, "",
          true);
    Image(world, panel, "Back", {0, 20}, {640, 300}, kPanel);
    Text(world, panel, "Title", {0, 90}, "离开战斗？", 48, Color::White(), {600, 70});
    Text(world, panel, "Note", {0, 30}, "这场战斗的进度不会保留", 24, {0.8f, 0.8f, 0.85f, 1}, {600, 34});
    // The listeners hold Refs and test them on a click, so a button that outlives the manager or
    // the key handling does nothing instead of using a destroyed object.
    engine::Ref<BattleKeys> keysRef(&keys);
    TextButton(world, panel, "LeaveButton", {-140, -60}, {220, 64}, "离开")
        .button.onClick.AddListener([&world, manager] {
            if (manager) LeaveBattle(world, *manager);
        });
    TextButton(world, panel, "StayButton", {140, -60}, {220, 64}, "取消").button.onClick.AddListener([keysRef] {
        if (keysRef) keysRef->StayInBattle();
    });
    panel.SetActive(false);
    return panel;
}

CostBar& BuildCostBar(World& world, GameObject& canvas) {
    GameObject& g = Node(world, &canvas, "CostBar", {260, -372});
    auto& costBar = g.AddComponent<CostBar>();
    auto& slider = Node(world, &g, "CostSlider", {0, 0}).AddComponent<engine::UIBar>();
    slider.size = {620, 26};
    slider.fillColor = {0.35f, 0.75f, 1, 1};
    // One bar fills both roles the component knows, costSlider and fill.
    costBar.costSlider = &slider;
    costBar.fill = &slider;
    costBar.costTxt = &Text(world, g, "CostText", {-440, 0}, "费用： 0", 30, Color::White(), {240, 40});
    return costBar;
}

// Builds the row that announces the next wave, and the rate label, and gives both to the
// generator. Tips start inactive and transparent, and are added in slot order, so enemyTips[k] is
// slot k.
void BuildEnemyPreview(World& world, GameObject& canvas, EnemyGenerateManager& generator) {
    GameObject& row = Node(world, &canvas, "EnemyTips", {640, 492});
    Text(world, row, "Title", {-200, 0}, "下一波", 26, Color::White(), {120, 40});
    for (int k = 0; k < kEnemySlots; ++k) {
        engine::UIImage& tip =
            Image(world, row, "EnemyTip" + std::to_string(k), {-110.0f + 78.0f * k, 0}, {68, 68}, {1, 1, 1, 0});
        tip.gameObject().SetActive(false);
        generator.enemyTips.emplace_back(&tip);
    }
    // Placed on the canvas itself, not in the row, so it does not depend on the row being shown.
    // The starting text is written here because GenerationRateText returns an empty string for
    // tier 0.
    generator.EnemyGenerateRateText =
        &Text(world, canvas, "EnemyGenerateRateText", {700, 440}, "敌人生频率:Ⅰ", 26, {1, 0.6f, 0.5f, 1}, {300, 36});
}

// Puts the enemy tower's bar on the canvas and lets TowerHudBar follow the tower. The threshold
// marks are created here but belong to the generator, which receives them as references.
void BuildEnemyTowerBar(World& world, GameObject& canvas, roster::PortalTower& tower, EnemyGenerateManager& generator) {
    GameObject& g = Node(world, &canvas, "EnemyTowerHp", {640, 392});
    auto& hud = g.AddComponent<TowerHudBar>();
    auto& bar = Node(world, &g, "Bar", {0, 0}).AddComponent<engine::UIBar>();
    bar.size = {420, 20};
    bar.fillColor = {0.9f, 0.25f, 0.25f, 1};
    hud.bar = &bar;
    hud.tower = &tower;
    hud.label = &Text(world, g, "Value", {0, -26}, "", 20, Color::White(), {240, 28});
    Text(world, g, "Title", {-280, 0}, "敌方塔", 24, Color::White(), {110, 32});
    // Marks at 25 %, 50 % and 75 % of the bar, shown in levels with bosses.
    auto mark = [&](const char* name, float fraction) {
        // The bar is 420 wide and centred, so its left end is at -210: the marks land at -105, 0
        // and 105. If the bar's width changes, both numbers here must change with it.
        engine::UIImage& m = Image(world, g, name, {-210.0f + 420.0f * fraction, 0}, {4, 30}, kGold);
        m.gameObject().SetActive(false);
        return engine::Ref<GameObject>(&m.gameObject());
    };
    generator.markOn25 = mark("MarkOn25", 0.25f);
    generator.markOn50 = mark("MarkOn50", 0.5f);
    generator.markOn75 = mark("MarkOn75", 0.75f);
}

// Creates the level and coin lines. Both texts start empty, and their components receive them to
// fill in.
void BuildLabels(World& world, GameObject& canvas) {
    GameObject& progress = Node(world, &canvas, "GameLevelWindow", {-760, 500});
    progress.AddComponent<GameLevelWindow>().gameLevel =
        &Text(world, progress, "Text", {0, 0}, "", 28, Color::White(), {360, 40}, engine::TextAlign::Left);
    GameObject& coins = Node(world, &canvas, "PlayerCoinWindow", {-760, 455});
    coins.AddComponent<PlayerCoinWindow>().playerCoins =
        &Text(world, coins, "Text", {0, 0}, "", 26, kGold, {360, 40}, engine::TextAlign::Left);
}

void BuildHelperTips(World& world, GameObject& canvas, HelperTroopWindow& helpers) {
    GameObject& row = Node(world, &canvas, "HelperTips", {-700, -372});
    for (int k = 0; k < HelperTroopWindow::kSlots; ++k) {
        engine::UIImage& tip =
            Image(world, row, "HelperTip" + std::to_string(k), {-90.0f + 70.0f * k, 6}, {58, 58}, Color::White());
        helpers.playerTips[k] = &tip;
        helpers.Numtexts[k] = &Text(world, tip.gameObject(), "Num", {0, -34}, "", 18, Color::White(), {60, 24});
        // Mirror image of the enemy slots: helpers start at the player's tower, at -810, -750,
        // -690 and so on, at the height where deployed troops stand.
        helpers.playerPos[k] = {-kSpawnX + kSpawnStep * static_cast<float>(k), kDeployedLocalY};
    }
}

// One result window: a title, the damage list, the coin and credit lines and the
// continue button. Hidden until the battle ends.
BattleEndWindow& BuildResultWindow(World& world, GameObject& canvas, const std::string& name, const std::string& title,
                                   Color titleColour, bool won, engine::Ref<BattleManager> manager,
                                   engine::Ref<BattleTimeline> timeline) {
    GameObject& window = Node(world, &canvas, name, {0, 10});
    auto& back = window.AddComponent<engine::UIImage>();
    back.size = {1460, 800};
    back.color = kPanel;
    back.raycastTarget = true;  // the lane below cannot be touched through it
    auto& end = window.AddComponent<BattleEndWindow>();
    Text(world, window, "Title", {0, 340}, title, 56, titleColour, {700, 80});
    Text(world, window, "DealHeader", {-330, 280}, "各兵种造成与承受的伤害", 24, {0.8f, 0.8f, 0.85f, 1}, {600, 32});
    Text(world, window, "ChartHeader", {400, 280}, "战况", 24, {0.8f, 0.8f, 0.85f, 1}, {560, 32});
    auto& chart = Node(world, &window, "BattleChart", {400, 40}).AddComponent<BattleChart>();
    chart.size = {560, 440};
    chart.raycastTarget = false;
    chart.timeline = timeline;
    GameObject& viewport = Node(world, &window, "DamageList", {-330, 40});
    auto& list = viewport.AddComponent<engine::ScrollList>();
    list.size = {760, 440};
    // The result rows have positions of their own (ResultRowPosition: y -90, -230, -370 and so
    // on), so the list must not arrange its content itself.
    list.autoLayout = false;
    list.backgroundColor = {0, 0, 0, 0.3f};
    // The rows hang from the top of the list, as the row positions expect.
    end.content = &Node(world, &list.content(), "Rows", {0, list.size.y / 2});
    end.gainCoinText = &Text(world, window, "GainCoinText", {0, -225}, "", 30, kGold, {700, 40});
    end.gainCreditText = &Text(world, window, "GainCreditText", {0, -275}, "", 30, {0.6f, 0.9f, 1, 1}, {700, 40});
    engine::Button& next = TextButton(world, window, "ContinueButton", {0, -345}, {240, 64}, "继续").button;
    // The won flag is fixed per window when it is built, so the handler learns the result from the
    // button that was pressed. Without a manager the click is ignored.
    next.onClick.AddListener([&world, manager, won] {
        if (!manager) return;
        if (ContinueHandler())
            ContinueHandler()(world, *manager, won);
        else
            manager->RestartGame();
    });
    // Decided once per build: a saver set after the scene is built adds no button to it.
    if (ReplaySaver()) {
        engine::Button& save = TextButton(world, window, "SaveReplayButton", {310, -345}, {200, 64}, "保存回放").button;
        engine::UIText& status =
            Text(world, window, "ReplayStatus", {0, -302}, "", 18, {0.75f, 0.8f, 0.9f, 1}, {880, 22});
        // The handler is looked up again because it may have been cleared since the build. The
        // text it returns becomes the status line. Holding that line by reference works because it
        // is a child of the same window as the button.
        save.onClick.AddListener([&world, &status] {
            if (ReplaySaver()) status.text = ReplaySaver()(world);
        });
    }
    window.SetActive(false);
    return end;
}

}  // namespace

// Hooks run in the order they were registered. Registering the same one twice makes it run twice,
// as nothing here looks for duplicates.
void AddBattleSceneHook(BattleSceneHook hook) { Hooks().push_back({"", std::move(hook)}); }
void AddBattleSceneHook(const std::string& name, BattleSceneHook hook) { Hooks().push_back({name, std::move(hook)}); }
// Returns the limit that was in force, so a caller can narrow the parts for one build and
// afterwards restore the old state by passing the returned value back in.
std::optional<std::vector<std::string>> LimitBattleSceneParts(std::optional<std::vector<std::string>> names) {
    return std::exchange(PartsLimit(), std::move(names));
}
// Tells whether a part is registered, whatever the limit says; what a build really included is in
// BattleScenePartsBuilt.
bool HasBattleScenePart(const std::string& name) {
    return std::any_of(Hooks().begin(), Hooks().end(), [&](const NamedHook& h) { return h.name == name; });
}
// Refers to the live list, which the next build clears; copy it to keep it longer.
const std::vector<std::string>& BattleScenePartsBuilt() { return PartsBuilt(); }
// Like the two setters below, replaces the previous handler; an empty function removes it.
void SetResultContinueHandler(ResultContinueHandler handler) { ContinueHandler() = std::move(handler); }
void SetBattleOpeningObserver(BattleOpeningObserver observer) { OpeningObserver() = std::move(observer); }
void SetSaveReplayHandler(SaveReplayHandler handler) { ReplaySaver() = std::move(handler); }

// Children of such a container are placed in lane pixels: local (810, -130) becomes about (7.5,
// -1.2) in world units.
GameObject& UnitContainer(World& world, const std::string& name) {
    GameObject& c = world.CreateObject(name);
    c.transform().SetLocalScale({kUnitScale, kUnitScale});
    return c;
}

// Registers the builder without running it. The returned parts are dropped on this path; hooks are
// the way for other code to reach them.
void RegisterBattleScene(World& world) {
    world.RegisterScene(kBattleScene, [](World& w) { BuildBattleScene(w); });
}

// Creates everything the battle needs in one pass and returns pointers to the main pieces. These
// are plain pointers into the scene and must not be kept beyond it.
BattleSceneParts BuildBattleScene(World& world) {
    if (OpeningObserver()) OpeningObserver()(world);
    // Both registrations come before the first Instantiate, since the tower templates carry roster
    // components.
    RegisterBattleComponents();
    roster::RegisterRosterComponents();
    BattleSceneParts parts;

    GameObject& cameraObject = world.CreateObject("Main Camera");
    cameraObject.AddComponent<engine::Camera>();
    world.CreateObject("Backdrop").AddComponent<LaneBackdrop>();

    // The unit containers: local coordinates are reference pixels.
    GameObject& towers = UnitContainer(world, "Towers");
    GameObject& playerTroops = UnitContainer(world, "PlayerTroops");
    GameObject& enemyTroops = UnitContainer(world, "EnemyTroops");
    GameObject& readyTroops = UnitContainer(world, "PlayerReadyTroops");
    // Unlike the unit containers it is not scaled, so positions under it are in world units, not
    // lane pixels.
    GameObject& fxContainer = world.CreateObject("FxContainer");
    parts.playerTroops = &playerTroops;
    parts.enemyTroops = &enemyTroops;
    parts.readyTroops = &readyTroops;

    // The towers first: they initialise themselves before the battle's set-up.
    roster::PortalTower& playerTower = Tower(world, towers, "PlayerPortalTower");
    roster::PortalTower& enemyTower = Tower(world, towers, "EnemyPortalTower");
    parts.playerTower = &playerTower.unitRoot();
    parts.enemyTower = &enemyTower.unitRoot();
    world.Instantiate(roster::kActionAPIsTemplate);

    // The HUD. The canvas also holds the roster icons (the troop canvas).
    GameObject& canvas = world.CreateObject("Canvas");
    canvas.AddComponent<engine::Canvas>();
    auto& canvasArea = canvas.AddComponent<engine::UIImage>();
    canvasArea.size = {engine::kReferenceWidth, engine::kReferenceHeight};
    canvasArea.color = {0, 0, 0, 0};
    // The canvas image only gives the canvas its size; as a raycast target it would compete for
    // clicks meant for the lane and the buttons.
    canvasArea.raycastTarget = false;
    parts.canvas = &canvas;
    // Under everything of the HUD: what catches a click on the lane after a key picked a slot.
    BattleKeys& keys = BuildLaneCatcher(world, canvas);
    RosterBar roster = BuildRosterBar(world, canvas, readyTroops, playerTroops);
    parts.icons = roster.icons;
    AddKeysToRoster(world, roster, keys);
    CostBar& costBar = BuildCostBar(world, canvas);
    BuildLabels(world, canvas);

    // The objects whose components are created last, once the hooks have run.
    GameObject& managers = world.CreateObject("BattleManager");
    parts.managers = &managers;
    PartsBuilt().clear();
    // Hooks find containers, towers, canvas, icons and the managers object filled in, but
    // BattleManager, the generator and the helpers window do not exist yet. A hook must not
    // register another hook: that could move the vector this loop is walking.
    for (const NamedHook& h : Hooks()) {
        if (!h.name.empty()) {
            const auto& limit = PartsLimit();
            // With a limit of {"a"}, part "a" is built and "b" is skipped, while unnamed hooks run
            // regardless.
            if (limit && std::find(limit->begin(), limit->end(), h.name) == limit->end()) continue;
            PartsBuilt().push_back(h.name);
        }
        h.hook(world, parts);
    }

    // The helpers window copies the run's helper counts before the battle's set-up
    // announces BattleStart (perks change those counts then).
    auto& helpers = managers.AddComponent<HelperTroopWindow>();
    // Created after the towers, the roster bar and whatever the hooks added, because its Start
    // counts on those having started before it.
    auto& manager = managers.AddComponent<BattleManager>();
    auto& generator = managers.AddComponent<EnemyGenerateManager>();
    manager.playerTroops = &playerTroops;
    manager.enemyTroops = &enemyTroops;
    manager.playerTower = &playerTower;
    manager.enemyTower = &enemyTower;
    manager.costBar = &costBar;
    manager.enemyGenerateManager = &generator;
    manager.helperTroopWindow = &helpers;
    manager.BattlePlayerTroopWindow = roster.window;
    manager.TroopCanvasRectTransform = &canvas;
    manager.sacrificeFX = "Prefab/Effect/SacrificeFX";
    manager.SacrificeReminder = &Text(world, canvas, "SacrificeReminder", {0, 300}, "", 40, kGold, {900, 60});
    manager.SacrificeReminder->gameObject().SetActive(false);

    generator.EnemyTroops = &enemyTroops;
    generator.fxcontainer = &fxContainer;
    generator.clearPlayerFX = "Prefab/Effect/ClearEnemyFX";
    // One position per preview tip: BuildEnemyPreview makes kEnemySlots tips as well, so a slot
    // number fits both lists.
    for (int k = 0; k < kEnemySlots; ++k)
        generator.enemyPos.push_back({kSpawnX - kSpawnStep * static_cast<float>(k), kDeployedLocalY});
    BuildEnemyPreview(world, canvas, generator);
    BuildEnemyTowerBar(world, canvas, enemyTower, generator);

    helpers.PlayerTroops = &playerTroops;
    BuildHelperTips(world, canvas, helpers);

    // Pause and restart.
    GameObject& pausePanel = Node(world, &canvas, "PausePanel", {0, 0});
    Image(world, pausePanel, "Shade", {0, 0}, {engine::kReferenceWidth, engine::kReferenceHeight}, {0, 0, 0, 0.55f}, "",
          true);
    Text(world, pausePanel, "Title", {0, 120}, "已暂停", 60, Color::White(), {600, 90});
    engine::Ref<BattleManager> managerRef(&manager);
    engine::Ref<GameObject> pauseRef(&pausePanel);
    engine::Button& resumeButton = TextButton(world, pausePanel, "ResumeButton", {0, 0}, {260, 70}, "继续").button;
    // The time scale is set outside the check, so time runs again even if the panel is gone.
    resumeButton.onClick.AddListener([&world, pauseRef] {
        if (pauseRef) pauseRef->SetActive(false);
        world.time().timeScale = 1;
    });
    TextButton(world, pausePanel, "RestartButton", {0, -100}, {260, 70}, "重新开始")
        .button.onClick.AddListener([managerRef] {
            if (managerRef) managerRef->RestartGame();
        });
    pausePanel.SetActive(false);
    engine::Button& pauseButton = TextButton(world, canvas, "PauseButton", {-80, 500}, {140, 56}, "暂停").button;
    // Works only while the battle is undecided, so a pause cannot come between the fall of a tower
    // and the result window.
    pauseButton.onClick.AddListener([managerRef, pauseRef] {
        if (!managerRef || managerRef->outcome() != BattleManager::Outcome::Running) return;
        managerRef->PauseGame();
        if (pauseRef) pauseRef->SetActive(true);
    });
    TextButton(world, canvas, "RestartButton", {80, 500}, {140, 56}, "重新开始")
        .button.onClick.AddListener([managerRef] {
            if (managerRef) managerRef->RestartGame();
        });

    engine::Button& speedButton = TextButton(world, canvas, "SpeedButton", {240, 500}, {140, 56}, "1x").button;
    auto& speed = speedButton.gameObject().AddComponent<BattleSpeed>();
    // Relies on TextButton naming its text child "Label"; the result is used without a check, so
    // that name must stay the same.
    speed.label = speedButton.gameObject().Find("Label")->GetComponent<engine::UIText>();
    // Cycle is static, so this listener needs no reference to a scene object.
    speedButton.onClick.AddListener([] { BattleSpeed::Cycle(); });
    // The key handling was created first in order to lie under the HUD, so these fields can only
    // be filled now that the buttons and panels exist.
    keys.pauseButton = &pauseButton;
    keys.resumeButton = &resumeButton;
    keys.pausePanel = &pausePanel;
    keys.leavePanel = &BuildLeavePanel(world, canvas, keys, managerRef);

    // The result windows, on top of everything.
    auto& timeline = managers.AddComponent<BattleTimeline>();
    // All three result windows share one timeline, and so the same course of battle in their
    // charts. Victory and final victory both report won = true; only the defeat window reports
    // false.
    manager.BattleWinWindow =
        &BuildResultWindow(world, canvas, "BattleWinWindow", "胜利", kGold, true, managerRef, &timeline).gameObject();
    manager.BattleLoseWindow = &BuildResultWindow(world, canvas, "BattleLoseWindow", "失败", {0.9f, 0.35f, 0.35f, 1},
                                                  false, managerRef, &timeline)
                                    .gameObject();
    manager.GameWinWindow =
        &BuildResultWindow(world, canvas, "GameWinWindow", "通关", kGold, true, managerRef, &timeline).gameObject();
    keys.resultWindows = {manager.BattleWinWindow, manager.BattleLoseWindow, manager.GameWinWindow};
    return parts;
}

// Makes a separate record for the run, so changing this troop does not alter the static data. Its
// skill list is the record's own plus the troop's unlocked skills; the skill objects themselves
// are shared, not copied.
data::Ptr<data::TroopInfo> MakeRosterTroop(const std::string& troopId) {
    auto troop = std::make_shared<data::TroopInfo>(TroopRecordFor(troopId, "roster"));
    // The troop may have no entry in the table, or a null one; in both cases the record's own
    // skills remain as they are.
    if (const auto* skills = data::GameData::troopIDToSkillInfoList.find(troopId); skills && *skills)
        for (const auto& skill : **skills) {
            // Skips empty entries and locked skills, then compares pointers to avoid duplicates.
            // If the record has A and the table lists A and B unlocked and C locked, the troop
            // ends up with A and B.
            if (!skill || skill->locked != 0) continue;
            if (std::find(troop->skillList.begin(), troop->skillList.end(), skill) == troop->skillList.end())
                troop->skillList.push_back(skill);
        }
    return troop;
}

// Starts a battle from a level and a list of troop identifiers. Static data and the run state are
// created first if absent, then the roster's size and kinds are checked and the level is looked
// up, and after that the run is overwritten.
void StartBattleDirect(World& world, const std::string& levelId, const std::vector<std::string>& roster, bool now) {
    if (data::GameData::TroopIDList.empty()) {
        // As the opening scene would: the start-up sequence, once per process.
        GameObject& loader = world.CreateObject("LoadStaticData");
        loader.AddComponent<data::LoadStaticData>();
    }
    if (!run::PlayerData::instance) {
        world.CreateObject("PlayerData").AddComponent<run::PlayerData>();
        world.Step();  // its first frame (pools, empty mercenary slots, starting cards) comes before the battle
    }
    if (roster.empty()) throw data::DataError("--roster: a battle needs at least one troop");
    // BuildRosterBar makes exactly kRosterSlots icons, so a further troop would have no slot.
    if (roster.size() > static_cast<size_t>(kRosterSlots))
        throw data::DataError("--roster: at most " + std::to_string(kRosterSlots) + " troops, got " +
                              std::to_string(roster.size()));
    // The whole roster is checked before the run changes, so a tower or a summon at the end of the
    // list leaves the previous troops in place. Repeated identifiers are not refused here; each
    // gets a record of its own.
    for (const std::string& id : roster) {
        if (data::IsTowerID(id))
            throw data::DataError("--roster: \"" + id + "\" is a tower, not a troop that can be deployed");
        if (data::IsSummonID(id))
            throw data::DataError("--roster: \"" + id +
                                  "\" is summoned by a skill or a ground effect, not a troop that can be deployed");
    }
    const data::LevelInfo& level = LevelRecord(levelId);
    run::PlayerData& run = *run::PlayerData::instance;
    run.playerTroops.clear();
    for (const std::string& id : roster) run.playerTroops.push_back(MakeRosterTroop(id));
    run.curLevelID = levelId;
    // Cleared first so that a level without a ground effect does not inherit the one from an
    // earlier battle; only a story level that names an effect sets it again.
    run.groundEffectID.clear();
    run.groundEffectInfo.reset();
    if (data::IsStoryLevelID(levelId) && !level.GroundEffectID.empty()) {
        run.groundEffectID = level.GroundEffectID;
        if (const auto* effect = data::GameData::GroundEffectIDToInfo.find(level.GroundEffectID))
            run.groundEffectInfo = *effect;
    }
    RegisterBattleScene(world);
    // Must come before the load: cleared afterwards, the table would also lose the listeners that
    // the new scene's objects had added.
    events::EventCenter::ClearEventTable();
    // A battle left while paused would otherwise pass its time scale on to the new one.
    world.time().timeScale = 1;
    if (now)
        world.LoadSceneNow(kBattleScene);
    else
        world.LoadScene(kBattleScene);
}

}  // namespace battle
