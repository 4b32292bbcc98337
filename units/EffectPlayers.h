#pragma once
#include "engine/core/Component.h"

namespace engine {
class Animator;
}

namespace units {

// An attack effect object (a child of the unit, or made from a template): shown
// and played on demand; its animation hides or destroys it at the end
// (animation events "HideFx", "DestroyFx").
class AtkFX final : public engine::Component {
public:
    engine::Animator* fxControler = nullptr;

    void PlayFx();     // activate, play "atkFX"
    void HideFx();     // deactivate
    void DestroyFx();  // destroy the effect object

    void Awake() override;
};

// The entry effect of a strengthened troop: follows its unit's body while
// beginFollow is set; its animation destroys it ("DestroyFx").
class IntoBattleFX : public engine::Component {
public:
    engine::Animator* fxControler = nullptr;
    engine::Ref<engine::GameObject> parent;  // the object to follow
    bool beginFollow = false;

    void PlayFx();
    void DestroyFx();

    void Awake() override;
    void Update() override;
};

}  // namespace units
