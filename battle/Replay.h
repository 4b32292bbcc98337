#pragma once
// Replays. A battle is what it started from (the level, the roster and the rest of the
// run state, the difficulty, the world's random source, clock and pointer) and the
// pointer events it received, each with the number of the frame that routed it. Given
// the same start and the same events at the same frames, the fixed frame plays the same
// battle again, bit for bit, in the window or headless.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "battle/SimReport.h"
#include "data/Records.h"
#include "engine/core/Time.h"
#include "engine/services/Random.h"
#include "engine/ui/Pointer.h"
#include "engine/ui/UISystem.h"

namespace engine {
class World;
}

namespace battle {

struct BattleTally;

// Written into every replay; a file of another version is refused.
inline constexpr int kReplayVersion = 1;
inline constexpr const char* kReplayFormat = "lanebattle-replay";

struct ReplayEvent {
    uint64_t frame = 0;  // frames since the battle began; 0 is its first
    engine::PointerEvent event;
};

// The run state a battle reads.
struct ReplayRun {
    int playerCoins = 0;
    float playerTowerHp = 750;
    float credit = 0;
    int gameLevel = 1;
    int shopLevel = 0;
    int seed = 0;
    bool ifInShopScence = false;
    std::string curLevelID;
    std::string groundEffectID;
    data::List<data::TroopInfo> playerTroops;  // the roster as it stood, skills and all
    data::List<data::TroopInfo> helpers;       // the mercenary slots
    data::Strings effectIDs;                   // perks owned
    data::List<data::RogueEffectInfo> effectInfos;
};

struct Replay {
    int version = kReplayVersion;
    std::string level;
    float difficulty = 2;
    uint64_t seed = 0;  // the world's seed (as the simulator's line shows it)
    ReplayRun run;
    // The run as the first frame found it, when something changed it after the building.
    std::optional<ReplayRun> runAtFirstFrame;
    std::vector<std::string> sceneParts;  // the optional parts its battle scene built (the guide)
    // The world as the battle scene was about to be built ...
    engine::Random::State random{};
    engine::Time opening;
    engine::UISystem::PointerState pointer;
    // ... and as its first frame began, with the cost the scene gave the player.
    engine::Time firstFrame;
    float sceneCost = 0;
    double timeLimit = 0;  // game seconds the simulator allowed (0: none, the window)
    uint64_t frames = 0;   // frames the battle was played for
    std::vector<ReplayEvent> events;
    std::string outcome;  // the simulator's line for the battle as recorded
    std::string source;   // the file it was read from, for messages (not written)

    bool empty() const { return level.empty(); }
};

// The replay as JSON text, and back. ReadReplay refuses, naming `source`: text that is
// not a replay, another version of the format, missing or mistyped keys, and a level or
// troop the game no longer has.
std::string ReplayToJson(const Replay& replay);
Replay ReadReplay(const std::string& text, const std::string& source);
// The file: written atomically (a DataError naming it on failure), read with ReadReplay.
void SaveReplay(const Replay& replay, const std::string& path);
Replay LoadReplay(const std::string& path);

// Records every battle fought in a world while it lives: when the battle scene is
// about to be built, it notes the start, then the pointer events of every frame, until
// the result window shows or the scene is left. Installs itself as the battle scene's
// opening observer and the world's pointer route observer; one at a time, and gone
// before its world is.
class ReplayRecorder {
public:
    // Where each battle's outcome line comes from: counted by the recorder frame by frame
    // (the window), or given to Finish by the simulator, which counts them anyway.
    enum class Outcome { Counted, Given };
    ReplayRecorder(engine::World& world, uint64_t seed, double timeLimit = 0, Outcome outcome = Outcome::Counted);
    ~ReplayRecorder();
    ReplayRecorder(const ReplayRecorder&) = delete;
    ReplayRecorder& operator=(const ReplayRecorder&) = delete;

    // Ends the battle being recorded (if any) with that outcome line; returns the last
    // battle recorded (empty when none was).
    Replay Finish(const std::string& outcome);
    // The last battle recorded to its end (empty when none).
    const Replay& finished() const { return finished_; }
    // The battle under way, if any.
    bool recording() const { return recording_; }

    // Told when a battle has been recorded to its end (the result window showed).
    std::function<void(const Replay&)> onFinished;

private:
    void Open();
    void Route(const std::vector<engine::PointerEvent>& events);
    void Close(bool decided);

    engine::World& world_;
    uint64_t seed_;
    double timeLimit_;
    Outcome outcome_;
    Replay current_;
    Replay finished_;
    bool recording_ = false;
    bool begun_ = false;  // the first frame has been seen
    uint64_t firstFrameCount_ = 0;
    std::unique_ptr<BattleTally> tally_;  // the simulator's figures of the battle, for its line (Counted)
};

// Puts the world where the replay's battle began and loads the battle scene: the
// registry loaded, a run state made from the replay, the random source, the clock and
// the pointer as they were. Throws like ReadReplay for a level or troop that is gone.
void StartReplay(engine::World& world, const Replay& replay);
// Hands a replay's pointer events to the world frame by frame.
class ReplayCursor {
public:
    explicit ReplayCursor(const Replay& replay) : replay_(replay) {}
    // Pushes the events of that frame (call before the frame's Step, frames in order).
    void Push(engine::World& world, uint64_t frame);
    // Every frame of the replay has been handed over.
    bool done(uint64_t frame) const { return frame >= replay_.frames; }

private:
    const Replay& replay_;
    size_t next_ = 0;
};

// Plays a replay headless in a new world and reports it as the simulator does.
BattleOutcome RunReplay(const Replay& replay);

}  // namespace battle
