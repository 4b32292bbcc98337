#pragma once
// The registry of every record read at start-up, and the saving of the player's
// progress. Filled once by the start-up sequence (LoadStaticData); every other part
// of the game reads and shares these records.
#include <array>
#include <string>
#include <vector>

#include "data/Dictionary.h"
#include "data/Records.h"

namespace data {

template <class T>
using RecordDictionary = Dictionary<std::string, Ptr<T>>;

// One troop type's skill file and the registry triple it fills.
struct SkillTableRow {
    const char* prefix;  // "DB": DBSkillIDList, DBSkillInfoList, DBSkillIDToInfo
    const char* file;    // under "GameData/SkillJson/": "Black/001.json"
    int troopPosition;   // 1-based position in the troop file bound to these skills
    Strings* idList;
    SharedList<SkillInfo>* infoList;
    RecordDictionary<SkillInfo>* idToInfo;
};

class GameData {
public:
    static inline Ptr<AllEnemys> allEnemys = std::make_shared<AllEnemys>();

    static inline Strings TroopIDList;
    static inline List<TroopInfo> troopInfoList;
    static inline RecordDictionary<TroopInfo> troopIDToInfo;

    // One triple per troop type; the info lists are shared with troopIDToSkillInfoList.
    static inline Strings DBSkillIDList, CSSkillIDList, FSSkillIDList, TSSkillIDList, SMSkillIDList, STSkillIDList;
    static inline Strings AMMSkillIDList, MISkillIDList, CTSkillIDList, CASkillIDList, UAVSkillIDList, AMSkillIDList;
    static inline Strings DSSkillIDList, DISkillIDList, BBSkillIDList, HSSkillIDList, LSSkillIDList, DGSkillIDList;
    static inline SharedList<SkillInfo> DBSkillInfoList = NewList<SkillInfo>(), CSSkillInfoList = NewList<SkillInfo>(),
                                        FSSkillInfoList = NewList<SkillInfo>(), TSSkillInfoList = NewList<SkillInfo>(),
                                        SMSkillInfoList = NewList<SkillInfo>(), STSkillInfoList = NewList<SkillInfo>();
    static inline SharedList<SkillInfo> AMMSkillInfoList = NewList<SkillInfo>(), MISkillInfoList = NewList<SkillInfo>(),
                                        CTSkillInfoList = NewList<SkillInfo>(), CASkillInfoList = NewList<SkillInfo>(),
                                        UAVSkillInfoList = NewList<SkillInfo>(), AMSkillInfoList = NewList<SkillInfo>();
    static inline SharedList<SkillInfo> DSSkillInfoList = NewList<SkillInfo>(), DISkillInfoList = NewList<SkillInfo>(),
                                        BBSkillInfoList = NewList<SkillInfo>(), HSSkillInfoList = NewList<SkillInfo>(),
                                        LSSkillInfoList = NewList<SkillInfo>(), DGSkillInfoList = NewList<SkillInfo>();
    static inline RecordDictionary<SkillInfo> DBSkillIDToInfo, CSSkillIDToInfo, FSSkillIDToInfo, TSSkillIDToInfo,
        SMSkillIDToInfo, STSkillIDToInfo;
    static inline RecordDictionary<SkillInfo> AMMSkillIDToInfo, MISkillIDToInfo, CTSkillIDToInfo, CASkillIDToInfo,
        UAVSkillIDToInfo, AMSkillIDToInfo;
    static inline RecordDictionary<SkillInfo> DSSkillIDToInfo, DISkillIDToInfo, BBSkillIDToInfo, HSSkillIDToInfo,
        LSSkillIDToInfo, DGSkillIDToInfo;

    // Troop identifier to its type's skill list: the very list of the type's triple.
    static inline Dictionary<std::string, SharedList<SkillInfo>> troopIDToSkillInfoList;

    static inline List<LevelInfo> AllLevelInfoList;           // the story levels
    static inline RecordDictionary<LevelInfo> LevelIdToInfo;  // story and run levels
    static inline List<LevelInfo> BlackLevelInfoList, BlueLevelInfoList, RedLevelInfoList;
    static inline std::vector<List<LevelInfo>> AllRogueLevelInfoList;  // entry k: the file RogueLevels{k+1}
    static inline RecordDictionary<LevelInfo> RogueLevelIDToInfo;

    static inline List<GroundEffectInfo> GroundEffectinfos;
    static inline RecordDictionary<GroundEffectInfo> GroundEffectIDToInfo;

    // Unlocked perks only.
    static inline List<RogueEffectInfo> AllRogueEffectInfos;
    static inline RecordDictionary<RogueEffectInfo> EffectIDToInfo;
    // By rarity 0, 1, 2. A run's perk pools are these very lists.
    static inline std::vector<SharedList<RogueEffectInfo>> RareRogueEffectInfos;
    static inline List<RogueEffectInfo> NoneRogueEffectInfos, BlackRogueEffectInfos, BlueRogueEffectInfos,
        RedRogueEffectInfos;

    static inline Ptr<PlayerInfo> playerInfo = std::make_shared<PlayerInfo>();
    static inline Ptr<ResumePlayerData> resumePlayerData = std::make_shared<ResumePlayerData>();

    static inline List<CardInfo> allCardInfos;
    static inline RecordDictionary<CardInfo> cardIdToInfo;
    static inline List<CardInfo> blackCardInfos, blueCardInfos, redCardInfos;

    // Each holds its own copy of every hero.
    static inline List<HeroInfo> heroInfos;
    static inline RecordDictionary<HeroInfo> heroIDToInfo;

    // Each holds its own copy of every hero skill effect.
    static inline List<RogueEffectInfo> skillEffectList;
    static inline RecordDictionary<RogueEffectInfo> skillEffectIdtoInfo;

    // The eighteen troop types' skill files, in loading order (DB, CS, FS, TS, SM, ST,
    // AMM, MI, CT, CA, UAV, AM, DS, DI, BB, HS, LS, DG).
    static const std::array<SkillTableRow, 18>& SkillTable();

    // Empties every member, as before the start-up sequence.
    static void Clear();

    // ---- Saved progress, under Files::WritableFolder() + "/GameData/" ----

    // Writes resumePlayerData to "ResumePlayerData.json" (the run state fills it in first:
    // run::SaveResumeData).
    static void WriteResumeData();
    // A new saved run record that offers nothing to resume, written at once.
    static void ClearResumeData();
    // Reads "ResumePlayerData.json" if it exists; otherwise resumePlayerData stays as it is.
    static void LoadResumePlayerData();
    static void SavePlayerInfos(const Ptr<PlayerInfo>& info);
    static void SaveLevelInfos(const List<LevelInfo>& unlockedLevelInfos);
    static void SaveTroopInfos(const List<TroopInfo>& unlockedTroopInfos);
    // Writes troopIDToSkillInfoList[troopID] to "SkillJson/<faction>/<number>.json".
    static void SaveSkillInfos(const std::string& troopID);
    // Start-up merge of the saved profile, level unlocks, troop locks and skill locks
    // into the registry, then the write-back of all of them.
    static void CompareLocalData();

    // The full path of a saved file: WritableFolder() + "/GameData/" + relative.
    static std::string SavedPath(const std::string& relative);
    // Saved files that could not be read this process, each moved aside to its name +
    // ".corrupt-" + the date and time, and saved values out of range put back to their
    // defaults: each reported once (also to the data log).
    static inline std::vector<std::string> saveProblems;
    // Corrupt copies kept per saved file; older ones are removed.
    static constexpr size_t kKeptCorruptCopies = 5;
    // False for a battle started from the command line: it never loaded the saved run, so
    // the run record changes in memory only and the file is left as it was.
    static inline bool savesRun = true;
};

}  // namespace data
