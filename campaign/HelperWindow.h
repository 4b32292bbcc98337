#pragma once
// The mercenaries of a run, between the stages: five slots unlocked with credit, an
// offer of troops hired for credit (hiring one already held raises its count), a
// slot's troop sold back, and the offer refreshed at a cost growing within the visit.
#include <vector>

#include "data/Records.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {
class GameObject;
class UIImage;
class UIText;
class World;
}  // namespace engine

namespace campaign {

inline const std::string kOpenHelperSlotID = "-000000000";

class HelperWindow;

class HelperOption : public engine::Component {
public:
    engine::Ref<HelperWindow> helperWindow;
    data::Ptr<data::TroopInfo> thisTroopInfo;
    float price = 0;
    engine::Ref<engine::UIText> troopName, buyText;

    void ShowSkillIcons();
    // The slot holding that troop, or -1.
    static int IfContainHelper(const std::string& id);
    void TryBuyTroop();
};

class HelperIcon : public engine::Component {
public:
    engine::Ref<HelperWindow> helperWindow;
    data::Ptr<data::TroopInfo> thisTroopInfo;
    engine::Ref<engine::UIText> name, num;
    engine::Ref<engine::GameObject> selectedRect, lockedMask;
    bool ifUnlocked = false, ifHaveTroop = false;
    int id = 0;

    void ShowHelperUcon();
    void SelectThisHelper();
};

class HelperWindow : public engine::Component {
public:
    std::vector<engine::Ref<HelperOption>> helperOptions;
    std::vector<engine::Ref<HelperIcon>> helperIcons;
    engine::Ref<HelperIcon> curSelectedIcon;
    int refreshCount = 1;
    engine::Ref<engine::UIText> refreshText, unlockOrSoldText;
    engine::Ref<engine::GameObject> helpersMask;

    void Start() override;
    void InitHelpers();
    void RefreshHelpers();
    void UpdateHelpers();
    void UnlockOrSoldHelper();
};

HelperWindow& BuildHelperWindow(engine::World& world, engine::GameObject& parent, engine::Vec2 at);

}  // namespace campaign
