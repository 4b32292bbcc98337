#pragma once
// The battle for desktop players: keys 1 to 8 pick a roster slot and the next click on
// the lane deploys it (by the drag's own rules: cost, cooldown, deployment area);
// Space pauses and resumes; F changes the speed; Esc backs out of what is open (the
// question below, the pause, a result window, a picked slot) and otherwise asks
// before leaving the battle. Hovering a roster icon names its troop, cost and
// cooldown. Touch and mouse drags work as before.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Keys.h"
#include "engine/ui/PointerHandlers.h"
#include "engine/ui/Widgets.h"

namespace battle {

class BattleManager;
class BattleTroopIcon;

// On a transparent screen-sized image at the bottom of the HUD canvas, which catches
// the lane's clicks only while a slot is picked.
class BattleKeys : public engine::Component, public engine::IKeyDownHandler, public engine::IPointerClickHandler {
public:
    engine::Ref<engine::UIImage> laneCatcher;  // on this object
    std::vector<engine::Ref<BattleTroopIcon>> icons;
    std::vector<engine::Ref<engine::GameObject>> pickMarks;  // per slot, shown while picked
    engine::Ref<engine::Button> pauseButton;
    engine::Ref<engine::Button> resumeButton;
    engine::Ref<engine::GameObject> pausePanel;
    engine::Ref<engine::GameObject> leavePanel;  // "离开战斗？"
    engine::Ref<engine::GameObject> availableRect;
    std::vector<engine::Ref<engine::GameObject>> resultWindows;  // their "ContinueButton" is Esc's

    int pickedSlot() const { return picked_; }
    void Pick(int slot);  // -1: none
    void AskToLeave();
    void StayInBattle();  // the question's "取消"

    bool OnKeyDown(const engine::KeyEvent& e) override;
    void OnPointerClick(const engine::PointerEventData& e) override;
    void Update() override;

private:
    bool Running() const;
    int picked_ = -1;
    float timeScaleBeforeAsking_ = 1;
};

// The name, cost and cooldown of a roster icon's troop while the pointer is over it.
class TroopIconTip : public engine::Component, public engine::IPointerEnterHandler, public engine::IPointerExitHandler {
public:
    engine::Ref<BattleTroopIcon> icon;
    engine::Ref<engine::GameObject> panel;  // shared by the bar's icons
    engine::Ref<engine::UIText> text;

    // "name\n费用 c  冷却 s秒"
    static std::string Describe(const BattleTroopIcon& icon);

    void OnPointerEnter(const engine::PointerEventData& e) override;
    void OnPointerExit(const engine::PointerEventData& e) override;
    void Update() override;

private:
    bool shown_ = false;
};

// What "离开" does; without a handler the game ends (a battle started on its own has
// nothing to go back to).
using LeaveBattleHandler = std::function<void(engine::World&, BattleManager&)>;
void SetLeaveBattleHandler(LeaveBattleHandler handler);
void LeaveBattle(engine::World& world, BattleManager& manager);

}  // namespace battle
