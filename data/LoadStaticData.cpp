/*
 * Fills the GameData registry from the shipped JSON files and then merges the player's saved
 * progress into it. Awake lets one instance run the sequence; RunStartupSequence clears the
 * registry and calls the loaders in a fixed order. A loader typically parses a file wrapper,
 * appends its records to lists and enters the same shared pointers in a dictionary, so a change
 * made through one is seen through the other. A missing file, a malformed one or a repeated
 * identifier throws DataError, which is not caught here and leaves the registry partly filled.
 */
#include "data/LoadStaticData.h"

#include <string>

#include "data/DataError.h"
#include "data/GameData.h"
#include "data/Json.h"
#include "data/Log.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/World.h"
#include "engine/services/Files.h"
#include "engine/services/Localization.h"

namespace data {

namespace {

// A shipped file has no fallback: the empty result of a failed read becomes an error naming the
// path, so start-up does not go on with missing data.
std::string ReadShippedText(const std::string& path) {
    auto text = engine::Files::TryReadText(path);
    if (!text) throw DataError(path + ": missing or unreadable shipped data file");
    return std::move(*text);
}

template <class T>
T ParseShipped(const std::string& text, const std::string& path) {
    return FromJson<T>(text, path, ReadMode::Shipped);
}

template <class T>
T ReadShipped(const std::string& relative, bool logLocation = false) {
    const std::string path = LoadStaticData::ShippedPath(relative);
    // Logged before the read, so the location is passed to the log even when the file then fails
    // to load.
    if (logLocation) Log(path);
    return ParseShipped<T>(ReadShippedText(path), path);
}

// Every dictionary of the registry refuses a key it already holds: a repeated
// identifier is a data error naming the file, the identifier and the dictionary.
template <class V>
void AddUnique(Dictionary<std::string, V>& dictionary, const std::string& id, V value, const std::string& file,
               const char* dictionaryName) {
    if (dictionary.contains(id))
        throw DataError(file + ": duplicate identifier \"" + id + "\" (already in " + dictionaryName + ")");
    dictionary.Add(id, std::move(value));
}

// The row holds pointers to the registry's own members, so writing through it fills, for example,
// DBSkillIDList, DBSkillInfoList and DBSkillIDToInfo. The list and the dictionary receive the same
// skill object.
void LoadSkillRow(size_t index) {
    const SkillTableRow& row = GameData::SkillTable()[index];
    const std::string relative = std::string("SkillJson/") + row.file;
    const std::string path = LoadStaticData::ShippedPath(relative);
    auto file = ReadShipped<SkillInfoList>(relative, true);
    const std::string dictionaryName = std::string(row.prefix) + "SkillIDToInfo";
    for (const Ptr<SkillInfo>& skill : file.skillInfos) {
        row.idList->push_back(skill->ID);
        (*row.infoList)->push_back(skill);
        AddUnique(*row.idToInfo, skill->ID, skill, path, dictionaryName.c_str());
    }
}

// Three colours of six levels each. The slices in LoadLevelData and the text of its error message
// repeat these numbers and must change with them.
constexpr size_t kStoryLevels = 18;
constexpr int kRogueLevelFiles = 9;

}  // namespace

std::string LoadStaticData::ShippedPath(const std::string& relative) {
    return engine::Files::DataRoot() + "/GameData/" + relative;
}

void LoadStaticData::Awake() {
    // A second instance, for example from a scene loaded again, must not run the sequence: Clear
    // would throw away the registry in use. It asks for its own destruction and returns before
    // touching any data.
    if (instance && instance.get() != this) {
        world().Destroy(*this);
        return;
    }
    instance = this;
    world().DontDestroyOnLoad(gameObject());
    RunStartupSequence();
    // The application starts in the language the player chose last time.
    if (GameData::playerInfo) engine::Localization::Shared().SelectLanguage(GameData::playerInfo->LocalLanguage);
}

// Runs the merge step alone; none of the loaders of shipped files is called.
void LoadStaticData::CompareDataBtn() { GameData::CompareLocalData(); }

void LoadStaticData::RunStartupSequence() {
    // The loaders append and refuse known identifiers, so without this a second run would throw on
    // the first repeated troop.
    GameData::Clear();
    LoadAllEnemys();
    LoadTroopData();
    LoadDBSkillData();
    LoadGFSkillData();
    LoadFSSkillData();
    LoadTSSkillData();
    LoadETSkillData();
    LoadSTSkillData();
    LoadAMMSkillData();
    LoadMISkillData();
    LoadCTSkillData();
    LoadCASkillData();
    LoadUAVSkillData();
    LoadAMSkillData();
    LoadDSSkillData();
    LoadDISkillData();
    LoadBBSkillData();
    LoadHSSkillData();
    LoadLSSkillData();
    LoadDGSkillData();
    // Needs TroopIDList, which LoadTroopData fills, to turn troop positions into identifiers.
    InitTroopIdToSkillListDic();
    LoadLevelData();
    LoadRogueLevelData();
    LoadGroundEffectData();
    LoadRogueEffectData();
    // Replaces playerInfo with the shipped profile, so it must come before the merge; run
    // afterwards, it would discard the saved one.
    LoadPlayerInfoData();
    GameData::LoadResumePlayerData();
    // The merge touches troops, skills, levels and the profile, so their loaders have to be
    // finished by now. Cards and heroes take no part in it and follow.
    GameData::CompareLocalData();
    LoadCardInfoData();
    LoadHeroData();
    LoadHeroSkillEffectData();
}

void LoadStaticData::LoadAllEnemys() {
    // A new object replaces the old one, so a pointer taken before a reload still refers to the
    // earlier data.
    GameData::allEnemys = std::make_shared<AllEnemys>(ReadShipped<AllEnemys>("EnemyGroupsJson/enemys.json", true));
}

void LoadStaticData::LoadTroopData() {
    const std::string path = ShippedPath("TroopJson/troopJson.json");
    auto file = ReadShipped<TroopInfoList>("TroopJson/troopJson.json");
    // Skills come from the skill files; whatever the troop file lists is ignored.
    for (const Ptr<TroopInfo>& troop : file.troopInfos) troop->skillList = List<SkillInfo>{};
    // Identifiers and records are appended in file order, so entry i of TroopIDList belongs to
    // entry i of troopInfoList. The loop below pairs them by index and starts at 0, which relies
    // on both lists having been empty.
    for (const Ptr<TroopInfo>& troop : file.troopInfos) GameData::TroopIDList.push_back(troop->ID);
    for (const Ptr<TroopInfo>& troop : file.troopInfos) GameData::troopInfoList.push_back(troop);
    for (size_t i = 0; i < GameData::TroopIDList.size(); ++i)
        AddUnique(GameData::troopIDToInfo, GameData::TroopIDList[i], GameData::troopInfoList[i], path, "troopIDToInfo");
}

// The number is the row's place in GameData::SkillTable(). Reordering that table would make these
// methods load another type's file.
void LoadStaticData::LoadDBSkillData() { LoadSkillRow(0); }
// Row 1 is the CS row, despite the GF in the method's name.
void LoadStaticData::LoadGFSkillData() { LoadSkillRow(1); }
void LoadStaticData::LoadFSSkillData() { LoadSkillRow(2); }
void LoadStaticData::LoadTSSkillData() { LoadSkillRow(3); }
// Row 4 is the SM row, despite the ET in the method's name.
void LoadStaticData::LoadETSkillData() { LoadSkillRow(4); }
void LoadStaticData::LoadSTSkillData() { LoadSkillRow(5); }
void LoadStaticData::LoadAMMSkillData() { LoadSkillRow(6); }
void LoadStaticData::LoadMISkillData() { LoadSkillRow(7); }
void LoadStaticData::LoadCTSkillData() { LoadSkillRow(8); }
void LoadStaticData::LoadCASkillData() { LoadSkillRow(9); }
void LoadStaticData::LoadUAVSkillData() { LoadSkillRow(10); }
void LoadStaticData::LoadAMSkillData() { LoadSkillRow(11); }
void LoadStaticData::LoadDSSkillData() { LoadSkillRow(12); }
void LoadStaticData::LoadDISkillData() { LoadSkillRow(13); }
void LoadStaticData::LoadBBSkillData() { LoadSkillRow(14); }
void LoadStaticData::LoadHSSkillData() { LoadSkillRow(15); }
void LoadStaticData::LoadLSSkillData() { LoadSkillRow(16); }
void LoadStaticData::LoadDGSkillData() { LoadSkillRow(17); }

void LoadStaticData::InitTroopIdToSkillListDic() {
    const std::string path = ShippedPath("TroopJson/troopJson.json");
    for (const SkillTableRow& row : GameData::SkillTable()) {
        const size_t position = static_cast<size_t>(row.troopPosition);
        // Positions count from 1: position 3 means TroopIDList[2] and needs a file of at least
        // three troops. The message gives the zero-based index as well, to match the key paths of
        // other data errors.
        if (position > GameData::TroopIDList.size())
            throw DataError(path + ": troopInfos[" + std::to_string(position - 1) + "] is missing: the " + row.prefix +
                            " skills are bound to troop position " + std::to_string(position) + ", the file lists " +
                            std::to_string(GameData::TroopIDList.size()) + " troops");
        // The list pointer is stored, not a copy of the skills. Two rows bound to the same troop
        // position are caught here as a duplicate.
        AddUnique(GameData::troopIDToSkillInfoList, GameData::TroopIDList[position - 1], *row.infoList, path,
                  "troopIDToSkillInfoList");
    }
}

void LoadStaticData::LoadLevelData() {
    const std::string path = ShippedPath("LevelJson/levels.json");
    auto file = ReadShipped<AllLevelInfos>("LevelJson/levels.json");
    // Guards the iterator arithmetic below, which would run past the end of a shorter list.
    if (file.allLevelInfos.size() < kStoryLevels)
        throw DataError(path + ": allLevelInfos holds " + std::to_string(file.allLevelInfos.size()) +
                        " story levels, at least 18 are needed (six per colour)");
    for (const Ptr<LevelInfo>& level : file.allLevelInfos) {
        GameData::AllLevelInfoList.push_back(level);
        AddUnique(GameData::LevelIdToInfo, level->ID, level, path, "LevelIdToInfo");
    }
    const auto& all = GameData::AllLevelInfoList;
    // Colour follows from position alone: levels 0 to 5 are black, 6 to 11 blue, 12 to 17 red.
    // Further levels are kept in AllLevelInfoList and LevelIdToInfo but belong to no colour list.
    GameData::BlackLevelInfoList.assign(all.begin(), all.begin() + 6);
    GameData::BlueLevelInfoList.assign(all.begin() + 6, all.begin() + 12);
    GameData::RedLevelInfoList.assign(all.begin() + 12, all.begin() + 18);
}

void LoadStaticData::LoadRogueLevelData() {
    // All nine files are read first, then parsed.
    std::vector<std::pair<std::string, std::string>> files;
    for (int k = 1; k <= kRogueLevelFiles; ++k) {
        const std::string path = ShippedPath("LevelJson/RogueLevels" + std::to_string(k) + ".json");
        // The text is kept with its path, so that errors found while parsing can still name the
        // file.
        files.emplace_back(path, ReadShippedText(path));
    }
    for (const auto& [path, text] : files) {
        auto file = ParseShipped<AllLevelInfos>(text, path);
        List<LevelInfo> stage;
        for (const Ptr<LevelInfo>& level : file.allLevelInfos) {
            stage.push_back(level);
            AddUnique(GameData::RogueLevelIDToInfo, level->ID, level, path, "RogueLevelIDToInfo");
            // Story levels are already in this dictionary, so a run level may not reuse a story
            // level's identifier either.
            AddUnique(GameData::LevelIdToInfo, level->ID, level, path, "LevelIdToInfo");
        }
        GameData::AllRogueLevelInfoList.push_back(std::move(stage));
    }
}

void LoadStaticData::LoadGroundEffectData() {
    const std::string relative = "EffectJson/GroundEffectJson/GroundEffects.json";
    auto file = ReadShipped<GroundEffectInfos>(relative);
    for (const Ptr<GroundEffectInfo>& effect : file.groundEffectInfos) {
        GameData::GroundEffectinfos.push_back(effect);
        AddUnique(GameData::GroundEffectIDToInfo, effect->ID, effect, ShippedPath(relative), "GroundEffectIDToInfo");
    }
}

void LoadStaticData::LoadRogueEffectData() {
    // The three lists must exist before the loop below, which uses a perk's rarity as the index.
    for (int rare = 0; rare < 3; ++rare) GameData::RareRogueEffectInfos.push_back(NewList<RogueEffectInfo>());
    const std::string relative = "EffectJson/RogueEffectJson/RogueEffects.json";
    const std::string path = ShippedPath(relative);
    auto file = ReadShipped<RogueEffectInfos>(relative);
    // A reference into file, which therefore has to stay alive until the loop ends.
    const List<RogueEffectInfo>& perks = *file.rogueEffectInfos;
    for (size_t i = 0; i < perks.size(); ++i) {
        const Ptr<RogueEffectInfo>& perk = perks[i];
        // Locked perks are skipped before the checks, so their rarity and identifier are not
        // examined.
        if (!perk->ifUnlocked) continue;
        if (perk->Rare < 0 || perk->Rare > 2)
            throw DataError(path + ": rogueEffectInfos[" + std::to_string(i) + "].Rare: perk \"" + perk->ID +
                            "\" has rarity " + std::to_string(perk->Rare) + ", expected 0, 1 or 2");
        GameData::AllRogueEffectInfos.push_back(perk);
        GameData::RareRogueEffectInfos[static_cast<size_t>(perk->Rare)]->push_back(perk);
        AddUnique(GameData::EffectIDToInfo, perk->ID, perk, path, "EffectIDToInfo");
        // A perk of another colour is no error: it stays in the general and rarity lists and joins
        // no colour list.
        if (perk->Color == "none")
            GameData::NoneRogueEffectInfos.push_back(perk);
        else if (perk->Color == "black")
            GameData::BlackRogueEffectInfos.push_back(perk);
        else if (perk->Color == "blue")
            GameData::BlueRogueEffectInfos.push_back(perk);
        else if (perk->Color == "red")
            GameData::RedRogueEffectInfos.push_back(perk);
    }
}

void LoadStaticData::LoadPlayerInfoData() {
    GameData::playerInfo = ReadShipped<PlayerInfos>("PlayerInfo.json").playerInfo;
}

void LoadStaticData::LoadCardInfoData() {
    const std::string relative = "CardInfo/CardInfoData.json";
    auto file = ReadShipped<CardInfoList>(relative);
    for (const Ptr<CardInfo>& card : file.cardInfos) {
        GameData::allCardInfos.push_back(card);
        AddUnique(GameData::cardIdToInfo, card->ID, card, ShippedPath(relative), "cardIdToInfo");
        // As with perks, a card of another colour is still found through allCardInfos and
        // cardIdToInfo.
        if (card->color == "black")
            GameData::blackCardInfos.push_back(card);
        else if (card->color == "blue")
            GameData::blueCardInfos.push_back(card);
        else if (card->color == "red")
            GameData::redCardInfos.push_back(card);
    }
}

void LoadStaticData::LoadHeroData() {
    const std::string relative = "HeroInfo/HeroInfoData.json";
    auto file = ReadShipped<HeroInfoList>(relative);
    for (const Ptr<HeroInfo>& hero : file.heroInfos) {
        // Two separate objects are made from the file's hero, so a change to the one in the list
        // does not show in the dictionary; code that alters a hero has to update both.
        GameData::heroInfos.push_back(std::make_shared<HeroInfo>(*hero));
        AddUnique(GameData::heroIDToInfo, hero->ID, std::make_shared<HeroInfo>(*hero), ShippedPath(relative),
                  "heroIDToInfo");
    }
}

// The file has the same format as the perk file, but its effects are taken without regard to
// ifUnlocked, Rare or Color.
void LoadStaticData::LoadHeroSkillEffectData() {
    const std::string relative = "EffectJson/SkillEffectJson/SkillEffectJson.json";
    auto file = ReadShipped<RogueEffectInfos>(relative);
    for (const Ptr<RogueEffectInfo>& effect : *file.rogueEffectInfos) {
        GameData::skillEffectList.push_back(std::make_shared<RogueEffectInfo>(*effect));
        AddUnique(GameData::skillEffectIdtoInfo, effect->ID, std::make_shared<RogueEffectInfo>(*effect),
                  ShippedPath(relative), "skillEffectIdtoInfo");
    }
}

void RegisterDataComponents() {
    // Makes a repeated call do nothing.
    if (engine::ComponentRegistry::Has("LoadStaticData")) return;
    engine::ComponentRegistry::Register<LoadStaticData>("LoadStaticData");
}

}  // namespace data
