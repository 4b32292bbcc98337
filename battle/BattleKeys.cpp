/*
 * Turns keys and clicks into battle actions. A digit key sets the picked slot, which switches on
 * the lane catcher so that the next click goes to that icon's deployment; the click, Esc or the
 * loss of the troop clears the pick. Pause and result windows are driven through their own
 * buttons' handlers, while the leave question stops time itself and restores the old scale on
 * staying. The icon tip works apart from this: pointer enter and exit arm it, and its update shows
 * or hides the shared panel.
 */
#include "battle/BattleKeys.h"

#include "battle/BattleManager.h"
#include "battle/BattleRules.h"
#include "battle/BattleSpeed.h"
#include "battle/BattleTroopIcon.h"
#include "data/Records.h"
#include "engine/core/World.h"

namespace battle {

namespace {
LeaveBattleHandler& LeaveHandler() {
    static LeaveBattleHandler handler;
    return handler;
}

bool Shown(const engine::Ref<engine::GameObject>& g) { return g && g->activeSelf(); }

// Holds a key to the same conditions as a click: a hidden, disabled or non-interactable button
// does nothing.
void Press(const engine::Ref<engine::Button>& button) {
    if (button && button->isActiveAndEnabled() && button->interactable) button->onClick.Invoke();
}
}  // namespace

void SetLeaveBattleHandler(LeaveBattleHandler handler) { LeaveHandler() = std::move(handler); }

void LeaveBattle(engine::World& world, BattleManager& manager) {
    // The leave question holds time at 0, so the scale is reset before the handler runs; otherwise
    // what follows would inherit stopped time.
    world.time().timeScale = 1;
    if (LeaveHandler())
        LeaveHandler()(world, manager);
    else
        world.Quit();
}

bool BattleKeys::Running() const {
    const BattleManager* battle = BattleManager::instance.get();
    return battle && battle->outcome() == BattleManager::Outcome::Running;
}

void BattleKeys::Pick(int slot) {
    // A bad index, a missing icon or an empty slot all become -1. The click and update handlers
    // index the icons by the pick without a range check and depend on this.
    const bool valid = slot >= 0 && slot < static_cast<int>(icons.size()) && icons[static_cast<size_t>(slot)] &&
                       icons[static_cast<size_t>(slot)]->haveTroop;
    picked_ = valid ? slot : -1;
    for (size_t k = 0; k < pickMarks.size(); ++k)
        if (pickMarks[k]) pickMarks[k]->SetActive(static_cast<int>(k) == picked_);
    if (laneCatcher) laneCatcher->raycastTarget = picked_ >= 0;
    // The deployment area shows while a slot waits for its click, as while dragging.
    const bool dragging = [&] {
        for (const auto& icon : icons)
            if (icon && icon->isDraging) return true;
        return false;
    }();
    // During a drag the area is left alone, since the drag is using it.
    if (availableRect && !dragging) availableRect->SetActive(picked_ >= 0);
}

void BattleKeys::AskToLeave() {
    if (!leavePanel || leavePanel->activeSelf()) return;
    Pick(-1);
    // Saved before time stops: at scale 2 this keeps 2, sets 0, and staying restores 2. Asking
    // again while the panel is open returns earlier, so the saved scale is never replaced by the
    // 0.
    timeScaleBeforeAsking_ = world().time().timeScale;
    world().time().timeScale = 0;
    leavePanel->SetActive(true);
}

void BattleKeys::StayInBattle() {
    if (!Shown(leavePanel)) return;
    leavePanel->SetActive(false);
    world().time().timeScale = timeScaleBeforeAsking_;
}

bool BattleKeys::OnKeyDown(const engine::KeyEvent& e) {
    // Tested from the front window backwards, so one press closes one thing; the leave question
    // comes up only when nothing else is open.
    if (e.key == engine::Key::Escape) {
        // Held-key repeats are consumed without acting; otherwise holding Esc would open and close
        // the question in turn.
        if (e.repeat) return true;
        if (Shown(leavePanel)) {
            StayInBattle();
        } else if (Shown(pausePanel)) {
            Press(resumeButton);
        } else if (!Running()) {
            for (const auto& window : resultWindows)
                if (Shown(window))
                    if (engine::GameObject* next = window->Find("ContinueButton"))
                        Press(engine::Ref<engine::Button>(next->GetComponent<engine::Button>()));
        } else if (picked_ >= 0) {
            Pick(-1);
        } else {
            AskToLeave();
        }
        return true;
    }
    // The rest are the battle's own, not while a window is in front of it.
    if (Shown(leavePanel) || !Running()) return false;
    if (e.key == engine::Key::Space) {
        if (e.repeat) return true;
        if (Shown(pausePanel))
            Press(resumeButton);
        else if (world().time().timeScale > 0)  // not over the guide, which stops the time itself
            Press(pauseButton);
        return true;
    }
    if (e.key == engine::Letter('f')) {
        if (!e.repeat) BattleSpeed::Cycle();
        return true;
    }
    if (const int digit = engine::DigitOf(e.key); digit >= 1 && digit <= static_cast<int>(icons.size())) {
        if (Shown(pausePanel)) return true;
        // Keys count from 1 and slots from 0: key 3 picks slot 2, and pressing 3 again finds it
        // picked and passes -1 to let it go.
        Pick(picked_ == digit - 1 ? -1 : digit - 1);
        return true;
    }
    return false;
}

void BattleKeys::OnPointerClick(const engine::PointerEventData& e) {
    if (picked_ < 0) return;
    // The icon is copied out first because clearing the pick sets the index to -1.
    const engine::Ref<BattleTroopIcon> icon = icons[static_cast<size_t>(picked_)];
    Pick(-1);
    if (icon && Running()) icon->DeployAt(e);
}

void BattleKeys::Update() {
    // A slot emptied, or a battle decided, lets go of the pick.
    if (picked_ >= 0 &&
        (!Running() || !icons[static_cast<size_t>(picked_)] || !icons[static_cast<size_t>(picked_)]->haveTroop))
        Pick(-1);
}

std::string TroopIconTip::Describe(const BattleTroopIcon& icon) {
    if (!icon.thisTroopInfo) return "";
    const data::TroopInfo& t = *icon.thisTroopInfo;
    return t.name + "\n费用 " + ShortestDecimal(t.cost) + "  冷却 " + ShortestDecimal(t.cd) + "秒";
}

void TroopIconTip::OnPointerEnter(const engine::PointerEventData&) {
    shown_ = icon && icon->haveTroop;
    if (!shown_) return;
    if (text) text->text = Describe(*icon);
    if (panel) {
        const engine::Vec2 at = gameObject().transform().localPosition();
        panel->transform().SetLocalPosition({at.x, at.y + 150});
    }
}

void TroopIconTip::OnPointerExit(const engine::PointerEventData&) {
    shown_ = false;
    // The panel is shared, so the icon being left hides it at once; its own update stops touching
    // the panel once the flag is false.
    if (panel && icon && panel->activeSelf()) panel->SetActive(false);
}

void TroopIconTip::Update() {
    // Only the icon under the pointer minds the shared panel. Hidden while the troop is
    // dragged: the finger or the mouse is on the lane then.
    if (!panel || !shown_) return;
    const bool show = icon && icon->haveTroop && !icon->isDraging;
    if (show != panel->activeSelf()) panel->SetActive(show);
}

}  // namespace battle
