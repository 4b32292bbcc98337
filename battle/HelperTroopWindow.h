#pragma once
#include <array>
#include <string>

#include "data/Records.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Widgets.h"

namespace units {
class CharacterStateManager;
}

namespace battle {

// The mercenaries of the battle: each time the enemy sends a group, every slot that
// still has units sends one of them, with all three skills at level 1, and announces
// it. The slots' saved counts are not changed by the battle.
class HelperTroopWindow : public engine::Component {
public:
    static constexpr int kSlots = data::kHelperSlotCount;

    std::array<engine::Ref<engine::UIImage>, kSlots> playerTips;
    std::array<engine::Vec2, kSlots> playerPos{};
    std::array<int, kSlots> helperNum{};  // units each slot still sends in this battle
    int unlockedHelperNum = 0;            // slots with units at the start of the battle
    engine::Ref<engine::GameObject> PlayerTroops;
    std::array<engine::Ref<engine::UIText>, kSlots> Numtexts;

    void ShowHelpers();
    void GenerateHelper();

    void Start() override;

private:
    engine::Routine DelayIntoBattle(engine::Ref<units::CharacterStateManager> troop);
    const data::TroopInfo* Slot(int k) const;
};

}  // namespace battle
