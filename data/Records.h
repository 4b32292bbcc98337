#pragma once
// The game's data records. The same classes are the in-memory model and the JSON
// file format: every record is written and read by field name, in the order of its
// field list (Fields below), with the keys spelled exactly as the fields.
//
// Records are shared by reference. A field's type tells how deep a copy goes:
//   List<T>        a list of shared records: a copy gets a new list of the same records
//   SharedList<T>  a list whose identity is shared: a copy shares the very list
//   Ptr<T>         a shared record: a copy shares it
// Copy constructors are the defaulted ones unless a record says otherwise below.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace data {

template <class T>
using Ptr = std::shared_ptr<T>;
template <class T>
using List = std::vector<std::shared_ptr<T>>;
template <class T>
using SharedList = std::shared_ptr<List<T>>;
using Strings = std::vector<std::string>;
using SharedStrings = std::shared_ptr<Strings>;

template <class T>
SharedList<T> NewList() {
    return std::make_shared<List<T>>();
}
inline SharedStrings NewStrings() { return std::make_shared<Strings>(); }

// "000000000": no troop, an empty mercenary slot, a level not yet named.
inline const std::string kEmptyID = "000000000";

// Keys of a saved file that this version of the game does not know (a newer save).
// They are kept with the record and written back after its own keys, so an older
// game never drops what a newer one stored.
struct ExtraKeys {
    std::shared_ptr<const nlohmann::ordered_json> keys;
    bool empty() const { return !keys; }
};

// One skill of one troop type.
struct SkillInfo {
    std::string ID;
    std::string name;
    int skillLv = 0;
    int maxLv = 0;
    std::string skillDes;
    std::string prefabPath;
    std::string videoPath;
    int price = 0;
    int locked = 0;
    ExtraKeys extraKeys;

    template <class Self, class F>
    static void Fields(Self& r, F&& field) {
        field("ID", r.ID);
        field("name", r.name);
        field("skillLv", r.skillLv);
        field("maxLv", r.maxLv);
        field("skillDes", r.skillDes);
        field("prefabPath", r.prefabPath);
        field("videoPath", r.videoPath);
        field("price", r.price);
        field("locked", r.locked);
    }
};

// One troop type, or the troop in a mercenary slot or in the roster. A copy gets a
// new skill list of the same skill records: raising a skill of the copy raises the
// source's skill too.
struct TroopInfo {
    std::string ID = kEmptyID;
    std::string name;
    int characterLv = 0;
    int troopLv = 0;
    List<SkillInfo> skillList;
    float atk = 0;
    int helperNum = 0;
    float def = 0;
    float hp = 0;
    float speed = 0;
    float atkInterval = 0;
    int price = 0;
    std::string troopDes;
    int locked = 0;
    std::string iconPath;
    std::string videoPath;
    float cost = 0;
    float cd = 0;
    int maxTroopCount = 0;
    std::string color;
    std::string atkType;
    std::string defType;
    ExtraKeys extraKeys;

    template <class Self, class F>
    static void Fields(Self& r, F&& field) {
        field("ID", r.ID);
        field("name", r.name);
        field("characterLv", r.characterLv);
        field("troopLv", r.troopLv);
        field("skillList", r.skillList);
        field("atk", r.atk);
        field("helperNum", r.helperNum);
        field("def", r.def);
        field("hp", r.hp);
        field("speed", r.speed);
        field("atkInterval", r.atkInterval);
        field("price", r.price);
        field("troopDes", r.troopDes);
        field("locked", r.locked);
        field("iconPath", r.iconPath);
        field("videoPath", r.videoPath);
        field("cost", r.cost);
        field("cd", r.cd);
        field("maxTroopCount", r.maxTroopCount);
        field("color", r.color);
        field("atkType", r.atkType);
        field("defType", r.defType);
    }
};

// One card of the card battle. A copy gets a new skillList and shares the two
// identifier lists.
struct CardInfo {
    std::string ID;
    std::string color;
    std::string name;
    std::string cardType;
    float cost = 0;
    int rare = 0;
    float atk = 0;
    float def = 0;
    float hp = 0;
    std::string characterTroopID;
    std::vector<int> skillList;
    std::string characterPrefabPath;
    std::string cardImgPath;
    std::string cardEffectDes;
    SharedStrings nonuContained = NewStrings();
    SharedStrings cardContained = NewStrings();
    std::string cardFootnote;
    float price = 0;
    ExtraKeys extraKeys;

    template <class Self, class F>
    static void Fields(Self& r, F&& field) {
        field("ID", r.ID);
        field("color", r.color);
        field("name", r.name);
        field("cardType", r.cardType);
        field("cost", r.cost);
        field("rare", r.rare);
        field("atk", r.atk);
        field("def", r.def);
        field("hp", r.hp);
        field("characterTroopID", r.characterTroopID);
        field("skillList", r.skillList);
        field("characterPrefabPath", r.characterPrefabPath);
        field("cardImgPath", r.cardImgPath);
        field("cardEffectDes", r.cardEffectDes);
        field("nonuContained", r.nonuContained);
        field("cardContained", r.cardContained);
        field("cardFootnote", r.cardFootnote);
        field("price", r.price);
    }
};

// The troop identifiers of one enemy group, in order.
struct EnemyIdGroups {
    Strings enemyIds;
    ExtraKeys extraKeys;

    template <class Self, class F>
    static void Fields(Self& r, F&& field) {
        field("enemyIds", r.enemyIds);
    }
};

// The enemy groups of one level, in order.
struct LevelEnemys {
    List<EnemyIdGroups> levelEnemys;
    ExtraKeys extraKeys;

    void ClearLevelEnemys() { levelEnemys.clear(); }

    template <class Self, class F>
    static void Fields(Self& r, F&& field) {
        field("levelEnemys", r.levelEnemys);
    }
};

// The enemy groups of all levels; the record is itself the top level of its file.
struct AllEnemys {
    List<LevelEnemys> allenemys;
    ExtraKeys extraKeys;

    template <class Self, class F>
    static void Fields(Self& r, F&& field) {
        field("allenemys", r.allenemys);
    }
};

// A story or run level. A copy shares all three lists and the enemy groups.
struct LevelInfo {
    bool ifUnlocked = false;
    std::string ID = kEmptyID;
    SharedStrings PlayerTroopIDList = NewStrings();
    SharedStrings EnemyTroopIDList = NewStrings();
    Ptr<data::LevelEnemys> LevelEnemys = std::make_shared<data::LevelEnemys>();
    bool ifEnemyHaveBoss = false;
    float EnemyTowerHp = 0;
    std::shared_ptr<std::vector<float>> EnemyTowerHpLimit = std::make_shared<std::vector<float>>();
    bool ifPlayerTowerHaveSkill = false;
    bool ifPlayerTowerHaveBoss = false;
    std::string unlockTroopID;
    std::string GroundEffectID;
    std::string MapPrefabPAth;
    ExtraKeys extraKeys;

    template <class Self, class F>
    static void Fields(Self& r, F&& field) {
        field("ifUnlocked", r.ifUnlocked);
        field("ID", r.ID);
        field("PlayerTroopIDList", r.PlayerTroopIDList);
        field("EnemyTroopIDList", r.EnemyTroopIDList);
        field("LevelEnemys", r.LevelEnemys);
        field("ifEnemyHaveBoss", r.ifEnemyHaveBoss);
        field("EnemyTowerHp", r.EnemyTowerHp);
        field("EnemyTowerHpLimit", r.EnemyTowerHpLimit);
        field("ifPlayerTowerHaveSkill", r.ifPlayerTowerHaveSkill);
        field("ifPlayerTowerHaveBoss", r.ifPlayerTowerHaveBoss);
        field("unlockTroopID", r.unlockTroopID);
        field("GroundEffectID", r.GroundEffectID);
        field("MapPrefabPAth", r.MapPrefabPAth);
    }
};

// A ground effect that changes a battlefield's rules.
struct GroundEffectInfo {
    std::string ID;
    std::string Name;
    std::string IconPath;
    std::string Des;
    ExtraKeys extraKeys;

    template <class Self, class F>
    static void Fields(Self& r, F&& field) {
        field("ID", r.ID);
        field("Name", r.Name);
        field("IconPath", r.IconPath);
        field("Des", r.Des);
    }
};

// One roguelike perk. Rare: 0 "稀有", 1 "史诗", 2 "传说".
struct RogueEffectInfo {
    std::string ID;
    std::string Name;
    std::string IconPath;
    std::string Des;
    int Rare = 0;
    std::string Color;
    std::string MissionID;
    std::string MissionDes;
    bool ifUnlocked = false;
    ExtraKeys extraKeys;

    template <class Self, class F>
    static void Fields(Self& r, F&& field) {
        field("ID", r.ID);
        field("Name", r.Name);
        field("IconPath", r.IconPath);
        field("Des", r.Des);
        field("Rare", r.Rare);
        field("Color", r.Color);
        field("MissionID", r.MissionID);
        field("MissionDes", r.MissionDes);
        field("ifUnlocked", r.ifUnlocked);
    }
};

// A list of perks (also the perk file's top level). The list's identity is shared
// (a run's perk pools are such lists), but a copy, or the construction from a list,
// makes a new list of the same records.
struct RogueEffectInfos {
    SharedList<RogueEffectInfo> rogueEffectInfos = NewList<RogueEffectInfo>();
    ExtraKeys extraKeys;

    RogueEffectInfos() = default;
    explicit RogueEffectInfos(const List<RogueEffectInfo>& records)
        : rogueEffectInfos(std::make_shared<List<RogueEffectInfo>>(records)) {}
    RogueEffectInfos(const RogueEffectInfos& other)
        : rogueEffectInfos(std::make_shared<List<RogueEffectInfo>>(*other.rogueEffectInfos)),
          extraKeys(other.extraKeys) {}
    RogueEffectInfos& operator=(const RogueEffectInfos& other) {
        if (this != &other) *this = RogueEffectInfos(other);
        return *this;
    }
    RogueEffectInfos(RogueEffectInfos&&) = default;
    RogueEffectInfos& operator=(RogueEffectInfos&&) = default;

    template <class Self, class F>
    static void Fields(Self& r, F&& field) {
        field("rogueEffectInfos", r.rogueEffectInfos);
    }
};

// The three perk pools of a saved run, pool 0 first. A copy gets a new list of the
// same pools.
struct AllRogueEffectInfos {
    List<RogueEffectInfos> allEffectInfos;
    ExtraKeys extraKeys;

    template <class Self, class F>
    static void Fields(Self& r, F&& field) {
        field("allEffectInfos", r.allEffectInfos);
    }
};

// A hero. A copy gets four new lists of the same identifiers.
struct HeroInfo {
    std::string ID;
    std::string heroIconPath;
    std::string heroDes;
    Strings initSkillEffect;
    Strings levelSkillEffect;
    Strings initCardList;
    Strings allCardList;
    ExtraKeys extraKeys;

    template <class Self, class F>
    static void Fields(Self& r, F&& field) {
        field("ID", r.ID);
        field("heroIconPath", r.heroIconPath);
        field("heroDes", r.heroDes);
        field("initSkillEffect", r.initSkillEffect);
        field("levelSkillEffect", r.levelSkillEffect);
        field("initCardList", r.initCardList);
        field("allCardList", r.allCardList);
    }
};

// The player's profile, one per installation.
struct PlayerInfo {
    bool ifTypeGuideShow = false;
    bool ifBlackGuideShow = false;
    bool ifBlackBossGuideShow = false;
    bool ifBlueGuideShow = false;
    bool ifBlueBossGuideShow = false;
    bool ifRedGuideShow = false;
    bool ifRedBossGuideShow = false;
    float GameDifficuty = 2;
    bool IfGreenStartEffectUnlocked = false;
    bool IfPurpleStartEffectUnlocked = false;
    bool IfGoldStartEffectUnlocked = false;
    int PlayerMoney = 0;
    int LocalLanguage = 0;  // 0 Chinese, 1 English
    ExtraKeys extraKeys;

    template <class Self, class F>
    static void Fields(Self& r, F&& field) {
        field("ifTypeGuideShow", r.ifTypeGuideShow);
        field("ifBlackGuideShow", r.ifBlackGuideShow);
        field("ifBlackBossGuideShow", r.ifBlackBossGuideShow);
        field("ifBlueGuideShow", r.ifBlueGuideShow);
        field("ifBlueBossGuideShow", r.ifBlueBossGuideShow);
        field("ifRedGuideShow", r.ifRedGuideShow);
        field("ifRedBossGuideShow", r.ifRedBossGuideShow);
        field("GameDifficuty", r.GameDifficuty);
        field("IfGreenStartEffectUnlocked", r.IfGreenStartEffectUnlocked);
        field("IfPurpleStartEffectUnlocked", r.IfPurpleStartEffectUnlocked);
        field("IfGoldStartEffectUnlocked", r.IfGoldStartEffectUnlocked);
        field("PlayerMoney", r.PlayerMoney);
        field("LocalLanguage", r.LocalLanguage);
    }
};

// The five mercenary slots. The array's identity is shared between the run state and
// the saved run.
constexpr int kHelperSlotCount = 5;
using HelperArray = std::array<Ptr<TroopInfo>, kHelperSlotCount>;
using SharedHelperArray = std::shared_ptr<HelperArray>;
// A new array of five empty slots (each a new TroopInfo, identifier "000000000").
inline SharedHelperArray NewEmptyHelpers() {
    auto slots = std::make_shared<HelperArray>();
    for (auto& slot : *slots) slot = std::make_shared<TroopInfo>();
    return slots;
}

// The saved run. A copy gets new effectIDs, effectInfos and roster lists (of the same
// elements) and a copy of the pools record, and shares the mercenary array and the
// card list.
struct ResumePlayerData {
    bool ifHaveResumeData = false;
    float playerTowerHp = 750;
    std::string curLevelID;
    int gameLevel = 1;
    SharedStrings effectIDs = NewStrings();
    SharedList<RogueEffectInfo> effectInfos = NewList<RogueEffectInfo>();
    AllRogueEffectInfos allEffectInfos;
    float credit = 0;
    SharedHelperArray helperTroopIDArray = NewEmptyHelpers();
    bool ifInShopScence = false;
    SharedList<CardInfo> playerCardInfos = NewList<CardInfo>();
    // The roster and the run's coins at the save. A save written before they were kept
    // has neither key and resumes as it always did: an empty roster and a new run's coins.
    List<TroopInfo> playerTroops;
    int playerCoins = 1000;
    ExtraKeys extraKeys;

    ResumePlayerData() = default;
    ResumePlayerData(const ResumePlayerData& other)
        : ifHaveResumeData(other.ifHaveResumeData),
          playerTowerHp(other.playerTowerHp),
          curLevelID(other.curLevelID),
          gameLevel(other.gameLevel),
          effectIDs(std::make_shared<Strings>(*other.effectIDs)),
          effectInfos(std::make_shared<List<RogueEffectInfo>>(*other.effectInfos)),
          allEffectInfos(other.allEffectInfos),
          credit(other.credit),
          helperTroopIDArray(other.helperTroopIDArray),
          ifInShopScence(other.ifInShopScence),
          playerCardInfos(other.playerCardInfos),
          playerTroops(other.playerTroops),
          playerCoins(other.playerCoins),
          extraKeys(other.extraKeys) {}
    ResumePlayerData& operator=(const ResumePlayerData& other) {
        if (this != &other) *this = ResumePlayerData(other);
        return *this;
    }
    ResumePlayerData(ResumePlayerData&&) = default;
    ResumePlayerData& operator=(ResumePlayerData&&) = default;

    template <class Self, class F>
    static void Fields(Self& r, F&& field) {
        field("ifHaveResumeData", r.ifHaveResumeData);
        field("playerTowerHp", r.playerTowerHp);
        field("curLevelID", r.curLevelID);
        field("gameLevel", r.gameLevel);
        field("effectIDs", r.effectIDs);
        field("effectInfos", r.effectInfos);
        field("allEffectInfos", r.allEffectInfos);
        field("credit", r.credit);
        field("helperTroopIDArray", r.helperTroopIDArray);
        field("ifInShopScence", r.ifInShopScence);
        field("playerCardInfos", r.playerCardInfos);
        field("playerTroops", r.playerTroops);
        field("playerCoins", r.playerCoins);
    }
};

// File wrappers: the top level of each data file, one key each.
struct TroopInfoList {
    List<TroopInfo> troopInfos;
    template <class Self, class F>
    static void Fields(Self& r, F&& field) {
        field("troopInfos", r.troopInfos);
    }
};
struct SkillInfoList {
    List<SkillInfo> skillInfos;
    template <class Self, class F>
    static void Fields(Self& r, F&& field) {
        field("skillInfos", r.skillInfos);
    }
};
struct CardInfoList {
    List<CardInfo> cardInfos;
    template <class Self, class F>
    static void Fields(Self& r, F&& field) {
        field("cardInfos", r.cardInfos);
    }
};
struct AllLevelInfos {
    List<LevelInfo> allLevelInfos;
    template <class Self, class F>
    static void Fields(Self& r, F&& field) {
        field("allLevelInfos", r.allLevelInfos);
    }
};
struct GroundEffectInfos {
    List<GroundEffectInfo> groundEffectInfos;
    template <class Self, class F>
    static void Fields(Self& r, F&& field) {
        field("groundEffectInfos", r.groundEffectInfos);
    }
};
struct HeroInfoList {
    List<HeroInfo> heroInfos;
    template <class Self, class F>
    static void Fields(Self& r, F&& field) {
        field("heroInfos", r.heroInfos);
    }
};
struct PlayerInfos {
    Ptr<PlayerInfo> playerInfo = std::make_shared<PlayerInfo>();
    template <class Self, class F>
    static void Fields(Self& r, F&& field) {
        field("playerInfo", r.playerInfo);
    }
};
struct ResumePlayerDatas {
    Ptr<ResumePlayerData> resumePlayerData = std::make_shared<ResumePlayerData>();
    template <class Self, class F>
    static void Fields(Self& r, F&& field) {
        field("resumePlayerData", r.resumePlayerData);
    }
};

}  // namespace data
