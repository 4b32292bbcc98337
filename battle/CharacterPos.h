#pragma once
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/PointerHandlers.h"

namespace units {
class CharacterStateManager;
}

namespace battle {

// A position on the field of the card battle: an arrow shows while the pointer is
// over it, and a click announces it (DropCard) so that the card being played goes
// there. CSM is the unit standing on it, set by the card battle.
class CharacterPos : public engine::Component,
                     public engine::IPointerEnterHandler,
                     public engine::IPointerExitHandler,
                     public engine::IPointerClickHandler {
public:
    engine::Ref<engine::GameObject> arrow;
    engine::Ref<units::CharacterStateManager> CSM;

    void OnPointerEnter(const engine::PointerEventData&) override;
    void OnPointerExit(const engine::PointerEventData&) override;
    void OnPointerClick(const engine::PointerEventData&) override;
};

}  // namespace battle
