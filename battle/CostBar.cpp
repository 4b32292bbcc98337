#include "battle/CostBar.h"

#include <string>

#include "battle/BattleRules.h"

namespace battle {

void CostBar::UpdateCostBar(float cost) {
    if (costSlider) costSlider->value = cost;
    if (const int shown = RoundHalfEven(cost); costTxt && shownCost_.Changed(shown))
        costTxt->text = "费用： " + std::to_string(shown);
    // Red from the moment the cost is under 50.5: 50.4 turns it red, 50.5 does not.
    if (cost < kRedBelow) {
        if (fill) fill->fillColor = engine::Color::Red();
        if (costTxt) costTxt->color = engine::Color::Red();
    }
}

}  // namespace battle
