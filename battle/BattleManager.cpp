#include "battle/BattleManager.h"

namespace battle {

void BattleManager::Awake() {
    if (!instance) instance = this;
}

void BattleManager::CountIntoBattle(const std::string& flag) {
    if (flag.empty()) ++playerCount;
    else if (flag == "enemy") ++enemyCount;
}

void BattleManager::RecordDealDamage(const std::string& troopID, float amount) { troopDealDamageDic[troopID] += amount; }

void BattleManager::RecordGetHurt(const std::string& troopID, float amount) { troopGetHurtDic[troopID] += amount; }

}  // namespace battle
