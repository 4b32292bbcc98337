#pragma once
// Pieces the blue, red and summoned troop types share beyond the unit framework:
// naming the towers by their troop identifiers, sacrificing an ally, raising a unit
// from a template in the middle of a battle, and a dead state that announces a death
// only once however often a revived unit dies. The battle itself they reach, like every
// unit, through units/UnitWorld.h.
#include <string>

#include "engine/core/Math.h"
#include "units/BaseState.h"
#include "units/CharacterStateManager.h"

namespace engine {
class GameObject;
}

namespace roster {

// The troop identifier the game's rules use for a unit: the towers' roots are named
// "PlayerPortalTower" and "EnemyPortalTower", and stand for "001000100" and
// "001100000"; every other unit is its GetID().
std::string TroopIdOf(const units::CharacterStateManager& unit);

// Whether the unit is one of the two towers (by its root object's name).
bool IsTower(const units::CharacterStateManager* unit);

// Sacrifices one ally of the unit's side (its attribute flag) on its behalf through
// the battle registry; false when nobody could be sacrificed or there is no battle.
bool SacrificeAlly(units::CharacterStateManager& unit);

// Raises a unit from its template in the middle of a battle, under `parent`: its
// numbers come from the troop record of the template's identifier (when the registry
// has one), its side is `flag`, and an enemy's health bar is drawn red. The unit
// starts up on the next frame. Returns the new unit's body (null when the template
// carries no unit).
units::CharacterStateManager* RaiseUnit(engine::World& world, const std::string& templatePath,
                                        engine::GameObject* parent, const std::string& flag);

// The standard troop dead state, except that a unit which comes back to life and
// dies again does not announce its death a second time (its side's counter and the
// perks heard of it the first time, and it already left the living list).
class OnceDeadState : public units::StandardDeadState {
public:
    void EnterState(units::CharacterStateManager& CSM) override;
    bool announced() const { return announced_; }

private:
    bool announced_ = false;
};

}  // namespace roster
