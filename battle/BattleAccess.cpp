/*
 * Guards the battle's reads of shared global state: a missing run, level or troop throws an error,
 * while an absent group list or group record reads as empty. Callers get references into data
 * owned elsewhere, so a reference holds only while its owner keeps that data.
 */
#include "battle/BattleAccess.h"

#include "battle/BattleManager.h"
#include "data/DataError.h"
#include "data/GameData.h"
#include "run/PlayerData.h"

namespace battle {

run::PlayerData& RunState() {
    if (!run::PlayerData::instance)
        throw engine::EngineError("the battle needs the run state (PlayerData), and there is none");
    return *run::PlayerData::instance;
}

BattleManager* CurrentBattle() { return BattleManager::instance.get(); }

const data::LevelInfo& LevelRecord(const std::string& levelId) {
    const auto* found = data::GameData::LevelIdToInfo.find(levelId);
    // An entry can be present and still hold a null record, so both are tested.
    if (!found || !*found) throw data::DataError("level \"" + levelId + "\" is not in GameData.LevelIdToInfo");
    return **found;
}

const data::List<data::EnemyIdGroups>& LevelGroups(const data::LevelInfo& level) {
    // Static because the function returns a reference: a level without groups still needs an empty
    // list that outlives the call.
    static const data::List<data::EnemyIdGroups> none;
    return level.LevelEnemys ? level.LevelEnemys->levelEnemys : none;
}

const data::Strings& GroupIds(const data::Ptr<data::EnemyIdGroups>& group) {
    static const data::Strings none;
    return group ? group->enemyIds : none;
}

std::shared_ptr<data::TroopInfo> SharedTroopRecord(const std::string& troopId, const std::string& where) {
    const auto* found = data::GameData::troopIDToInfo.find(troopId);
    if (!found || !*found)
        throw data::DataError(where + ": troop \"" + troopId + "\" is not in GameData.troopIDToInfo");
    return *found;
}

const data::TroopInfo& TroopRecordFor(const std::string& troopId, const std::string& where) {
    return *SharedTroopRecord(troopId, where);
}

}  // namespace battle
