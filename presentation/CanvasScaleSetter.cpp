/*
 * Gives a widget the world's screen size once, at Start; without a widget it does nothing.
 */
#include "presentation/CanvasScaleSetter.h"

#include "engine/core/World.h"

namespace presentation {

void CanvasScaleSetter::Start() {
    if (!rectTransform) rectTransform = GetComponent<engine::Widget>();
    if (!rectTransform) return;
    rectTransform->size = {static_cast<float>(world().screen.width), static_cast<float>(world().screen.height)};
}

}  // namespace presentation
