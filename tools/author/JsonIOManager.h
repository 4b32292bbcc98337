#pragma once
// The authoring tool: builds records in memory and writes the shipped data files of a
// data folder (the one holding GameData/; by default the source tree's assets/).
// It composes enemy groups into levels and levels into the enemy group file, turns a
// form of field values into a level record, and writes heroes, cards, ground effects,
// perks, the default profile and a saved-run template.
//
// Every write is checked first: the folder's content with the new file in place must
// pass the content checker of lanebattle-validate, or the write is refused with the
// checker's message and the file is left as it was. Writes go through the atomic save.
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "data/Records.h"

namespace author {

// A refused or failed operation; the message names the field, file or fault.
class AuthorError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The relative paths (below the data folder) the tool writes.
namespace paths {
inline constexpr const char* kHeroes = "GameData/HeroInfo/HeroInfoData.json";
inline constexpr const char* kCards = "GameData/CardInfo/CardInfoData.json";
inline constexpr const char* kResume = "GameData/ResumePlayerData.json";
inline constexpr const char* kProfile = "GameData/PlayerInfo.json";
inline constexpr const char* kGroundEffects = "GameData/EffectJson/GroundEffectJson/GroundEffects.json";
inline constexpr const char* kRogueEffects = "GameData/EffectJson/RogueEffectJson/RogueEffects.json";
inline constexpr const char* kEnemyGroups = "GameData/EnemyGroupsJson/enemys.json";
inline constexpr const char* kLevels = "GameData/LevelJson/levels.json";
}  // namespace paths

class JsonIOManager {
public:
    // `dataFolder`: the folder holding GameData/. It must exist.
    explicit JsonIOManager(std::string dataFolder);
    const std::string& dataFolder() const { return folder_; }

    // ---- what is being composed ----
    data::HeroInfoList heroInfos;
    data::List<data::CardInfo> cardInfos;
    data::ResumePlayerData playerData;
    data::PlayerInfos playerInfos;
    data::GroundEffectInfos groundEffectsInfos;
    data::RogueEffectInfos rogueEffectInfos;
    data::EnemyIdGroups idGroups;
    data::LevelEnemys levelEnemys;
    data::AllEnemys allEnemys;
    data::AllLevelInfos AllLevelInfos;
    data::Ptr<data::LevelInfo> levelInfo = std::make_shared<data::LevelInfo>();

    // ---- the level form: texts as entered ----
    std::string ID;
    std::string EnemyTowerHp;
    std::vector<std::string> PlayerTroopIDList;
    std::vector<std::string> EnemyTroopIDList;
    std::vector<std::string> EnemyTowerHpLimit;
    std::string ifEnemyHaveBoss;  // "1" = true, anything else false
    std::string ifPlayerTowerHaveSkill;
    std::string ifPlayerHaveBoss;
    // Fields the level form also offers (left empty they keep the record's defaults;
    // a story level needs them to pass the checker).
    std::string unlockTroopID;
    std::string GroundEffectID;
    std::string ifUnlocked;  // "1" = true
    std::string MapPrefabPAth;

    // ---- writes; each returns the full path of the file it wrote ----
    // The heroes as entered. (Starting the tool writes nothing, and a save appends
    // nothing: an empty hero appended on every start would pile up in the shipped file.)
    std::string SaveHeroInfoData();
    std::string SavePlayerCardData();
    std::string SaveResumePlayerData(const data::ResumePlayerData& record);
    std::string SavePlayerInfos(const data::PlayerInfo& record);
    std::string SaveGroundEffectsInfos();
    std::string SaveRogueEffectsInfos();
    std::string SaveAllEnemys();
    std::string SaveAllLevelInfos();

    // ---- composing ----
    // A new empty hero at the end of heroInfos, for the form to fill.
    void AddHeroInfo();
    // Closes the group being composed: a copy joins levelEnemys, idGroups empties.
    void AddIdGroupsToLevelEnemys();
    // Closes the level's group list: a copy joins allEnemys, levelEnemys empties.
    void AddLevelEnemysToAllEnemys();
    // Replaces allEnemys with the data folder's enemy group file (kept on failure).
    void LoadAllEnemys();
    // Builds a level record from the form into levelInfo; a number field that is not
    // a decimal number stops it with an error naming the field, levelInfo unchanged.
    void GenerateTempLevelInfo();
    // Appends levelInfo itself to AllLevelInfos.
    void AddTempLevelInfoToAllLevelInfos();

    // ---- additions for working on shipped content ----
    // Reads every file the tool writes into its containers, so that a save rewrites
    // what is there with the changes made (a file that cannot be read is an error
    // naming it; the containers read before it keep what was read).
    void LoadAll();
    // levelInfo's enemy groups become the groups composed in levelEnemys (a copy);
    // levelEnemys empties. A level's groups are what its battle releases.
    void AttachLevelEnemysToLevelInfo();
    // Puts levelInfo in place of the level of AllLevelInfos with the same identifier
    // (appends it when there is none).
    void ReplaceTempLevelInfoInAllLevelInfos();

    // The enemy group file mirrors the levels' groups, one entry per level: the
    // entries of the story levels become the groups of AllLevelInfos' levels, in order
    // (the run levels' entries after them are kept).
    void MirrorLevelGroupsIntoAllEnemys();

    // Held writes: while held, each save only keeps its new text; CommitWrites then
    // checks all of them together (files that must agree, such as the levels and the
    // enemy group file, can only change together) and writes each atomically, or
    // writes none. Returns the files written.
    void HoldWrites() { holding_ = true; }
    std::vector<std::string> CommitWrites();
    bool holdingWrites() const { return holding_; }

    // Checks `text` as the new content of `relative` (with the rest of the folder as
    // it is) and writes it atomically; refused with the checker's faults otherwise.
    // While writes are held it is only kept for CommitWrites.
    std::string CheckedWrite(const std::string& relative, const std::string& text);

private:
    std::string WriteChecked(const std::vector<std::pair<std::string, std::string>>& files);
    std::string folder_;
    bool holding_ = false;
    std::vector<std::pair<std::string, std::string>> held_;  // relative path, text; one entry per file
};

// A decimal number, as the form reads its number fields: "12", "-0.5", "1e3". Anything
// else is an AuthorError naming `field` and the text.
float ReadDecimal(const std::string& field, const std::string& text);

}  // namespace author
