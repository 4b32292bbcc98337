#pragma once
// The player's tower's options, beside the tower: a sacrifice of one of the player's
// units whose strength goes to a roster troop of the player's choice (3 s cooldown,
// red roster only), and three boss calls, one per faction, earned by the damage of
// the tower (black), the cost spent on deployments (blue) and the sacrifices (red),
// each open once the faction's sixth story level is unlocked. A cover lies over an
// option while it is not ready.
#include <string>

#include "battle/BattleRules.h"
#include "data/Records.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Button;
class UIText;
}  // namespace engine

namespace units {
class CharacterStateManager;
}

namespace battle {

class TowerOptionWindow : public engine::Component {
public:
    bool ifContainBlack = false, ifContainBlue = false, ifContainRed = false;
    engine::Ref<engine::Button> sacrificeBtn;
    engine::Ref<engine::GameObject> sacrificeMask;
    engine::Ref<engine::UIText> sacrificeCdText;
    float reminderTime = 15;  // how long the sacrifice reminder stays, in steps of 5 per second

    engine::Ref<engine::Button> blackBtn;
    engine::Ref<engine::GameObject> blackMask;
    engine::Ref<engine::UIText> blackCdText;
    std::string StormTeam = "Prefab/Character/Troop/001000000/001000000";
    int blackTroopCount = 0;
    int blackCd = 0;  // tower damage needed

    engine::Ref<engine::Button> blueBtn;
    engine::Ref<engine::GameObject> blueMask;
    engine::Ref<engine::UIText> blueCdText;
    std::string AncientMachine = "Prefab/Character/Troop/001001000/001001000";
    int blueTroopCount = 0;
    int blueCd = 0;  // cost spent needed

    engine::Ref<engine::Button> redBtn;
    engine::Ref<engine::GameObject> redMask;
    engine::Ref<engine::UIText> redCdText;
    std::string DeathGod = "Prefab/Character/Troop/001002000/001002000";
    int redTroopCount = 0;
    int redCd = 0;  // sacrifices needed

    // The button handlers.
    void TowerSacrifice();
    void GenrateStormTeam();
    void GenrateAncientMachine();
    void GenrateDeathGod();

    float sacrificeCdLeft() const { return sacrificeCd; }

    // Scene start: the roster's colours, the thresholds, which options are shown.
    void Start() override;
    // Cooldown, reminder and the three calls' progress.
    void Update() override;

private:
    // A boss of the player's side at the tower, in battle at once.
    void CallBoss(const std::string& templatePath);

    float sacrificeCd = 3;

    // The story levels whose unlocking opens the boss calls, looked up once.
    data::Ptr<data::LevelInfo> blackLevel_, blueLevel_, redLevel_;
    // What each option's label shows: the rounded amount still needed, -1 once ready.
    ShownValue<int> sacrificeShown_, blackShown_, blueShown_, redShown_;
};

// Adds the tower options, with their buttons beside the player's tower, to every
// battle scene built from now on.
void AddTowerOptionsToBattle();

// A boss of the player's side from its template, at (-640, -125) under the player's
// units: its troop record's numbers and unlocked skills, listed, counted and
// announced. Returns its body (null without a battle or a unit in the template).
units::CharacterStateManager* CallInPlayerBoss(engine::World& world, const std::string& templatePath);

}  // namespace battle
