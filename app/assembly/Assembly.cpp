#include "app/assembly/Assembly.h"

#include "battle/BattleComponents.h"
#include "battle/TowerOptionWindow.h"
#include "effects/GroundEffectManager.h"
#include "effects/RogueEffectManager.h"
#include "presentation/GuideManager.h"
#include "presentation/PresentationComponents.h"
#include "roster/RosterComponents.h"

namespace lanebattle {

void AssembleGame() {
    static bool assembled = false;
    if (assembled) return;
    assembled = true;
    battle::RegisterBattleComponents();
    roster::RegisterRosterComponents();
    // The battle scene's hooks: one line per folder that takes part in every battle.
    battle::AddTowerOptionsToBattle();
    effects::AddGroundEffectsToBattle();
    effects::InstallRogueEffects();
}

void AssembleGameWindow() {
    AssembleGame();
    presentation::RegisterPresentationComponents();
    presentation::InstallBattleGuide();
}

}  // namespace lanebattle
