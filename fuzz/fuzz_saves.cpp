// Any text as one of the player's saved files, then what the game does with it at
// start-up: the saved run read and resumed into the run state, the merge of the saved
// profile, level unlocks, troop locks and skill locks into the shipped registry, and the
// write-back of all of them. The first byte picks the file, the rest is its text.
#include <array>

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
    data::GameData::saveProblems.clear();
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
