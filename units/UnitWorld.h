#pragma once
// What the units read and change outside themselves: the battle registry (through its
// door, units/BattleRegistry.h), the static registry (GameData) and the run (PlayerData).
// Every unit family goes through these functions. Every function works without a battle
// (the card scene, tests of one unit): then there is nothing to count or record.
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace data {
struct RogueEffectInfo;
}

namespace engine {
class GameObject;
}

namespace units {

class CharacterStateManager;

// ---- the battle registry ----
bool InBattle();
// IntoBattle's count: playerCount for "", enemyCount for "enemy" (once per unit,
// and not for a unit that is dead already).
void CountIntoBattle(CharacterStateManager& unit, const std::string& flag);
// Takes the unit out of curEnemyCSM ("enemy") or curPlayerCSM (any other flag).
void LeaveLivingList(CharacterStateManager& unit, const std::string& flag);
// Adds to troopDealDamageDic / troopGetHurtDic (an entry starts at 0).
void RecordDamageDealt(const std::string& troopID, float amount);
void RecordDamageTaken(const std::string& troopID, float amount);
// The player's and the enemy's tower; null without one.
CharacterStateManager* PlayerTower();
CharacterStateManager* EnemyTower();
// The container the player's units stand in; null without a battle.
engine::GameObject* PlayerTroopsContainer();
// How many living units the side `flag` ("enemy" or the player's) has listed.
size_t LivingCount(const std::string& flag);
// Appends a unit to its side's living list, unless it is there already.
void JoinLivingList(CharacterStateManager& unit, const std::string& flag);
// Sacrifices one living unit of the side `flag` on behalf of the asker; false when
// nobody could be sacrificed or there is no battle.
bool SelectOneForSacrifice(const std::string& flag, CharacterStateManager* whoTrySacrifice);
// Living player units (curPlayerCSM) whose attribute colour is `color`.
int CountPlayerUnitsOfColour(const std::string& color);
float BattleCost();
void AddBattleCost(float amount);
void AddPlayerTowerHurtCount(float amount);

// ---- the static registry and the run ----
std::shared_ptr<const data::RogueEffectInfo> FindRogueEffect(const std::string& effectID);
float GameDifficulty();  // GameData.playerInfo.GameDifficuty
int GameLevel();         // PlayerData.gameLevel (1 without a run)
// Whether the current level gives the player's tower its skills.
bool LevelGivesTowerSkills();
// The colours of the troops in the run's roster, in roster order.
std::vector<std::string> RosterColours();

}  // namespace units
