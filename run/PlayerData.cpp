/*
 * Keeps the state of a run in one instance that outlives scene changes. Awake claims that
 * instance, and Start draws the perk pools, fills the helper slots and deals the first hero's
 * deck. ResetPlayerData empties the run, while ResumePlayerData replaces it with the saved record,
 * whose lists are then shared rather than copied. Code that changes a list must therefore mind who
 * else holds it.
 */
#include "run/PlayerData.h"

#include <algorithm>

#include "data/DataError.h"
#include "data/GameData.h"
#include "engine/core/World.h"

namespace run {

using data::GameData;

void PlayerData::Awake() {
    playerCoins = initCoins;
    // A later instance destroys itself and returns early, so the first one keeps its place and its
    // data.
    if (instance && instance.get() != this) {
        world().Destroy(*this);
        return;
    }
    instance = this;
    world().DontDestroyOnLoad(gameObject());
}

void PlayerData::Start() {
    TakeRegistryPools();
    FillHelpersWithEmpty();
    // The first hero's starting deck; without heroes (no data loaded) the deck stays empty.
    if (GameData::heroInfos.empty()) return;
    for (const std::string& id : GameData::heroInfos.front()->initCardList) {
        const data::Ptr<data::CardInfo>* card = GameData::cardIdToInfo.find(id);
        if (!card)
            throw data::DataError("PlayerData: the first hero's starting card \"" + id + "\" is not in cardIdToInfo");
        // The card is copied, so changing it during the run leaves the registry's entry as it was,
        // and an identifier listed twice gives two separate cards.
        playerCardInfos->push_back(std::make_shared<data::CardInfo>(**card));
    }
}

void PlayerData::TakeRegistryPools() {
    allEffectInfos.assign(GameData::RareRogueEffectInfos.begin(), GameData::RareRogueEffectInfos.end());
}

void PlayerData::FillHelpersWithEmpty() {
    // Each slot gets its own empty record, so filling one helper does not alter another.
    for (auto& slot : *helperTroopInfoArray) slot = std::make_shared<data::TroopInfo>();
}

void PlayerData::ResetPlayerData() {
    playerTowerHp = 750;
    curLevelID = "";
    TakeRegistryPools();
    playerCoins = initCoins;
    playerTroops.clear();
    enemyTroops.clear();
    groundEffectID = "";
    groundEffectInfo = nullptr;
    // Emptied in place, so anyone holding the same list sees it empty too; helperTroopInfoArray
    // below is replaced by a new array instead.
    effectIDs->clear();
    effectInfos->clear();
    gameLevel = 0;
    shopLevel = 0;
    credit = 0;
    helperTroopInfoArray = data::NewEmptyHelpers();
    ifInShopScence = false;
    playerCardInfos->clear();
}

void PlayerData::ResumePlayerData() {
    playerCoins = initCoins;
    // The load comes before the reference is taken, because saved must refer to the record it
    // provides.
    GameData::LoadResumePlayerData();
    const data::ResumePlayerData& saved = *GameData::resumePlayerData;
    // A save without these keys (written before they were kept) holds their defaults:
    // the coins of a new run and an empty roster.
    playerCoins = saved.playerCoins;
    playerTroops = saved.playerTroops;
    curLevelID = saved.curLevelID;
    gameLevel = saved.gameLevel;
    playerTowerHp = saved.playerTowerHp;
    // The saved record's lists themselves: what the run adds is in the record at once.
    effectIDs = saved.effectIDs;
    effectInfos = saved.effectInfos;
    allEffectInfos.clear();
    for (const auto& pool : saved.allEffectInfos.allEffectInfos) {
        if (allEffectInfos.size() == 3) break;
        // A null pool becomes an empty list to keep the later ones at their index: a save with one
        // pool and a null yields that pool and two empty ones.
        allEffectInfos.push_back(pool ? pool->rogueEffectInfos : data::NewList<data::RogueEffectInfo>());
    }
    // An older or damaged save with fewer pools still gives three pools to draw from.
    while (allEffectInfos.size() < 3) allEffectInfos.push_back(data::NewList<data::RogueEffectInfo>());
    credit = saved.credit;
    helperTroopInfoArray = saved.helperTroopIDArray;
    ifInShopScence = saved.ifInShopScence;
    playerCardInfos = saved.playerCardInfos;
}

bool PlayerData::IfContainTroopInfo(const std::string& troopId) const { return GetPlayerTroop(troopId) != nullptr; }

data::Ptr<data::TroopInfo> PlayerData::GetPlayerTroop(const std::string& troopId) const {
    // Null entries are skipped and the first match wins. The caller shares the roster's own
    // record, so edits through it change the roster.
    for (const auto& troop : playerTroops)
        if (troop && troop->ID == troopId) return troop;
    return nullptr;
}

bool PlayerData::IfContainSkill(const data::TroopInfo& troopInfo, const std::string& skillID) {
    return std::any_of(troopInfo.skillList.begin(), troopInfo.skillList.end(),
                       [&](const data::Ptr<data::SkillInfo>& skill) { return skill && skill->ID == skillID; });
}

void PlayerData::TryRemoveEffect(int rare, const std::string& id) {
    // The rarity is the pool's index, so with three pools 0 to 2 are accepted.
    if (rare < 0 || static_cast<size_t>(rare) >= allEffectInfos.size() || !allEffectInfos[static_cast<size_t>(rare)])
        throw data::DataError("TryRemoveEffect: there is no perk pool " + std::to_string(rare));
    // Removes every perk with this identifier; an unknown one leaves the pool unchanged.
    std::erase_if(*allEffectInfos[static_cast<size_t>(rare)],
                  [&](const data::Ptr<data::RogueEffectInfo>& perk) { return perk && perk->ID == id; });
}

}  // namespace run
