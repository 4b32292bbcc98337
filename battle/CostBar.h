#pragma once
#include "battle/BattleRules.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Widgets.h"

namespace battle {

// The player's cost under the roster bar. The battle manager calls UpdateCostBar
// every frame. The bar's own fill colour is the fill that turns red.
class CostBar : public engine::Component {
public:
    engine::Ref<engine::UIBar> costSlider;
    engine::Ref<engine::UIText> costTxt;
    engine::Ref<engine::UIBar> fill;

    // Below this cost the fill and the text turn red.
    static constexpr float kRedBelow = 50.5f;

    // Bar value = cost; text "费用： " + cost rounded (halves to even); once the cost
    // is below 50.5 the fill and the text turn red, and nothing turns them back.
    void UpdateCostBar(float cost);

private:
    ShownValue<int> shownCost_;
};

}  // namespace battle
