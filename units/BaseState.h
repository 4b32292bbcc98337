#pragma once

namespace units {

class CharacterStateManager;

// One state of a unit's state machine. A state holds no reference to its unit: it
// gets the unit on every call. Each unit owns its own state objects.
class BaseState {
public:
    virtual ~BaseState() = default;
    virtual void EnterState(CharacterStateManager& CSM) = 0;
    virtual void OnUpdate(CharacterStateManager& CSM) = 0;
    // Whether the state, entered now, would hand the unit straight back to walking
    // (an attack state with nothing it attacks).
    virtual bool WouldWalkAtOnce(const CharacterStateManager& /*CSM*/) const { return true; }
};

// The construction default of the walking slot: turns toward the first target but
// never moves the unit.
class MTTState : public BaseState {
public:
    void EnterState(CharacterStateManager& CSM) override;
    void OnUpdate(CharacterStateManager& CSM) override;
};

// The walking state of the troop types: walks toward its target at the speed read
// when the state is entered; stops behind what is in front of it: a unit in its
// front check that stands further along its way than it does, being a foe, or a
// friend who walks or fights at close quarters (not a friend who never walks, like
// its own side's tower, nor one shooting at range or dying). On its first update
// after being entered it attacks at once when what its lists already hold calls for
// it (those units make no new enter report).
class BaseMTTState : public BaseState {
public:
    void EnterState(CharacterStateManager& CSM) override;
    void OnUpdate(CharacterStateManager& CSM) override;

    // Whether `other`, in the walker's front check, holds up a walker standing at
    // walkerX and going right (or left).
    static bool HoldsUp(const CharacterStateManager& walker, float walkerX, const CharacterStateManager& other,
                        bool right);
    // Whether anything in the unit's front check holds it up, standing at walkerX and
    // going right (or left). The position is the caller's: a walk up the unit's
    // parents per unit in front was most of the test's cost.
    static bool HeldUp(const CharacterStateManager& CSM, float walkerX, bool right);

private:
    float speed = 0;
    bool justEntered_ = false;  // the first update after entering looks at the lists
};

// The construction default of the dead slot.
class DeadState : public BaseState {
public:
    void EnterState(CharacterStateManager& CSM) override;
    void OnUpdate(CharacterStateManager&) override {}
};

// The dead state of most troop types: announces the death of its side and leaves
// the battle manager's list of living units. Types name theirs after it
// (class DBDeadState : public StandardDeadState {}).
class StandardDeadState : public BaseState {
public:
    void EnterState(CharacterStateManager& CSM) override;
    void OnUpdate(CharacterStateManager&) override {}

protected:
    // Whether the unit leaves BattleManager's list when its death is announced
    // (StormTeam's stays there until its body is destroyed).
    virtual bool LeavesLivingList() const { return true; }
};

}  // namespace units
