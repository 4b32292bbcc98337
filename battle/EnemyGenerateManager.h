#pragma once
#include <memory>
#include <string>
#include <vector>

#include "battle/BattleRules.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Widgets.h"
#include "units/AtkAndDefType.h"

namespace data {
struct TroopInfo;
struct LevelInfo;
}  // namespace data
namespace units {
class CharacterStateManager;
}
namespace roster {
class PTDefBuff;
}

namespace battle {

class BattleManager;

// The enemy side of a battle. It cycles through the level's enemy groups: while few
// enough enemies stand on the field it accumulates an enemy cost and a cooldown
// clock, faster as the enemy tower loses hit points, and when both pass what the
// pending group needs it puts the whole group on the field at once. The preview row
// shows the pending group, fading in as the cost accumulates. When the enemy tower
// falls past 75 %, 50 % and 25 % in a level with bosses it strikes back: story
// levels wipe out the player's units near the tower and reset its hit points just
// below the mark, run levels shield the tower and release the next group at once.
//
// Two things the player would expect, and so the generator does them: once the
// battle is over (a tower has fallen) it stops altogether, and it never lets more
// than 14 enemies stand listed on the field: above that it waits, accumulating
// nothing, like at the field limit. The bone spikes that enemy slicers leave on the
// ground are listed too, but they are traps, not troops: they never walk and may lie
// far behind the fighting, so they do not hold the enemy's troops back.
class EnemyGenerateManager : public engine::Component {
public:
    EnemyGenerateManager();
    ~EnemyGenerateManager() override;

    // Above this many listed enemy troops the generator waits.
    static constexpr size_t kMaxListedEnemies = 14;
    // The listed enemies that count toward that figure: all but spikes.
    static size_t ListedEnemyTroops(const BattleManager& battle);
    // Clearing effects kept for the strikes: a pool of this many, each made (hidden)
    // the first time a strike needs it, in slot order.
    static constexpr int kClearFxPool = 100;

    // ---- fields, in the game's order ----
private:
    std::shared_ptr<roster::PTDefBuff> towerDefBuff;

public:
    std::vector<std::string> enemyIDList;
    float baseCostRate = 10;  // scene values: rates at full tower hit points
    float baseCdRate = 1;
    float costRate = 0, cdRate = 0;
    int maxEnemyNumRate = 0;
    int maxEnemyNum = 0;
    engine::Ref<engine::GameObject> EnemyTroops;
    std::vector<engine::Ref<engine::UIImage>> enemyTips;
    engine::Ref<engine::UIText> EnemyTowerRecoverText;
    bool ifInLevelMode = false;
    engine::Ref<engine::UIText> EnemyGenerateRateText;
    bool firstLowerThan25 = false, firstLowerThan50 = false, firstLowerThan75 = false;
    bool lowerThan75 = false, lowerThan50 = false, lowerThan25 = false;
    std::vector<std::string> bossIDList;
    engine::Ref<engine::GameObject> markOn25, markOn50, markOn75;
    int enemyTowerRecoverRate = 0;
    std::string clearPlayerFX;  // template path of the strike on player units
    std::vector<engine::Ref<engine::GameObject>> clearPlayerFxList;
    engine::Ref<engine::GameObject> fxcontainer;
    bool ifGenerateEnemy = true;
    bool ifBattleOver = false;
    std::vector<std::shared_ptr<data::TroopInfo>> enemyTroops;
    std::vector<std::string> tempEnemyIdGroups;
    int enemyi = -1;
    float enemyCost = 0;
    std::vector<std::shared_ptr<data::TroopInfo>> ReadyEnemyTroops;
    float enemyCds = 0;
    float allCost = 0;
    std::vector<double> allCds;
    std::vector<engine::Vec2> enemyPos;

    // ---- operations ----
    void FillReadyEnemyListByAllEnemys();
    void SetGenerateRate();
    void JudgeIfClearPlayerTroops();
    void GenerateEnemiesImmediately();
    void ClearPlayerTroops();
    // Puts one enemy of the group slot i on the field; returns its body.
    units::CharacterStateManager* GenerateEnemyPrefab(const std::string& troopID, int i);
    units::CharacterStateManager* GenerateBossPrefab(const std::string& troopID);

    // Stops the generator for good (a tower has fallen).
    void StopForBattleEnd() {
        ifGenerateEnemy = false;
        ifBattleOver = true;
    }

    void Start() override;
    void Update() override;

private:
    engine::Routine DelayDeath(engine::Ref<units::CharacterStateManager> unit, units::AtkAndDefType atkType);
    engine::Routine DelayIntoBattle(engine::Ref<units::CharacterStateManager> unit);
    units::CharacterStateManager& MakeEnemy(const std::string& troopID, engine::Vec2 localPosition);
    const data::LevelInfo& CurrentLevel() const;
    // Story: wipe and reset; run: shield and hurry.
    void ReactToThresholds(bool story);
    engine::GameObject& ClearEffect(int k);

    ShownValue<int> shownTier_;  // the tier the rate text shows
    bool fxPooled_ = false;      // the battle started with a clearing effect: strikes draw on the pool
};

}  // namespace battle
