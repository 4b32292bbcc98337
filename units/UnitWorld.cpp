/*
 * Gives unit code one set of functions for the battle, the run and the static game data. The
 * battle functions go through a single registry pointer that OpenBattleRegistry sets and
 * CloseBattleRegistry clears. While it is null they change nothing and return null, zero or false.
 * The run and game data lookups do not depend on that pointer and have fallbacks of their own.
 */
#include "units/UnitWorld.h"

#include <algorithm>

#include "data/GameData.h"
#include "run/PlayerData.h"
#include "units/AttributeManager.h"
#include "units/BattleRegistry.h"
#include "units/CharacterStateManager.h"

namespace units {

namespace {
// Not owned: a registry has to be closed before it is destroyed, or this pointer dangles.
BattleRegistry* door = nullptr;

BattleRegistry* Battle() { return door; }
run::PlayerData* Run() { return run::PlayerData::instance.get(); }
// Only the exact text "enemy" picks the enemy list; any other flag, the empty one included, means
// the player's side.
UnitList& SideList(BattleRegistry& battle, const std::string& flag) { return battle.LivingUnits(flag == "enemy"); }
}  // namespace

void OpenBattleRegistry(BattleRegistry& registry) {
    // The first registry keeps the door: opening a second one changes nothing until the first has
    // closed.
    if (!door) door = &registry;
}

void CloseBattleRegistry(const BattleRegistry& registry) {
    // The comparison keeps a registry that never got the door from closing it on the one that
    // holds it.
    if (door == &registry) door = nullptr;
}

BattleRegistry* OpenedBattleRegistry() { return door; }

bool InBattle() { return Battle() != nullptr; }

void CountIntoBattle(CharacterStateManager& unit, const std::string& flag) {
    if (auto* bm = Battle()) bm->CountIntoBattle(unit, flag);
}

void LeaveLivingList(CharacterStateManager& unit, const std::string& flag) {
    // A unit that is not listed is no error; Remove then leaves the list as it was.
    if (auto* bm = Battle()) Remove(SideList(*bm, flag), &unit);
}

void RecordDamageDealt(const std::string& troopID, float amount) {
    if (auto* bm = Battle()) bm->RecordDealDamage(troopID, amount);
}

void RecordDamageTaken(const std::string& troopID, float amount) {
    if (auto* bm = Battle()) bm->RecordGetHurt(troopID, amount);
}

CharacterStateManager* PlayerTower() {
    auto* bm = Battle();
    // The argument picks the side: false is the player, true the enemy.
    return bm ? bm->TowerOf(false) : nullptr;
}

CharacterStateManager* EnemyTower() {
    auto* bm = Battle();
    return bm ? bm->TowerOf(true) : nullptr;
}

engine::GameObject* PlayerTroopsContainer() {
    auto* bm = Battle();
    return bm ? bm->PlayerTroopsContainer() : nullptr;
}

size_t LivingCount(const std::string& flag) {
    auto* bm = Battle();
    if (!bm) return 0;
    const UnitList& list = SideList(*bm, flag);
    // Counts live handles instead of taking size(), because destroyed units may still sit in the
    // list: live, destroyed, live gives 2.
    return static_cast<size_t>(std::count_if(list.begin(), list.end(), [](const UnitRef& u) { return bool(u); }));
}

void JoinLivingList(CharacterStateManager& unit, const std::string& flag) {
    auto* bm = Battle();
    if (!bm) return;
    UnitList& list = SideList(*bm, flag);
    // Keeps each unit listed once. A duplicate would be counted twice and would outlast
    // LeaveLivingList, which removes a single entry.
    if (!Contains(list, &unit)) list.emplace_back(&unit);
}

bool SelectOneForSacrifice(const std::string& flag, CharacterStateManager* whoTrySacrifice) {
    auto* bm = Battle();
    return bm && bm->SelectOneForSacrifice(flag, whoTrySacrifice);
}

int CountPlayerUnitsOfColour(const std::string& color) {
    auto* bm = Battle();
    if (!bm) return 0;
    int n = 0;
    // The handle is tested first, since a destroyed unit has no attributes to read.
    for (const UnitRef& unit : bm->LivingUnits(false))
        if (unit && unit->attributeManager->color == color) ++n;
    return n;
}

float BattleCost() {
    auto* bm = Battle();
    return bm ? bm->Cost() : 0;
}

void AddBattleCost(float amount) {
    // Cost() gives access to the stored value, so this changes it in place. A negative amount
    // lowers it, and no limit is applied here.
    if (auto* bm = Battle()) bm->Cost() += amount;
}

void AddPlayerTowerHurtCount(float amount) {
    if (auto* bm = Battle()) bm->AddPlayerTowerHurtCount(amount);
}

std::shared_ptr<const data::RogueEffectInfo> FindRogueEffect(const std::string& effectID) {
    // The lookup yields a pointer to the stored shared_ptr, null for an unknown ID. Returning a
    // copy lets the caller share ownership of the record.
    const auto* info = data::GameData::EffectIDToInfo.find(effectID);
    return info ? *info : nullptr;
}

// Without player info the difficulty is 2.
float GameDifficulty() { return data::GameData::playerInfo ? data::GameData::playerInfo->GameDifficuty : 2.0f; }

int GameLevel() {
    auto* run = Run();
    return run ? run->gameLevel : 1;
}

bool LevelGivesTowerSkills() {
    auto* run = Run();
    if (!run) return false;
    const auto* level = data::GameData::LevelIdToInfo.find(run->curLevelID);
    // An unknown level ID and an empty entry both give false.
    return level && *level && (*level)->ifPlayerTowerHaveSkill;
}

std::vector<std::string> RosterColours() {
    std::vector<std::string> colours;
    // Empty roster slots are skipped, so an index in the result may differ from the roster's.
    // Repeated colours are kept, one per troop.
    if (auto* run = Run())
        for (const auto& troop : run->playerTroops)
            if (troop) colours.push_back(troop->color);
    return colours;
}

}  // namespace units
