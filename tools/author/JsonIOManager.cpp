/*
 * Reads the data folder's JSON files into containers, composes records there and writes them back.
 * Each save turns a container into text and passes it to CheckedWrite, which either keeps the text
 * while writes are held or sends it on to WriteChecked. WriteChecked tries the new files in a
 * temporary copy of the folder and touches the real ones only when the checker reports nothing.
 * Composing works from the inside out: identifiers form a group, groups form a level's list, and
 * that list goes to levelInfo or allEnemys. GenerateTempLevelInfo starts a fresh level, so groups
 * are attached after it.
 */
#include "tools/author/JsonIOManager.h"

#include <unistd.h>
#include <charconv>
#include <cmath>
#include <filesystem>

#include "data/Json.h"
#include "engine/core/Error.h"
#include "engine/services/Files.h"
#include "tools/validate/ContentCheck.h"

namespace author {

namespace fs = std::filesystem;

namespace {

// The checker's faults as one message, the first few in full.
std::string Refusal(const std::string& relative, const validate::CheckResult& result) {
    std::string message = "refused to write " + relative + ": the content would fail lanebattle-validate:";
    size_t shown = 0;
    const auto add = [&](const validate::Fault& f) {
        // Goes on counting past the limit without adding text, which gives the closing line its
        // number: 11 faults over both lists show 8 and then "(3 more)".
        if (++shown > 8) return;
        message += "\n  " + validate::FormatFault(f);
    };
    for (const auto& f : result.faults) add(f);
    for (const auto& f : result.missingTemplates) add(f);
    if (shown > 8) message += "\n  (" + std::to_string(shown - 8) + " more)";
    return message;
}

// A scratch copy of the data folder, removed when it goes out of scope.
class Staging {
public:
    // The process id separates tools running at the same time, and the serial separates copies
    // made by one process.
    explicit Staging(const std::string& from) {
        static int serial = 0;
        path_ = fs::temp_directory_path() /
                ("lanebattle-author-" + std::to_string(::getpid()) + "-" + std::to_string(++serial));
        // A folder of this name may remain from an earlier process with the same id; its files
        // would mix with the fresh copy.
        fs::remove_all(path_);
        fs::copy(from, path_, fs::copy_options::recursive);
    }
    ~Staging() {
        // The error_code form keeps a failed removal from throwing out of the destructor, which
        // would end the program.
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    // Two objects owning one path would both remove it, so copying is ruled out.
    Staging(const Staging&) = delete;
    Staging& operator=(const Staging&) = delete;
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

// Returns the parsed file by value and turns any failure into an AuthorError. Since the throw
// comes before the caller's assignment, the container being loaded keeps its old content.
template <class T>
T ReadFile(const std::string& folder, const std::string& relative) {
    const std::string path = (fs::path(folder) / relative).string();
    try {
        return data::FromJson<T>(engine::Files::ReadText(path), path, data::ReadMode::Shipped);
    } catch (const std::exception& e) {
        throw AuthorError(e.what());
    }
}

}  // namespace

float ReadDecimal(const std::string& field, const std::string& text) {
    float value = 0;
    const char* begin = text.data();
    const char* end = begin + text.size();
    // std::from_chars does not accept a leading plus, so it is skipped here. "+-5" keeps its plus
    // and is refused; otherwise it would be read as -5.
    if (text.size() > 1 && text[0] == '+' && text[1] != '-') ++begin;  // "+5" is a number too
    const auto [stop, ec] = std::from_chars(begin, end, value, std::chars_format::general);
    // The whole text must be used up: "12x" stops at the x and is refused, and so is a space at
    // either end. from_chars also reads "inf" and "nan", which the finite test rejects.
    if (text.empty() || ec != std::errc() || stop != end || !std::isfinite(value))
        throw AuthorError(field + ": '" + text + "' is not a decimal number");
    return value;
}

JsonIOManager::JsonIOManager(std::string dataFolder) : folder_(std::move(dataFolder)) {
    std::error_code ec;
    if (!fs::is_directory(folder_, ec)) throw AuthorError("data folder '" + folder_ + "' is not a folder");
    // canonical needs an existing path, so it follows the folder test. The absolute result keeps
    // later reads and writes independent of the working directory.
    folder_ = fs::canonical(folder_).string();
}

// Returns the target's full path in both modes, so a path coming back does not by itself mean the
// file was written; holdingWrites tells which it was.
std::string JsonIOManager::CheckedWrite(const std::string& relative, const std::string& text) {
    const fs::path target = fs::path(folder_) / relative;
    std::error_code ec;
    // Tested before the held branch, so a missing folder is reported at the save itself and not
    // only at the commit.
    if (!fs::is_directory(target.parent_path(), ec))
        throw AuthorError("cannot write " + target.string() + ": the folder " + target.parent_path().string() +
                          " does not exist");
    if (!holding_) return WriteChecked({{relative, text}});
    for (auto& [path, held] : held_)
        if (path == relative) {
            // A second save of the same file replaces the first text, so the commit checks and
            // writes just the latest one.
            held = text;
            return target.string();
        }
    held_.emplace_back(relative, text);
    return target.string();
}

std::vector<std::string> JsonIOManager::CommitWrites() {
    // Holding ends and the list is emptied before the check runs. After a refused commit the held
    // texts are gone and the saves have to be given again, while the containers still have their
    // content.
    holding_ = false;
    const auto files = std::move(held_);
    held_.clear();
    if (files.empty()) return {};
    WriteChecked(files);
    std::vector<std::string> written;
    for (const auto& [relative, text] : files) written.push_back((fs::path(folder_) / relative).string());
    return written;
}

// Checks all the given files as one change, then writes them in the given order. The returned path
// is that of the last file, which for the single file from CheckedWrite is the one the caller
// wants.
std::string JsonIOManager::WriteChecked(const std::vector<std::pair<std::string, std::string>>& files) {
    {
        // The inner block ends the staging copy's life before the real files are written.
        Staging staging(folder_);
        for (const auto& [relative, text] : files)
            engine::Files::WriteTextAtomic((staging.path() / relative).string(), text);
        // The data root is shared by the whole process, so it points at the copy only during the
        // check and is put back on both ways out. Left changed, it would name a folder that is
        // removed at the end of this block.
        const std::string savedRoot = engine::Files::DataRoot();
        engine::Files::SetDataRoot(staging.path().string());
        validate::CheckResult result;
        try {
            result = validate::CheckContent(staging.path().string());
        } catch (...) {
            engine::Files::SetDataRoot(savedRoot);
            throw;
        }
        engine::Files::SetDataRoot(savedRoot);
        std::string names;
        for (const auto& file : files) names += (names.empty() ? "" : ", ") + file.first;
        // Missing templates refuse the write just as faults do, even when the fault list is empty.
        if (!result.faults.empty() || !result.missingTemplates.empty()) throw AuthorError(Refusal(names, result));
    }
    std::string last;
    for (const auto& [relative, text] : files) {
        last = (fs::path(folder_) / relative).string();
        try {
            engine::Files::WriteTextAtomic(last, text);
        } catch (const engine::EngineError& e) {
            throw AuthorError(e.what());
        }
    }
    return last;
}

// ---- writes ----

std::string JsonIOManager::SaveHeroInfoData() { return CheckedWrite(paths::kHeroes, data::ToJson(heroInfos)); }

std::string JsonIOManager::SavePlayerCardData() {
    // cardInfos is a bare list in memory, while the file holds it inside a CardInfoList; LoadAll
    // unwraps it the same way.
    data::CardInfoList list;
    list.cardInfos = cardInfos;
    return CheckedWrite(paths::kCards, data::ToJson(list));
}

std::string JsonIOManager::SaveResumePlayerData(const data::ResumePlayerData& record) {
    // The wrapper gets its own copy of the record, so the caller's object is not shared.
    data::ResumePlayerDatas wrapper;
    wrapper.resumePlayerData = std::make_shared<data::ResumePlayerData>(record);
    return CheckedWrite(paths::kResume, data::ToJson(wrapper));
}

std::string JsonIOManager::SavePlayerInfos(const data::PlayerInfo& record) {
    data::PlayerInfos wrapper;
    wrapper.playerInfo = std::make_shared<data::PlayerInfo>(record);
    return CheckedWrite(paths::kProfile, data::ToJson(wrapper));
}

std::string JsonIOManager::SaveGroundEffectsInfos() {
    return CheckedWrite(paths::kGroundEffects, data::ToJson(groundEffectsInfos));
}

std::string JsonIOManager::SaveRogueEffectsInfos() {
    return CheckedWrite(paths::kRogueEffects, data::ToJson(rogueEffectInfos));
}

std::string JsonIOManager::SaveAllEnemys() { return CheckedWrite(paths::kEnemyGroups, data::ToJson(allEnemys)); }

std::string JsonIOManager::SaveAllLevelInfos() { return CheckedWrite(paths::kLevels, data::ToJson(AllLevelInfos)); }

// ---- composing ----

void JsonIOManager::AddHeroInfo() { heroInfos.heroInfos.push_back(std::make_shared<data::HeroInfo>()); }

void JsonIOManager::AddIdGroupsToLevelEnemys() {
    // The copy has to be made before the clear below, which empties the group for the next
    // identifiers.
    levelEnemys.levelEnemys.push_back(std::make_shared<data::EnemyIdGroups>(idGroups));
    idGroups.enemyIds.clear();
}

void JsonIOManager::AddLevelEnemysToAllEnemys() {
    allEnemys.allenemys.push_back(std::make_shared<data::LevelEnemys>(levelEnemys));
    levelEnemys.ClearLevelEnemys();
}

void JsonIOManager::LoadAllEnemys() { allEnemys = ReadFile<data::AllEnemys>(folder_, paths::kEnemyGroups); }

void JsonIOManager::GenerateTempLevelInfo() {
    // Built apart and assigned to levelInfo at the end, because ReadDecimal can throw halfway. The
    // new object also leaves a level already appended to AllLevelInfos untouched.
    auto level = std::make_shared<data::LevelInfo>();
    level->ID = ID;
    // An empty EnemyTowerHp is an error here, whereas empty entries of the lists below are
    // skipped.
    level->EnemyTowerHp = ReadDecimal("EnemyTowerHp", EnemyTowerHp);
    for (const std::string& id : PlayerTroopIDList)
        if (!id.empty()) level->PlayerTroopIDList->push_back(id);
    for (const std::string& id : EnemyTroopIDList)
        if (!id.empty()) level->EnemyTroopIDList->push_back(id);
    // The index in the error counts the form's fields, blank ones included: with "80", "" and "x"
    // the message names EnemyTowerHpLimit[2], although only one value was stored before it.
    for (size_t k = 0; k < EnemyTowerHpLimit.size(); ++k)
        if (!EnemyTowerHpLimit[k].empty())
            level->EnemyTowerHpLimit->push_back(
                ReadDecimal("EnemyTowerHpLimit[" + std::to_string(k) + "]", EnemyTowerHpLimit[k]));
    level->ifEnemyHaveBoss = ifEnemyHaveBoss == "1";
    level->ifPlayerTowerHaveSkill = ifPlayerTowerHaveSkill == "1";
    // The form's ifPlayerHaveBoss fills the record field ifPlayerTowerHaveBoss; the two names
    // differ.
    level->ifPlayerTowerHaveBoss = ifPlayerHaveBoss == "1";
    level->ifUnlocked = ifUnlocked == "1";
    level->unlockTroopID = unlockTroopID;
    level->GroundEffectID = GroundEffectID;
    level->MapPrefabPAth = MapPrefabPAth;
    levelInfo = std::make_shared<data::LevelInfo>(*level);
}

// The list shares the record with levelInfo, so groups attached afterwards show up in the appended
// level too, until GenerateTempLevelInfo puts a new record in levelInfo.
void JsonIOManager::AddTempLevelInfoToAllLevelInfos() { AllLevelInfos.allLevelInfos.push_back(levelInfo); }

// ---- additions ----

void JsonIOManager::LoadAll() {
    heroInfos = ReadFile<data::HeroInfoList>(folder_, paths::kHeroes);
    cardInfos = ReadFile<data::CardInfoList>(folder_, paths::kCards).cardInfos;
    playerInfos = ReadFile<data::PlayerInfos>(folder_, paths::kProfile);
    // The saved-run template is the one file that may be absent; playerData then keeps its present
    // value.
    if (engine::Files::Exists((fs::path(folder_) / paths::kResume).string()))
        playerData = *ReadFile<data::ResumePlayerDatas>(folder_, paths::kResume).resumePlayerData;
    groundEffectsInfos = ReadFile<data::GroundEffectInfos>(folder_, paths::kGroundEffects);
    rogueEffectInfos = ReadFile<data::RogueEffectInfos>(folder_, paths::kRogueEffects);
    allEnemys = ReadFile<data::AllEnemys>(folder_, paths::kEnemyGroups);
    AllLevelInfos = ReadFile<data::AllLevelInfos>(folder_, paths::kLevels);
}

void JsonIOManager::AttachLevelEnemysToLevelInfo() {
    // Changes the record levelInfo points to, so a level of AllLevelInfos that shares it gets the
    // groups as well.
    levelInfo->LevelEnemys = std::make_shared<data::LevelEnemys>(levelEnemys);
    levelEnemys.ClearLevelEnemys();
}

void JsonIOManager::MirrorLevelGroupsIntoAllEnemys() {
    auto& entries = allEnemys.allenemys;
    const auto& levels = AllLevelInfos.allLevelInfos;
    // Only ever grows the list: with 10 levels and 14 entries, entries 0 to 9 are replaced and the
    // last 4 stay.
    if (entries.size() < levels.size()) entries.resize(levels.size());
    // A null level or one without groups still gets an empty entry, which keeps entry k matched to
    // level k.
    for (size_t k = 0; k < levels.size(); ++k)
        entries[k] = levels[k] && levels[k]->LevelEnemys ? std::make_shared<data::LevelEnemys>(*levels[k]->LevelEnemys)
                                                         : std::make_shared<data::LevelEnemys>();
}

// Replaces the first level with this identifier and stops, so a later duplicate stays. Null
// entries are passed over, and the list shares the record with levelInfo afterwards.
void JsonIOManager::ReplaceTempLevelInfoInAllLevelInfos() {
    for (auto& level : AllLevelInfos.allLevelInfos)
        if (level && level->ID == levelInfo->ID) {
            level = levelInfo;
            return;
        }
    AllLevelInfos.allLevelInfos.push_back(levelInfo);
}

}  // namespace author
