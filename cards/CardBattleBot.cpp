/*
 * Plays card battles without a person by sending pointer events to the real interface, then
 * reports how each one ended. RunCardBattleSim creates a world per run, and PlayHeadlessCardBattle
 * starts the battle, finds its parts and alternates the bot's Plan with a world step until there
 * is a result or time runs out. Plan turns a decision into a short script of events and releases
 * them one per call. The outcome is collected while the world still exists and is then formatted
 * as a text line or as JSON.
 */
#include "cards/CardBattleBot.h"

#include <cstdio>
#include <optional>

#include <nlohmann/json.hpp>

#include "battle/BattleRules.h"
#include "battle/CharacterPos.h"
#include "battle/HeadlessBattle.h"
#include "battle/SimReport.h"
#include "cards/CardBattleScene.h"
#include "cards/CardManager.h"
#include "engine/core/World.h"
#include "engine/ui/UISystem.h"
#include "engine/ui/Widgets.h"
#include "events/EventCenter.h"
#include "run/PlayerData.h"

namespace cards {

namespace {

// Counted in calls to Plan: after a script ends, 20 calls do nothing and the next one may decide
// again.
constexpr int kFramesBetweenMoves = 20;

// Empty when the object has no image or the image has no placement. Plan then queues nothing and
// tries again on a later call.
std::optional<engine::Vec2> ScreenCentre(const engine::GameObject& g) {
    const auto* widget = g.GetComponent<engine::UIImage>();
    if (!widget) return std::nullopt;
    const auto where = widget->Placement();
    if (!where) return std::nullopt;
    return where->rect.Center();
}

std::vector<std::string> Ids(const data::List<data::CardInfo>& list) {
    std::vector<std::string> out;
    // A null card becomes an empty string, so the list keeps its length and order.
    for (const auto& c : list) out.push_back(c ? c->ID : "");
    return out;
}

const char* KindName(CardMove::Kind kind) {
    switch (kind) {
        case CardMove::Kind::Draw:
            return "draw";
        case CardMove::Kind::Reshuffle:
            return "reshuffle";
        case CardMove::Kind::OverDraw:
            return "overdraw";
        case CardMove::Kind::Play:
            return "play";
    }
    return "?";
}

std::string Joined(const std::vector<std::string>& ids) {
    std::string out;
    for (const std::string& id : ids) out += (out.empty() ? "" : ",") + id;
    return out.empty() ? "-" : out;
}

}  // namespace

void CardBattleBot::Drag(engine::Vec2 from, engine::Vec2 to) {
    using Kind = engine::PointerEvent::Kind;
    script_.push_back({Kind::Down, from});
    // The first move goes twice the drag threshold, so the gesture counts as a drag even when the
    // target is close.
    script_.push_back({Kind::Move, from + engine::Vec2{0, -2 * engine::UISystem::kDragThreshold}});
    script_.push_back({Kind::Move, (from + to) * 0.5f});
    script_.push_back({Kind::Move, to});
    script_.push_back({Kind::Up, to});
    script_.push_back({Kind::Leave, {}});
}

// Handles one thing per call, in a fixed order: wait out the pause, send the next scripted event,
// or decide on a new move. A script that has begun is sent to its end before the battle is looked
// at again, so a pressed pointer is also released.
void CardBattleBot::Plan(engine::World& world, const CardBattleSceneParts& scene) {
    engine::PointerQueue& pointer = world.ui().pointer();
    if (pause_ > 0) {
        --pause_;
        return;
    }
    if (!script_.empty()) {
        pointer.Push(script_.front());
        script_.erase(script_.begin());
        if (script_.empty()) pause_ = kFramesBetweenMoves;  // a player looks before the next move
        return;
    }
    if (!scene.field || !scene.manager || scene.field->outcome() != CardBattleField::Outcome::Running) return;

    std::vector<battle::CharacterPos*> empty;
    for (battle::CharacterPos* pos : scene.positions)
        if (pos && !pos->CSM) empty.push_back(pos);
    CharacterCard* card = nullptr;
    for (CharacterCard* c : scene.manager->HandCards())
        if (c && c->ready() && !c->ifOnDraging) {
            card = c;
            break;
        }
    // Takes the first ready card in the hand and a random empty position. The screen places are
    // read now and stay fixed in the script while it plays.
    if (card && !empty.empty()) {
        battle::CharacterPos* pos = empty[static_cast<size_t>(random_.Range(0, static_cast<int>(empty.size())))];
        const auto from = ScreenCentre(card->gameObject());
        const auto to = ScreenCentre(pos->gameObject());
        if (from && to) Drag(*from, *to);
        return;
    }
    // Nothing to play: draw, while there is room on the field for what comes.
    // (Not before the opening hand is dealt.)
    if (!card && !empty.empty() && scene.field->drawsLeft > 0 && scene.drawButton &&
        scene.manager->handCardList.empty() && !scene.manager->moves().empty())
        if (const auto at = ScreenCentre(scene.drawButton->gameObject())) {
            using Kind = engine::PointerEvent::Kind;
            script_.push_back({Kind::Down, *at});
            script_.push_back({Kind::Up, *at});
            script_.push_back({Kind::Leave, {}});
        }
}

CardBattleOutcome PlayHeadlessCardBattle(engine::World& world, const CardSimSetup& setup) {
    battle::EnsureRegistryLoaded();
    StartCardBattleDirect(world, setup.level);
    CardBattleSceneParts scene;
    // The scene's parts, found by name as a player's eye finds them.
    if (engine::GameObject* managers = world.FindObject("CardBattleManager")) {
        scene.manager = managers->GetComponent<CardBattleManager>();
        scene.field = managers->GetComponent<CardBattleField>();
    }
    if (engine::GameObject* canvas = world.FindObject("Canvas")) {
        if (engine::GameObject* draw = canvas->Find("DrawCardButton"))
            scene.drawButton = draw->GetComponent<engine::Button>();
        if (engine::GameObject* positions = canvas->Find("CharacterPositions"))
            for (const auto& child : positions->children())
                if (auto* pos = child->GetComponent<battle::CharacterPos>()) scene.positions.push_back(pos);
    }
    // Only the manager and the field are required. Without positions Plan finds nowhere to play
    // and makes no move, so the battle simply runs to its result or the time limit.
    if (!scene.manager || !scene.field) throw engine::EngineError("the card battle scene made no card battle manager");

    CardBattleOutcome out;
    out.seed = setup.seed;
    // The bot has its own random source, started from the setup's seed, so its choices do not draw
    // on the world's numbers.
    CardBattleBot bot(setup.seed);
    // Plan comes before Step so that the event it pushes is already queued when the world
    // advances. The limit is in world time, not in real time.
    while (scene.field->outcome() == CardBattleField::Outcome::Running && world.time().time < setup.timeLimit) {
        bot.Plan(world, scene);
        world.Step();
    }
    switch (scene.field->outcome()) {
        case CardBattleField::Outcome::Won:
            out.result = "win";
            break;
        case CardBattleField::Outcome::Lost:
            out.result = "loss";
            break;
        // The loop can also end with the battle still running, and that is a timeout.
        default:
            out.result = "timeout";
            break;
    }
    out.gameSeconds = world.time().time;
    CardBattleManager& m = *scene.manager;
    out.moves = m.moves();
    out.drawPile = Ids(m.drawCardList);
    out.hand = Ids(m.handCardList);
    out.discardPile = Ids(m.dropedCardList);
    out.enemiesPlaced = scene.field->enemiesPlaced();
    out.enemiesLeft = scene.field->EnemiesLeft();
    out.playerUnitsLeft = scene.field->PlayerUnitsLeft();
    // If no run exists, runCards keeps its initial value.
    if (run::PlayerData* run = run::PlayerData::instance.get())
        out.runCards = static_cast<int>(run->playerCardInfos->size());
    return out;
}

std::string FormatCardOutcomeLine(const CardBattleOutcome& o) {
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%.2f", o.gameSeconds);
    std::string line = "cards seed " + std::to_string(o.seed) + " " + o.result + " " + seconds + "s enemies " +
                       std::to_string(o.enemiesLeft) + "/" + std::to_string(o.enemiesPlaced) + " units " +
                       std::to_string(o.playerUnitsLeft) + " |";
    // A reshuffle prints its count, a play prints card and position, and the other kinds print
    // only the card. With a card c1 this could read "draw:c1 play:c1@2 reshuffle:5".
    for (const CardMove& m : o.moves) {
        line += ' ';
        line += KindName(m.kind);
        if (m.kind == CardMove::Kind::Reshuffle)
            line += ":" + std::to_string(m.count);
        else
            line += ":" + m.cardID + (m.kind == CardMove::Kind::Play ? "@" + std::to_string(m.count) : "");
    }
    line += " | draw " + Joined(o.drawPile) + " | hand " + Joined(o.hand) + " | discard " + Joined(o.discardPile) +
            " | run cards " + std::to_string(o.runCards);
    return line;
}

std::string FormatCardOutcomeJson(const CardBattleOutcome& o) {
    nlohmann::ordered_json j;
    j["mode"] = "cards";
    j["seed"] = o.seed;
    j["result"] = o.result;
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%.2f", o.gameSeconds);
    // Rounding through text gives the JSON the same two decimals as the text line: 12.346 becomes
    // 12.35.
    j["seconds"] = std::stod(seconds);
    j["enemiesPlaced"] = o.enemiesPlaced;
    j["enemiesLeft"] = o.enemiesLeft;
    j["playerUnitsLeft"] = o.playerUnitsLeft;
    auto& moves = j["moves"] = nlohmann::ordered_json::array();
    for (const CardMove& m : o.moves) {
        nlohmann::ordered_json move{{"kind", KindName(m.kind)}};
        // CardMove's count has two meanings: the number reshuffled, or the position of a played
        // card. The JSON therefore writes it under different keys.
        if (m.kind == CardMove::Kind::Reshuffle)
            move["count"] = m.count;
        else
            move["card"] = m.cardID;
        if (m.kind == CardMove::Kind::Play) move["position"] = m.count;
        moves.push_back(move);
    }
    j["drawPile"] = o.drawPile;
    j["hand"] = o.hand;
    j["discardPile"] = o.discardPile;
    j["runCards"] = o.runCards;
    return j.dump();
}

}  // namespace cards

namespace cards {

int RunCardBattleSim(const battle::SimOptions& options) {
    for (int k = 0; k < options.runs; ++k) {
        CardSimSetup setup;
        // Runs use consecutive seeds: seed 10 with three runs gives 10, 11 and 12. The printed
        // seed can be used to start that battle again by itself.
        setup.seed = options.seed + static_cast<uint64_t>(k);
        setup.level = options.level;
        if (options.timeLimitGiven) setup.timeLimit = options.timeLimit;
        CardBattleOutcome outcome;
        {
            // The inner block destroys the world before the event table is cleared, and outcome is
            // declared outside it to survive. Clearing the table keeps one run's listeners from
            // being called in the next.
            engine::World world(setup.seed);
            outcome = PlayHeadlessCardBattle(world, setup);
        }
        events::EventCenter::ClearEventTable();
        const std::string line = options.json ? FormatCardOutcomeJson(outcome) : FormatCardOutcomeLine(outcome);
        std::printf("%s\n", line.c_str());
        // Flushed after each run so that a program reading the output gets every result as soon as
        // it is ready.
        std::fflush(stdout);
    }
    // The return value does not reflect wins or losses; those appear only in the printed lines.
    return 0;
}

}  // namespace cards
