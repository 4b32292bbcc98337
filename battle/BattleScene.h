#pragma once
// The battle scene "H-BattleScence": both towers, the unit containers, the roster
// bar, the cost bar, the enemy preview row, the labels, pause and restart, and the
// three result windows.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "data/Records.h"

namespace engine {
class GameObject;
class World;
}  // namespace engine

namespace battle {

class BattleManager;
class BattleTroopIcon;

inline constexpr const char* kBattleScene = "H-BattleScence";
// Slots of the roster bar, of the enemy preview row, of the mercenaries.
inline constexpr int kRosterSlots = 8;
inline constexpr int kEnemySlots = 5;

// The parts of a built battle scene that other folders hook into.
struct BattleSceneParts {
    engine::GameObject* canvas = nullptr;        // the HUD canvas (also the troop canvas)
    engine::GameObject* playerTroops = nullptr;  // unit containers at the origin, scale 1/108
    engine::GameObject* enemyTroops = nullptr;
    engine::GameObject* readyTroops = nullptr;  // prepared units, off the field
    engine::GameObject* playerTower = nullptr;  // roots "PlayerPortalTower", "EnemyPortalTower"
    engine::GameObject* enemyTower = nullptr;
    engine::GameObject* managers = nullptr;  // the object that will carry the battle manager
    std::vector<BattleTroopIcon*> icons;     // the roster bar's slots, in order
};

// A piece of the battle another folder adds (the perk engine, the ground effects, the
// tower options): the battle scene's door for the folders above it. Whoever assembles the
// game installs the hooks (lanebattle::AssembleGame, app/assembly/); the scene never
// calls into those folders itself. Hooks run in the order they were added, after the
// towers and the roster bar are built and before the battle manager is created, so their
// components start before the battle's set-up and hear BattleStart.
using BattleSceneHook = std::function<void(engine::World&, BattleSceneParts&)>;
void AddBattleSceneHook(BattleSceneHook hook);
// A named hook is an optional part of the battle that the window has and the bot's
// battles do not (the guide, which pauses the battle for the player to read): a
// replay notes the named parts its battle had and is played back with exactly those.
void AddBattleSceneHook(const std::string& name, BattleSceneHook hook);
// The named parts the next battle scenes build: every one added (the default), or only
// those listed. Returns the limit it replaces.
std::optional<std::vector<std::string>> LimitBattleSceneParts(std::optional<std::vector<std::string>> names);
// Limits the named parts of the battle scenes built while it lives (see LimitBattleSceneParts);
// the limit it replaced comes back when it goes, also when the scene throws.
class ScopedBattleSceneParts {
public:
    explicit ScopedBattleSceneParts(std::optional<std::vector<std::string>> names)
        : replaced_(LimitBattleSceneParts(std::move(names))) {}
    ~ScopedBattleSceneParts() { LimitBattleSceneParts(std::move(replaced_)); }
    ScopedBattleSceneParts(const ScopedBattleSceneParts&) = delete;
    ScopedBattleSceneParts& operator=(const ScopedBattleSceneParts&) = delete;

private:
    std::optional<std::vector<std::string>> replaced_;
};
// Whether a named part has been added; the named parts the last battle scene built.
bool HasBattleScenePart(const std::string& name);
const std::vector<std::string>& BattleScenePartsBuilt();

// What the "继续" button of a result window does; without a handler it restarts the
// battle. `won` tells the win windows from the lose window.
using ResultContinueHandler = std::function<void(engine::World&, BattleManager&, bool won)>;
void SetResultContinueHandler(ResultContinueHandler handler);

// Told first whenever the battle scene is about to be built, before any of its objects
// exist (a replay recorder notes what the battle starts from). One at a time; an empty
// function removes it.
using BattleOpeningObserver = std::function<void(engine::World&)>;
void SetBattleOpeningObserver(BattleOpeningObserver observer);

// What the result windows' "保存回放" button does: saves the replay of the battle just
// fought and returns the line to show under it. Without a handler the button is not
// built.
using SaveReplayHandler = std::function<std::string(engine::World&)>;
void SetSaveReplayHandler(SaveReplayHandler handler);

// Registers "H-BattleScence" with its builder.
// A root object at the scale units are drawn at (1/108 of a world unit a pixel of their art):
// what a side's units stand under, on the lane and on the menu's showcase.
engine::GameObject& UnitContainer(engine::World& world, const std::string& name);

void RegisterBattleScene(engine::World& world);
// Builds the scene's objects into the world (what the registered builder does).
BattleSceneParts BuildBattleScene(engine::World& world);

// A roster entry as the preparation window makes it: a copy of the registry's troop
// with every unlocked skill of its type. An unknown identifier is an error naming it.
data::Ptr<data::TroopInfo> MakeRosterTroop(const std::string& troopId);

// Starts straight into a battle of the level with that roster: loads the registry
// and creates the run state when they are missing (as the opening scene would), sets
// the level, its ground effect and the roster, and loads the battle scene (at the end
// of the current frame, or at once with `now`). Errors name the level or troop.
void StartBattleDirect(engine::World& world, const std::string& levelId, const std::vector<std::string>& roster,
                       bool now = true);

}  // namespace battle
