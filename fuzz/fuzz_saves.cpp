// Any text as one of the player's saved files, then what the game does with it at
// start-up: the saved run read and resumed into the run state, the merge of the saved
// profile, level unlocks, troop locks and skill locks into the shipped registry, and the
// write-back of all of them. The first byte picks the file, the rest is its text. Every
// input starts from the shipped registry, so that what one input merged (a lock taken,
// unknown keys kept) neither slows nor changes the next.
#include <array>
#include <vector>

#include "data/GameData.h"
#include "data/LoadStaticData.h"
#include "engine/core/World.h"
#include "engine/services/Files.h"
#include "fuzz/FuzzSupport.h"
#include "run/PlayerData.h"
#include "run/SavedRun.h"

namespace {

constexpr std::array<const char*, 6> kSavedFiles = {
    "PlayerInfo.json",          "ResumePlayerData.json",    "LevelJson/levels.json",
    "TroopJson/troopJson.json", "SkillJson/Black/001.json", "SkillJson/Red/005.json",
};

std::filesystem::path saves;
std::unique_ptr<engine::World> world;

// What the merge changes in the registry: the profile, the story levels, the troops and
// their skills, each record as it was shipped.
template <class T>
std::vector<T> Copies(const data::List<T>& list) {
    std::vector<T> copies;
    for (const auto& record : list) copies.push_back(*record);
    return copies;
}
template <class T>
void PutBack(const data::List<T>& list, const std::vector<T>& copies) {
    for (size_t i = 0; i < list.size(); ++i) *list[i] = copies[i];
}

struct Shipped {
    data::PlayerInfo profile;
    std::vector<data::LevelInfo> levels;
    std::vector<data::TroopInfo> troops;
    std::vector<std::pair<data::SharedList<data::SkillInfo>, std::vector<data::SkillInfo>>> skills;

    Shipped() {
        using data::GameData;
        profile = *GameData::playerInfo;
        levels = Copies(GameData::AllLevelInfoList);
        troops = Copies(GameData::troopInfoList);
        for (const auto& troop : GameData::troopInfoList)
            if (const auto* list = GameData::troopIDToSkillInfoList.find(troop->ID))
                skills.emplace_back(*list, Copies(**list));
    }
    void Restore() const {
        using data::GameData;
        *GameData::playerInfo = profile;
        PutBack(GameData::AllLevelInfoList, levels);
        PutBack(GameData::troopInfoList, troops);
        for (const auto& [list, copies] : skills) PutBack(*list, copies);
        GameData::resumePlayerData = std::make_shared<data::ResumePlayerData>();
        GameData::saveProblems.clear();
    }
};
std::unique_ptr<Shipped> shipped;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::QuietLog();
    engine::Files::SetDataRoot(LANEBATTLE_SOURCE_ASSETS);
    saves = fuzz::ScratchFolder("saves");
    engine::Files::SetWritableFolder(saves.string());
    data::LoadStaticData::RunStartupSequence();
    world = std::make_unique<engine::World>(1);
    world->CreateObject("PlayerData").AddComponent<run::PlayerData>();
    world->Step();
    shipped = std::make_unique<Shipped>();
    std::atexit([] {
        world.reset();
        std::filesystem::remove_all(saves);
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    // The input is the only saved file: the merge reads it and writes every file back.
    std::filesystem::remove_all(saves / "GameData");
    fuzz::WriteFile(saves / "GameData" / kSavedFiles[data[0] % kSavedFiles.size()], fuzz::Text(data + 1, size - 1));
    shipped->Restore();
    try {
        run::PlayerData::instance->ResumePlayerData();
        run::SaveResumeData();
        data::GameData::CompareLocalData();
    } catch (const engine::EngineError& e) {
        // A save that cannot be written is an error the caller shows; anything read is not.
        if (std::string(e.what()).find("cannot") == std::string::npos) fuzz::Fault(e.what());
    }
    return 0;
}
