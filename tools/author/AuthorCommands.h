#pragma once
// The authoring operations by name, one command a line, for scripts and for the
// authoring window's command box: the same JsonIOManager calls either way.
//
//   LoadAll                           read every file the tool writes into the containers
//   LoadAllEnemys                     read the enemy group file into allEnemys
//   idGroups ID ID ...                add troop identifiers to the group being composed
//   AddIdGroupsToLevelEnemys          close the group
//   AddLevelEnemysToAllEnemys         close the level's group list
//   AttachLevelEnemysToLevelInfo      give the built level the groups being composed
//   ID TEXT | EnemyTowerHp TEXT | ifEnemyHaveBoss TEXT | ifPlayerTowerHaveSkill TEXT |
//   ifPlayerHaveBoss TEXT             set a field of the level form
//   PlayerTroopIDList T T ... | EnemyTroopIDList T T ... | EnemyTowerHpLimit T T ...
//                                     set the form's list fields, one field per word
//   GenerateTempLevelInfo             build levelInfo from the form
//   AddTempLevelInfoToAllLevelInfos   append levelInfo to the level list
//   ReplaceTempLevelInfoInAllLevelInfos  put levelInfo in place of the level with its identifier
//   AddHeroInfo                       append an empty hero
//   heroInfos+ JSON | cardInfos+ JSON | groundEffectsInfos+ JSON | rogueEffectInfos+ JSON
//                                     append a record given as JSON
//   playerInfo= JSON | playerData= JSON   set the profile or the saved-run template
//   SaveHeroInfoData | SavePlayerCardData | SaveResumePlayerData | SavePlayerInfos |
//   SaveGroundEffectsInfos | SaveRogueEffectsInfos | SaveAllEnemys | SaveAllLevelInfos
//                                     write that file (checked first; says which file it wrote)
//   unlockTroopID / GroundEffectID / ifUnlocked / MapPrefabPAth TEXT   more of the level form
//   MirrorLevelGroupsIntoAllEnemys    the enemy group file follows the levels' groups
//   HoldWrites ... CommitWrites       the saves in between are checked together, all or none written
//   show                              what is being composed
#include <string>

namespace author {

class JsonIOManager;

// Runs one command line; returns what it reports (empty for most). Blank lines and
// lines starting with # do nothing. An unknown command or a bad argument is an
// AuthorError naming it.
std::string RunAuthorCommand(JsonIOManager& manager, const std::string& line);

// A few lines on what is being composed: the containers' sizes and the level being built.
std::string DescribeComposition(const JsonIOManager& manager);

const char* AuthorCommandHelp();

}  // namespace author
