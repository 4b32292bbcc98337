/*
 * Plays effect objects through their animator, and lets the animation decide when they end. Awake
 * has to run first: it finds the animator and hooks the animation's events to the methods that
 * hide or destroy the object. PlayFx then activates the object and starts its state.
 */
#include "units/EffectPlayers.h"

#include "engine/anim/Animator.h"
#include "engine/core/World.h"

namespace units {

namespace {
void PlayState(engine::Animator* anim, const char* state) {
    // When a check fails, PlayFx has still activated the object; it just shows without this state
    // playing.
    if (anim && anim->HasController() && anim->HasState(state)) anim->Play(state);
}
}  // namespace

void AtkFX::Awake() {
    fxControler = GetComponent<engine::Animator>();
    if (!fxControler) return;
    // The handlers capture a weak handle, so an event arriving after the component is gone does
    // nothing.
    engine::Ref<AtkFX> self(this);
    fxControler->On("HideFx", [self] {
        if (self) self->HideFx();
    });
    fxControler->On("DestroyFx", [self] {
        if (self) self->DestroyFx();
    });
}

void AtkFX::PlayFx() {
    gameObject().SetActive(true);
    PlayState(fxControler, "atkFX");
}

void AtkFX::HideFx() { gameObject().SetActive(false); }

void AtkFX::DestroyFx() { world().Destroy(gameObject()); }

void IntoBattleFX::Awake() {
    fxControler = GetComponent<engine::Animator>();
    if (!fxControler) return;
    engine::Ref<IntoBattleFX> self(this);
    fxControler->On("DestroyFx", [self] {
        if (self) self->DestroyFx();
    });
}

void IntoBattleFX::PlayFx() {
    gameObject().SetActive(true);
    PlayState(fxControler, "atkFX");
}

void IntoBattleFX::DestroyFx() { world().Destroy(gameObject()); }

void IntoBattleFX::Update() {
    // Once the parent is destroyed the effect stays at the last position copied.
    if (beginFollow && parent) transform().SetPosition(parent->transform().position());
}

}  // namespace units
