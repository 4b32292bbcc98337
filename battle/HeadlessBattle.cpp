/*
 * Plays whole battles by pushing pointer events into a world and stepping it frame by frame, then
 * sums up the result. RunHeadlessBattle owns a world and hands it to PlayHeadlessBattle, which
 * builds the scene, makes the bot and passes both to PlayBattleFrames. That loop lets the bot
 * plan, steps the world and feeds a BattleTally, which finally turns its counters and the
 * manager's state into the report. The manager is reached through BattleManager::instance, so the
 * scene must be started before the loop is entered.
 */
#include "battle/HeadlessBattle.h"

#include <algorithm>
#include <optional>

#include "battle/BattleManager.h"
#include "battle/BattleRules.h"
#include "battle/BattleScene.h"
#include "battle/BattleTroopIcon.h"
#include "battle/EnemyGenerateManager.h"
#include "battle/Replay.h"
#include "data/GameData.h"
#include "data/LoadStaticData.h"
#include "engine/core/World.h"
#include "engine/render/DrawList.h"
#include "engine/ui/UISystem.h"
#include "events/EventCenter.h"
#include "roster/towers/PortalTower.h"
#include "units/CharacterStateManager.h"

namespace battle {

namespace {

// The troop record is tested before its cost is read, so an icon without one is refused. A cost
// exactly equal to the price is enough.
bool Deployable(const BattleTroopIcon& icon, float cost) {
    return icon.haveTroop && icon.thisTroopInfo && icon.ifTroopReady && icon.preparedCount() > 0 &&
           cost >= icon.thisTroopInfo->cost && icon.isActiveAndEnabled();
}

// Counted without touching the lists, so the battle runs as it would in the window.
int LiveCount(const std::vector<engine::Ref<units::CharacterStateManager>>& list) {
    // Entries whose reference is empty are not counted, so the result can be lower than the list's
    // size.
    return static_cast<int>(
        std::count_if(list.begin(), list.end(), [](const auto& u) { return static_cast<bool>(u); }));
}

// Merges the two damage tables so that each troop ID gives one row. If A dealt 30 and took 5 while
// B only took 8, the rows are A 30/5 from the first loop and B 0/8 from the second.
void Collect(const BattleManager& manager, BattleOutcome& out) {
    for (const auto& [id, dealt] : manager.troopDealDamageDic) {
        const float* taken = manager.troopGetHurtDic.find(id);
        out.troops.push_back({id, dealt, taken ? *taken : 0.0f});
    }
    for (const auto& [id, taken] : manager.troopGetHurtDic)
        if (!manager.troopDealDamageDic.contains(id)) out.troops.push_back({id, 0.0f, taken});
}

}  // namespace

// Compares the unit's current state with its own state objects, so the order of the tests matters
// only for a unit without a state, which must be caught first.
std::string DescribeState(const units::CharacterStateManager& unit) {
    const auto count = [](const units::UnitList& list) {
        return std::to_string(
            std::count_if(list.begin(), list.end(), [](const auto& u) { return static_cast<bool>(u); }));
    };
    if (!unit.currentState) return "-";
    if (unit.currentState == unit.deadState) return "D";
    if (unit.currentState == unit.atkState) return "A[c" + count(unit.atkList) + "f" + count(unit.farAtkList) + "]";
    if (unit.currentState == unit.mttState) {
        // Tested before the front list: a walking unit without targets is reported this way even
        // when something stands in front of it.
        if (unit.targetList.empty()) return "W[no target]";
        std::string front;
        for (const auto& f : unit.frontCSMList) {
            if (!f) continue;
            if (!front.empty()) front += ',';
            front += f->GetID();
            if (f->ifdead) front += "(dead)";
            if (!f->body().activeInHierarchy()) front += "(off)";
            if (f->ifdead) front += "(dead)";
        }
        return front.empty() ? std::string("W") : "B[" + front + "]";
    }
    return "?";
}

// x is drawn before y in separate statements, so a given seed yields the same sequence of points.
engine::Vec2 BattleBot::NextDropPoint() {
    const float x = static_cast<float>(random_.Range(-700, -375));
    const float y = static_cast<float>(random_.Range(-150, 60));
    return {x, y};
}

// Lane points are measured from the middle of the screen with y upward, hence the subtraction:
// lane (-400, 50) lies 400 pixels left of the centre and 50 above it.
engine::Vec2 BattleBot::LaneToScreen(engine::Vec2 lane) {
    return {engine::kReferenceWidth / 2 + lane.x, engine::kReferenceHeight / 2 - lane.y};
}

// Works as a small state machine with one step per call. The call that presses sets step_ to 1,
// the next two move the pointer, and the one that finds 3 releases it and returns to -1. The start
// and drop points are fixed at the press and kept until the release.
void BattleBot::Plan(engine::World& world, const std::vector<BattleTroopIcon*>& icons) {
    engine::PointerQueue& pointer = world.ui().pointer();
    if (step_ >= 0) {
        // A drag under way: halfway, onto the drop point, then release there.
        if (step_ == 1) pointer.Move((from_ + to_) * 0.5f);
        if (step_ == 2) pointer.Move(to_);
        if (step_ == 3) {
            pointer.Up(to_);
            pointer.Leave();  // the finger is lifted: nothing stays hovered until the next drag
            step_ = -1;
            return;
        }
        ++step_;
        return;
    }
    // These tests come after the drag handling, so a drag already begun is finished even when the
    // battle has been decided or the clock stands still.
    if (style_ == BotStyle::Passive || icons.empty()) return;
    BattleManager* manager = BattleManager::instance.get();
    if (!manager || manager->outcome() != BattleManager::Outcome::Running || world.time().timeScale == 0) return;
    const int count = static_cast<int>(icons.size());
    // Tries every icon at most once, starting at next_ and wrapping round: with 5 icons and next_
    // at 3 the order is 3, 4, 0, 1, 2.
    for (int k = 0, i = next_ % count; k < count; ++k, i = i + 1 == count ? 0 : i + 1) {
        BattleTroopIcon* icon = icons[static_cast<size_t>(i)];
        if (!icon || !Deployable(*icon, manager->cost)) continue;
        // An icon without an image or a placement offers no point to press, so the next one is
        // tried.
        const auto where = icon->troopImg ? icon->troopImg->Placement() : std::nullopt;
        if (!where) continue;
        from_ = where->rect.Center();
        to_ = LaneToScreen(NextDropPoint());
        pointer.Down(from_);
        // Screen y grows downward, so this moves up from the icon. Twice the threshold puts the
        // pointer clearly past the distance at which a press becomes a drag.
        pointer.Move(from_ + engine::Vec2{0, -2 * engine::UISystem::kDragThreshold});
        step_ = 1;
        // The next search begins after the icon just used, so one troop that is always ready
        // cannot keep the others from their turn.
        next_ = (i + 1) % count;
        return;
    }
}

std::string DescribeBattle(const engine::World& world, const BattleManager& manager) {
    auto hp = [](const engine::Ref<roster::PortalTower>& t) {
        return t ? ShortestDecimal(t->curHp) + "/" + ShortestDecimal(t->maxHp) : std::string("gone");
    };
    std::string line =
        "t=" + ShortestDecimal(static_cast<float>(world.time().time)) + " cost=" + ShortestDecimal(manager.cost) +
        " player=" + std::to_string(manager.playerCount) + "(" + std::to_string(manager.curPlayerCSM.size()) +
        " listed) enemy=" + std::to_string(manager.enemyCount) + "(" + std::to_string(manager.curEnemyCSM.size()) +
        " listed) towers " + hp(manager.playerTower) + " vs " + hp(manager.enemyTower);
    // Every unit on the lane, by side; those the side's list leaves out are marked *.
    std::vector<const units::CharacterStateManager*> onLane;
    // Walks the scene containers rather than the manager's lists, which is how units missing from
    // those lists are found. The unit component sits on the first child of each troop root, and
    // inactive bodies are left out.
    for (const auto& container : {manager.playerTroops, manager.enemyTroops}) {
        if (!container) continue;
        for (const auto& root : container->children())
            if (root && root->childCount() > 0)
                if (const auto* unit = root->GetChild(0)->GetComponent<units::CharacterStateManager>();
                    unit && unit->body().activeInHierarchy())
                    onLane.push_back(unit);
    }
    auto units = [&onLane](const std::vector<engine::Ref<units::CharacterStateManager>>& list, bool enemy) {
        std::string out;
        for (const units::CharacterStateManager* u : onLane) {
            // The unit's flag decides its side, not the list it stands in.
            if ((u->flag == "enemy") != enemy) continue;
            out += ' ';
            if (!units::Contains(list, u)) out += '*';
            out += u->GetID();
            out += '@';
            // World x is scaled by 108 and rounded to a whole number: x = -2.5 prints as -270.
            out += std::to_string(RoundHalfEven(u->x() * 108));
            out += ':';
            out += ShortestDecimal(u->curHp);
            out += ':';
            out += DescribeState(*u);
        }
        return out;
    };
    line += " |" + units(manager.curPlayerCSM, false) + " |" + units(manager.curEnemyCSM, true) + " |";
    if (manager.enemyGenerateManager) {
        const EnemyGenerateManager& g = *manager.enemyGenerateManager;
        line += " wave " + std::to_string(g.enemyi) + " enemyCost=" + ShortestDecimal(g.enemyCost) + "/" +
                ShortestDecimal(g.allCost) + " enemyCds=" + ShortestDecimal(g.enemyCds);
    }
    return line;
}

void EnsureRegistryLoaded() {
    // A filled troop ID list means the start-up sequence has already run, so repeated calls cost
    // nothing.
    if (data::GameData::TroopIDList.empty()) data::LoadStaticData::RunStartupSequence();
}

void BattleTally::CountFrame(const BattleManager& manager) {
    ++frames;
    const int alive = LiveCount(manager.curPlayerCSM) + LiveCount(manager.curEnemyCSM);
    peakUnits = std::max(peakUnits, alive);
    // Sums the living units over the frames: 10 frames with 4 units add 40, and dividing by frames
    // gives the average crowd.
    unitFrames += static_cast<uint64_t>(alive);
}

void BattleTally::NoteDecision(const engine::World& world, const BattleManager& manager) {
    // Only the first decided frame is noted; later calls leave the time as it is.
    if (manager.outcome() != BattleManager::Outcome::Running && decidedAt < 0) decidedAt = world.time().time;
}

BattleOutcome BattleTally::Outcome(const engine::World& world, const BattleManager& manager, uint64_t seed) const {
    BattleOutcome out;
    out.seed = seed;
    out.frames = frames;
    out.peakUnits = peakUnits;
    out.unitFrames = unitFrames;
    // The window the player is shown is the result: a win whose own tower fell
    // before the window came is a loss.
    if (manager.shownResultWindow())
        out.result = manager.shownResultWindow() == manager.BattleLoseWindow.get() ? "loss" : "win";
    else if (manager.outcome() == BattleManager::Outcome::Won)
        out.result = "win";
    else if (manager.outcome() == BattleManager::Outcome::Lost)
        out.result = "loss";
    else
        out.result = "timeout";
    // A decided battle is timed to its decision, not to the moment the result window appeared.
    out.gameSeconds = decidedAt >= 0 ? decidedAt : world.time().time;
    if (manager.BattlePlayerTroopWindow)
        for (const auto& icon : manager.BattlePlayerTroopWindow->troopIcons)
            if (icon) out.unitsDeployed += icon->deployedCount();
    out.costSpent = manager.usedCost;
    Collect(manager, out);
    return out;
}

BattleOutcome PlayBattleFrames(engine::World& world, uint64_t seed, double timeLimit, uint64_t maxFrames,
                               const std::function<void(uint64_t frame)>& drive,
                               const std::function<void(const BattleManager&)>& afterFrame) {
    BattleManager* manager = BattleManager::instance.get();
    if (!manager) throw engine::EngineError("the battle scene made no battle manager");
    BattleTally tally;
    // A paused or slowed clock must not keep the loop going for ever.
    const double unscaledLimit = timeLimit * 10 + 60;
    // Unscaled time is measured from here, as the world's clock may already have run. A timeLimit
    // of 900 allows 9060 unscaled seconds.
    const double startUnscaled = world.time().unscaledTime;
    while (true) {
        const engine::Time& time = world.time();
        // Noted before the exit tests, so a battle decided in the last step is no longer subject
        // to the time limit below.
        tally.NoteDecision(world, *manager);
        if (manager->shownResultWindow()) break;
        if (maxFrames > 0 && tally.frames >= maxFrames) break;
        if (timeLimit > 0 && tally.decidedAt < 0 &&
            (time.time >= timeLimit || time.unscaledTime - startUnscaled >= unscaledLimit))
            break;
        if (tally.decidedAt >= 0 && time.time - tally.decidedAt > 10) break;  // the window never came
        drive(tally.frames);
        world.Step();
        tally.CountFrame(*manager);
        if (afterFrame) afterFrame(*manager);
        if (!BattleManager::instance || BattleManager::instance.get() != manager)
            throw engine::EngineError("the battle scene was left during a headless battle");
    }
    return tally.Outcome(world, *manager, seed);
}

BattleOutcome PlayHeadlessBattle(engine::World& world, const HeadlessSetup& setup) {
    EnsureRegistryLoaded();
    // Set before the scene is started, so that the difficulty is in place while the battle is
    // built.
    data::GameData::playerInfo->GameDifficuty = setup.difficulty;
    std::optional<ReplayRecorder> recorder;
    if (setup.record) recorder.emplace(world, setup.seed, setup.timeLimit, ReplayRecorder::Outcome::Given);
    {
        const ScopedBattleSceneParts only(std::vector<std::string>{});  // the bot reads no guide
        StartBattleDirect(world, setup.level, setup.roster, true);
    }
    BattleManager* manager = BattleManager::instance.get();
    if (!manager) throw engine::EngineError("the battle scene made no battle manager");
    // Replaces whatever cost the scene start left, before the first frame; prepare runs afterwards
    // and may still change it.
    manager->cost = setup.sceneCost;
    if (setup.prepare) setup.prepare(world);
    std::vector<BattleTroopIcon*> icons;
    if (manager->BattlePlayerTroopWindow)
        for (const auto& icon : manager->BattlePlayerTroopWindow->troopIcons) icons.push_back(icon.get());

    BattleBot bot(setup.bot, setup.seed);
    std::function<void(const BattleManager&)> trace;
    if (setup.trace && setup.traceEvery > 0)
        trace = [&world, &setup, before = world.time().time](const BattleManager& m) mutable {
            const double now = world.time().time;
            // A line is due when the clock enters a new interval. With traceEvery 5, going from
            // 4.99 to 5.01 changes the whole quotient from 0 to 1 and prints; 5.01 to 5.03 does
            // not.
            if (static_cast<long>(before / setup.traceEvery) != static_cast<long>(now / setup.traceEvery))
                setup.trace(DescribeBattle(world, m));
            before = now;
        };
    BattleOutcome out = PlayBattleFrames(
        world, setup.seed, setup.timeLimit, 0, [&](uint64_t) { bot.Plan(world, icons); }, trace);
    // Runs before the recording is finished, so the outcome line is formatted from the report as
    // collect leaves it.
    if (setup.collect) setup.collect(world, out);
    if (recorder) *setup.record = recorder->Finish(FormatOutcomeLine(out));
    return out;
}

HeadlessSetup SetupFromOptions(const SimOptions& options, int k) {
    HeadlessSetup setup;
    setup.level = options.level;
    setup.roster = options.roster;
    setup.difficulty = options.difficulty;
    // Battle k gets its own seed: a base seed of 7 gives 7, 8, 9 for the first three.
    setup.seed = options.seed + static_cast<uint64_t>(k);
    setup.timeLimit = options.timeLimit;
    setup.sceneCost = options.sceneCost;
    if (options.passive) setup.bot = BotStyle::Passive;
    return setup;
}

BattleOutcome RunHeadlessBattle(const HeadlessSetup& setup) {
    BattleOutcome out;
    {
        engine::World world(setup.seed);
        out = PlayHeadlessBattle(world, setup);
    }
    // Done after the inner block has destroyed the world, so no listener of this battle is left in
    // the shared event table for the next one.
    events::EventCenter::ClearEventTable();
    return out;
}

}  // namespace battle
