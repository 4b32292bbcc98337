#pragma once
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "battle/BattleRules.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/PointerHandlers.h"
#include "engine/ui/Widgets.h"

namespace data {
struct TroopInfo;
}
namespace units {
class AttributeManager;
}

namespace battle {

// One slot of the roster bar. It runs its troop's cooldown, prepares finished units
// ahead (up to the troop's maximum) and keeps them hidden off the field. Dragging
// the icon takes the first prepared unit under the pointer at a fifth of the game
// speed; dropping it inside the deployment area puts it on the lane and pays its
// cost. A click while a tower sacrifice waits strengthens the troop.
class BattleTroopIcon : public engine::Component,
                        public engine::IBeginDragHandler,
                        public engine::IDragHandler,
                        public engine::IEndDragHandler,
                        public engine::IPointerClickHandler {
public:
    static constexpr float kDragTimeScale = 0.2f;

    // ---- fields, in the game's order ----
    engine::Ref<engine::UIImage> troopImg;
    bool haveTroop = false;
    std::shared_ptr<data::TroopInfo> thisTroopInfo;  // this battle's copy of the roster troop
    engine::Ref<engine::GameObject> PlayerReadyTroops;
    engine::Ref<engine::GameObject> PlayerTroops;
    bool isDraging = false;
    bool dragable = false;
    std::vector<engine::Ref<engine::GameObject>> troopPrefabs;  // prepared units, oldest first
    int maxTroopCount = 0;
    float cdTime = 0;
    bool ifTroopReady = false;
    engine::Ref<engine::UIText> readyText;
    engine::Ref<engine::UIText> cost;
    engine::Ref<engine::UIText> curCount;
    engine::Ref<engine::GameObject> AvailableRect;
    std::string intoBattleFx;  // template path of the entry effect of a strengthened troop
    int enhanceTimes = 0;
    std::string enhanceMark;  // template path of the mark added per strengthening

    // ---- operations ----
    // Gives the slot a roster troop (a copy is made), or empties it with null.
    void SetTroop(const std::shared_ptr<data::TroopInfo>& rosterTroop);
    void CalculateTroopCd();
    void ChangeTroopImg();
    static void SetAttributeData(units::AttributeManager& am, const data::TroopInfo& info);
    void EnhanceTroopBySacrifice();

    void OnBeginDrag(const engine::PointerEventData& e) override;
    void OnDrag(const engine::PointerEventData& e) override;
    void OnEndDrag(const engine::PointerEventData& e) override;
    void OnPointerClick(const engine::PointerEventData&) override { EnhanceTroopBySacrifice(); }
    // A drag and drop in one go, to where the pointer is: the keyboard's way of
    // deploying (a slot picked by its key, then a click on the lane), under the drag's
    // own rules.
    void DeployAt(const engine::PointerEventData& e) {
        OnBeginDrag(e);
        OnDrag(e);
        OnEndDrag(e);
    }

    void Update() override;

    // The pointer position in the local pixels of the unit containers.
    static engine::Vec2 PointerToLaneLocal(const engine::PointerEventData& e);
    int preparedCount() const { return static_cast<int>(troopPrefabs.size()); }
    // Units this icon put on the lane in this battle.
    int deployedCount() const { return deployed_; }

private:
    void PrepareUnit();
    // The ready label: "准备就绪", "费用不足" or the seconds left of the cooldown.
    enum ReadyShown : int { kShownReady = -1, kShownShortOfCost = -2 };  // else the seconds shown
    void SetReadyText(int shown);
    void SetPictureOpacity(float alpha);
    float PlayerCost() const;
    // The layers a prepared unit's objects had in its template, restored on the lane.
    struct SavedLayers {
        std::vector<std::pair<engine::Ref<engine::GameObject>, int>> layers;
    };
    std::vector<SavedLayers> savedLayers_;  // parallel to troopPrefabs
    int deployed_ = 0;
    // What the labels show, so they are written only when it changes.
    ShownValue<float> shownCost_;
    ShownValue<int> shownCount_;
    ShownValue<int> shownReady_;
};

// The roster bar: its slots in order, filled from the run's roster at the start.
class HBattlePlayerTroopWindow : public engine::Component {
public:
    std::vector<engine::Ref<BattleTroopIcon>> troopIcons;

    void LoadPlayerTroopIcons();
    void Start() override { LoadPlayerTroopIcons(); }
};

}  // namespace battle
