#pragma once
// The small labels of the battle screen and the result windows' damage list.
#include <string>

#include "battle/BattleRules.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Widgets.h"

namespace battle {

// "关卡进度： n/9" in run levels; hidden in story levels.
class GameLevelWindow : public engine::Component {
public:
    engine::Ref<engine::UIText> gameLevel;

    void Start() override;
    void Update() override;

private:
    ShownValue<int> shownLevel_;
};

// "当前金币： " + the profile's money.
class PlayerCoinWindow : public engine::Component {
public:
    engine::Ref<engine::UIText> playerCoins;

    void Update() override;
    // Button handler: +1000 money, and the profile is written at once.
    void GetRich();

private:
    ShownValue<int> shownMoney_;
};

// On each result window: the list of troops that dealt damage, with what they dealt
// and what they took, as bars scaled to the best troop of the battle.
class BattleEndWindow : public engine::Component {
public:
    static constexpr const char* kRowTemplate = "Prefab/UI/TroopDamageWindow";

    engine::Ref<engine::GameObject> content;       // the scrolling list's content area
    std::string TroopDamageWindow = kRowTemplate;  // template path of one row
    engine::Ref<engine::UIText> gainCoinText;
    engine::Ref<engine::UIText> gainCreditText;

    // Size of the content area after the last fill (700, 150 n - 50).
    engine::Vec2 contentSize;

    // Fills the list from the battle manager's damage statistics.
    void UpdataDataScroll();
};

}  // namespace battle
