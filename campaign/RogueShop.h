#pragma once
// The between-levels scene "H-RogueShopScence" of a run: the perk offer, the
// mercenaries, the troop shop, the owned perks and the credit, then the next stage's
// preparation.
namespace engine {
class World;
}

namespace campaign {

void BuildRogueShopScene(engine::World& world);

}  // namespace campaign
