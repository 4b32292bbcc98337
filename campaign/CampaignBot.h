#pragma once
// The story campaign played headless as a player would, by pointer presses on the real
// scenes: menu -> level selection -> preparation (a roster of the unlocked troops) ->
// battle (the simulator's bot drags the roster icons) -> result -> reward -> next
// level, retrying a lost level from the menu, through every story level.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace engine {
class GameObject;
class World;
}  // namespace engine

namespace campaign {

struct CampaignSetup {
    float difficulty = 2;
    uint64_t seed = 1;       // the battle bot's drops; attempt k of the campaign uses seed + k
    int maxAttempts = 10;    // per level; the campaign stops at a level lost this often
    double timeLimit = 900;  // game seconds of one battle before it counts as lost
    // Start at this story level, as if every level before it had been won (their
    // unlocks made in memory first); empty: the first level.
    std::string from;
    std::function<void(const struct CampaignLevel&)> onLevel;  // after each level
};

struct CampaignLevel {
    std::string level;
    bool cleared = false;
    int attempts = 0;
    double gameSeconds = 0;  // every attempt's battle, from its start to its result window
    std::vector<std::string> roster;
    int coinsAfter = 0;     // the run's coins on arrival at the reward scene
    int coinsExpected = 0;  // what the wins since the run state was last reset paid, on top of the first coins
};

struct CampaignReport {
    std::vector<CampaignLevel> levels;
    bool finished = false;  // every story level cleared and the thank-you window shown
    int attempts = 0;
    int guidePages = 0;  // guide pages turned in battles
    double gameSeconds = 0;
    uint64_t frames = 0;
    double wallSeconds = 0;
};

// Presses on the real screens as a finger would, and the frames between them.
class ScreenPlayer {
public:
    explicit ScreenPlayer(engine::World& world) : world_(world) {}
    void Step(int frames = 1);
    // Frames until `ready` holds; an error naming `what` after twenty seconds.
    void StepUntil(const std::function<bool()>& ready, const std::string& what);
    // The object at a path of names below a root object of the scene (an error when absent).
    engine::GameObject& Find(const std::string& root, const std::string& path = "");
    // Press and release on the middle of the object's widget. It must be shown and be
    // the topmost thing there: an error names what covers it.
    void Click(engine::GameObject& target);
    void Click(const std::string& root, const std::string& path) { Click(Find(root, path)); }
    uint64_t frames() const { return frames_; }

private:
    engine::World& world_;
    uint64_t frames_ = 0;
};

// Plays the campaign in `world`, which must have the game's scenes registered and be
// empty (the menu is opened first). Throws EngineError naming the screen and the
// button when a press cannot be made (a button missing, hidden or covered).
CampaignReport PlayCampaign(engine::World& world, const CampaignSetup& setup);

// The roster the bot takes into a level: the unlocked troops of the level's colour
// first, then the most recently unlocked others, at most four.
std::vector<std::string> ChooseRoster(const std::string& levelID);

// level 002000001 cleared attempts 1 game 183.2s roster 001000001
std::string FormatCampaignLevel(const CampaignLevel& level);
std::string FormatCampaignLevelJson(const CampaignLevel& level);
// campaign difficulty 2 seed 1 finished levels 18/18 attempts 23 game 4123.5s wall 3.2s 1288x
std::string FormatCampaignClose(const CampaignReport& report, const CampaignSetup& setup);
std::string FormatCampaignCloseJson(const CampaignReport& report, const CampaignSetup& setup);

}  // namespace campaign
