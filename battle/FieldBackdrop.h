#pragma once
// A plain field behind a scene's units: sky above the lane's ground line (1.2 world
// units under the middle of the screen) and ground below it, in the scene's colours.
// The menu's showcase and the card battle stand on it.
#include "engine/render/Renderers.h"

namespace battle {

class FieldBackdrop : public engine::Renderer {
public:
    engine::Color sky{0.1f, 0.11f, 0.19f, 1};
    engine::Color ground{0.2f, 0.17f, 0.13f, 1};

    FieldBackdrop() { sortingOrder = -100; }
    void Draw(const engine::CameraView& camera, engine::DrawList& out) const override;
};

}  // namespace battle
