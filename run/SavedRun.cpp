/*
 * Snapshots the live run into the global resume record field by field and writes the record out
 * last, so the file gets the complete set.
 */
#include "run/SavedRun.h"

#include <memory>

#include "data/DataError.h"
#include "data/GameData.h"
#include "run/PlayerData.h"

namespace run {

void SaveResumeData() {
    using namespace data;
    const PlayerData* run = PlayerData::instance.get();
    if (!run) throw DataError("SaveResumeData: there is no run state to save");
    ResumePlayerData& saved = *GameData::resumePlayerData;
    saved.ifHaveResumeData = true;
    saved.playerTowerHp = run->playerTowerHp;
    saved.curLevelID = run->curLevelID;
    saved.gameLevel = run->gameLevel;
    // A new list, so IDs added to the run's own list later do not reach the record before the next
    // save.
    saved.effectIDs = std::make_shared<Strings>(*run->effectIDs);
    saved.effectInfos = std::make_shared<List<RogueEffectInfo>>(*run->effectInfos);
    // Exactly three pools, whatever the record held before.
    saved.allEffectInfos.allEffectInfos.clear();
    for (size_t rare = 0; rare < 3; ++rare) {
        // A missing or null pool is saved as an empty one, so the position still gives the rarity:
        // with pools 0 and 1 only, slot 2 is written empty.
        const bool present = rare < run->allEffectInfos.size() && run->allEffectInfos[rare];
        saved.allEffectInfos.allEffectInfos.push_back(
            std::make_shared<RogueEffectInfos>(present ? *run->allEffectInfos[rare] : List<RogueEffectInfo>{}));
    }
    saved.credit = run->credit;
    saved.helperTroopIDArray = run->helperTroopInfoArray;
    saved.ifInShopScence = run->ifInShopScence;
    saved.playerCardInfos = run->playerCardInfos;
    // The roster and the coins, so that a resumed run goes on with what the player had.
    saved.playerTroops = run->playerTroops;
    saved.playerCoins = run->playerCoins;
    GameData::WriteResumeData();
}

}  // namespace run
