#pragma once
// What one headless battle reports, and the command line of lanebattle-sim.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace battle {

struct TroopDamage {
    std::string id;
    float dealt = 0;
    float taken = 0;
};

struct BattleOutcome {
    uint64_t seed = 0;
    std::string result;  // "win", "loss" or "timeout"
    double gameSeconds = 0;
    int unitsDeployed = 0;
    float costSpent = 0;
    int peakUnits = 0;                // most units listed alive on the lane at once (both sides)
    uint64_t frames = 0;              // frames played (1/60 s of real time each)
    uint64_t unitFrames = 0;          // units alive summed over the frames: / frames is the mean crowd
    std::vector<TroopDamage> troops;  // in the order the troops first dealt or took damage
    // For each owned perk, how many times it acted; "perks" in the JSON line when any is owned.
    std::vector<std::pair<std::string, int>> perks;
};

// One line of plain text:
//   seed 7 win 183.2s deployed 12 cost 340 peak 23 | 001000001 dealt 1200 taken 310 | ...
std::string FormatOutcomeLine(const BattleOutcome& outcome);
// The same as one compact JSON object.
std::string FormatOutcomeJson(const BattleOutcome& outcome);

struct SimOptions {
    std::string level;
    std::vector<std::string> roster;
    float difficulty = 2;
    uint64_t seed = 1;
    int runs = 1;
    bool json = false;
    double timeLimit = 900;  // game seconds before a battle counts as a timeout
    bool passive = false;    // the bot deploys nothing (a battle the enemy should win)
    bool stats = false;      // a closing line on speed and memory to standard error
    float sceneCost = 0;     // cost the battle starts with before the difficulty's share
    double trace = 0;        // game seconds between state lines on standard error (0: none)
    std::string dataDir;
    std::string saveDir;
    std::string record;           // --record FILE: the battle's replay is written there
    std::string replay;           // --replay FILE: plays that replay instead of a bot battle
    bool campaign = false;        // the whole story campaign through the real scenes instead of one level
    bool run = false;             // whole roguelike runs (--runs of them) through the real scenes
    bool cards = false;           // a card battle instead (--level then picks the enemy line)
    bool timeLimitGiven = false;  // --time-limit was on the command line
    // The run state before the battle: owned perks, hired helpers "ID:COUNT", credit,
    // the tower's hit points (a run level carries them over). Checked against the
    // registry when it is loaded.
    std::vector<std::string> perks;
    std::vector<std::string> helpers;
    std::optional<float> credit;
    std::optional<float> towerHp;
    bool perkReport = false;  // the balance table of every perk instead of single battles
    bool help = false;
};

// The largest values the command line takes: a day of game time, and a starting cost
// far beyond what any perk gives.
inline constexpr double kMaxSimSeconds = 86400;
inline constexpr float kMaxSceneCost = 100000;
// The most --credit and --tower-hp take.
inline constexpr float kMaxRunNumber = 10000000;

// Throws std::invalid_argument naming the option and the value at fault; numbers must be
// finite and in their range.
SimOptions ParseSimOptions(int argc, const char* const* argv);
const char* SimUsage();

}  // namespace battle
