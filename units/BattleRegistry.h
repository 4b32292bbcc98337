#pragma once
// The battle registry door: what the units and every unit family need of the battle under
// way, and nothing more. The units own this interface; the battle manager fills the door in
// when it wakes (the first manager of a battle scene) and clears it when it is destroyed.
// With the door empty (the card scene, a lane of a few units) nothing is counted or recorded.
// The units reach the door only through the functions of units/UnitWorld.h.
#include <string>

#include "units/UnitList.h"

namespace engine {
class GameObject;
}

namespace units {

class BattleRegistry {
public:
    // IntoBattle's count: playerCount for flag "", enemyCount for "enemy".
    virtual void CountIntoBattle(CharacterStateManager& unit, const std::string& flag) = 0;
    // Running damage totals per troop identifier (the player's side).
    virtual void RecordDealDamage(const std::string& troopID, float amount) = 0;
    virtual void RecordGetHurt(const std::string& troopID, float amount) = 0;
    // The living units of a side, in the order they were put on the field.
    virtual UnitList& LivingUnits(bool enemy) = 0;
    // A side's tower, null without one.
    virtual CharacterStateManager* TowerOf(bool enemy) const = 0;
    // The container the player's units stand in, null without one.
    virtual engine::GameObject* PlayerTroopsContainer() const = 0;
    // The player's cost, which some units spend and give.
    virtual float& Cost() = 0;
    // Damage by the player's tower and its strikes.
    virtual void AddPlayerTowerHurtCount(float amount) = 0;
    // Sacrifices one living unit of the side named by flag on behalf of the asker; false
    // when nobody could be sacrificed.
    virtual bool SelectOneForSacrifice(const std::string& flag, CharacterStateManager* whoTrySacrifice) = 0;

protected:
    ~BattleRegistry() = default;
};

// Fills the door in, unless another registry holds it.
void OpenBattleRegistry(BattleRegistry& registry);
// Clears the door if that registry holds it.
void CloseBattleRegistry(const BattleRegistry& registry);
// The registry behind the door, or null.
BattleRegistry* OpenedBattleRegistry();

}  // namespace units
