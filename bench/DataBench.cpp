// Start-up reading of the game data: the whole sequence (every shipped file, the
// saved run, the merge of the saved progress and its write-back into a temporary
// writable folder) against only reading and parsing the same bytes.
//
//   DataStartup/first   no saved files yet: the merge writes every progress file
//   DataStartup/later   the progress files exist: read, merged and written back
//   DataParse/shipped   read + parse the shipped files only (the bytes of "first")
//   DataParse/all       read + parse the shipped and saved files (the bytes of "later")
#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "data/GameData.h"
#include "data/Identifiers.h"
#include "data/LoadStaticData.h"
#include "data/Log.h"
#include "engine/services/Files.h"

namespace {

namespace fs = std::filesystem;

// Points the engine at the shipped data and at a fresh writable folder.
class Folders {
public:
    Folders() {
        std::random_device seed;
        writable = fs::temp_directory_path() / ("lanebattle-bench-" + std::to_string(seed()));
        fs::create_directories(writable);
        engine::Files::SetDataRoot(LANEBATTLE_SOURCE_ASSETS);
        engine::Files::SetWritableFolder(writable.string());
        data::SetLogSink(nullptr);
    }
    ~Folders() {
        std::error_code ec;
        fs::remove_all(writable, ec);
        data::GameData::Clear();
    }
    void ClearSaves() {
        std::error_code ec;
        fs::remove_all(writable / "GameData", ec);
    }
    fs::path writable;
};

std::vector<std::string> ShippedFiles() {
    std::vector<std::string> files = {"EnemyGroupsJson/enemys.json", "TroopJson/troopJson.json"};
    for (const data::SkillTableRow& row : data::GameData::SkillTable())
        files.push_back(std::string("SkillJson/") + row.file);
    files.push_back("LevelJson/levels.json");
    for (int k = 1; k <= 9; ++k) files.push_back("LevelJson/RogueLevels" + std::to_string(k) + ".json");
    for (const char* f :
         {"EffectJson/GroundEffectJson/GroundEffects.json", "EffectJson/RogueEffectJson/RogueEffects.json",
          "PlayerInfo.json", "CardInfo/CardInfoData.json", "HeroInfo/HeroInfoData.json",
          "EffectJson/SkillEffectJson/SkillEffectJson.json"})
        files.push_back(f);
    for (std::string& f : files) f = data::LoadStaticData::ShippedPath(f);
    return files;
}

// The saved files a later start-up reads (those that exist after a first one).
std::vector<std::string> SavedFiles() {
    std::vector<std::string> files;
    for (const std::string& f : {std::string("PlayerInfo.json"), std::string("LevelJson/levels.json"),
                                 std::string("TroopJson/troopJson.json"), std::string("ResumePlayerData.json")})
        files.push_back(data::GameData::SavedPath(f));
    for (const std::string& id : data::GameData::TroopIDList)
        if (data::GameData::troopIDToSkillInfoList.contains(id))
            files.push_back(data::GameData::SavedPath(data::SavedSkillFile(id)));
    std::erase_if(files, [](const std::string& f) { return !fs::exists(f); });
    return files;
}

size_t ParseAll(const std::vector<std::string>& files) {
    size_t bytes = 0;
    for (const std::string& file : files) {
        const std::string text = engine::Files::ReadText(file);
        bytes += text.size();
        auto parsed = nlohmann::ordered_json::parse(text);
        benchmark::DoNotOptimize(parsed);
    }
    return bytes;
}

void StartupFirst(benchmark::State& state) {
    Folders folders;
    for (auto _ : state) {
        state.PauseTiming();
        folders.ClearSaves();
        state.ResumeTiming();
        data::LoadStaticData::RunStartupSequence();
    }
}

void StartupLater(benchmark::State& state) {
    Folders folders;
    data::LoadStaticData::RunStartupSequence();
    for (auto _ : state) data::LoadStaticData::RunStartupSequence();
}

void ParseShipped(benchmark::State& state) {
    Folders folders;
    const auto files = ShippedFiles();
    size_t bytes = 0;
    for (auto _ : state) bytes = ParseAll(files);
    state.counters["bytes"] = static_cast<double>(bytes);
    state.counters["files"] = static_cast<double>(files.size());
}

void ParseShippedAndSaved(benchmark::State& state) {
    Folders folders;
    data::LoadStaticData::RunStartupSequence();
    auto files = ShippedFiles();
    const auto saved = SavedFiles();
    files.insert(files.end(), saved.begin(), saved.end());
    size_t bytes = 0;
    for (auto _ : state) bytes = ParseAll(files);
    state.counters["bytes"] = static_cast<double>(bytes);
    state.counters["files"] = static_cast<double>(files.size());
}

}  // namespace

BENCHMARK(StartupFirst)->Name("DataStartup/first")->Unit(benchmark::kMillisecond);
BENCHMARK(StartupLater)->Name("DataStartup/later")->Unit(benchmark::kMillisecond);
BENCHMARK(ParseShipped)->Name("DataParse/shipped")->Unit(benchmark::kMillisecond);
BENCHMARK(ParseShippedAndSaved)->Name("DataParse/all")->Unit(benchmark::kMillisecond);
