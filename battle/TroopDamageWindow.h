#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Widgets.h"

namespace battle {

// One row of a result window: a troop's icon, the damage it dealt and the damage it
// took, as bars scaled to the best troop of the battle.
class TroopDamageWindow : public engine::Component {
public:
    engine::Ref<engine::UIImage> troopIcon;
    engine::Ref<engine::UIBar> dealDamageSlider;
    engine::Ref<engine::UIText> dealDamageNum;
    engine::Ref<engine::UIBar> getHurtSlider;
    engine::Ref<engine::UIText> getHurtNum;

    // The icon is given as the image path of the troop's icon ("" for none).
    void SetWindowData(const std::string& newTroopIcon, float maxDamageNum, float newDealDamageNum, float maxHurtNum,
                       float newGetHurtNum);

    // Template settings name the row's parts by child path: "troopIcon",
    // "dealDamageSlider", "dealDamageNum", "getHurtSlider", "getHurtNum".
    void Configure(const nlohmann::ordered_json& settings) override;
    void Awake() override;

private:
    void ResolveParts();
    std::string iconPath_, dealSliderPath_, dealNumPath_, hurtSliderPath_, hurtNumPath_;
};

}  // namespace battle
