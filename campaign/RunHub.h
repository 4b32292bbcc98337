#pragma once
// The run hub "H-ShopScence": skill unlocks, starting perks, the perk catalogue and the
// way into a run (a new one with the equipped starting perks, or the saved one), then
// the first stage's preparation.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class GameObject;
class UIText;
class World;
}  // namespace engine

namespace campaign {

class EffectWindow;
class LevelPrepareWindow;

// What of a saved run the data no longer knows (a troop, skill or perk identifier, a level):
// dropped from the run state, each named once. Empty when the run is sound.
std::vector<std::string> DropUnknownFromRun();

class ToBattleWindow : public engine::Component {
public:
    engine::Ref<LevelPrepareWindow> prepareWindowInShop;
    engine::Ref<EffectWindow> effectWindow;
    engine::Ref<engine::GameObject> resumeBtn;
    engine::Ref<engine::UIText> notice;

    void Start() override;
    void StartNewGame();
    void ResuemGame();
};

void BuildShopScene(engine::World& world);

}  // namespace campaign
