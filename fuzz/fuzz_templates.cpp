// Any text as an object template, built in a world with every component type of the
// game registered. The template may name the shipped templates, clips and images.
#include "battle/BattleComponents.h"
#include "engine/core/Error.h"
#include "engine/core/World.h"
#include "engine/services/Files.h"
#include "fuzz/FuzzSupport.h"
#include "presentation/PresentationComponents.h"
#include "roster/RosterComponents.h"

namespace {
std::filesystem::path root;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::QuietLog();
    battle::RegisterBattleComponents();
    roster::RegisterRosterComponents();
    presentation::RegisterPresentationComponents();
    // A data root of our own beside the shipped content: the template under test is
    // "Prefab/Fuzz", everything else is what the game ships.
    root = fuzz::ScratchFolder("templates");
    const std::filesystem::path shipped = LANEBATTLE_SOURCE_ASSETS;
    for (const auto& entry : std::filesystem::directory_iterator(shipped))
        if (entry.path().filename() != "Prefab")
            std::filesystem::create_directory_symlink(entry.path(), root / entry.path().filename());
    std::filesystem::create_directories(root / "Prefab");
    for (const auto& entry : std::filesystem::directory_iterator(shipped / "Prefab"))
        if (entry.is_directory())
            std::filesystem::create_directory_symlink(entry.path(), root / "Prefab" / entry.path().filename());
    engine::Files::SetDataRoot(root.string());
    std::atexit([] { std::filesystem::remove_all(root); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::WriteFile(root / "Prefab/Fuzz.json", fuzz::Text(data, size));
    engine::World::ForgetTemplates();
    engine::World world(1);
    try {
        world.Instantiate("Prefab/Fuzz");
        world.Step();
    } catch (const engine::EngineError& e) {
        if (std::getenv("FUZZ_DEBUG")) std::fprintf(stderr, "%s\n", e.what());
    }
    return 0;
}
