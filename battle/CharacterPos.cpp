/*
 * Shows the arrow while the pointer is over the position and, on a click, broadcasts DropCard with
 * the position itself as the argument.
 */
#include "battle/CharacterPos.h"

#include "events/EventCenter.h"

namespace battle {

void CharacterPos::OnPointerEnter(const engine::PointerEventData&) {
    if (arrow) arrow->SetActive(true);
}

void CharacterPos::OnPointerExit(const engine::PointerEventData&) {
    if (arrow) arrow->SetActive(false);
}

void CharacterPos::OnPointerClick(const engine::PointerEventData&) {
    events::EventCenter::Broadcast<CharacterPos*>(events::EventType::DropCard, this);
}

}  // namespace battle
