#pragma once
// The roguelike run played headless as a player would, by pointer presses on the real
// scenes: menu (the run mode opened from the settings' developer button) -> run hub ->
// new run -> each stage's preparation and battle -> the between-levels scene, where the
// bot takes affordable perks, hires and raises mercenaries, buys troops and skills ->
// ... -> the final window after stage nine, or a loss.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace engine {
class World;
}

namespace campaign {

struct RunSetup {
    float difficulty = 2;
    uint64_t seed = 1;       // the battle bot's drops; stage k uses seed + k
    double timeLimit = 900;  // game seconds of one battle before it counts as lost
    bool resume = false;     // press "resume" in the hub instead of starting a new run
    std::function<void(const struct RunStage&)> onStage;
    // Asked at every save point (its name given); true stops the run there.
    std::function<bool(const std::string&)> stopAt;
};

struct RunStage {
    int stage = 0;  // 1 to 9
    std::string level;
    bool won = false;
    int coins = 0;  // the run's coins after the battle
    float credit = 0;
    int perks = 0;
    int helpers = 0;  // units hired in all slots
    float towerHp = 0;
    double gameSeconds = 0;
    std::vector<std::string> roster;
};

struct RunReport {
    std::vector<RunStage> stages;
    int cleared = 0;
    bool won = false;      // the ninth stage won, the final window shown
    bool stopped = false;  // stopped at a save point by the setup
    std::string stoppedAt;
    double gameSeconds = 0;
    uint64_t frames = 0;
    double wallSeconds = 0;
};

// Plays one run in `world`, which must have the game's scenes registered and be empty.
// Throws EngineError naming the screen and the button when a press cannot be made.
RunReport PlayRun(engine::World& world, const RunSetup& setup);

std::string FormatRunStage(const RunStage& stage, bool json);
std::string FormatRunClose(const RunReport& report, bool json);

}  // namespace campaign
