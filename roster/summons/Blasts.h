#pragma once
// The two area blasts of the legendary red and blue effects: a falling blood bone
// (BBFallFX, 200 heavy damage to every enemy under it) and a huge lightning bolt
// (HugeLightningFX, 50 to every enemy and 50 shield to everyone else). Each collects
// the units whose hit boxes enter its area and strikes them once, when its "AtkFX"
// animation reaches the event "Explosion"; the event "DestroyFx" removes it.
#include "engine/core/Component.h"
#include "units/UnitList.h"

namespace engine {
class Animator;
class BoxArea;
}  // namespace engine

namespace roster {

class BlastFX : public engine::Component {
public:
    engine::Animator* fxControler = nullptr;
    engine::BoxArea* explosionColider = nullptr;  // the blast's area (nothing reads it)
    units::UnitList damageList;                   // who was under it, in arrival order

    void PlayFx();     // activate, play "AtkFX"
    void Explosion();  // strikes everyone listed so far, once
    void DestroyFx();

    void Awake() override;
    void OnTriggerEnter2D(engine::TriggerArea& other) override;

protected:
    virtual bool Takes(const units::CharacterStateManager& unit) const = 0;
    virtual void Strike(units::CharacterStateManager& unit) = 0;

private:
    bool exploded_ = false;
};

// Every enemy in the area takes 200 heavy damage from the player's tower, on behalf
// of BloodBone ("001002003"); the player's units are left alone.
class BBFallFX : public BlastFX {
protected:
    bool Takes(const units::CharacterStateManager& unit) const override;
    void Strike(units::CharacterStateManager& unit) override;
};

// Every enemy in the area takes 50 heavy damage; every other unit gains 50 shield.
// Each shows the tip of effect "005204004".
class HugeLightningFX : public BlastFX {
protected:
    bool Takes(const units::CharacterStateManager&) const override { return true; }
    void Strike(units::CharacterStateManager& unit) override;
};

}  // namespace roster
