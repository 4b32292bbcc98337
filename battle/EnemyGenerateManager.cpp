/*
 * Sends the enemy's troops in waves and reacts to the damage its tower takes. Update fills two
 * counters, enemyCost and enemyCds, and when both exceed what the current group needs, the whole
 * group is placed and the next one is loaded. Tower hit points then drive two further things:
 * passing 75, 50 or 25 percent triggers a strike in story levels or a reinforcement elsewhere, and
 * the generation rates rise by tier. The counters stop while the field is too full, but the tower
 * reactions go on.
 */
#include "battle/EnemyGenerateManager.h"

#include <algorithm>
#include <optional>

#include "battle/BattleAccess.h"
#include "battle/BattleManager.h"
#include "battle/BattleRules.h"
#include "data/Identifiers.h"
#include "engine/core/Error.h"
#include "engine/core/World.h"
#include "engine/render/Renderers.h"
#include "events/EventCenter.h"
#include "roster/summons/Spike.h"
#include "roster/towers/PortalTower.h"
#include "run/PlayerData.h"
#include "units/AttributeManager.h"
#include "units/Buffs.h"
#include "units/CharacterStateManager.h"
#include "units/EffectPlayers.h"

namespace battle {

using units::CharacterStateManager;

namespace {

// A group entry with this ID leaves its place empty: no unit is made and its tip is hidden.
constexpr const char* kEmptySlot = "000000000";

// Units of these troops stay out of the enemy list, so no sacrifice or list-walking
// rule reaches them.
bool StaysOutOfEnemyList(const std::string& rootName) {
    return rootName == "001002003(Clone)" || rootName == "001000000(Clone)" || rootName == "001001000(Clone)" ||
           rootName == "001002000(Clone)";
}

void PaintHpBarRed(CharacterStateManager& body) {
    if (body.hpBar) body.hpBar->fillColor = engine::Color::Red();
}

// Run-level enemies grow with the run: + 15 x gameLevel attack and hit points.
void AddRunLevelBuff(CharacterStateManager& body, int gameLevel) {
    auto buff = std::make_shared<units::RogueEnemyBuff>();
    buff->gameLv = gameLevel;
    buff->OnAdd(body, gameLevel);
}

}  // namespace

// This single buff object serves for the whole battle; OnAdd is called on it again for each mark
// passed outside story levels.
EnemyGenerateManager::EnemyGenerateManager() : towerDefBuff(std::make_shared<roster::PTDefBuff>()) {}
EnemyGenerateManager::~EnemyGenerateManager() = default;

const data::LevelInfo& EnemyGenerateManager::CurrentLevel() const {
    // The battle's own record once it is set up: the menu button clears the run's level
    // before this frame's update, and the battle still runs until the scene changes.
    if (const BattleManager* battle = CurrentBattle(); battle && battle->curLevelInfo) return *battle->curLevelInfo;
    return LevelRecord(RunState().curLevelID);
}

void EnemyGenerateManager::Start() {
    auto& run = RunState();
    run.gameLevel = data::LevelNumber(run.curLevelID);
    maxEnemyNumRate = run.gameLevel;
    ifInLevelMode = data::IsStoryLevelID(run.curLevelID);
    costRate = baseCostRate;
    cdRate = baseCdRate;
    // The marks announce the thresholds of ReactToThresholds, which needs the same two conditions
    // before it acts.
    if (run.gameLevel > 0 && CurrentLevel().ifEnemyHaveBoss) {
        for (auto* mark : {&markOn75, &markOn50, &markOn25})
            if (*mark) (*mark)->SetActive(true);
    }
    if (run.gameLevel > 6) enemyTowerRecoverRate = 3;
    // Most battles never strike: making the whole pool here was a large part of
    // setting up a short battle, so ClearEffect makes its slots when first needed.
    fxPooled_ = !clearPlayerFX.empty();
}

void EnemyGenerateManager::Update() {
    // The battle is decided: nothing more comes.
    if (ifBattleOver) {
        ifGenerateEnemy = false;
        return;
    }
    BattleManager* battle = CurrentBattle();
    if (!battle) return;
    // Destroyed units leave the list first, so that they do not count towards the limit below.
    units::DropDestroyed(battle->curEnemyCSM);
    // No more troops than entries are listed: only a long list needs its spikes told apart.
    const bool crowded =
        battle->curEnemyCSM.size() > kMaxListedEnemies && ListedEnemyTroops(*battle) > kMaxListedEnemies;
    const bool limited = EnemyFieldLimitExceeded(ifInLevelMode, battle->enemyCount, RunState().gameLevel);
    if (crowded || limited) {
        // Both counters keep their values while generation is held, so the wave resumes where it
        // stopped.
        ifGenerateEnemy = false;
    } else {
        ifGenerateEnemy = true;
        const float dt = engine::DeltaTime();
        enemyCost += dt * costRate;
        enemyCds += dt * cdRate;
        FillReadyEnemyListByAllEnemys();
    }
    if (ifInLevelMode)
        JudgeIfClearPlayerTroops();
    else
        GenerateEnemiesImmediately();
    // Runs after the threshold reaction, which may have put the tower's hit points back up, so the
    // tier follows the corrected value. The new rates take effect from the next frame's counting.
    SetGenerateRate();
}

size_t EnemyGenerateManager::ListedEnemyTroops(const BattleManager& battle) {
    return static_cast<size_t>(std::count_if(battle.curEnemyCSM.begin(), battle.curEnemyCSM.end(), [](const auto& u) {
        return u && dynamic_cast<const roster::Spike*>(u.get()) == nullptr;
    }));
}

// An empty tempEnemyIdGroups means that the next group must be loaded; otherwise the loaded group
// is still waiting for its cost and cooldown.
void EnemyGenerateManager::FillReadyEnemyListByAllEnemys() {
    if (tempEnemyIdGroups.empty()) {
        const data::LevelInfo& level = CurrentLevel();
        const auto& groups = LevelGroups(level);
        if (groups.empty())
            throw engine::EngineError("level " + level.ID + ": LevelEnemys.levelEnemys has no enemy group");
        // Groups are taken in turn and start over after the last: with three groups, index 2 is
        // followed by 0.
        enemyi = enemyi + 1 == static_cast<int>(groups.size()) ? 0 : enemyi + 1;
        const std::vector<std::string>& ids = GroupIds(groups[enemyi]);
        // Entry k of a group uses tip k and position k, so a group longer than either list cannot
        // be placed.
        if (ids.size() > enemyTips.size() || ids.size() > enemyPos.size())
            throw engine::EngineError("level " + level.ID + ": enemy group " + std::to_string(enemyi) + " has " +
                                      std::to_string(ids.size()) + " slots, the battle scene places at most " +
                                      std::to_string(std::min(enemyTips.size(), enemyPos.size())));
        bool anyTroop = false;
        for (const std::string& id : ids) anyTroop = anyTroop || id != kEmptySlot;
        // A group without troops would cost nothing and have no cooldown, and the sending
        // condition below needs a cooldown, so it would never be sent.
        if (!anyTroop)
            throw engine::EngineError("level " + level.ID + ": enemy group " + std::to_string(enemyi) +
                                      " holds no troop (only \"000000000\")");
        // Stored only after the checks, so a refused group does not pass for a loaded one.
        tempEnemyIdGroups = ids;
        for (size_t k = 0; k < ids.size(); ++k) {
            engine::UIImage* tip = enemyTips[k].get();
            if (ids[k] == kEmptySlot) {
                if (tip) tip->gameObject().SetActive(false);
                continue;
            }
            const data::TroopInfo& r =
                TroopRecordFor(ids[k], "level " + level.ID + " enemy group " + std::to_string(enemyi));
            allCost += r.cost;
            // Keeps the longest cooldown at the front, the only entry read later; the rest is in
            // no particular order. Cooldowns 5, 8 and 6 end up as 8, 5, 6.
            const double cd = r.cd;
            if (allCds.empty())
                allCds.push_back(cd);
            else if (cd >= allCds[0])
                allCds.insert(allCds.begin(), cd);
            else
                allCds.push_back(cd);
            if (tip) {
                tip->image = r.iconPath;
                tip->gameObject().SetActive(true);
            }
        }
    }
    // The tips fade in as the cost builds up: 40 of 80 gives half opacity. The test for zero
    // avoids a division by zero.
    for (auto& tip : enemyTips)
        if (tip && tip->gameObject().activeSelf()) tip->color = {1, 1, 1, allCost != 0 ? enemyCost / allCost : 0};

    // Troops costing 30 and 50 with cooldowns 5 and 8 leave together once enemyCost is above 80
    // and enemyCds above 8. Anything saved beyond that is lost, as both counters return to zero.
    if (enemyCost > allCost && !allCds.empty() && allCds[0] < enemyCds) {
        enemyCost = 0;
        enemyCds = 0;
        allCds.clear();
        const std::vector<std::string> group = std::move(tempEnemyIdGroups);
        // Emptying the member makes the next call load the following group; the units are made
        // from the local copy.
        tempEnemyIdGroups.clear();
        for (size_t k = 0; k < group.size(); ++k)
            if (group[k] != kEmptySlot) GenerateEnemyPrefab(group[k], static_cast<int>(k));
        // The sum is built by addition while a group loads, so it must be back at zero before the
        // next one.
        allCost = 0;
        for (auto& tip : enemyTips)
            if (tip) tip->gameObject().SetActive(false);
        events::EventCenter::Broadcast<>(events::EventType::GenerateEnemyTroop);
    }
}

// Shared first half of making an enemy or a boss: the template is placed under EnemyTroops, given
// its record and marked as an enemy. Entering the battle is left to the caller. Unlike a player's
// icon, which has its own copy, the unit points at the shared record, so a change made through it
// would reach others using that record.
CharacterStateManager& EnemyGenerateManager::MakeEnemy(const std::string& troopID, engine::Vec2 localPosition) {
    const std::shared_ptr<data::TroopInfo> record = SharedTroopRecord(troopID, "enemy troop");
    engine::GameObject& root =
        world().Instantiate("Prefab/Character/Troop/" + troopID + "/" + troopID, EnemyTroops.get());
    auto* am = root.GetComponent<units::AttributeManager>();
    engine::GameObject* bodyObject = root.GetChild(0);
    auto* body = bodyObject ? bodyObject->GetComponent<CharacterStateManager>() : nullptr;
    if (!am || !body)
        throw engine::EngineError(
            "Prefab/Character/Troop/" + troopID + "/" + troopID +
            ": a troop template needs an AttributeManager on its root and a unit on its first child");
    am->thisTroopInfo = record;  // the registry's own record
    am->InitAttribute();
    root.transform().SetLocalPosition(localPosition);
    am->flag = "enemy";
    PaintHpBarRed(*body);
    return *body;
}

// Places one troop of a wave; i is its entry in the group and also picks its position, and at()
// throws if there is none.
CharacterStateManager* EnemyGenerateManager::GenerateEnemyPrefab(const std::string& troopID, int i) {
    CharacterStateManager& body = MakeEnemy(troopID, enemyPos.at(static_cast<size_t>(i)));
    units::AttributeManager& am = *body.unitRoot().GetComponent<units::AttributeManager>();
    const int gameLevel = RunState().gameLevel;
    // Run-level enemies have skill slots from 1 upwards switched on, leaving slot 0 as it was: a
    // count of 3 sets slots 1, 2 and 3.
    if (!ifInLevelMode)
        for (int j = 1; j <= EnemyRunSkillCount(gameLevel) && j < static_cast<int>(am.skillBits.size()); ++j)
            am.skillBits[j] = 1;
    // Listed at once, so the unit already counts towards the field limit during the half second
    // before it steps in.
    if (BattleManager* battle = CurrentBattle(); battle && !StaysOutOfEnemyList(body.unitRoot().name))
        battle->curEnemyCSM.emplace_back(&body);
    body.BindAttributeManager(am);
    body.Init();
    StartRoutine(DelayIntoBattle(&body));
    if (!ifInLevelMode) AddRunLevelBuff(body, gameLevel);
    return &body;
}

// A boss enters the battle immediately at a fixed place, without the delay of a wave, and has
// skill slots 0 to 3 switched on.
CharacterStateManager* EnemyGenerateManager::GenerateBossPrefab(const std::string& troopID) {
    CharacterStateManager& body = MakeEnemy(troopID, {750, -120});
    body.IntoBattle(body);
    units::AttributeManager& am = *body.unitRoot().GetComponent<units::AttributeManager>();
    for (int j = 0; j <= 3; ++j) am.skillBits[j] = 1;
    return &body;
}

engine::Routine EnemyGenerateManager::DelayIntoBattle(engine::Ref<CharacterStateManager> unit) {
    // The unit may be destroyed during the wait, which is why it is held by Ref and tested
    // afterwards.
    co_await engine::Wait(0.5f);
    // One that fell before it stepped onto the field (sacrificed, struck) stays out.
    if (unit && !unit->ifdead && unit->currentState != unit->deadState) unit->IntoBattle(*unit);
}

// The bonus is added to the base rates and not to the current ones, so calling this every frame
// does not pile it up. Tier 0 changes nothing: a tower healed back to it keeps the last raised
// rates and text.
void EnemyGenerateManager::SetGenerateRate() {
    BattleManager* battle = CurrentBattle();
    if (!battle || !battle->enemyTower) return;
    const int tier = GenerationTier(battle->enemyTower->curHp, battle->enemyTower->maxHp);
    if (tier == 0) return;
    costRate = baseCostRate + GenerationRateBonus(tier);
    cdRate = baseCdRate + GenerationRateBonus(tier);
    if (EnemyGenerateRateText && shownTier_.Changed(tier)) EnemyGenerateRateText->text = GenerationRateText(tier);
}

void EnemyGenerateManager::JudgeIfClearPlayerTroops() { ReactToThresholds(true); }
void EnemyGenerateManager::GenerateEnemiesImmediately() { ReactToThresholds(false); }

// Each mark fires once until it is re-armed. In story levels the tower is put back just below the
// mark, so one blow cannot skip a strike: falling from 800 to 400 of 1000 passes 75 percent,
// returns to 740 and leaves the 50 percent mark for later. Elsewhere the same blow passes both
// marks in one call, each adding the buff and 200 to both counters.
void EnemyGenerateManager::ReactToThresholds(bool story) {
    BattleManager* battle = CurrentBattle();
    if (!battle || !battle->enemyTower) return;
    CharacterStateManager& tower = *battle->enemyTower;
    struct Mark {
        float at;
        float resetTo;
        bool* flag;
    };
    const Mark marks[] = {{0.75f, 0.74f, &lowerThan75}, {0.5f, 0.49f, &lowerThan50}, {0.25f, 0.24f, &lowerThan25}};
    // The level is looked up once a mark is passed, not on every frame.
    std::optional<bool> bosses;
    const auto haveBosses = [&] {
        if (!bosses) bosses = CurrentLevel().ifEnemyHaveBoss && RunState().gameLevel > 0;
        return *bosses;
    };
    for (const Mark& m : marks) {
        // haveBosses comes last so that the level is looked up only for a mark that was really
        // passed. Without bosses no mark fires.
        if (!*m.flag && tower.curHp < m.at * tower.maxHp && haveBosses()) {
            *m.flag = true;
            if (story) {
                ClearPlayerTroops();
                tower.curHp = tower.maxHp * m.resetTo;
            } else {
                towerDefBuff->OnAdd(tower, 1);
                enemyCost += 200;
                enemyCds += 200;
            }
            enemyTowerRecoverRate -= 1;
        }
    }
    // A mark re-arms once the tower is back at or above it.
    for (const Mark& m : marks)
        if (*m.flag && tower.curHp >= m.at * tower.maxHp) *m.flag = false;
}

// Returns the effect for the k-th target. Pool slots are created up to k, at most kClearFxPool of
// them, and used again by later strikes.
engine::GameObject& EnemyGenerateManager::ClearEffect(int k) {
    // The pool's slots up to this one, hidden, as if they had waited since the start.
    const int slots = fxPooled_ ? std::min(k + 1, kClearFxPool) : 0;
    while (static_cast<int>(clearPlayerFxList.size()) < slots) {
        engine::GameObject& fx = world().Instantiate(clearPlayerFX, fxcontainer.get());
        fx.SetActive(false);
        clearPlayerFxList.emplace_back(&fx);
    }
    if (k < static_cast<int>(clearPlayerFxList.size()) && clearPlayerFxList[k]) {
        engine::GameObject& fx = *clearPlayerFxList[k];
        // A random size and a random mirroring keep neighbouring strikes from looking alike.
        const float r = world().random().Range(2.0f, 3.0f);
        const bool flip = world().random().Range(-10, 10) > 0;
        fx.transform().SetLocalScale({flip ? -r : r, r});
        return fx;
    }
    // Reached when k lies beyond the pool or the slot's effect has been destroyed; the new one
    // takes over that slot or is appended.
    engine::GameObject& fx = world().Instantiate(clearPlayerFX, fxcontainer.get());
    if (k < static_cast<int>(clearPlayerFxList.size()))
        clearPlayerFxList[k] = &fx;
    else
        clearPlayerFxList.emplace_back(&fx);
    return fx;
}

void EnemyGenerateManager::ClearPlayerTroops() {
    BattleManager* battle = CurrentBattle();
    if (!battle || !battle->enemyTower) return;
    CharacterStateManager& tower = *battle->enemyTower;
    units::UnitList targets = tower.farAtkList;  // a snapshot: the strikes land later
    for (size_t k = 0; k < targets.size(); ++k) {
        CharacterStateManager* unit = targets[k].get();
        // A skipped target still uses up its index, so the remaining ones keep separate effects.
        if (!unit) continue;
        if (!clearPlayerFX.empty()) {
            engine::GameObject& fx = ClearEffect(static_cast<int>(k));
            fx.transform().SetPosition({unit->x(), -1.25f});
            if (auto* player = fx.GetComponent<units::AtkFX>())
                player->PlayFx();
            else
                fx.SetActive(true);
        }
        // The attack type is handed over now, so the delayed hit does not need the tower any more.
        StartRoutine(DelayDeath(unit, tower.atkType));
    }
}

engine::Routine EnemyGenerateManager::DelayDeath(engine::Ref<CharacterStateManager> unit,
                                                 units::AtkAndDefType atkType) {
    co_await engine::Wait(0.7f);
    if (!unit) co_return;
    // Taking off the full maximum fells a unit at any health up to it: 80 of 100 becomes -20. The
    // number displayed is the maximum, not what was left.
    unit->curHp -= unit->maxHp;
    unit->ShowHurtText(unit->maxHp, atkType);
}

}  // namespace battle
