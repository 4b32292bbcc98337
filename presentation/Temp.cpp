/*
 * Waits, then hands the fade of the text on its own object to the world's tweens; without a text
 * the routine just ends.
 */
#include "presentation/Temp.h"

#include "engine/anim/Tween.h"
#include "engine/core/World.h"
#include "engine/ui/Widgets.h"

namespace presentation {

void Temp::Start() { StartRoutine(FadeIn()); }

engine::Routine Temp::FadeIn() {
    co_await engine::Wait{kDelay};
    engine::UIText* text = GetComponent<engine::UIText>();
    if (!text) co_return;
    engine::Ref<engine::UIText> ref(text);
    // Both callbacks test the reference on every call, because the text may be gone before the
    // fade ends.
    world().tweens().Fade(
        gameObject(), [ref] { return ref ? ref->color.a : 1.0f; },
        [ref](float a) {
            if (ref) ref->color.a = a;
        },
        1, kFade);
}

}  // namespace presentation
