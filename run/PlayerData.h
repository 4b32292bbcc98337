#pragma once
// The state of the current run (and of the current story level): roster, coins,
// credit, mercenary slots, perks owned and the perk pools still on offer, the level
// and the tower's hit points. Created with the first scene, survives every scene
// change, reached through PlayerData::instance.
#include <string>
#include <vector>

#include "data/Records.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace run {

class PlayerData : public engine::Component {
public:
    static inline engine::Ref<PlayerData> instance;

    bool ifCorvaneShown = false;
    int playerCoins = 0;
    float playerTowerHp = 750;
    data::List<data::TroopInfo> playerTroops;
    data::List<data::TroopInfo> enemyTroops;
    std::string curLevelID;
    std::string groundEffectID;
    data::Ptr<data::GroundEffectInfo> groundEffectInfo;
    int gameLevel = 1;
    int shopLevel = 0;
    float credit = 0;
    data::SharedHelperArray helperTroopInfoArray = data::NewEmptyHelpers();
    data::SharedStrings effectIDs = data::NewStrings();
    data::SharedList<data::RogueEffectInfo> effectInfos = data::NewList<data::RogueEffectInfo>();
    // The perk pools by rarity 0, 1, 2: the registry's rarity lists themselves (or,
    // after a resume, the saved run's lists), so a perk taken leaves the registry too.
    std::vector<data::SharedList<data::RogueEffectInfo>> allEffectInfos;
    data::List<data::RogueEffectInfo> beginEffectInfo;
    bool ifInShopScence = false;
    int seed = 0;
    data::SharedList<data::CardInfo> playerCardInfos = data::NewList<data::CardInfo>();
    data::Ptr<data::HeroInfo> playerHero;

    // Creation: the coins of a new run; a second run state destroys itself, the first
    // becomes instance and survives scene changes.
    void Awake() override;
    // First frame: the pools, empty mercenary slots and the first hero's starting cards.
    void Start() override;

    void FillHelpersWithEmpty();
    void ResetPlayerData();
    void ResumePlayerData();
    bool IfContainTroopInfo(const std::string& troopId) const;
    // The first roster troop with that identifier, or null.
    data::Ptr<data::TroopInfo> GetPlayerTroop(const std::string& troopId) const;
    static bool IfContainSkill(const data::TroopInfo& troopInfo, const std::string& skillID);
    // Removes every perk with that identifier from pool `rare` (0, 1 or 2).
    void TryRemoveEffect(int rare, const std::string& id);
    void GetRich() { playerCoins += 10000; }

    int InitCoins() const { return initCoins; }

private:
    // A new outer list holding the registry's three rarity lists.
    void TakeRegistryPools();
    int initCoins = 1000;
};

}  // namespace run
