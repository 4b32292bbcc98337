#pragma once
#include "engine/core/Math.h"

namespace engine {

// Anything drawn in one colour: sprites, world texts, UI images and texts.
// Tweens fade and tint through it: `object.GetComponent<Graphic>()->color`.
class Graphic {
public:
    virtual ~Graphic() = default;
    Color color = Color::White();
};

}  // namespace engine
