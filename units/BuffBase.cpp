/*
 * Finds, appends and removes buffs in a unit's buffList, matching an entry either as the very
 * object or as a copy whose origin_ is this prototype. OnAdd only stores the level; putting the
 * buff into the list is a separate step.
 */
#include "units/BuffBase.h"

#include <algorithm>

#include "units/CharacterStateManager.h"

namespace units {

void BuffBase::OnAdd(CharacterStateManager& /*CSM*/, int skillLv) { buffLv = skillLv; }

void BuffBase::OnUpdate(CharacterStateManager& /*CSM*/, int /*skillLv*/) {}

void BuffBase::OnRemove(CharacterStateManager& CSM, int /*skillLv*/) {
    buffLv = 0;
    RemoveFrom(CSM);
}

std::shared_ptr<BuffBase> BuffBase::FindHeld(const CharacterStateManager& CSM) const {
    for (const auto& b : CSM.buffList)
        if (b.get() == this || b->origin_ == this) return b;
    return nullptr;
}

bool BuffBase::HeldBy(const CharacterStateManager& CSM) const { return FindHeld(CSM) != nullptr; }

// The exact object goes first, so a copy removes itself and not a sibling. A prototype with two
// copies listed removes only the earlier one.
void BuffBase::RemoveFrom(CharacterStateManager& CSM) const {
    auto& list = CSM.buffList;
    auto it = std::find_if(list.begin(), list.end(), [this](const auto& b) { return b.get() == this; });
    if (it == list.end())
        it = std::find_if(list.begin(), list.end(), [this](const auto& b) { return b->origin_ == this; });
    if (it != list.end()) CSM.RemoveBuffAt(static_cast<size_t>(it - list.begin()));
}

void BuffBase::Append(CharacterStateManager& CSM, std::shared_ptr<BuffBase> buff) {
    CSM.buffList.push_back(std::move(buff));
}

// The buff must already be owned by a shared_ptr, otherwise shared_from_this throws.
void BuffBase::AppendSelf(CharacterStateManager& CSM) { CSM.buffList.push_back(shared_from_this()); }

void AppendBuff(CharacterStateManager& CSM, const std::shared_ptr<BuffBase>& buff) { CSM.buffList.push_back(buff); }

}  // namespace units
