// The game around the battles, headless.
//
// SceneChange/menu_to_battle: the preparation window's battle button in the main menu
// to the battle's first frame (the transition, the menu torn down, the battle scene
// built, every component started and the battle set up). Target: 20 ms.
// CrowdedFrame/draw_list: one frame of a late run battle with 40 or more units
// standing and every HUD element, turned into its draw list (BuildDrawList).
// Target: 1 ms. CrowdedFrame/whole_frame: the same list drawn into the offscreen
// renderer at 1920 x 1080 as well ("commands" counts the draw commands).
// Campaign/story: the eighteen story levels through the real scenes as
// `lanebattle-sim --campaign` plays them; "x_realtime" is real time played (frames /
// 60) per second of wall time on one core. Target: 500.
#include <benchmark/benchmark.h>

#include <unistd.h>
#include <filesystem>
#include <string>
#include <vector>

#include "battle/BattleManager.h"
#include "battle/BattleScene.h"
#include "battle/BattleTroopIcon.h"
#include "battle/HeadlessBattle.h"
#include "campaign/CampaignBot.h"
#include "campaign/CampaignScenes.h"
#include "campaign/ScenceLoadManager.h"
#include "data/GameData.h"
#include "data/Log.h"
#include "engine/core/World.h"
#include "engine/render/Draw.h"
#include "engine/sdl/Fonts.h"
#include "engine/sdl/Offscreen.h"
#include "engine/services/Files.h"
#include "events/EventCenter.h"
#include "run/PlayerData.h"

namespace {

// A fresh save folder for each use: the campaign must start from a fresh profile.
std::string ScratchSaves(const std::string& what) {
    static int n = 0;
    auto p = std::filesystem::temp_directory_path() /
             ("lanebattle-bench-" + what + "-" + std::to_string(::getpid()) + "-" + std::to_string(++n));
    std::filesystem::remove_all(p);
    std::filesystem::create_directories(p);
    engine::Files::SetWritableFolder(p.string());
    data::SetLogSink([](const std::string&) {});
    return p.string();
}

void PrepareStoryLevel() {
    run::PlayerData& run = *run::PlayerData::instance;
    run.curLevelID = "002000001";
    run.playerTroops.clear();
    run.playerTroops.push_back(battle::MakeRosterTroop("001000001"));
}

void MenuToBattle(benchmark::State& state) {
    const std::string saves = ScratchSaves("scenes");
    {
        engine::World world(1);
        campaign::RegisterCampaignScenes(world);
        world.LoadSceneNow(campaign::kBeginScene);
        world.StepFrames(3);
        run::PlayerData::instance->ifCorvaneShown = true;
        for (auto _ : state) {
            state.PauseTiming();
            PrepareStoryLevel();
            state.ResumeTiming();
            campaign::ScenceLoadManager::instance->LoadBattleSecnce();
            world.Step();  // the change takes effect at the end of this frame
            world.Step();  // the battle's first frame: every start and the set-up
            state.PauseTiming();
            if (!battle::BattleManager::instance) state.SkipWithError("the battle did not start");
            campaign::ScenceLoadManager::instance->BackToMenuInBattleScence();
            world.StepFrames(2);
            state.ResumeTiming();
        }
    }
    events::EventCenter::ClearEventTable();
    std::filesystem::remove_all(saves);
}
BENCHMARK(MenuToBattle)->Name("SceneChange/menu_to_battle")->Unit(benchmark::kMillisecond);

// A late run battle played by the bot until 40 units or more stand.
struct CrowdedBattle {
    std::string saves = ScratchSaves("crowd");
    engine::World world{3};
    int units = 0;
    CrowdedBattle() {
        battle::EnsureRegistryLoaded();
        battle::StartBattleDirect(
            world, "003002009",
            {"001001001", "001001002", "001001003", "001001004", "001001005", "001002001", "001002004", "001002005"},
            true);
        battle::BattleManager& manager = *battle::BattleManager::instance;
        manager.cost = 300;
        std::vector<battle::BattleTroopIcon*> icons;
        for (const auto& icon : manager.BattlePlayerTroopWindow->troopIcons) icons.push_back(icon.get());
        battle::BattleBot bot(battle::BotStyle::Deploy, 3);
        for (int frame = 0; frame < 60 * 240 && units < 40; ++frame) {
            bot.Plan(world, icons);
            world.Step();
            units = 0;
            for (const auto* list : {&manager.curPlayerCSM, &manager.curEnemyCSM})
                for (const auto& u : *list) units += u ? 1 : 0;
        }
    }
    ~CrowdedBattle() {
        events::EventCenter::ClearEventTable();
        std::filesystem::remove_all(saves);
    }
};

void CrowdedDrawList(benchmark::State& state) {
    CrowdedBattle battle;
    engine::DrawList list;
    for (auto _ : state) {
        engine::BuildDrawList(battle.world, list);
        benchmark::DoNotOptimize(list.commands.data());
    }
    state.counters["units"] = battle.units;
    state.counters["commands"] = static_cast<double>(list.commands.size());
}
BENCHMARK(CrowdedDrawList)->Name("CrowdedFrame/draw_list")->Unit(benchmark::kMicrosecond);

void CrowdedWholeFrame(benchmark::State& state) {
    CrowdedBattle battle;
    engine::sdl::Offscreen target(engine::sdl::FindFont(""));
    engine::DrawList list;
    for (auto _ : state) {
        engine::BuildDrawList(battle.world, list);
        target.Render(list);
    }
    state.counters["units"] = battle.units;
    state.counters["commands"] = static_cast<double>(list.commands.size());
}
BENCHMARK(CrowdedWholeFrame)->Name("CrowdedFrame/whole_frame")->Unit(benchmark::kMillisecond);

void StoryCampaign(benchmark::State& state) {
    double frames = 0;
    int finished = 0, attempts = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const std::string saves = ScratchSaves("campaign");
        state.ResumeTiming();
        campaign::CampaignReport report;
        {
            engine::World world(1);
            campaign::RegisterCampaignScenes(world);
            report = campaign::PlayCampaign(world, {});
        }
        events::EventCenter::ClearEventTable();
        frames += static_cast<double>(report.frames);
        finished += report.finished ? 1 : 0;
        attempts += report.attempts;
        state.PauseTiming();
        std::filesystem::remove_all(saves);
        state.ResumeTiming();
    }
    state.counters["x_realtime"] = benchmark::Counter(frames / 60.0, benchmark::Counter::kIsRate);
    state.counters["attempts"] = static_cast<double>(attempts) / static_cast<double>(state.iterations());
    state.SetLabel(std::to_string(finished) + " of " + std::to_string(state.iterations()) + " finished");
}
BENCHMARK(StoryCampaign)->Name("Campaign/story")->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
