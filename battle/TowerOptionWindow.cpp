/*
 * Runs the buttons beside the player's tower: a sacrifice with a cooldown and three boss calls
 * that are earned during the battle. A scene hook builds the buttons hidden and hands them to the
 * window; Start then reads the roster and the level to set the thresholds and show the options
 * that apply. Update compares the counters kept in BattleManager with those thresholds and moves
 * covers and labels to match. Pressing a boss button sets its counter back to zero, spawns the
 * boss and broadcasts an event, so the next Update covers the option again. The sacrifice is a
 * longer exchange, held together by BattleManager's ifSacrificing flag, the reminder text and the
 * slowed time scale.
 */
#include "battle/TowerOptionWindow.h"

#include <algorithm>

#include "battle/BattleManager.h"
#include "battle/BattleRules.h"
#include "battle/BattleScene.h"
#include "battle/BattleTroopIcon.h"
#include "data/GameData.h"
#include "data/Identifiers.h"
#include "engine/core/World.h"
#include "engine/ui/Builders.h"
#include "engine/ui/Widgets.h"
#include "events/EventCenter.h"
#include "roster/summons/FactionPieces.h"
#include "roster/towers/PortalTower.h"
#include "run/PlayerData.h"
#include "units/AttributeManager.h"
#include "units/CharacterStateManager.h"
#include "units/UnitWorld.h"

namespace battle {

using engine::Color;

namespace {

const Color kReadyGreen{0, 1, 0, 1};

// Null when the registry has no such level; Unlocked then counts it as locked.
data::Ptr<data::LevelInfo> FindLevel(const std::string& levelId) {
    const auto* level = data::GameData::LevelIdToInfo.find(levelId);
    return level ? *level : nullptr;
}

// Reads the flag anew on each call, so a cached level pointer still gives the current state.
bool Unlocked(const data::Ptr<data::LevelInfo>& level) { return level && level->ifUnlocked; }

void Show(const engine::Ref<engine::GameObject>& object, bool shown) {
    if (object) object->SetActive(shown);
}
// Switches the component's whole object. For an option's button this takes the caption, the label
// and the cover with it, since they are its children.
template <class T>
void ShowOf(const engine::Ref<T>& component, bool shown) {
    if (component) component->gameObject().SetActive(shown);
}

void SetText(const engine::Ref<engine::UIText>& text, const std::string& content, Color colour) {
    if (!text) return;
    text->text = content;
    text->color = colour;
}

// The option's picture fades in as it charges: half visible when empty, full when ready.
void SetOpacity(const engine::Ref<engine::Button>& button, float alpha) {
    if (!button) return;
    if (auto* image = button->GetComponent<engine::UIImage>()) image->color.a = alpha;
}

// Cannot be mistaken for a remaining boss amount: that is rounded from a value above 0 and so is
// never negative.
constexpr int kReadyShown = -1;  // what ShownValue holds while an option shows "准备就绪"

// One boss call's progress: its cover and remaining amount until the statistic
// reaches the threshold, then "准备就绪".
void ShowCallProgress(float statistic, int threshold, const char* label, const engine::Ref<engine::Button>& button,
                      const engine::Ref<engine::GameObject>& mask, const engine::Ref<engine::UIText>& text,
                      ShownValue<int>& shown) {
    const float need = static_cast<float>(threshold);
    if (statistic < need) {
        SetOpacity(button, (need - statistic) / need * 0.5f + 0.5f);
        // The text is set only when the rounded number changes, not on each frame. With a
        // threshold of 200 and a statistic of 150.4, 49.6 is left and the label shows 50. Less
        // than one half left shows 0 while the cover is still on, because the cover follows the
        // exact value.
        if (const int left = RoundHalfEven(need - statistic); shown.Changed(left))
            SetText(text, std::string(label) + std::to_string(left), Color::White());
        Show(mask, true);
    } else {
        Show(mask, false);
        if (shown.Changed(kReadyShown)) SetText(text, "准备就绪", kReadyGreen);
    }
}

}  // namespace

// Counts the roster by colour, picks the thresholds and then shows the options this level allows.
// Without a PlayerData instance the counts stay at 0 and no button appears.
void TowerOptionWindow::Start() {
    blackTroopCount = blueTroopCount = redTroopCount = 0;
    // The base amounts, in each faction's own unit: tower damage, cost spent and sacrifices made.
    blackCd = 200;
    blueCd = 45;
    redCd = 6;
    const run::PlayerData* run = run::PlayerData::instance.get();
    if (run)
        for (const auto& troop : run->playerTroops) {
            if (!troop) continue;
            if (troop->color == "black")
                ifContainBlack = true, ++blackTroopCount;
            else if (troop->color == "blue")
                ifContainBlue = true, ++blueTroopCount;
            else if (troop->color == "red")
                ifContainRed = true, ++redTroopCount;
        }
    // Outside the story levels, two or more troops of a colour make that colour's call cheaper.
    // Two blue troops and one red give blueCd 30 and leave redCd at 6; in a story level the same
    // roster keeps 45 and 6.
    if (run && !data::IsStoryLevelID(run->curLevelID)) {
        if (blackTroopCount > 1) blackCd = 100;
        if (blueTroopCount > 1) blueCd = 30;
        if (redTroopCount > 1) redCd = 4;
    }
    // The registry does not change during a battle; the unlocked flags may.
    blackLevel_ = FindLevel("002000006");
    blueLevel_ = FindLevel("002001006");
    redLevel_ = FindLevel("002002006");
    const auto* level = run ? data::GameData::LevelIdToInfo.find(run->curLevelID) : nullptr;
    // Leaves the buttons hidden, as they were built. Update may still change covers and labels in
    // such a level, but it never activates a button, so nothing appears.
    if (!level || !*level || !(*level)->ifPlayerTowerHaveBoss) return;
    if (ifContainBlack && Unlocked(blackLevel_)) {
        ShowOf(blackBtn, true);
        Show(blackMask, true);
    } else {
        Show(blackMask, false);
    }
    if (ifContainBlue && Unlocked(blueLevel_)) {
        ShowOf(blueBtn, true);
        Show(blueMask, true);
    } else {
        Show(blueMask, false);
    }
    // A red troop alone opens the sacrifice; the red boss call also needs its level unlocked.
    if (ifContainRed) {
        ShowOf(sacrificeBtn, true);
        Show(sacrificeMask, true);
        if (Unlocked(redLevel_)) {
            ShowOf(redBtn, true);
            Show(redMask, true);
        } else {
            Show(redMask, false);
        }
    }
}

void TowerOptionWindow::Update() {
    BattleManager* bm = BattleManager::instance.get();
    if (!bm) return;
    const float dt = engine::DeltaTime();
    // 1. The sacrifice's cooldown, only while none waits for its troop.
    const roster::PortalTower* tower = bm->playerTower.get();
    // When no pick is pending and this skill bit is not 1, neither branch runs: the cooldown
    // stands still and the cover stays as it was.
    if (!bm->ifSacrificing && tower && tower->attributeManager->skillBits[3] == 1) {
        if (sacrificeCd > 0) {
            sacrificeCd -= dt;
            // The 3 is the full cooldown that TowerSacrifice sets, so the two must change
            // together. With 1.5 s left the opacity is 1.5 / 3 * 0.5 + 0.5 = 0.75. The step that
            // brings the cooldown to 0 or below still draws the covered state; the cover goes on
            // the next Update.
            SetOpacity(sacrificeBtn, (3 - sacrificeCd) / 3 * 0.5f + 0.5f);
            if (const int left = RoundHalfEven(sacrificeCd); sacrificeShown_.Changed(left))
                SetText(sacrificeCdText, "CD: " + std::to_string(left), Color::White());
            Show(sacrificeMask, true);
        } else {
            Show(sacrificeMask, false);
            if (sacrificeShown_.Changed(kReadyShown)) SetText(sacrificeCdText, "准备就绪", kReadyGreen);
        }
    } else if (bm->ifSacrificing) {
        // A sacrifice waits for the player's pick: covered, showing the cooldown that
        // runs once the troop is picked. A second press would spend another unit.
        Show(sacrificeMask, true);
        if (const int left = RoundHalfEven(sacrificeCd); sacrificeShown_.Changed(left))
            SetText(sacrificeCdText, "CD: " + std::to_string(left), Color::White());
    }
    // 2. The reminder goes after 15 steps of 5 per second (3 s of game time at 0.2).
    if (engine::UIText* reminder = bm->SacrificeReminder.get();
        reminder && reminder->gameObject().activeSelf() && reminderTime > 0) {
        // From 15 at 5 per second this takes 3 s of the same delta time that drives the cooldown.
        reminderTime -= 5 * dt;
        if (reminderTime <= 0) {
            reminder->gameObject().SetActive(false);
            // Undoes the slow motion of TowerSacrifice. ifSacrificing is left alone, so a pick
            // that is still open stays open at normal speed. The branch needs an active reminder,
            // so code that hides the reminder earlier has to restore the speed itself.
            world().time().timeScale = 1;
            reminderTime = 15;
        }
    }
    // 3 to 5. The boss calls.
    if (ifContainBlack && Unlocked(blackLevel_))
        ShowCallProgress(bm->PlayerTowerHurtCount, blackCd, "剩余伤害:", blackBtn, blackMask, blackCdText, blackShown_);
    if (ifContainBlue && Unlocked(blueLevel_))
        ShowCallProgress(bm->usedCost, blueCd, "剩余花费:", blueBtn, blueMask, blueCdText, blueShown_);
    if (ifContainRed && Unlocked(redLevel_))
        ShowCallProgress(bm->sacrificeCount, redCd, "剩余献祭:", redBtn, redMask, redCdText, redShown_);
}

// Starts a sacrifice: a unit is chosen first, then the player is asked which piece to strengthen
// while the game runs slowly.
void TowerOptionWindow::TowerSacrifice() {
    BattleManager* bm = BattleManager::instance.get();
    if (!bm || bm->ifSacrificing) return;  // one pick at a time
    // Comes before any change of state, so when no unit can be given up the cooldown, the flag and
    // the game speed stay as they were.
    if (!bm->SelectOneForSacrifice("", bm->playerTower.get())) return;
    if (engine::UIText* reminder = bm->SacrificeReminder.get()) {
        reminder->text = "选择一个棋子进行强化";
        reminder->gameObject().SetActive(true);
    }
    bm->ifSacrificing = true;
    // Set now, but Update does not count it down until ifSacrificing is cleared, so the wait
    // begins after the pick.
    sacrificeCd = 3;
    reminderTime = 15;
    world().time().timeScale = 0.2f;
}

void TowerOptionWindow::CallBoss(const std::string& templatePath) { CallInPlayerBoss(world(), templatePath); }

units::CharacterStateManager* CallInPlayerBoss(engine::World& world, const std::string& templatePath) {
    BattleManager* bm = BattleManager::instance.get();
    if (!bm || !bm->playerTroops) return nullptr;
    engine::GameObject& root = world.Instantiate(templatePath, bm->playerTroops.get());
    root.transform().SetLocalPosition({-640, -125});
    auto* am = root.GetComponent<units::AttributeManager>();
    // The template keeps its attributes on the root and the fighting body on the first child; both
    // are needed, or the call returns null.
    auto* boss = root.childCount() > 0 ? root.GetChild(0)->GetComponent<units::CharacterStateManager>() : nullptr;
    if (!am || !boss) return nullptr;
    // The boss fights with its troop record's numbers and every unlocked skill of its
    // type, as a player's unit that is listed, counted and announced.
    const std::string id = root.name.substr(0, 9);
    // The identifier is the first nine characters of the root's name, such as 001001000; whatever
    // follows is ignored. Without a troop record the boss keeps the numbers its template came
    // with.
    if (data::GameData::troopIDToInfo.find(id)) {
        am->thisTroopInfo = MakeRosterTroop(id);
        BattleTroopIcon::SetAttributeData(*am, *am->thisTroopInfo);
    }
    am->flag = "";
    units::JoinLivingList(*boss, "");
    // Last on purpose: by now the numbers are filled in and the boss is on its side's living list.
    boss->IntoBattle(*boss);
    return boss;
}

void TowerOptionWindow::GenrateStormTeam() {
    // The counter goes to zero instead of down by the threshold, so a surplus is lost: 260 damage
    // against a threshold of 200 leaves 0, not 60.
    if (BattleManager* bm = BattleManager::instance.get()) bm->PlayerTowerHurtCount = 0;
    CallBoss(StormTeam);
    // Sent after the call, so listeners run when the boss has already been placed.
    events::EventCenter::Broadcast<>(events::EventType::TowerBossOption);
}

void TowerOptionWindow::GenrateAncientMachine() {
    // Only cost spent from here on counts towards the next machine.
    if (BattleManager* bm = BattleManager::instance.get()) bm->usedCost = 0;
    CallBoss(AncientMachine);
    events::EventCenter::Broadcast<>(events::EventType::TowerBossOption);
}

void TowerOptionWindow::GenrateDeathGod() {
    // Resets the count of sacrifices made, not the cooldown of the sacrifice button.
    if (BattleManager* bm = BattleManager::instance.get()) bm->sacrificeCount = 0;
    CallBoss(DeathGod);
    events::EventCenter::Broadcast<>(events::EventType::TowerBossOption);
}

// ---- the buttons beside the player's tower ----

namespace {

struct OptionParts {
    engine::Ref<engine::Button> button;
    engine::Ref<engine::GameObject> mask;
    engine::Ref<engine::UIText> text;
};

// The box height follows the font size: 26 gives 41.6 and 22 gives 35.2.
engine::UIText& Label(engine::World& world, engine::GameObject& parent, const std::string& name, engine::Vec2 at,
                      const std::string& content, int fontSize) {
    return engine::ui::Text(world, parent, name, at, content, fontSize, Color::White(), {170, fontSize * 1.6f});
}

// A square button with its caption, its remaining-amount text below, and a cover on
// top that catches the pointer while the option is not ready. Hidden until shown.
OptionParts Option(engine::World& world, engine::GameObject& panel, const std::string& name, engine::Vec2 at,
                   const std::string& caption, Color colour) {
    engine::GameObject& g = world.CreateObject(name, &panel);
    g.transform().SetLocalPosition(at);
    auto& image = g.AddComponent<engine::UIImage>();
    image.size = {150, 70};
    image.color = colour;
    auto& button = g.AddComponent<engine::Button>();
    Label(world, g, "Caption", {0, 0}, caption, 26);
    auto& text = Label(world, g, "CdText", {0, -50}, "", 22);
    engine::GameObject& mask = world.CreateObject("Mask", &g);
    auto& cover = mask.AddComponent<engine::UIImage>();
    // Matches the button's own size, so the remaining amount below it stays readable.
    cover.size = image.size;
    cover.color = {0, 0, 0, 0.55f};
    cover.raycastTarget = true;
    // A covered option cannot be pressed: the cover takes the press itself, or it
    // would go on up to the option's button, its parent.
    auto& blocker = mask.AddComponent<engine::Button>();
    blocker.interactable = false;
    blocker.disabledColor = engine::Color::White();  // the cover keeps its own look
    // Only the button's object is switched off. The cover inside stays active, so an option shown
    // by Start is covered unless its cover is hidden as well.
    g.SetActive(false);
    return {engine::Ref<engine::Button>(&button), engine::Ref<engine::GameObject>(&mask),
            engine::Ref<engine::UIText>(&text)};
}

}  // namespace

// The flag lives as long as the program, so repeated calls add the hook once; otherwise each
// battle scene would get a second set of buttons.
void AddTowerOptionsToBattle() {
    static bool added = false;
    if (added) return;
    added = true;
    AddBattleSceneHook([](engine::World& world, BattleSceneParts& parts) {
        // Without a canvas there is nothing to hang the buttons on, and the scene goes without
        // tower options.
        if (!parts.canvas) return;
        engine::GameObject& panel = world.CreateObject("TowerOptionWindow", parts.canvas);
        panel.transform().SetLocalPosition({-850, 230});
        auto& window = panel.AddComponent<TowerOptionWindow>();
        // The options stand in one column, 110 apart, with positions relative to the panel: the
        // last one, at -330, lies at 230 - 330 = -100 on the canvas.
        OptionParts sacrifice = Option(world, panel, "SacrificeBtn", {0, 0}, "献祭", {0.75f, 0.2f, 0.2f, 1});
        OptionParts black = Option(world, panel, "BlackBtn", {0, -110}, "风暴小队", {0.25f, 0.25f, 0.28f, 1});
        OptionParts blue = Option(world, panel, "BlueBtn", {0, -220}, "远古机械", {0.2f, 0.4f, 0.8f, 1});
        OptionParts red = Option(world, panel, "RedBtn", {0, -330}, "死神", {0.55f, 0.1f, 0.15f, 1});
        // These references must be set before Start runs, because the helpers it uses skip an
        // empty reference silently and the option would stay hidden.
        window.sacrificeBtn = sacrifice.button;
        window.sacrificeMask = sacrifice.mask;
        window.sacrificeCdText = sacrifice.text;
        window.blackBtn = black.button;
        window.blackMask = black.mask;
        window.blackCdText = black.text;
        window.blueBtn = blue.button;
        window.blueMask = blue.mask;
        window.blueCdText = blue.text;
        window.redBtn = red.button;
        window.redMask = red.mask;
        window.redCdText = red.text;
        engine::Ref<TowerOptionWindow> ref(&window);
        // Each listener keeps its own copy of the Ref, since the hook's local variables are gone
        // when a button is pressed, and tests it before use.
        sacrifice.button->onClick.AddListener([ref] {
            if (ref) ref->TowerSacrifice();
        });
        black.button->onClick.AddListener([ref] {
            if (ref) ref->GenrateStormTeam();
        });
        blue.button->onClick.AddListener([ref] {
            if (ref) ref->GenrateAncientMachine();
        });
        red.button->onClick.AddListener([ref] {
            if (ref) ref->GenrateDeathGod();
        });
    });
}

}  // namespace battle
