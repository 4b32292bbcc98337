#pragma once
// The battle's look-ups of the run state, the registry and the battle manager, with
// errors that name what is missing.
#include <memory>
#include <string>

#include "data/Records.h"

namespace run {
class PlayerData;
}

namespace battle {

class BattleManager;

// The run state; an error when there is none.
run::PlayerData& RunState();
// The battle manager of the current battle scene, or null.
BattleManager* CurrentBattle();

// A level of the registry; an unknown identifier is an error naming it.
const data::LevelInfo& LevelRecord(const std::string& levelId);
// The level's enemy groups (an empty list when the level has none).
const data::List<data::EnemyIdGroups>& LevelGroups(const data::LevelInfo& level);
// The troop identifiers of one group (an empty list for a missing group record).
const data::Strings& GroupIds(const data::Ptr<data::EnemyIdGroups>& group);
// A troop of the registry; an unknown identifier is an error naming it and `where` it was asked for.
const data::TroopInfo& TroopRecordFor(const std::string& troopId, const std::string& where);
std::shared_ptr<data::TroopInfo> SharedTroopRecord(const std::string& troopId, const std::string& where);

}  // namespace battle
