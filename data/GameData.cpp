#include "data/GameData.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <optional>
#include <set>

#include "data/DataError.h"
#include "data/Identifiers.h"
#include "data/Json.h"
#include "data/Log.h"
#include "data/SavedValues.h"
#include "engine/services/Files.h"

namespace data {

namespace {

void Report(const std::string& problem) {
    GameData::saveProblems.push_back(problem);
    Log(problem);
}

// "PlayerInfo.json.corrupt-20261224-231501" (UTC), then "-002", "-003" ... within the
// same second, numbered past every copy of that second so that the names keep sorting
// by age even after the oldest were removed.
std::string AsideName(const std::string& path) {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &utc);
    const std::string base = path + ".corrupt-" + stamp;
    const std::filesystem::path basePath(base);
    const std::string baseName = basePath.filename().string();
    int n = 1;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(basePath.parent_path(), ec)) {
        const std::string name = entry.path().filename().string();
        if (name == baseName) n = std::max(n, 2);
        if (name.rfind(baseName + "-", 0) == 0) n = std::max(n, std::atoi(name.c_str() + baseName.size() + 1) + 1);
    }
    char suffix[16];
    std::snprintf(suffix, sizeof suffix, "-%03d", n);
    return n == 1 ? base : base + suffix;
}

// Only the newest few corrupt copies of a file are kept: the names sort by date.
void DropOldCopies(const std::string& path) {
    namespace fs = std::filesystem;
    const fs::path file(path);
    const std::string prefix = file.filename().string() + ".corrupt";
    std::vector<fs::path> copies;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(file.parent_path(), ec))
        if (entry.path().filename().string().rfind(prefix, 0) == 0) copies.push_back(entry.path());
    std::sort(copies.begin(), copies.end());
    for (size_t i = 0; i + GameData::kKeptCorruptCopies < copies.size(); ++i) fs::remove(copies[i], ec);
}

// A saved file that cannot be parsed is moved aside (dated, so a second one does not
// replace the first) and reported once; the game goes on as if it were missing, and
// the player's other files stay as they are.
void MoveAside(const std::string& path, const std::string& problem) {
    const std::string aside = AsideName(path);
    std::error_code ec;
    std::filesystem::rename(path, aside, ec);
    if (!ec) DropOldCopies(path);
    Report(problem + (ec ? "; could not be moved aside (" + ec.message() + ")"
                         : "; moved aside to " + aside + ", going on without it"));
}

// The registry record a saved entry at position i speaks for: the one with the entry's
// identifier (by position when the entry has none). An identifier the game does not
// know is reported once, naming the file, and the entry is left out: the write-back
// then drops it and keeps everything else.
template <class T>
T* SavedTarget(const List<T>& registry, size_t i, const T& saved, const Ptr<T>* known, const std::string& file,
               const char* what) {
    if (IsEmptyID(saved.ID)) return i < registry.size() ? registry[i].get() : nullptr;
    if (i < registry.size() && registry[i]->ID == saved.ID) return registry[i].get();
    if (known) return known->get();
    static std::set<std::string> reported;
    const std::string report = GameData::SavedPath(file) + ": unknown " + what + " '" + saved.ID + "' ignored";
    if (reported.insert(report).second) {
        GameData::saveProblems.push_back(report);
        Log(report);
    }
    return nullptr;
}

template <class T>
std::optional<T> ReadSaved(const std::string& relative) {
    const std::string path = GameData::SavedPath(relative);
    if (!engine::Files::Exists(path)) return std::nullopt;
    std::string problem;
    if (auto text = engine::Files::TryReadText(path)) {
        try {
            return FromJson<T>(*text, path, ReadMode::Saved);
        } catch (const DataError& e) {
            problem = e.what();
        }
    } else {
        problem = path + ": cannot be read";
    }
    MoveAside(path, problem);
    return std::nullopt;
}

// Whole file, atomically (a temporary file in the same folder, flushed, renamed over
// the old one): an interruption leaves the old file or the new one, never half of one.
// A file that already holds exactly this text is left alone, so an ordinary start-up
// (the merge writes every progress file back) does not rewrite unchanged files.
template <class T>
void WriteSaved(const std::string& relative, const T& wrapper) {
    const std::string path = GameData::SavedPath(relative);
    const std::string text = ToJson(wrapper);
    if (const auto current = engine::Files::TryReadText(path); current && *current == text) return;
    engine::Files::WriteTextAtomic(path, text);
}

// A newer game's keys survive an older game's write-back.
template <class R>
void KeepExtraKeys(R& registry, const R& saved) {
    if (!saved.extraKeys.empty()) registry.extraKeys = saved.extraKeys;
}

}  // namespace

const std::array<SkillTableRow, 18>& GameData::SkillTable() {
    static const std::array<SkillTableRow, 18> table = {{
        {"DB", "Black/001.json", 1, &DBSkillIDList, &DBSkillInfoList, &DBSkillIDToInfo},
        {"CS", "Black/002.json", 2, &CSSkillIDList, &CSSkillInfoList, &CSSkillIDToInfo},
        {"FS", "Black/003.json", 3, &FSSkillIDList, &FSSkillInfoList, &FSSkillIDToInfo},
        {"TS", "Black/004.json", 4, &TSSkillIDList, &TSSkillInfoList, &TSSkillIDToInfo},
        {"SM", "Black/005.json", 5, &SMSkillIDList, &SMSkillInfoList, &SMSkillIDToInfo},
        {"ST", "Black/000.json", 18, &STSkillIDList, &STSkillInfoList, &STSkillIDToInfo},
        {"AMM", "Blue/101.json", 6, &AMMSkillIDList, &AMMSkillInfoList, &AMMSkillIDToInfo},
        {"MI", "Blue/102.json", 7, &MISkillIDList, &MISkillInfoList, &MISkillIDToInfo},
        {"CT", "Blue/103.json", 8, &CTSkillIDList, &CTSkillInfoList, &CTSkillIDToInfo},
        {"CA", "Blue/104.json", 9, &CASkillIDList, &CASkillInfoList, &CASkillIDToInfo},
        {"UAV", "Blue/105.json", 10, &UAVSkillIDList, &UAVSkillInfoList, &UAVSkillIDToInfo},
        {"AM", "Blue/100.json", 19, &AMSkillIDList, &AMSkillInfoList, &AMSkillIDToInfo},
        {"DS", "Red/201.json", 11, &DSSkillIDList, &DSSkillInfoList, &DSSkillIDToInfo},
        {"DI", "Red/202.json", 12, &DISkillIDList, &DISkillInfoList, &DISkillIDToInfo},
        {"BB", "Red/203.json", 13, &BBSkillIDList, &BBSkillInfoList, &BBSkillIDToInfo},
        {"HS", "Red/204.json", 14, &HSSkillIDList, &HSSkillInfoList, &HSSkillIDToInfo},
        {"LS", "Red/205.json", 15, &LSSkillIDList, &LSSkillInfoList, &LSSkillIDToInfo},
        {"DG", "Red/200.json", 20, &DGSkillIDList, &DGSkillInfoList, &DGSkillIDToInfo},
    }};
    return table;
}

void GameData::Clear() {
    allEnemys = std::make_shared<AllEnemys>();
    TroopIDList.clear();
    troopInfoList.clear();
    troopIDToInfo.clear();
    for (const SkillTableRow& row : SkillTable()) {
        row.idList->clear();
        *row.infoList = NewList<SkillInfo>();
        row.idToInfo->clear();
    }
    troopIDToSkillInfoList.clear();
    AllLevelInfoList.clear();
    LevelIdToInfo.clear();
    BlackLevelInfoList.clear();
    BlueLevelInfoList.clear();
    RedLevelInfoList.clear();
    AllRogueLevelInfoList.clear();
    RogueLevelIDToInfo.clear();
    GroundEffectinfos.clear();
    GroundEffectIDToInfo.clear();
    AllRogueEffectInfos.clear();
    EffectIDToInfo.clear();
    RareRogueEffectInfos.clear();
    NoneRogueEffectInfos.clear();
    BlackRogueEffectInfos.clear();
    BlueRogueEffectInfos.clear();
    RedRogueEffectInfos.clear();
    playerInfo = std::make_shared<PlayerInfo>();
    resumePlayerData = std::make_shared<ResumePlayerData>();
    allCardInfos.clear();
    cardIdToInfo.clear();
    blackCardInfos.clear();
    blueCardInfos.clear();
    redCardInfos.clear();
    heroInfos.clear();
    heroIDToInfo.clear();
    skillEffectList.clear();
    skillEffectIdtoInfo.clear();
    saveProblems.clear();
}

std::string GameData::SavedPath(const std::string& relative) {
    return engine::Files::WritableFolder() + "/GameData/" + relative;
}

void GameData::ClearResumeData() {
    resumePlayerData = std::make_shared<ResumePlayerData>();
    WriteResumeData();
}

void GameData::WriteResumeData() {
    if (!savesRun) return;
    ResumePlayerDatas wrapper;
    wrapper.resumePlayerData = resumePlayerData;
    WriteSaved("ResumePlayerData.json", wrapper);
}

void GameData::LoadResumePlayerData() {
    auto saved = ReadSaved<ResumePlayerDatas>("ResumePlayerData.json");
    if (!saved) return;
    const auto fixes = FixSavedRun(*saved->resumePlayerData, SavedPath("ResumePlayerData.json"));
    for (const std::string& fix : fixes) Report(fix);
    resumePlayerData = saved->resumePlayerData;
    // Reported once: the corrected run is what the file holds from now on.
    if (!fixes.empty() && savesRun) WriteSaved("ResumePlayerData.json", *saved);
}

void GameData::SavePlayerInfos(const Ptr<PlayerInfo>& info) {
    PlayerInfos wrapper;
    if (info) wrapper.playerInfo = info;
    WriteSaved("PlayerInfo.json", wrapper);
}

void GameData::SaveLevelInfos(const List<LevelInfo>& unlockedLevelInfos) {
    AllLevelInfos wrapper;
    wrapper.allLevelInfos = unlockedLevelInfos;
    WriteSaved("LevelJson/levels.json", wrapper);
}

void GameData::SaveTroopInfos(const List<TroopInfo>& unlockedTroopInfos) {
    TroopInfoList wrapper;
    wrapper.troopInfos = unlockedTroopInfos;
    WriteSaved("TroopJson/troopJson.json", wrapper);
}

void GameData::SaveSkillInfos(const std::string& troopID) {
    const SharedList<SkillInfo>* skills = troopIDToSkillInfoList.find(troopID);
    if (!skills)
        throw DataError("SaveSkillInfos: troop \"" + troopID + "\" has no skill list (troopIDToSkillInfoList)");
    SkillInfoList wrapper;
    wrapper.skillInfos = **skills;
    WriteSaved(SavedSkillFile(troopID), wrapper);
}

void GameData::CompareLocalData() {
    // 1. The profile: what the player earned and chose. The boss guide flags and the
    //    language keep the shipped values.
    if (auto saved = ReadSaved<PlayerInfos>("PlayerInfo.json")) {
        for (const std::string& fix : FixSavedProfile(*saved->playerInfo, SavedPath("PlayerInfo.json"))) Report(fix);
        const PlayerInfo& from = *saved->playerInfo;
        PlayerInfo& to = *playerInfo;
        to.ifTypeGuideShow = from.ifTypeGuideShow;
        to.ifBlackGuideShow = from.ifBlackGuideShow;
        to.ifBlueGuideShow = from.ifBlueGuideShow;
        to.ifRedGuideShow = from.ifRedGuideShow;
        to.GameDifficuty = from.GameDifficuty;
        to.IfGoldStartEffectUnlocked = from.IfGoldStartEffectUnlocked;
        to.IfGreenStartEffectUnlocked = from.IfGreenStartEffectUnlocked;
        to.IfPurpleStartEffectUnlocked = from.IfPurpleStartEffectUnlocked;
        to.PlayerMoney = from.PlayerMoney;
        KeepExtraKeys(to, from);
    }
    // 2. Story levels, each by its identifier (by position when it has none): unlocked
    //    in either is unlocked.
    if (auto saved = ReadSaved<AllLevelInfos>("LevelJson/levels.json")) {
        for (size_t i = 0; i < saved->allLevelInfos.size(); ++i) {
            const LevelInfo& from = *saved->allLevelInfos[i];
            const auto* known = IsStoryLevelID(from.ID) ? LevelIdToInfo.find(from.ID) : nullptr;
            LevelInfo* level = SavedTarget(AllLevelInfoList, i, from, known, "LevelJson/levels.json", "story level");
            if (!level) continue;
            if (!level->ifUnlocked) level->ifUnlocked = from.ifUnlocked;
            KeepExtraKeys(*level, from);
        }
    }
    // 3. Troops the same way: a troop locked in the shipped data takes the saved lock.
    if (auto saved = ReadSaved<TroopInfoList>("TroopJson/troopJson.json")) {
        for (size_t i = 0; i < saved->troopInfos.size(); ++i) {
            const TroopInfo& from = *saved->troopInfos[i];
            TroopInfo* troop =
                SavedTarget(troopInfoList, i, from, troopIDToInfo.find(from.ID), "TroopJson/troopJson.json", "troop");
            if (!troop) continue;
            if (troop->locked == 1) troop->locked = from.locked;
            KeepExtraKeys(*troop, from);
        }
    }
    // 4. Skills: the first three skills of each type take the saved lock, whatever the
    //    shipped value was.
    for (const Ptr<TroopInfo>& troop : troopInfoList) {
        const SharedList<SkillInfo>* skills = troopIDToSkillInfoList.find(troop->ID);
        if (!skills) continue;
        auto saved = ReadSaved<SkillInfoList>(SavedSkillFile(troop->ID));
        if (!saved) continue;
        const size_t n = std::min({saved->skillInfos.size(), (*skills)->size(), size_t{3}});
        for (size_t k = 0; k < n; ++k) {
            (**skills)[k]->locked = saved->skillInfos[k]->locked;
            KeepExtraKeys(*(**skills)[k], *saved->skillInfos[k]);
        }
    }
    // 5. Write-back; the last seven troops (the special entries) keep no skill file.
    SavePlayerInfos(playerInfo);
    SaveLevelInfos(AllLevelInfoList);
    SaveTroopInfos(troopInfoList);
    for (size_t i = 0; i + 7 < troopInfoList.size(); ++i) SaveSkillInfos(troopInfoList[i]->ID);
}

}  // namespace data
