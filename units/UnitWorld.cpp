#include "units/UnitWorld.h"

#include "battle/BattleManager.h"
#include "data/GameData.h"
#include "roster/towers/PortalTower.h"
#include "run/PlayerData.h"
#include "units/AttributeManager.h"
#include "units/CharacterStateManager.h"

namespace units {

namespace {
battle::BattleManager* Battle() { return battle::BattleManager::instance.get(); }
run::PlayerData* Run() { return run::PlayerData::instance.get(); }
}  // namespace

bool InBattle() { return Battle() != nullptr; }

void CountIntoBattle(CharacterStateManager& unit, const std::string& flag) {
    if (auto* bm = Battle()) bm->CountIntoBattle(unit, flag);
}

void LeaveLivingList(CharacterStateManager& unit, const std::string& flag) {
    auto* bm = Battle();
    if (!bm) return;
    Remove(flag == "enemy" ? bm->curEnemyCSM : bm->curPlayerCSM, &unit);
}

void RecordDamageDealt(const std::string& troopID, float amount) {
    if (auto* bm = Battle()) bm->RecordDealDamage(troopID, amount);
}

void RecordDamageTaken(const std::string& troopID, float amount) {
    if (auto* bm = Battle()) bm->RecordGetHurt(troopID, amount);
}

CharacterStateManager* PlayerTower() {
    auto* bm = Battle();
    return bm ? bm->playerTower.get() : nullptr;
}

int CountPlayerUnitsOfColour(const std::string& color) {
    auto* bm = Battle();
    if (!bm) return 0;
    int n = 0;
    for (const UnitRef& unit : bm->curPlayerCSM)
        if (unit && unit->attributeManager->color == color) ++n;
    return n;
}

float BattleCost() {
    auto* bm = Battle();
    return bm ? bm->cost : 0;
}

void AddBattleCost(float amount) {
    if (auto* bm = Battle()) bm->cost += amount;
}

void AddPlayerTowerHurtCount(float amount) {
    if (auto* bm = Battle()) bm->PlayerTowerHurtCount += amount;
}

std::shared_ptr<const data::RogueEffectInfo> FindRogueEffect(const std::string& effectID) {
    const auto* info = data::GameData::EffectIDToInfo.find(effectID);
    return info ? *info : nullptr;
}

float GameDifficulty() { return data::GameData::playerInfo ? data::GameData::playerInfo->GameDifficuty : 2.0f; }

int GameLevel() {
    auto* run = Run();
    return run ? run->gameLevel : 1;
}

bool LevelGivesTowerSkills() {
    auto* run = Run();
    if (!run) return false;
    const auto* level = data::GameData::LevelIdToInfo.find(run->curLevelID);
    return level && *level && (*level)->ifPlayerTowerHaveSkill;
}

std::vector<std::string> RosterColours() {
    std::vector<std::string> colours;
    if (auto* run = Run())
        for (const auto& troop : run->playerTroops)
            if (troop) colours.push_back(troop->color);
    return colours;
}

}  // namespace units
