#pragma once
// Headless card battles: a bot plays the hand through the pointer, as a player
// would (press on a card, drag it onto an empty field position, let go; press the
// draw button when nothing can be played), and the run is reported.
#include <cstdint>
#include <string>
#include <vector>

#include "cards/CardBattleManager.h"
#include "engine/core/Math.h"
#include "engine/services/Random.h"
#include "engine/ui/Pointer.h"

namespace engine {
class World;
}

namespace cards {

struct CardBattleSceneParts;

struct CardBattleOutcome {
    uint64_t seed = 0;
    std::string result;  // "win", "loss" or "timeout"
    double gameSeconds = 0;
    std::vector<CardMove> moves;                           // draws, reshuffles, over-draws and plays, in order
    std::vector<std::string> drawPile, hand, discardPile;  // card identifiers at the end
    int enemiesPlaced = 0;
    int enemiesLeft = 0;
    int playerUnitsLeft = 0;
    int runCards = 0;  // the run's card list at the end (it keeps its deck)
};

// One line of text: seed, result, seconds, then every move and the piles at the end.
std::string FormatCardOutcomeLine(const CardBattleOutcome& outcome);
std::string FormatCardOutcomeJson(const CardBattleOutcome& outcome);

class CardBattleBot {
public:
    explicit CardBattleBot(uint64_t seed) : random_(seed ^ 0x5bd1e9955bd1e995ull) {}
    // Pushes this frame's pointer events (delivered at the start of the next step).
    void Plan(engine::World& world, const CardBattleSceneParts& scene);

private:
    void Drag(engine::Vec2 from, engine::Vec2 to);
    engine::Random random_;
    std::vector<engine::PointerEvent> script_;  // events still to push, one frame each
    int pause_ = 0;                             // frames to wait before the next move
};

struct CardSimSetup {
    uint64_t seed = 1;
    std::string level;       // the enemy line's level (empty: the run's or the first story level)
    double timeLimit = 300;  // game seconds before the card battle is a timeout
};

// Plays one card battle in `world` (new) and reports it.
CardBattleOutcome PlayHeadlessCardBattle(engine::World& world, const CardSimSetup& setup);

}  // namespace cards

namespace battle {
struct SimOptions;
}

namespace cards {

// lanebattle-sim --cards: options.runs card battles from options.seed on, one line
// each (JSON with --json) to standard output. Returns the exit code.
int RunCardBattleSim(const battle::SimOptions& options);

}  // namespace cards
