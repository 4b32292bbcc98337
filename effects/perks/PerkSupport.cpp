/*
 * Gives the perk handlers null-tolerant access to the current battle and run, and small operations
 * on units. The lookups start from the two global instances at each call and answer with null,
 * false or an empty list when something is absent. Handlers therefore test the result and store no
 * battle pointers of their own.
 */
#include "effects/perks/PerkSupport.h"

#include <algorithm>

#include "battle/BattleManager.h"
#include "battle/BattleTroopIcon.h"
#include "data/Records.h"
#include "roster/towers/PortalTower.h"
#include "run/PlayerData.h"
#include "units/CharacterStateManager.h"

namespace effects::perk {

using units::CharacterStateManager;

battle::BattleManager* Battle() { return battle::BattleManager::instance.get(); }

roster::PortalTower* PlayerTower() {
    battle::BattleManager* bm = Battle();
    return bm ? bm->playerTower.get() : nullptr;
}

roster::PortalTower* EnemyTower() {
    battle::BattleManager* bm = Battle();
    return bm ? bm->enemyTower.get() : nullptr;
}

std::vector<battle::BattleTroopIcon*> Icons() {
    std::vector<battle::BattleTroopIcon*> out;
    battle::BattleManager* bm = Battle();
    if (!bm || !bm->BattlePlayerTroopWindow) return out;
    // Skipping destroyed icons moves later ones forward, so an index matches its slot only while
    // no earlier icon is gone.
    for (const auto& icon : bm->BattlePlayerTroopWindow->troopIcons)
        if (icon) out.push_back(icon.get());
    return out;
}

const data::TroopInfo* HelperSlot(int k) {
    const run::PlayerData* run = run::PlayerData::instance.get();
    // The range test comes before the cast to size_t, which would turn a negative k into a huge
    // index.
    if (!run || !run->helperTroopInfoArray || k < 0 || k >= static_cast<int>(run->helperTroopInfoArray->size()))
        return nullptr;
    return (*run->helperTroopInfoArray)[static_cast<size_t>(k)].get();
}

bool HelperSlotHoldsTroop(int k) {
    const data::TroopInfo* slot = HelperSlot(k);
    return slot && slot->ID != data::kEmptyID && slot->ID != "-" + data::kEmptyID;
}

// Null is neither enemy nor player, so a handler that relies on !IsEnemy must test for null
// itself.
bool IsEnemy(const CharacterStateManager* unit) { return unit && unit->flag == "enemy"; }
bool IsPlayer(const CharacterStateManager* unit) { return unit && unit->flag.empty(); }

void Hurt(CharacterStateManager& target, float amount, CharacterStateManager& source, bool energy) {
    target.GetHurt(amount, source.GetID(), energy ? units::AtkAndDefType::energy : source.atkType, &source);
}

void Push(CharacterStateManager* unit, const std::string& id) {
    if (unit) unit->allEffectID.push_back(id);
}

std::vector<CharacterStateManager*> Enemies() {
    std::vector<CharacterStateManager*> out;
    battle::BattleManager* bm = Battle();
    if (!bm) return out;
    // The result is a separate list, so callers can hurt units without walking curEnemyCSM itself.
    for (const auto& ref : bm->curEnemyCSM)
        if (ref) out.push_back(ref.get());
    return out;
}

}  // namespace effects::perk
