#pragma once
// Troops and skills: the run's troop shop between the stages (three troops, bought
// with the run's coins, single skills for troops held, a refresh whose price grows
// with the stage) and the run hub's skill unlocks bought for good with profile coins.
#include <vector>

#include "data/Records.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {
class GameObject;
class UIText;
class World;
}  // namespace engine

namespace campaign {

inline constexpr size_t kMaxRunRoster = 8;

// The shop's stock: the catalogue without its last six entries, and only troops that can
// be deployed (the tower's own entry has no skills and is never offered).
std::vector<data::Ptr<data::TroopInfo>> ShopTroops();
int TroopRefreshCost(int gameLevel);

class TroopOption : public engine::Component {
public:
    engine::Ref<engine::GameObject> mask, layer1_2, layer2;
    data::Ptr<data::TroopInfo> troopInfo;
    data::SharedList<data::SkillInfo> skillInfos;
    engine::Ref<engine::UIText> name, stats, troopPrice, skillDes, skillPrice;
    std::vector<engine::Ref<engine::GameObject>> skillMaskList;
    std::vector<engine::Ref<engine::UIText>> skillNames;
    int curSelectId = -1;

    void SetData();
    void ReturnLayer1();
    // A press on the card: the purchase view for a troop not held, the skills for one held.
    void OnCardPressed();
    void BuyTroop();
    void ShowLayer2_2(int skill);
    void BuySkill();
};

class HSelectTroopWindow : public engine::Component {
public:
    std::vector<engine::Ref<TroopOption>> troopOptions;
    engine::Ref<engine::UIText> refreshCost, roster;

    void Start() override;
    void Update() override;
    void RefreshAllTroopOption();
    void ShowRoster();
};

class TroopLevelUpWindow : public engine::Component {
public:
    engine::Ref<engine::GameObject> content;
    int unlocktroopNum = 0;
    engine::Ref<engine::UIText> buyLabel, detail;
    data::Ptr<data::TroopInfo> curTroop;
    data::Ptr<data::SkillInfo> curSkillInfo;

    void Start() override;
    void ShowLevelUpOptions();
    void SelectSkill(const data::Ptr<data::TroopInfo>& troop, const data::Ptr<data::SkillInfo>& skill);
    void TryBuySkill();
};

HSelectTroopWindow& BuildTroopShop(engine::World& world, engine::GameObject& parent, engine::Vec2 at);
TroopLevelUpWindow& BuildTroopLevelUpWindow(engine::World& world, engine::GameObject& parent, engine::Vec2 at);

}  // namespace campaign
