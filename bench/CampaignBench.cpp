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

#include <optional>

#include "battle/BattleManager.h"
#include "battle/HeadlessBattle.h"
#include "bench/BenchSupport.h"
#include "campaign/CampaignBot.h"
#include "campaign/CampaignScenes.h"
#include "campaign/ScenceLoadManager.h"
#include "engine/core/World.h"
#include "engine/render/Draw.h"
#include "engine/sdl/Fonts.h"
#include "engine/sdl/Offscreen.h"
#include "events/EventCenter.h"
#include "run/PlayerData.h"

namespace {

void PrepareStoryLevel() {
    run::PlayerData& run = *run::PlayerData::instance;
    run.curLevelID = "002000001";
    run.playerTroops.clear();
    run.playerTroops.push_back(battle::MakeRosterTroop("001000001"));
}

void MenuToBattle(benchmark::State& state) {
    const benchsupport::ScratchSaves saves("scenes");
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
}
BENCHMARK(MenuToBattle)->Name("SceneChange/menu_to_battle")->Unit(benchmark::kMillisecond);

using benchsupport::CrowdedBattle;

void CrowdedDrawList(benchmark::State& state) {
    CrowdedBattle battle;
    engine::DrawList list;
    for (auto _ : state) {
        engine::BuildDrawList(*battle.world, list);
        benchmark::DoNotOptimize(list.commands.data());
    }
    state.counters["units"] = battle.Alive();
    state.counters["commands"] = static_cast<double>(list.commands.size());
}
BENCHMARK(CrowdedDrawList)->Name("CrowdedFrame/draw_list")->Unit(benchmark::kMicrosecond);

void CrowdedWholeFrame(benchmark::State& state) {
    CrowdedBattle battle;
    engine::sdl::Offscreen target(engine::sdl::FindFont(""));
    engine::DrawList list;
    for (auto _ : state) {
        engine::BuildDrawList(*battle.world, list);
        target.Render(list);
    }
    state.counters["units"] = battle.Alive();
    state.counters["commands"] = static_cast<double>(list.commands.size());
}
BENCHMARK(CrowdedWholeFrame)->Name("CrowdedFrame/whole_frame")->Unit(benchmark::kMillisecond);

void StoryCampaign(benchmark::State& state) {
    double frames = 0;
    int finished = 0, attempts = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::optional<benchsupport::ScratchSaves> saves{std::in_place, "campaign"};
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
        saves.reset();
        state.ResumeTiming();
    }
    state.counters["x_realtime"] = benchmark::Counter(frames / 60.0, benchmark::Counter::kIsRate);
    state.counters["attempts"] = static_cast<double>(attempts) / static_cast<double>(state.iterations());
    state.SetLabel(std::to_string(finished) + " of " + std::to_string(state.iterations()) + " finished");
}
BENCHMARK(StoryCampaign)->Name("Campaign/story")->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
