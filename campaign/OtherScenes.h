#pragma once
// The run hub "H-ShopScence", the between-levels scene "H-RogueShopScence" and the
// card battle "H-CardBattleScence": their ways in and out and the saves of those
// transitions. What they sell and play is added by the run and card work.
namespace engine {
class World;
}

namespace campaign {

void BuildShopScene(engine::World& world);
void BuildRogueShopScene(engine::World& world);
void BuildCardBattleScene(engine::World& world);

}  // namespace campaign
