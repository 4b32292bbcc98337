#pragma once
// What the perk handlers share: the battle's towers, cost, roster icons and helper
// slots, sides and colours of units, damage from a source and the effect tip.
#include <string>
#include <vector>

#include "units/AtkAndDefType.h"
#include "units/UnitList.h"

namespace battle {
class BattleManager;
class BattleTroopIcon;
}  // namespace battle
namespace data {
struct TroopInfo;
}
namespace roster {
class PortalTower;
}
namespace units {
class CharacterStateManager;
}

namespace effects::perk {

battle::BattleManager* Battle();
roster::PortalTower* PlayerTower();
roster::PortalTower* EnemyTower();
// The roster icons in slot order (slot 1 is index 0); destroyed ones are left out.
std::vector<battle::BattleTroopIcon*> Icons();
// The run's helper slot k, or null.
const data::TroopInfo* HelperSlot(int k);
// Whether helper slot k names a hired troop kind (not empty, not locked).
bool HelperSlotHoldsTroop(int k);

bool IsEnemy(const units::CharacterStateManager* unit);
bool IsPlayer(const units::CharacterStateManager* unit);

// U takes `amount` from `source` (its ID and attack type; `energy` instead when asked)
// through U's own damage rule.
void Hurt(units::CharacterStateManager& target, float amount, units::CharacterStateManager& source,
          bool energy = false);
// The perk's name floats over the unit (one at a time).
void Push(units::CharacterStateManager* unit, const std::string& id);
// Living enemy units in list order.
std::vector<units::CharacterStateManager*> Enemies();

}  // namespace effects::perk
