#pragma once
#include <memory>

namespace units {

class CharacterStateManager;

// A small change of a unit's live numbers for a while (or for good), undone when it
// ends. Buffs sit in the unit's buffList and are ticked by the unit's per-frame loop.
//
// Two kinds of owner:
// - a unit owns one buff object and puts that very object into a list (DBBuff into
//   its own list, CSBuff into the player's tower's list);
// - an action handler owns a prototype and gives every unit it applies it to a
//   copy of its own (AddCopyTo): the unit "has the buff" when it holds a copy of
//   that prototype (HeldBy / HeldCopy).
class BuffBase : public std::enable_shared_from_this<BuffBase> {
public:
    BuffBase() = default;
    virtual ~BuffBase() = default;

    int buffLv = 0;

    virtual void OnAdd(CharacterStateManager& CSM, int skillLv);
    virtual void OnUpdate(CharacterStateManager& CSM, int skillLv);
    virtual void OnRemove(CharacterStateManager& CSM, int skillLv);

    // The unit holds this buff object, or a copy of it when this is a prototype.
    bool HeldBy(const CharacterStateManager& CSM) const;
    // Takes this buff object (or the first copy of it) out of the unit's list.
    void RemoveFrom(CharacterStateManager& CSM) const;

    // A fresh copy of a prototype, for the callers that append it themselves.
    template <class T>
    std::shared_ptr<T> MakeCopy() const {
        return std::shared_ptr<T>(new T(static_cast<const T&>(*this)));
    }

protected:
    BuffBase(const BuffBase& other)
        : std::enable_shared_from_this<BuffBase>(), buffLv(other.buffLv), origin_(other.Origin()) {}
    BuffBase& operator=(const BuffBase&) = delete;

    // The unit's copy of this prototype, or null.
    template <class T>
    std::shared_ptr<T> HeldCopy(const CharacterStateManager& CSM) const {
        return std::static_pointer_cast<T>(FindHeld(CSM));
    }
    // Makes a copy of this buff for one unit and appends it to the unit's list.
    template <class T>
    std::shared_ptr<T> AddCopyTo(CharacterStateManager& CSM) const {
        auto copy = MakeCopy<T>();
        Append(CSM, copy);
        return copy;
    }
    // Appends a unit-owned buff object itself.
    void AppendSelf(CharacterStateManager& CSM);

private:
    friend class CharacterStateManager;
    std::shared_ptr<BuffBase> FindHeld(const CharacterStateManager& CSM) const;
    static void Append(CharacterStateManager& CSM, std::shared_ptr<BuffBase> buff);
    const BuffBase* Origin() const { return origin_ ? origin_ : this; }

    const BuffBase* origin_ = nullptr;  // the prototype this is a copy of; null for originals
};

// Appends a buff object to a unit's list (for the buffs whose caller appends them).
void AppendBuff(CharacterStateManager& CSM, const std::shared_ptr<BuffBase>& buff);

}  // namespace units
