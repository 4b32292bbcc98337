#pragma once
// The three ground effects as handlers and timed routines, written once: the battle
// scene's GroundEffectManager switches one on for the level's ground effect, and the
// legendary perks "005200002", "005201002" and "005202002" switch on the same ones.
// Each caller brings its own component to run the routines on and its own shield
// buff prototype, so two callers act separately and both act.
//
//   black "004000000": a lightning strike of the player's tower 0.2 s after every
//                      attack of a black player unit;
//   blue  "004001000": a blue player unit entering battle gets BlueEffectBuff (+200
//                      shield, full energy) and the shield picture;
//   red   "004002000": 0.8 s after every sacrifice of a player unit a CrazyBeliever
//                      rises where it stood.
#include <string>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "units/UnitList.h"

namespace engine {
class Component;
class GameObject;
}  // namespace engine
namespace units {
class BlueEffectBuff;
class CharacterStateManager;
}  // namespace units

namespace effects {

// The scene objects the routines use.
struct GroundEffectAssets {
    std::string lightningAtkFX = "Prefab/Effect/LightningAtkFX";  // strike effect (an AtkFX)
    std::string blueShieldFX = "Prefab/Effect/BlueShieldFX";      // shield picture (a BlueShieldFX)
    std::string crazyBeliever = "Prefab/Character/Troop/001002010/001002010";
    engine::Ref<engine::GameObject> playerTroops;  // the player's unit container; the battle's when unset
};

inline constexpr const char* kBlackGroundEffect = "004000000";
inline constexpr const char* kBlueGroundEffect = "004001000";
inline constexpr const char* kRedGroundEffect = "004002000";

// On TroopAtk (attacker, target): a black player unit's attack is followed by a strike.
void BlackGroundEffect(engine::Component& owner, const GroundEffectAssets& assets,
                       units::CharacterStateManager* atkerCSM, units::CharacterStateManager* atkedCSM);
// On TroopIntoBattle (unit): a blue player unit gets a shield buff copied from `shield`.
void BlueGroundEffect(const GroundEffectAssets& assets, units::BlueEffectBuff& shield,
                      units::CharacterStateManager* CSM);
// On TroopSacrificed (sacrificed unit, the one that sacrificed it): a CrazyBeliever.
void RedGroundEffect(engine::Component& owner, const GroundEffectAssets& assets, units::CharacterStateManager* offer,
                     units::CharacterStateManager* offed);

// The strike: 0.2 s later the target takes 2 x the player tower's attack + 5 per black
// player unit from the tower, shows the lightning and counts for the tower; then
// PTAtkForRogue. Skipped when the target or the tower is gone by then.
engine::Routine DelayLightningAtk(GroundEffectAssets assets, units::UnitRef atkedCSM);
// 0.8 s later a CrazyBeliever of the player's side at `pos` (world), entering battle.
engine::Routine GenerateCrazyBeliever(GroundEffectAssets assets, engine::Vec2 pos);

}  // namespace effects
