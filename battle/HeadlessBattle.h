#pragma once
// Whole battles without a window, played by a bot through the roster icons' own
// drag handlers: the bot presses the pointer on an icon, drags it onto the lane over
// a few frames and lets go, exactly as a player's pointer would.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "battle/SimReport.h"
#include "engine/core/Math.h"
#include "engine/services/Random.h"

namespace engine {
class World;
}
namespace units {
class CharacterStateManager;
}

namespace battle {

class BattleManager;
class BattleTroopIcon;
struct Replay;

// How the bot plays.
enum class BotStyle {
    Deploy,   // deploys every troop as soon as it is ready and affordable, in roster order
    Passive,  // never deploys: the enemy walks up to the tower
};

struct HeadlessSetup {
    std::string level;
    std::vector<std::string> roster;
    float difficulty = 2;
    uint64_t seed = 1;
    double timeLimit = 900;  // game seconds before the battle is a timeout
    BotStyle bot = BotStyle::Deploy;
    // The cost the battle scene starts with before the difficulty's share (0 in the
    // game; a late run's perks give more).
    float sceneCost = 0;
    // Every this many game seconds a line on the battle's state goes to trace (0: none).
    double traceEvery = 0;
    std::function<void(const std::string&)> trace;
    // When set, the battle is recorded into it: what it started from and every pointer
    // event the bot gave it, with the outcome line.
    Replay* record = nullptr;
    // Doors for the folders above: `prepare` sets the run state after the scene is
    // built and before its first frame; `collect` adds to the report at the end.
    std::function<void(engine::World&)> prepare;
    std::function<void(engine::World&, BattleOutcome&)> collect;
};

// The setup of the `k`-th battle (from 0) that the simulator's options ask for: their level,
// roster, difficulty, time limit, scene cost and bot, the seed counted on by k.
HeadlessSetup SetupFromOptions(const SimOptions& options, int k);

// One line on the state of the battle: time, cost, both towers, every unit on the
// lane by side (troop ID, marked * when its side's list leaves it out; lane x; hit
// points; state), the pending enemy group.
std::string DescribeBattle(const engine::World& world, const BattleManager& manager);
// A unit's state in a trace: "-" none yet, "W" walking, "W[no target]", "B[ids]"
// walking but held by the units in its front check, "A[cNfM]" attacking with N and M
// units in its close and far lists, "D" dead.
std::string DescribeState(const units::CharacterStateManager& unit);

// The bot. Each frame it looks at the roster bar and, when no drag is under way and
// an icon is ready with enough cost, starts a drag of that icon; a drag takes four
// frames: press and lift off the icon, move halfway, move onto the drop point,
// release.
class BattleBot {
public:
    // The seed varies where the bot drops its troops (its own random source: the
    // game's random sequence is left as a player would leave it).
    BattleBot(BotStyle style, uint64_t seed) : style_(style), random_(seed ^ 0x9e3779b97f4a7c15ull) {}

    // Pushes this frame's pointer events (delivered at the start of the next step).
    void Plan(engine::World& world, const std::vector<BattleTroopIcon*>& icons);

    // A drag is under way (the pointer is held): Plan must go on to finish it.
    bool dragging() const { return step_ >= 0; }

    // The next drop point, in lane pixels: somewhere in the back half of the
    // deployment area, inside its borders.
    engine::Vec2 NextDropPoint();
    // Screen position (reference pixels, y down) of a lane point.
    static engine::Vec2 LaneToScreen(engine::Vec2 lane);

private:
    BotStyle style_;
    engine::Random random_;
    int step_ = -1;  // the frame of the drag under way, -1 for none
    engine::Vec2 from_, to_;
    int next_ = 0;  // the icon to try first
};

// Counts a battle's frames as the simulator reports them: the most units alive at once,
// and when the battle was decided. Fed after every frame (and once before the first).
struct BattleTally {
    uint64_t frames = 0;
    int peakUnits = 0;
    uint64_t unitFrames = 0;
    double decidedAt = -1;  // game time at which a side won, -1 while undecided

    // After a frame: the crowd on the lane.
    void CountFrame(const BattleManager& manager);
    // Before a frame: notes the moment the battle was decided.
    void NoteDecision(const engine::World& world, const BattleManager& manager);
    // What the battle came to, as lanebattle-sim prints it.
    BattleOutcome Outcome(const engine::World& world, const BattleManager& manager, uint64_t seed) const;
};

// Plays the battle scene already loaded in `world` until the result window shows, the
// game time reaches timeLimit (0: no limit) or maxFrames frames are played (0: no
// limit). Before every frame, drive(frame) may push pointer events (frame 0 first).
BattleOutcome PlayBattleFrames(engine::World& world, uint64_t seed, double timeLimit, uint64_t maxFrames,
                               const std::function<void(uint64_t frame)>& drive,
                               const std::function<void(const BattleManager&)>& afterFrame = {});

// Makes sure the registry is loaded (the start-up sequence, once per process).
void EnsureRegistryLoaded();

// Plays one battle in a world of its own and reports it. The registry must hold the
// level and the troops; the saved run is written under the writable folder.
BattleOutcome RunHeadlessBattle(const HeadlessSetup& setup);

// The same with a world the caller owns and inspects afterwards: builds the scene in
// `world` (which must be new) and plays until the result window shows or the time
// limit passes.
BattleOutcome PlayHeadlessBattle(engine::World& world, const HeadlessSetup& setup);

}  // namespace battle
