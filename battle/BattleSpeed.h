#pragma once
// Fast-forward of a battle: 1x, 2x or 4x. A faster battle runs more fixed frames per
// drawn frame (World::stepsPerDraw), never longer ones, so it is frame for frame the
// battle it would be at 1x with the same input. Whatever needs the player's eye runs
// at 1x whatever the choice: a pause (or anything that stops the time), a troop being
// dragged, the wait for the troop a sacrifice strengthens, and the end of the battle.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Widgets.h"

namespace battle {

class BattleSpeed : public engine::Component {
public:
    static constexpr int kSpeeds[] = {1, 2, 4};

    // The speed chosen, kept from battle to battle (`lanebattle --speed N` sets the first).
    static int Chosen() { return chosen_; }
    // 1, 2 or 4; anything else is an error naming the value.
    static void SetChosen(int speed);
    // The button and the key: 1x, 2x, 4x, then 1x again.
    static void Cycle();

    engine::Ref<engine::UIText> label;  // "1x", "2x", "4x"

    // Frames per drawn frame now: the chosen speed, or 1 while the battle wants the eye.
    int EffectiveSpeed() const;

    void Update() override;
    // After everything else of the frame, so that a drag begun or a window opened in
    // this frame already counts.
    void LateUpdate() override;
    void OnDisable() override;

private:
    static inline int chosen_ = 1;
};

}  // namespace battle
