/*
 * Turns one static choice of speed into the world's stepsPerDraw. SetChosen and Cycle rewrite the
 * choice and Update shows it, while LateUpdate passes it through EffectiveSpeed, which answers 1
 * unless a battle is running with nothing holding it back.
 */
#include "battle/BattleSpeed.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "battle/BattleManager.h"
#include "battle/BattleTroopIcon.h"
#include "engine/core/World.h"

namespace battle {

void BattleSpeed::SetChosen(int speed) {
    if (std::find(std::begin(kSpeeds), std::end(kSpeeds), speed) == std::end(kSpeeds))
        throw std::invalid_argument("--speed: '" + std::to_string(speed) + "' is not 1, 2 or 4");
    chosen_ = speed;
}

void BattleSpeed::Cycle() {
    const auto* at = std::find(std::begin(kSpeeds), std::end(kSpeeds), chosen_);
    // The end test comes before the dereference: from 2 the next entry is 4, from 4 it is the end,
    // so the choice wraps to 1.
    chosen_ = (at == std::end(kSpeeds) || at + 1 == std::end(kSpeeds)) ? kSpeeds[0] : *(at + 1);
}

int BattleSpeed::EffectiveSpeed() const {
    const BattleManager* battle = BattleManager::instance.get();
    if (!battle || battle->outcome() != BattleManager::Outcome::Running) return 1;
    if (world().time().timeScale <= 0 || battle->ifSacrificing) return 1;
    if (const auto* bar = battle->BattlePlayerTroopWindow.get())
        for (const auto& icon : bar->troopIcons)
            if (icon && icon->isDraging) return 1;
    return chosen_;
}

void BattleSpeed::Update() {
    if (label) {
        const std::string shown = std::to_string(chosen_) + "x";
        if (label->text != shown) label->text = shown;
    }
}

void BattleSpeed::LateUpdate() { world().stepsPerDraw = EffectiveSpeed(); }

// The world would keep the last value once LateUpdate stops running; chosen_ is left alone.
void BattleSpeed::OnDisable() { world().stepsPerDraw = 1; }

}  // namespace battle
