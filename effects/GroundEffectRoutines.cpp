/*
 * Carries out the three ground effects: the handlers filter the units of an event, then the blue
 * one acts at once while the other two start a delayed routine on the caller's component. Since
 * units can be gone when a wait ends, the routines hold the target as a UnitRef or keep only its
 * position, and they look up the tower, the containers and the world after the wait.
 */
#include "effects/GroundEffectRoutines.h"

#include <algorithm>

#include "battle/BattleManager.h"
#include "engine/core/World.h"
#include "roster/summons/FactionPieces.h"
#include "roster/towers/PortalTower.h"
#include "units/Buffs.h"
#include "units/CharacterStateManager.h"
#include "units/EffectPlayers.h"
#include "units/UnitEvents.h"
#include "units/UnitWorld.h"

namespace effects {

using units::CharacterStateManager;

namespace {

// Counts when the strike lands, not when the attack was made; null entries are passed over, and
// without a battle the bonus is 0.
int BlackPlayerUnits() {
    battle::BattleManager* bm = battle::BattleManager::instance.get();
    if (!bm) return 0;
    return static_cast<int>(std::count_if(bm->curPlayerCSM.begin(), bm->curPlayerCSM.end(),
                                          [](const units::UnitRef& u) { return u && u->HasColour("black"); }));
}

engine::GameObject* PlayerTroops(const GroundEffectAssets& assets) {
    if (assets.playerTroops) return assets.playerTroops.get();
    return units::PlayerTroopsContainer();
}

}  // namespace

void BlackGroundEffect(engine::Component& owner, const GroundEffectAssets& assets, CharacterStateManager* atkerCSM,
                       CharacterStateManager* atkedCSM) {
    // An empty flag is the player's side, the same value that RaiseUnit and JoinLivingList are
    // given below.
    if (!atkerCSM || !atkedCSM || !atkerCSM->HasColour("black") || !atkerCSM->flag.empty()) return;
    owner.StartRoutine(DelayLightningAtk(assets, units::UnitRef(atkedCSM)));
}

// The assets are taken by value because the coroutine uses them after the wait, when a reference
// to the caller's could have ended.
engine::Routine DelayLightningAtk(GroundEffectAssets assets, units::UnitRef atkedCSM) {
    co_await engine::Wait(0.2f);
    CharacterStateManager* tower = units::PlayerTower();
    if (!atkedCSM || !tower) co_return;
    // With a tower attack of 10 and three black units the strike is 2 x 10 + 5 x 3 = 35.
    const float amount = 2 * tower->atk + 5.0f * static_cast<float>(BlackPlayerUnits());
    atkedCSM->GetHurt(amount, tower->GetID(), tower->atkType, tower);
    if (!assets.lightningAtkFX.empty()) {
        engine::GameObject& fx = engine::World::Current().Instantiate(assets.lightningAtkFX);
        fx.transform().SetPosition({atkedCSM->x(), -1.25f});
        if (auto* player = fx.GetComponent<units::AtkFX>()) player->PlayFx();
    }
    // The tower's tally leaves out the black unit bonus: for an attack of 10 it grows by 20 when
    // the target's defType equals the tower's atkType, otherwise by 10.
    units::AddPlayerTowerHurtCount(atkedCSM->defType == tower->atkType ? 2 * tower->atk : tower->atk);
    units::BroadcastUnit(events::EventType::PTAtkForRogue, atkedCSM.get());
}

void BlueGroundEffect(const GroundEffectAssets& assets, units::BlueEffectBuff& shield, CharacterStateManager* CSM) {
    if (!CSM || !CSM->HasColour("blue") || !CSM->flag.empty()) return;
    // The buff comes before the template test, so an empty blueShieldFX costs the picture only.
    shield.OnAdd(*CSM, 1);
    if (assets.blueShieldFX.empty()) return;
    engine::GameObject& fx = CSM->world().Instantiate(assets.blueShieldFX);
    if (auto* picture = fx.GetComponent<roster::BlueShieldFX>()) picture->CSM = units::UnitRef(CSM);
}

void RedGroundEffect(engine::Component& owner, const GroundEffectAssets& assets, CharacterStateManager* offer,
                     CharacterStateManager* /*offed*/) {
    if (!offer) return;
    // The position is copied now, as the sacrificed unit may be gone 0.8 s later.
    owner.StartRoutine(GenerateCrazyBeliever(assets, offer->transform().position()));
}

engine::Routine GenerateCrazyBeliever(GroundEffectAssets assets, engine::Vec2 pos) {
    co_await engine::Wait(0.8f);
    if (assets.crazyBeliever.empty()) co_return;
    CharacterStateManager* believer =
        roster::RaiseUnit(engine::World::Current(), assets.crazyBeliever, PlayerTroops(assets), "");
    if (!believer) co_return;
    // Placed before it joins the list and enters battle, so whatever IntoBattle sets off finds it
    // at pos.
    believer->transform().SetPosition(pos);
    // A living player unit like any other: the next sacrifice prefers it.
    units::JoinLivingList(*believer, "");
    believer->IntoBattle(*believer);
}

}  // namespace effects
