/*
 * Surrounds the steps of a window or screenshot run with battle recording, replay playback and a
 * state file for scripts. The recorder is attached in the constructor, before Enter opens the
 * first scene, so a battle started from the command line is recorded too. The caller then calls
 * BeforeStep ahead of each world step; it picks where pointer events come from and refreshes the
 * state file. The callbacks set in the constructor hold a pointer to the session, so it must stay
 * at one address and outlive their use.
 */
#include "app/game/WindowSession.h"

#include <chrono>
#include <cstdio>
#include <ctime>

#include "app/game/Scenes.h"
#include "battle/BattleManager.h"
#include "battle/BattleScene.h"
#include "battle/BattleTroopIcon.h"
#include "battle/Replay.h"
#include "engine/core/World.h"
#include "engine/services/Files.h"
#include "engine/ui/UISystem.h"
#include "engine/ui/Widgets.h"

namespace lanebattle {

namespace {

constexpr uint64_t kStateEvery = 15;  // frames between two writes of the state file

// Local time, unlike the log's UTC, and without spaces or colons because it becomes part of a file
// name.
std::string Stamp() {
    const std::time_t t = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm local{};
    localtime_r(&t, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

std::string Rect(const engine::ScreenRect& r) {
    char text[96];
    std::snprintf(text, sizeof text, "%.0f %.0f %.0f %.0f", r.x, r.y, r.w, r.h);
    return text;
}

// Walks from the object up to its root, putting each name in front: "Text", then
// "StartButton/Text", then "Canvas/StartButton/Text".
std::string PathOf(const engine::GameObject& object) {
    std::string path;
    for (const engine::GameObject* g = &object; g; g = g->parent()) path = g->name + (path.empty() ? "" : "/" + path);
    return path;
}

}  // namespace

WindowSession::WindowSession(engine::World& world, const GameOptions& options, uint64_t seed)
    : world_(world), options_(options), recorder_(std::make_unique<battle::ReplayRecorder>(world, seed)) {
    // Called when a battle's recording ends. A failed write is printed and goes no further: let
    // out during a step, it would put the error screen in place of a game that can go on.
    recorder_->onFinished = [this](const battle::Replay& replay) {
        if (options_.record.empty()) return;
        try {
            battle::SaveReplay(replay, options_.record);
            std::printf("lanebattle: replay of level %s written to %s\n", replay.level.c_str(),
                        options_.record.c_str());
            std::fflush(stdout);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "lanebattle: %s\n", e.what());
        }
    };
    battle::SetSaveReplayHandler([this](engine::World&) { return SaveFinishedReplay(); });
}

WindowSession::~WindowSession() {
    // The handler is kept outside the session and holds this, so it is removed before the members
    // it uses are gone.
    battle::SetSaveReplayHandler({});
    if (!options_.record.empty() && recorder_->recording()) {
        // An exception leaving a destructor would end the program, so a failed save is only
        // printed.
        try {
            const battle::Replay replay = recorder_->Finish("");
            battle::SaveReplay(replay, options_.record);
            std::printf("lanebattle: replay of level %s (unfinished) written to %s\n", replay.level.c_str(),
                        options_.record.c_str());
        } catch (const std::exception& e) {
            std::fprintf(stderr, "lanebattle: %s\n", e.what());
        }
    }
}

// Static because the world must be made with this seed before a session can exist. The file is
// therefore read twice, here and again in Enter.
uint64_t WindowSession::ReplaySeed(const GameOptions& options) {
    return options.replay.empty() ? 0 : battle::LoadReplay(options.replay).seed;
}

void WindowSession::Enter() {
    if (options_.replay.empty()) {
        EnterFirstScene(world_, options_);
        return;
    }
    // The replay is kept as a member for the cursor built on it, and being declared first it is
    // destroyed after the cursor. If loading or starting fails, cursor_ stays null, so the pointer
    // still reaches the error screen's quit button.
    replay_ = std::make_unique<battle::Replay>(battle::LoadReplay(options_.replay));
    battle::StartReplay(world_, *replay_);
    cursor_ = std::make_unique<battle::ReplayCursor>(*replay_);
    std::printf("lanebattle: playing the replay %s (level %s, %llu frames)\n", options_.replay.c_str(),
                replay_->level.c_str(), static_cast<unsigned long long>(replay_->frames));
    std::fflush(stdout);
}

// Success, failure and having nothing to save all come back as a text to show, not as an
// exception.
std::string WindowSession::SaveFinishedReplay() {
    const battle::Replay& replay = recorder_->finished();
    if (replay.empty()) return "没有可保存的回放 / no battle to save";
    const std::string name = "Replays/replay-" + replay.level + "-" + Stamp() + ".json";
    const std::string path = engine::Files::WritableFolder() + "/" + name;
    try {
        engine::Files::CreateFolders(engine::Files::WritableFolder() + "/Replays");
        battle::SaveReplay(replay, path);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "lanebattle: %s\n", e.what());
        return std::string("回放未能保存 / not saved: ") + e.what();
    }
    std::printf("lanebattle: replay saved to %s\n", path.c_str());
    std::fflush(stdout);
    return "回放已保存 / saved: " + name;  // in the save folder; the whole path went to the terminal
}

void WindowSession::BeforeStep(engine::PointerQueue& fromWindow) {
    // The index is passed on and then raised, so the first step plays frame 0, and each later step
    // must follow exactly one BeforeStep or the recorded input drifts from the battle.
    if (cursor_ && !cursor_->done(replayFrame_)) {
        cursor_->Push(world_, replayFrame_++);  // the player's pointer waits until the replay is over
    } else {
        for (const engine::PointerEvent& e : fromWindow.events) world_.ui().pointer().Push(e);
    }
    // Writes at steps 0, 15, 30 and so on, and at once when the scene has changed, so a script
    // does not wait up to 14 steps to learn of it.
    if (!options_.stateFile.empty() && (steps_ % kStateEvery == 0 || world_.activeScene() != lastScene_)) {
        lastScene_ = world_.activeScene();
        WriteState();
    }
    ++steps_;
}

// A few lines a script can check the screen by: the scene, every button and roster
// icon with its rectangle (reference pixels, 1920 x 1080, y down), the battle's counts.
void WindowSession::WriteState() {
    std::string text = "scene " + world_.activeScene() + "\nframe " + std::to_string(world_.time().frameCount) + "\n";
    world_.ForEachActive<engine::Button>([&](engine::Button& button) {
        const auto* face = button.gameObject().GetComponent<engine::UIImage>();
        // A button without an image on its own object, or whose image has no placement, is left
        // out: a script would have nowhere to click.
        const auto where = face ? face->Placement() : std::nullopt;
        if (where) text += "button " + PathOf(button.gameObject()) + " " + Rect(where->rect) + "\n";
    });
    // Outside a battle there is no manager, and the text then ends without icon or battle lines.
    if (const battle::BattleManager* manager = battle::BattleManager::instance.get()) {
        int deployed = 0;
        int k = 0;
        if (manager->BattlePlayerTroopWindow)
            for (const auto& icon : manager->BattlePlayerTroopWindow->troopIcons) {
                // Empty slots are passed over without using up a number.
                if (!icon || !icon->thisTroopInfo || !icon->troopImg) continue;
                deployed += icon->deployedCount();
                const auto where = icon->troopImg->Placement();
                if (where)
                    text += "icon " + std::to_string(k) + " " + icon->thisTroopInfo->ID + " " + Rect(where->rect) +
                            " ready " + (icon->ifTroopReady && icon->preparedCount() > 0 ? "1" : "0") + "\n";
                // Raised even when the icon had no placement and printed no line, so the others
                // keep their numbers: with the second of three hidden, the lines read 0 and 2. Its
                // deployed troops are counted all the same.
                ++k;
            }
        // Any result window other than the losing one is reported as a win.
        const char* result = !manager->shownResultWindow()                                     ? "none"
                             : manager->shownResultWindow() == manager->BattleLoseWindow.get() ? "loss"
                                                                                               : "win";
        text += "battle player " + std::to_string(manager->playerCount) + " enemy " +
                std::to_string(manager->enemyCount) + " deployed " + std::to_string(deployed) + " result " + result +
                "\n";
    }
    try {
        engine::Files::WriteTextAtomic(options_.stateFile, text);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "lanebattle: --state-file: %s\n", e.what());
        // An empty path switches the state file off in BeforeStep, so a folder that cannot be
        // written gives one message instead of one every 15 steps. The session's own copy of the
        // options makes this possible.
        options_.stateFile.clear();
    }
}

}  // namespace lanebattle
