// Drawing a crowded battle frame with every perk (CampaignBench draws a story battle): the late blue run level owning
// every perk (as in LateRunAllPerks), played by the bot until 40 or more units are on the lane, with the whole battle
// HUD up. Then, on that frozen frame:
//   CrowdedPerkFrame/build   BuildDrawList alone (world renderers and every canvas)
//   CrowdedPerkFrame/render  the offscreen software renderer drawing that list at 1920x1080
//   CrowdedPerkFrame/whole   both, the whole picture of one frame
//   CrowdedPerkFrame/window  that list drawn letterboxed at 1280x720, the window's first size, where every
//                            picture is scaled to the window as the game's window draws it (software renderer)
//   CrowdedPerkFrame/moving  the same, the battle going on meanwhile: 120 pictures, 4 steps (not timed) before each
// Counters: "units" on the lane, "commands" in the list.
#include <benchmark/benchmark.h>

#include <unistd.h>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "battle/BattleManager.h"
#include "battle/BattleScene.h"
#include "battle/BattleTroopIcon.h"
#include "battle/HeadlessBattle.h"
#include "battle/SimReport.h"
#include "data/GameData.h"
#include "data/Log.h"
#include "effects/PerkSim.h"
#include "engine/core/World.h"
#include "engine/render/Draw.h"
#include "engine/sdl/Fonts.h"
#include "engine/sdl/Offscreen.h"
#include "engine/services/Files.h"
#include "events/EventCenter.h"

namespace {

int Alive(const battle::BattleManager& manager) {
    int n = 0;
    for (const auto& u : manager.curPlayerCSM) n += u ? 1 : 0;
    for (const auto& u : manager.curEnemyCSM) n += u ? 1 : 0;
    return n;
}

// The battle, stopped at its first frame with 40 units or more.
struct CrowdedBattle {
    std::filesystem::path folder;
    std::unique_ptr<engine::World> world;
    int units = 0;

    CrowdedBattle() {
        folder = std::filesystem::temp_directory_path() / ("lanebattle-bench-draw-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        engine::Files::SetWritableFolder(folder.string());
        data::SetLogSink([](const std::string&) {});
        battle::EnsureRegistryLoaded();
        battle::SimOptions options;
        for (const auto& info : data::GameData::AllRogueEffectInfos) options.perks.push_back(info->ID);
        options.helpers = {"001000001:4", "001000003:4", "001001004:4", "001001001:4", "001002003:8"};
        battle::HeadlessSetup setup;
        setup.level = "003002009";
        setup.roster = {"001001001", "001001002", "001001003", "001001004",
                        "001001005", "001000001", "001000003", "001002005"};
        setup.sceneCost = 300;
        setup.seed = 1;
        effects::AddPerksToSetup(options, options.perks, setup);

        world = std::make_unique<engine::World>(setup.seed);
        battle::StartBattleDirect(*world, setup.level, setup.roster, true);
        battle::BattleManager* manager = battle::BattleManager::instance.get();
        manager->cost = setup.sceneCost;
        if (setup.prepare) setup.prepare(*world);
        std::vector<battle::BattleTroopIcon*> icons;
        if (manager->BattlePlayerTroopWindow)
            for (const auto& icon : manager->BattlePlayerTroopWindow->troopIcons) icons.push_back(icon.get());
        battle::BattleBot bot(setup.bot, setup.seed);
        for (int frame = 0; frame < 60 * 60 && units < 40; ++frame) {
            bot.Plan(*world, icons);
            world->Step();
            units = Alive(*manager);
        }
    }
    ~CrowdedBattle() {
        world.reset();
        events::EventCenter::ClearEventTable();
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
};

CrowdedBattle& Battle() {
    static CrowdedBattle battle;
    return battle;
}

engine::sdl::Offscreen& Target() {
    static engine::sdl::Offscreen target(engine::sdl::FindFont(""));
    return target;
}

void Count(benchmark::State& state, const engine::DrawList& list) {
    state.counters["units"] = Battle().units;
    state.counters["commands"] = static_cast<double>(list.commands.size());
}

void CrowdedFrameBuild(benchmark::State& state) {
    engine::World& world = *Battle().world;
    engine::DrawList list;
    for (auto _ : state) {
        engine::BuildDrawList(world, list);
        benchmark::DoNotOptimize(list.commands.data());
    }
    Count(state, list);
}

void CrowdedFrameRender(benchmark::State& state) {
    engine::DrawList list;
    engine::BuildDrawList(*Battle().world, list);
    engine::sdl::Offscreen& target = Target();
    for (auto _ : state) target.Render(list);
    Count(state, list);
}

engine::sdl::Offscreen& WindowTarget() {
    static engine::sdl::Offscreen target(engine::sdl::FindFont(""), 1280, 720, true);
    return target;
}

void CrowdedFrameWindow(benchmark::State& state) {
    engine::DrawList list;
    engine::BuildDrawList(*Battle().world, list);
    engine::sdl::Offscreen& target = WindowTarget();
    for (auto _ : state) target.Render(list);
    Count(state, list);
}

void CrowdedFrameMoving(benchmark::State& state) {
    engine::World& world = *Battle().world;
    engine::sdl::Offscreen& target = WindowTarget();
    engine::DrawList list;
    for (auto _ : state) {
        state.PauseTiming();
        for (int i = 0; i < 4; ++i) world.Step();
        engine::BuildDrawList(world, list);
        state.ResumeTiming();
        target.Render(list);
    }
    Count(state, list);
}

void CrowdedFrameWhole(benchmark::State& state) {
    engine::World& world = *Battle().world;
    engine::sdl::Offscreen& target = Target();
    engine::DrawList list;
    for (auto _ : state) {
        engine::BuildDrawList(world, list);
        target.Render(list);
    }
    Count(state, list);
}

BENCHMARK(CrowdedFrameBuild)->Name("CrowdedPerkFrame/build")->Unit(benchmark::kMicrosecond);
BENCHMARK(CrowdedFrameRender)->Name("CrowdedPerkFrame/render")->Unit(benchmark::kMillisecond);
BENCHMARK(CrowdedFrameWhole)->Name("CrowdedPerkFrame/whole")->Unit(benchmark::kMillisecond);
BENCHMARK(CrowdedFrameWindow)->Name("CrowdedPerkFrame/window")->Unit(benchmark::kMillisecond);
BENCHMARK(CrowdedFrameMoving)->Name("CrowdedPerkFrame/moving")->Unit(benchmark::kMillisecond)->Iterations(120);

}  // namespace
