/*
 * Runs one battle from set-up to result. Start loads the run's level, sets cost and towers, and
 * subscribes to the death events. Those events then drive everything: unit deaths lower the side
 * counts, and the first tower death fixes the outcome, stops the enemy generator and starts a
 * delayed routine that pays rewards and shows a result window. Sacrifices go through the same unit
 * lists and dead state as ordinary deaths. The counts must match the list of counted units, so
 * both are changed together.
 */
#include "battle/BattleManager.h"

#include <algorithm>

#include "battle/BattleAccess.h"
#include "battle/BattleHud.h"
#include "battle/BattleRules.h"
#include "battle/CostBar.h"
#include "battle/EnemyGenerateManager.h"
#include "data/DataError.h"
#include "data/GameData.h"
#include "data/Identifiers.h"
#include "engine/core/World.h"
#include "engine/services/Files.h"
#include "engine/ui/Widgets.h"
#include "events/EventCenter.h"
#include "roster/towers/PortalTower.h"
#include "run/PlayerData.h"
#include "run/SavedRun.h"
#include "units/CharacterStateManager.h"
#include "units/EffectPlayers.h"

namespace battle {

void BattleManager::Awake() {
    // The first manager stays the current one; a second leaves the instance and the battle
    // registry untouched.
    if (instance) return;
    instance = this;
    units::OpenBattleRegistry(*this);
}

BattleManager::~BattleManager() { units::CloseBattleRegistry(*this); }

units::CharacterStateManager* BattleManager::TowerOf(bool enemy) const {
    return enemy ? enemyTower.get() : playerTower.get();
}

// An empty flag means the player's side and "enemy" the other; any different flag is ignored. Dead
// or dying units and units already listed are skipped, so calling this twice for one unit adds 1,
// not 2.
void BattleManager::CountIntoBattle(units::CharacterStateManager& unit, const std::string& flag) {
    if (!flag.empty() && flag != "enemy") return;
    if (unit.ifdead || (unit.currentState && unit.currentState == unit.deadState)) return;
    for (const Counted& c : counted_)
        if (c.unit.get() == &unit) return;
    const bool enemy = flag == "enemy";
    counted_.push_back({engine::Ref<units::CharacterStateManager>(&unit), enemy});
    (enemy ? enemyCount : playerCount) += 1;
}

bool BattleManager::CountOut(const units::CharacterStateManager& unit) {
    auto it =
        std::find_if(counted_.begin(), counted_.end(), [&unit](const Counted& c) { return c.unit.get() == &unit; });
    // False tells that the unit was not counted, or was already taken off, and the counts are
    // unchanged.
    if (it == counted_.end()) return false;
    (it->enemy ? enemyCount : playerCount) -= 1;
    counted_.erase(it);
    return true;
}

void BattleManager::DropVanishedFromCount() {
    // Catches units destroyed without a death event. Their reference is empty by now, so the side
    // to lower comes from the entry, not from the unit.
    std::erase_if(counted_, [this](const Counted& c) {
        if (c.unit) return false;
        (c.enemy ? enemyCount : playerCount) -= 1;
        return true;
    });
}

void BattleManager::RecordDealDamage(const std::string& troopID, float amount) {
    troopDealDamageDic[troopID] += amount;
}

void BattleManager::RecordGetHurt(const std::string& troopID, float amount) { troopGetHurtDic[troopID] += amount; }

}  // namespace battle

// ---- the battle itself ----

namespace battle {

namespace {

using events::EventCenter;
using events::EventType;
using units::CharacterStateManager;

// Summoned believers and the ChargeTower (never counted in) come and go without counting.
bool Uncounted(const CharacterStateManager& unit) {
    const std::string id = unit.GetID();
    return id == "001002010" || id == "001001003";
}

bool PreferredSacrifice(const CharacterStateManager& unit) {
    const std::string& name = unit.unitRoot().name;
    return name == "001002001(Clone)" || name == "001002010(Clone)";
}

bool TemplateExists(const std::string& path) {
    return !path.empty() && !engine::Files::FindAsset(path + ".json").empty();
}

}  // namespace

void BattleManager::Start() {
    // Without a run there is no battle to set up: the manager only keeps the registry
    // (lanes of a few units in tests).
    if (!run::PlayerData::instance) return;
    run::PlayerData& run = RunState();
    const float difficulty = data::GameData::playerInfo->GameDifficuty;
    // 1. Starting cost, and the bar's maximum.
    cost += StartingCostBonus(difficulty);
    // Read after the bonus is added, so the slider's maximum includes it.
    if (costBar && costBar->costSlider) costBar->costSlider->maxValue = cost;
    // 2. The player's tower: full in a story level, carried over in a run.
    if (data::IsStoryLevelID(run.curLevelID)) {
        run.gameLevel = data::LevelNumber(run.curLevelID);
        if (playerTower) playerTower->curHp = 750;
    } else if (playerTower) {
        // The counterpart of the win handler, which stores the tower's remaining health in the run
        // for the next level.
        playerTower->curHp = run.playerTowerHp;
    }
    // 3. The level.
    const auto* level = data::GameData::LevelIdToInfo.find(run.curLevelID);
    // Checked before the listeners are added, so a failed set-up leaves none of them registered by
    // this battle.
    if (!level || !*level)
        throw data::DataError("battle set-up: level \"" + run.curLevelID + "\" is not in GameData.LevelIdToInfo");
    curLevelInfo = *level;
    // 4. The troop canvas fills the screen.
    if (TroopCanvasRectTransform)
        if (auto* area = TroopCanvasRectTransform->GetComponent<engine::Widget>())
            area->size = {static_cast<float>(world().screen.width), static_cast<float>(world().screen.height)};
    // 5. to 7.
    world().time().timeScale = gameRate;
    PlayerTowerHurtCount = usedCost = sacrificeCount = 0;
    // Assigned from right to left, so the enemy tower starts full at the level's health.
    if (enemyTower) enemyTower->maxHp = enemyTower->curHp = curLevelInfo->EnemyTowerHp;
    // 8. Listeners.
    EventCenter::AddListener<>(EventType::EnemyTowerDead, this, &BattleManager::ShowWinWindow);
    // All four listeners are in place before the battle start is broadcast, so a death caused by a
    // handler of that event is still counted.
    EventCenter::AddListener<>(EventType::PlayerTowerDead, this, &BattleManager::ShowLoseWindow);
    EventCenter::AddListener<CharacterStateManager*>(EventType::PlayerTroopDead, this,
                                                     &BattleManager::OnPlayerTroopDead);
    EventCenter::AddListener<CharacterStateManager*>(EventType::EnemyTroopDead, this, &BattleManager::OnEnemyTroopDead);
    // 9.
    EventCenter::Broadcast<>(EventType::BattleStart);
}

void BattleManager::Update() {
    // Done each frame so that units that vanished silently do not keep the counts too high.
    DropVanishedFromCount();
    if (costBar) costBar->UpdateCostBar(cost);
}

// A death lowers the count only for a unit that was counted, and only once: a unit
// sacrificed before it entered battle, or announced dead twice (sacrificed, then
// killed), must not take another unit off the count. The enemy generator waits for
// that count: off by one, it would pause for good or never pause.
void BattleManager::OnPlayerTroopDead(CharacterStateManager* unit) {
    if (unit && !Uncounted(*unit)) CountOut(*unit);
}

void BattleManager::OnEnemyTroopDead(CharacterStateManager* unit) {
    if (unit && !Uncounted(*unit)) CountOut(*unit);
}

// Picks a living unit of the given side, plays its death and puts it in its dead state. Returns
// false, with nothing sacrificed, when no suitable victim is found. The asker may be null, and is
// not taken as its own victim.
bool BattleManager::SelectOneForSacrifice(const std::string& flag, CharacterStateManager* whoTrySacrifice) {
    const bool playerSide = flag != "enemy";
    auto& units = playerSide ? curPlayerCSM : curEnemyCSM;
    // The loop below dereferences each entry without a test, so destroyed units must be gone from
    // the list first.
    units::DropDestroyed(units);
    // Only the living can be sacrificed: a boss whose body is still dying stays listed,
    // and offering it again and again would pay its price many times over. A unit in
    // its dead state is dying too, though a sacrifice puts it there without ifdead.
    std::vector<CharacterStateManager*> list;
    for (const auto& ref : units)
        if (!ref->ifdead && !(ref->currentState && ref->currentState == ref->deadState)) list.push_back(ref.get());
    if (list.empty()) return false;

    size_t candidate = 0;
    // The first preferred unit wins, otherwise the first in the list: for ordinary, preferred,
    // preferred the index is 1. A single unit needs no search.
    if (list.size() >= 2)
        for (size_t i = 0; i < list.size(); ++i)
            if (PreferredSacrifice(*list[i])) {
                candidate = i;
                break;
            }
    CharacterStateManager* victim = list[candidate];
    if (victim == whoTrySacrifice) {
        if (list.size() == 1 || candidate + 1 >= list.size()) return false;
        // If the choice fell on the asker, the next unit takes its place: with A and B listed and
        // A asking, B is the victim.
        victim = list[candidate + 1];
    }

    // Listeners of the broadcast below may destroy the victim, which would leave the raw pointer
    // dangling; the reference turns empty instead and is tested afterwards.
    const engine::Ref<CharacterStateManager> victimRef(victim);
    if (victim->unitRoot().name == "001002001(Clone)") {
        // This unit has an animation of its own for being sacrificed, and its removal is not
        // scheduled here as it is for the others.
        victim->PlayAnimation("sacrifice");
    } else {
        victim->PlayAnimation("dead");
        DelayDestroy(*victim);
    }
    // Only a sacrifice asked for by the player's tower stores these values. They are half of the
    // troop record's figures, not of the unit's current health: attack 10 and health 60 give 5 and
    // 30. They are set before the broadcast so that its listeners can read them.
    if (playerSide && whoTrySacrifice && whoTrySacrifice == playerTower.get()) {
        if (const auto* record = data::GameData::troopIDToInfo.find(victim->GetID()); record && *record) {
            sacrificeAtk = 0.5f * (*record)->atk;
            sacrificeHp = 0.5f * (*record)->hp;
        }
    }
    // Enemy sacrifices are not announced and do not raise the sacrifice count.
    if (playerSide)
        EventCenter::Broadcast<CharacterStateManager*, CharacterStateManager*>(EventType::TroopSacrificed, victim,
                                                                               whoTrySacrifice);
    if (!victimRef) return true;  // a listener took it away already
    ShowSacrificeFX(victim->transform());
    // The body stays for a while after this; the dead state is what keeps the unit from being
    // chosen again meanwhile.
    victim->TransitionState(victim->deadState);
    if (playerSide) sacrificeCount += 1;
    return true;
}

void BattleManager::ShowSacrificeFX(engine::Transform& at) {
    // The effect is optional: an empty path or a missing template shows nothing, and the sacrifice
    // goes on.
    if (!TemplateExists(sacrificeFX)) return;
    // Placed beside the unit's root rather than under it, so removing the body does not take the
    // effect with it.
    engine::GameObject& fx = world().Instantiate(sacrificeFX, at.gameObject().root()->parent());
    fx.transform().SetPosition(at.position());
    if (auto* player = fx.GetComponent<units::AtkFX>()) player->PlayFx();
}

void BattleManager::DelayDestroy(CharacterStateManager& unit) { StartRoutine(DestroyAfter(&unit, 0.8f)); }

// The reference is taken by value and so lives in the suspended routine. The unit may be gone when
// the wait ends, hence the test before use.
engine::Routine BattleManager::DestroyAfter(engine::Ref<CharacterStateManager> unit, float seconds) {
    co_await engine::Wait(seconds);
    if (unit) unit->DestoryCharacterBody();
}

void BattleManager::ShowWinWindow() {
    // The first tower death decides; a later event of either kind is ignored, so coins are paid
    // and the result routine is started once.
    if (outcome_ != Outcome::Running) return;
    outcome_ = Outcome::Won;
    run::PlayerData& run = RunState();
    if (enemyGenerateManager) enemyGenerateManager->StopForBattleEnd();
    if (playerTower) run.playerTowerHp = playerTower->curHp;
    EventCenter::RemoveListener<>(EventType::PlayerTowerDead, this, &BattleManager::ShowLoseWindow);
    // Coins go to the run at once, while profile money and credit are paid only after the delay,
    // when the result is certain.
    run.playerCoins += WinCoins(run.gameLevel);
    data::GameData::resumePlayerData->ifHaveResumeData = false;
    StartRoutine(DelayShowWindow());
}

void BattleManager::ShowLoseWindow() {
    if (outcome_ != Outcome::Running) return;
    outcome_ = Outcome::Lost;
    if (enemyGenerateManager) enemyGenerateManager->StopForBattleEnd();
    data::GameData::resumePlayerData->ifHaveResumeData = false;
    StartRoutine(DelayShowWindow());
}

void BattleManager::ShowResult(const engine::Ref<engine::GameObject>& window) {
    if (!window) return;
    // Filled before the window is made visible, so it does not appear with an empty list.
    if (auto* end = window->GetComponent<BattleEndWindow>()) end->UpdataDataScroll();
    window->SetActive(true);
    shownWindow_ = window;
}

engine::Routine BattleManager::DelayShowWindow() {
    // Ends the chosen battle speed before the wait and the result window.
    world().time().timeScale = 1;
    co_await engine::Wait(2);
    // A fallen player's tower loses the battle, whatever happened first; so does a
    // lost battle whose tower has not been removed yet.
    if (!playerTower || playerTower->ifdead || outcome_ == Outcome::Lost) {
        ShowResult(BattleLoseWindow);
        co_return;
    }
    // Story levels, and a battle without level data, end here: no profile money, no credit and no
    // next level.
    if (!curLevelInfo || data::IsStoryLevelID(curLevelInfo->ID)) {
        ShowResult(GameWinWindow);
        co_return;
    }
    run::PlayerData& run = RunState();
    BattleEndWindow* winWindow = BattleWinWindow ? BattleWinWindow->GetComponent<BattleEndWindow>() : nullptr;
    const int money = WinProfileMoney(data::GameData::playerInfo->GameDifficuty);
    // A difficulty that pays nothing leaves both the profile and the coin label as they are.
    if (money > 0) {
        data::GameData::playerInfo->PlayerMoney += money;
        if (winWindow && winWindow->gainCoinText) winWindow->gainCoinText->text = "获得金币： " + std::to_string(money);
    }
    // Worked out from the cost left at the end and the level number. The label shows the running
    // total, so anything already in it is included.
    const int credit = WinCredit(cost, run.gameLevel);
    run.credit += static_cast<float>(credit);
    gainCredit += static_cast<float>(credit);
    if (winWindow && winWindow->gainCreditText)
        winWindow->gainCreditText->text = "本关获得信用点： " + ShortestDecimal(gainCredit);
    // Set before the save, so the saved run already has it.
    run.ifInShopScence = true;
    run::SaveResumeData();
    // Level 9 is the last of a run: it shows the final window and no further level is drawn.
    ShowResult(run.gameLevel != 9 ? BattleWinWindow : GameWinWindow);
    if (run.gameLevel < 9) SetLevelID();
}

void BattleManager::SetLevelID() {
    run::PlayerData& run = RunState();
    const auto& stages = data::GameData::AllRogueLevelInfoList;
    // The level number counts from 1 and the list from 0, so the number just won is the index of
    // the next stage: after level 3, index 3 holds stage 4. Level 9 would index past nine stages,
    // which is why the caller stops at 8.
    if (run.gameLevel < 0 || run.gameLevel >= static_cast<int>(stages.size()) || stages[run.gameLevel].empty())
        throw data::DataError("next run level: GameData.AllRogueLevelInfoList has no levels for stage " +
                              std::to_string(run.gameLevel + 1) + " (LevelJson/RogueLevels" +
                              std::to_string(run.gameLevel + 1) + ".json)");
    const auto& pool = stages[run.gameLevel];
    // The size is passed as the upper bound, so Range must exclude it: a pool of 5 has indexes 0
    // to 4.
    run.curLevelID = pool[static_cast<size_t>(world().random().Range(0, static_cast<int>(pool.size())))]->ID;
    // The earlier save was made before this level was drawn, so the run is saved again with it.
    run::SaveResumeData();
}

void BattleManager::PauseGame() { world().time().timeScale = 0; }

void BattleManager::RestartGame() {
    world().time().timeScale = 1;
    // Drops the old battle's listeners before the scene loads; the new manager subscribes again in
    // its Start. Left in place, they could be called for objects that no longer exist.
    EventCenter::ClearEventTable();
    world().LoadScene("H-BattleScence");
}

}  // namespace battle
