#pragma once
// The battle controller of the battle scene, reached through BattleManager::instance;
// the units see it through the battle registry door (units/BattleRegistry.h) it fills in.
// Its fields, with their values at construction, and the counting rules by which
// units, towers and spawners keep its lists, counters and statistics. Nothing of it
// survives the scene: run-wide values live in the run state (PlayerData).
#include <string>
#include <vector>

#include "data/Dictionary.h"
#include "data/Records.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "units/BattleRegistry.h"

namespace engine {
class Transform;
class UIText;
}  // namespace engine
namespace units {
class CharacterStateManager;
}
namespace roster {
class PortalTower;
}
namespace battle {

class CostBar;
class EnemyGenerateManager;
class HBattlePlayerTroopWindow;
class HelperTroopWindow;

class BattleManager : public engine::Component, public units::BattleRegistry {
public:
    // The battle manager of the current battle scene; false outside battle scenes.
    static inline engine::Ref<BattleManager> instance;

    data::Ptr<data::LevelInfo> curLevelInfo;
    float gameRate = 0.8f;  // time scale at battle start
    // Units of each side that entered battle and have not died.
    int enemyCount = 0;
    int playerCount = 0;
    // Containers under which each side's units are placed.
    engine::Ref<engine::GameObject> playerTroops;
    engine::Ref<engine::GameObject> enemyTroops;
    // The living units of each side, in the order they were put on the field.
    std::vector<engine::Ref<units::CharacterStateManager>> curPlayerCSM;
    std::vector<engine::Ref<units::CharacterStateManager>> curEnemyCSM;
    bool ifSacrificing = false;  // a tower sacrifice waits for the troop to strengthen
    engine::Ref<engine::UIText> SacrificeReminder;
    float sacrificeCd = 0;
    float sacrificeCost = 0;
    float sacrificeAtk = 0;  // what the last sacrifice gives to the troop the player picks
    float sacrificeHp = 0;
    std::string sacrificeFX;  // template path of the sacrifice effect
    float cost = 0;           // the player's current cost
    engine::Ref<CostBar> costBar;
    float costRate = 2;
    float cdRate = 1;  // speed factor of the roster cooldowns
    engine::Ref<EnemyGenerateManager> enemyGenerateManager;
    engine::Ref<roster::PortalTower> playerTower;
    engine::Ref<roster::PortalTower> enemyTower;
    engine::Ref<HelperTroopWindow> helperTroopWindow;
    engine::Ref<engine::GameObject> BattleWinWindow;
    engine::Ref<engine::GameObject> BattleLoseWindow;
    engine::Ref<engine::GameObject> GameWinWindow;
    engine::Ref<engine::GameObject> TroopCanvasRectTransform;
    engine::Ref<HBattlePlayerTroopWindow> BattlePlayerTroopWindow;
    float PlayerTowerHurtCount = 0;  // damage by the player's tower and its strikes
    float usedCost = 0;              // cost spent on deployments
    float sacrificeCount = 0;        // sacrifices on the player side
    // Damage dealt and taken per troop identifier (player side), in the order the
    // troops were first recorded.
    data::Dictionary<std::string, float> troopDealDamageDic;
    data::Dictionary<std::string, float> troopGetHurtDic;
    float gainCredit = 0;  // credit earned in this battle

    // Creation: the first battle manager of a scene becomes instance and fills in the
    // battle registry door; its destruction clears the door.
    void Awake() override;
    ~BattleManager() override;

    // A unit entering battle: playerCount for flag "", enemyCount for "enemy". A unit
    // is counted once, and not at all once it is dead (an enemy sacrificed before it
    // stepped onto the field); its first announced death takes it off again.
    void CountIntoBattle(units::CharacterStateManager& unit, const std::string& flag) override;
    // Running totals per troop identifier (the first nine characters of the unit's root
    // object name); an entry starts at 0 the first time an identifier is recorded.
    void RecordDealDamage(const std::string& troopID, float amount) override;
    void RecordGetHurt(const std::string& troopID, float amount) override;

    // ---- the battle itself ----

    // Sacrifices one living unit of the side named by flag ("enemy": the enemy side,
    // anything else: the player's) on behalf of whoTrySacrifice. False when the side
    // has no living unit, or only the asker, or the asker is last and the candidate.
    bool SelectOneForSacrifice(const std::string& flag, units::CharacterStateManager* whoTrySacrifice) override;
    void ShowSacrificeFX(engine::Transform& at);
    // The tower-death handlers. A battle is decided once: whichever tower falls first.
    void ShowWinWindow();
    void ShowLoseWindow();
    // Draws the run's next level and saves the run.
    void SetLevelID();
    void PauseGame();
    void RestartGame();
    // Removes the unit 0.8 s from now.
    void DelayDestroy(units::CharacterStateManager& unit);

    enum class Outcome { Running, Won, Lost };
    Outcome outcome() const { return outcome_; }
    // The result window that the result routine showed (null until then).
    engine::GameObject* shownResultWindow() const { return shownWindow_.get(); }

    // The battle's set-up: after the towers, the roster bar, the perk engine and the
    // ground effects have started (they are created before the battle manager).
    // Without a run state (PlayerData) nothing is set up.
    void Start() override;
    // The cost bar shows the cost.
    void Update() override;

private:
    // The rest of the battle registry door.
    units::UnitList& LivingUnits(bool enemy) override { return enemy ? curEnemyCSM : curPlayerCSM; }
    units::CharacterStateManager* TowerOf(bool enemy) const override;
    engine::GameObject* PlayerTroopsContainer() const override { return playerTroops.get(); }
    float& Cost() override { return cost; }
    void AddPlayerTowerHurtCount(float amount) override { PlayerTowerHurtCount += amount; }

    engine::Routine DelayShowWindow();
    engine::Routine DestroyAfter(engine::Ref<units::CharacterStateManager> unit, float seconds);
    void OnPlayerTroopDead(units::CharacterStateManager* unit);
    void OnEnemyTroopDead(units::CharacterStateManager* unit);
    void ShowResult(const engine::Ref<engine::GameObject>& window);

    // Takes a counted unit off its side's counter; false for a unit not counted.
    bool CountOut(const units::CharacterStateManager& unit);
    // Counted units that were removed without an announced death leave the counters.
    void DropVanishedFromCount();

    // The units the counters hold, with their side.
    struct Counted {
        engine::Ref<units::CharacterStateManager> unit;
        bool enemy = false;
    };
    std::vector<Counted> counted_;
    Outcome outcome_ = Outcome::Running;
    engine::Ref<engine::GameObject> shownWindow_;
};

}  // namespace battle
