/*
 * Turns one line of text into one operation on a JsonIOManager. RunAuthorCommand trims the line,
 * splits off the first word and looks it up in a fixed table; the handler found there gets the
 * manager, the command name and the remaining text. Small factories build the handlers that share
 * a shape, such as setting a form field or running a save, and the others are written in place.
 * The manager holds the state that lasts between commands, so their order matters: the form fields
 * must be set before GenerateTempLevelInfo reads them. Bad input ends in an AuthorError, and an
 * empty result means there is nothing to report.
 */
#include "tools/author/AuthorCommands.h"

#include <functional>
#include <map>
#include <sstream>
#include <vector>

#include "data/Json.h"
#include "tools/author/JsonIOManager.h"

namespace author {

namespace {

// Runs of whitespace count as one separator and blank text gives an empty list, so no word in the
// result is ever empty.
std::vector<std::string> Words(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> out;
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

// Also strips a carriage return, which std::getline leaves at the end of a line from a script with
// Windows line ends. For two spaces, "ID 7" and a carriage return, a is 2 and b is 5, so four
// characters are kept.
std::string Trim(const std::string& s) {
    const size_t a = s.find_first_not_of(" \t\r\n");
    // Blank text has to leave here, because a would be npos and substr would throw on it.
    if (a == std::string::npos) return "";
    const size_t b = s.find_last_not_of(" \t\r\n");
    return s.substr(a, b - a + 1);
}

// Reads the argument of a record command into a new shared record. It either returns a record or
// throws, so callers can dereference the result, and a container is not touched when the text is
// bad.
template <class T>
data::Ptr<T> Parse(const std::string& command, const std::string& json) {
    if (json.empty()) throw AuthorError(command + ": a JSON record is missing");
    try {
        // The quoted command name is passed where ReadFile in the manager passes a file path,
        // since this text has no file of its own.
        return std::make_shared<T>(data::FromJson<T>(json, "command '" + command + "'", data::ReadMode::Shipped));
    } catch (const std::exception& e) {
        // Rethrown as the tool's own error type, so callers handle a malformed record like any
        // other failed command.
        throw AuthorError(e.what());
    }
}

using Handler = std::function<std::string(JsonIOManager&, const std::string& command, const std::string& rest)>;

// A command that takes nothing.
Handler Plain(void (JsonIOManager::*op)()) {
    // The handler keeps only the member pointer and receives the manager on each call, which lets
    // one table serve any manager.
    return [op](JsonIOManager& m, const std::string& command, const std::string& rest) {
        // Rejected before the operation runs, so a stray word after a command such as LoadAll
        // leaves the manager unchanged.
        if (!rest.empty()) throw AuthorError(command + ": takes no argument, got '" + rest + "'");
        (m.*op)();
        return std::string();
    };
}

// Wraps a save that returns a path. A refused save throws out of op, so no report is made for it.
Handler Write(std::function<std::string(JsonIOManager&)> op) {
    return [op = std::move(op)](JsonIOManager& m, const std::string& command, const std::string& rest) {
        if (!rest.empty()) throw AuthorError(command + ": takes no argument, got '" + rest + "'");
        const std::string path = op(m);
        // A save does not change the holding state, so asking after it still tells whether the
        // text was only kept or really written.
        return (m.holdingWrites() ? "held " : "wrote ") + path;
    };
}

// Stores the text as it is, inner spaces included, without judging it: a malformed EnemyTowerHp is
// reported only when GenerateTempLevelInfo converts it. A command without text empties the field.
Handler Text(std::string JsonIOManager::*field) {
    return [field](JsonIOManager& m, const std::string&, const std::string& rest) {
        m.*field = rest;
        return std::string();
    };
}

// Replaces the whole list on each call, unlike idGroups, which adds to what is there.
// "EnemyTowerHpLimit 80 50" followed by "EnemyTowerHpLimit 20" leaves one entry, "20".
Handler Fields(std::vector<std::string> JsonIOManager::*field) {
    return [field](JsonIOManager& m, const std::string&, const std::string& rest) {
        m.*field = Words(rest);
        return std::string();
    };
}

// The table is built on the first call and shared afterwards. Names match exactly, including case
// and the final sign: "+" marks a command that appends a record, "=" one that replaces it. A new
// command also needs its line in AuthorCommandHelp, because nothing links the two.
const std::map<std::string, Handler>& Commands() {
    static const std::map<std::string, Handler> commands = {
        {"LoadAll", Plain(&JsonIOManager::LoadAll)},
        {"LoadAllEnemys", Plain(&JsonIOManager::LoadAllEnemys)},
        {"AddIdGroupsToLevelEnemys", Plain(&JsonIOManager::AddIdGroupsToLevelEnemys)},
        {"AddLevelEnemysToAllEnemys", Plain(&JsonIOManager::AddLevelEnemysToAllEnemys)},
        {"AttachLevelEnemysToLevelInfo", Plain(&JsonIOManager::AttachLevelEnemysToLevelInfo)},
        {"GenerateTempLevelInfo", Plain(&JsonIOManager::GenerateTempLevelInfo)},
        {"AddTempLevelInfoToAllLevelInfos", Plain(&JsonIOManager::AddTempLevelInfoToAllLevelInfos)},
        {"ReplaceTempLevelInfoInAllLevelInfos", Plain(&JsonIOManager::ReplaceTempLevelInfoInAllLevelInfos)},
        {"AddHeroInfo", Plain(&JsonIOManager::AddHeroInfo)},
        {"MirrorLevelGroupsIntoAllEnemys", Plain(&JsonIOManager::MirrorLevelGroupsIntoAllEnemys)},
        {"HoldWrites", Plain(&JsonIOManager::HoldWrites)},
        {"CommitWrites",
         [](JsonIOManager& m, const std::string& c, const std::string& rest) {
             if (!rest.empty()) throw AuthorError(c + ": takes no argument, got '" + rest + "'");
             std::string out;
             // One "wrote" line per file, with the line break only between them. With nothing held
             // the result stays empty.
             for (const std::string& path : m.CommitWrites()) out += (out.empty() ? "wrote " : "\nwrote ") + path;
             return out;
         }},
        {"idGroups",
         [](JsonIOManager& m, const std::string&, const std::string& rest) {
             // Adds to the open group, so a long group can be spread over several idGroups lines
             // until AddIdGroupsToLevelEnemys closes it.
             for (const std::string& id : Words(rest)) m.idGroups.enemyIds.push_back(id);
             return std::string();
         }},
        {"ID", Text(&JsonIOManager::ID)},
        {"EnemyTowerHp", Text(&JsonIOManager::EnemyTowerHp)},
        {"ifEnemyHaveBoss", Text(&JsonIOManager::ifEnemyHaveBoss)},
        {"ifPlayerTowerHaveSkill", Text(&JsonIOManager::ifPlayerTowerHaveSkill)},
        {"ifPlayerHaveBoss", Text(&JsonIOManager::ifPlayerHaveBoss)},
        {"unlockTroopID", Text(&JsonIOManager::unlockTroopID)},
        {"GroundEffectID", Text(&JsonIOManager::GroundEffectID)},
        {"ifUnlocked", Text(&JsonIOManager::ifUnlocked)},
        {"MapPrefabPAth", Text(&JsonIOManager::MapPrefabPAth)},
        {"PlayerTroopIDList", Fields(&JsonIOManager::PlayerTroopIDList)},
        {"EnemyTroopIDList", Fields(&JsonIOManager::EnemyTroopIDList)},
        {"EnemyTowerHpLimit", Fields(&JsonIOManager::EnemyTowerHpLimit)},
        {"heroInfos+",
         [](JsonIOManager& m, const std::string& c, const std::string& rest) {
             // Parse runs before push_back, so a bad record leaves the list as it was.
             m.heroInfos.heroInfos.push_back(Parse<data::HeroInfo>(c, rest));
             return std::string();
         }},
        {"cardInfos+",
         [](JsonIOManager& m, const std::string& c, const std::string& rest) {
             m.cardInfos.push_back(Parse<data::CardInfo>(c, rest));
             return std::string();
         }},
        {"groundEffectsInfos+",
         [](JsonIOManager& m, const std::string& c, const std::string& rest) {
             m.groundEffectsInfos.groundEffectInfos.push_back(Parse<data::GroundEffectInfo>(c, rest));
             return std::string();
         }},
        {"rogueEffectInfos+",
         [](JsonIOManager& m, const std::string& c, const std::string& rest) {
             m.rogueEffectInfos.rogueEffectInfos->push_back(Parse<data::RogueEffectInfo>(c, rest));
             return std::string();
         }},
        {"playerInfo=",
         [](JsonIOManager& m, const std::string& c, const std::string& rest) {
             m.playerInfos.playerInfo = Parse<data::PlayerInfo>(c, rest);
             return std::string();
         }},
        {"playerData=",
         [](JsonIOManager& m, const std::string& c, const std::string& rest) {
             // playerData is held by value, so the parsed record is copied into it;
             // SaveResumePlayerData later takes that value.
             m.playerData = *Parse<data::ResumePlayerData>(c, rest);
             return std::string();
         }},
        {"SaveHeroInfoData", Write([](JsonIOManager& m) { return m.SaveHeroInfoData(); })},
        {"SavePlayerCardData", Write([](JsonIOManager& m) { return m.SavePlayerCardData(); })},
        {"SaveResumePlayerData", Write([](JsonIOManager& m) { return m.SaveResumePlayerData(m.playerData); })},
        {"SavePlayerInfos", Write([](JsonIOManager& m) { return m.SavePlayerInfos(*m.playerInfos.playerInfo); })},
        {"SaveGroundEffectsInfos", Write([](JsonIOManager& m) { return m.SaveGroundEffectsInfos(); })},
        {"SaveRogueEffectsInfos", Write([](JsonIOManager& m) { return m.SaveRogueEffectsInfos(); })},
        {"SaveAllEnemys", Write([](JsonIOManager& m) { return m.SaveAllEnemys(); })},
        {"SaveAllLevelInfos", Write([](JsonIOManager& m) { return m.SaveAllLevelInfos(); })},
        {"show", [](JsonIOManager& m, const std::string&, const std::string&) { return DescribeComposition(m); }},
    };
    return commands;
}

}  // namespace

std::string RunAuthorCommand(JsonIOManager& manager, const std::string& line) {
    const std::string text = Trim(line);
    // Only a # that comes first after trimming starts a comment. Later in the line it belongs to
    // the argument, so texts and JSON may contain it.
    if (text.empty() || text[0] == '#') return "";
    // The name ends at the first space or tab, so a record command needs a gap before its JSON:
    // "playerInfo= {}" splits into "playerInfo=" and "{}", while "playerInfo={}" is looked up as
    // one unknown name.
    const size_t space = text.find_first_of(" \t");
    const std::string command = text.substr(0, space);
    // A line of one word gives an empty rest, which the handlers take as no argument. Otherwise
    // the gap after the name is trimmed away and spacing inside the argument is kept.
    const std::string rest = space == std::string::npos ? "" : Trim(text.substr(space));
    const auto& commands = Commands();
    const auto it = commands.find(command);
    if (it == commands.end()) throw AuthorError("unknown command '" + command + "' (see --help)");
    return it->second(manager, command, rest);
}

std::string DescribeComposition(const JsonIOManager& m) {
    std::string out;
    out += "heroInfos " + std::to_string(m.heroInfos.heroInfos.size()) + ", cardInfos " +
           std::to_string(m.cardInfos.size()) + ", groundEffectsInfos " +
           std::to_string(m.groundEffectsInfos.groundEffectInfos.size()) + ", rogueEffectInfos " +
           std::to_string(m.rogueEffectInfos.rogueEffectInfos->size()) + "\n";
    // Each identifier is added with a space before it, so A and B give " A B" and substr(1) drops
    // the first space. The empty case is tested separately because substr(1) on an empty string
    // throws.
    std::string ids;
    for (const auto& id : m.idGroups.enemyIds) ids += " " + id;
    out += "idGroups [" + (ids.empty() ? "" : ids.substr(1)) + "], levelEnemys " +
           std::to_string(m.levelEnemys.levelEnemys.size()) + " groups, allEnemys " +
           std::to_string(m.allEnemys.allenemys.size()) + " levels, AllLevelInfos " +
           std::to_string(m.AllLevelInfos.allLevelInfos.size()) + " levels\n";
    // No line break follows the level, since the command-line program adds one when it prints a
    // report.
    out += "levelInfo " + data::ToJson(*m.levelInfo);
    return out;
}

const char* AuthorCommandHelp() {
    return "commands (one per argument, or one per line of --script FILE, - for standard input):\n"
           "  LoadAll | LoadAllEnemys                     read the data folder's files into the containers\n"
           "  idGroups ID ID ...                          add troop identifiers to the group being composed\n"
           "  AddIdGroupsToLevelEnemys                    close the group\n"
           "  AddLevelEnemysToAllEnemys                   close the level's group list\n"
           "  AttachLevelEnemysToLevelInfo                give the built level the groups being composed\n"
           "  ID | EnemyTowerHp | ifEnemyHaveBoss | ifPlayerTowerHaveSkill | ifPlayerHaveBoss |\n"
           "  unlockTroopID | GroundEffectID | ifUnlocked | MapPrefabPAth TEXT\n"
           "  PlayerTroopIDList | EnemyTroopIDList | EnemyTowerHpLimit WORD WORD ...   the level form\n"
           "  GenerateTempLevelInfo                       build the level from the form\n"
           "  AddTempLevelInfoToAllLevelInfos             append it to the level list\n"
           "  ReplaceTempLevelInfoInAllLevelInfos         put it in place of the level with its identifier\n"
           "  AddHeroInfo                                 append an empty hero\n"
           "  MirrorLevelGroupsIntoAllEnemys              the enemy group file's entries = the levels' groups\n"
           "  HoldWrites, then CommitWrites               check the saves in between together, write all or none\n"
           "  heroInfos+ | cardInfos+ | groundEffectsInfos+ | rogueEffectInfos+ JSON   append a record\n"
           "  playerInfo= | playerData= JSON              the profile, the saved-run template\n"
           "  SaveHeroInfoData | SavePlayerCardData | SaveResumePlayerData | SavePlayerInfos |\n"
           "  SaveGroundEffectsInfos | SaveRogueEffectsInfos | SaveAllEnemys | SaveAllLevelInfos\n"
           "                                              write that file, checked by lanebattle-validate first\n"
           "  show                                        what is being composed\n";
}

}  // namespace author
