#pragma once
// What the window adds around the scenes: every battle recorded (for the result
// windows' "保存回放" and --record), a replay played with --replay, and the state file
// of --state-file that scripts driving the window read.
#include <cstdint>
#include <memory>
#include <string>

#include "app/game/Options.h"

namespace engine {
class World;
struct PointerQueue;
}  // namespace engine
namespace battle {
class ReplayRecorder;
class ReplayCursor;
struct Replay;
}  // namespace battle

namespace lanebattle {

class WindowSession {
public:
    // The world's seed: with --replay, the replay's (ReplaySeed), else the one chosen.
    WindowSession(engine::World& world, const GameOptions& options, uint64_t seed);
    // With --record, a battle still under way is written as far as it went.
    ~WindowSession();
    WindowSession(const WindowSession&) = delete;
    WindowSession& operator=(const WindowSession&) = delete;

    // The seed a --replay needs its world made with (read from the file; errors name it).
    static uint64_t ReplaySeed(const GameOptions& options);

    // Opens the first scene (EnterFirstScene), or the replay's battle.
    void Enter();
    // Before every step: the window's pointer events go to the world, except while a
    // replay plays its own; the state file is brought up to date.
    void BeforeStep(engine::PointerQueue& fromWindow);

private:
    void WriteState();
    std::string SaveFinishedReplay();

    engine::World& world_;
    GameOptions options_;
    std::unique_ptr<battle::ReplayRecorder> recorder_;
    std::unique_ptr<battle::Replay> replay_;
    std::unique_ptr<battle::ReplayCursor> cursor_;
    uint64_t replayFrame_ = 0;
    uint64_t steps_ = 0;
    std::string lastScene_;
};

}  // namespace lanebattle
