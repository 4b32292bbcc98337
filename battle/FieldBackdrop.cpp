/*
 * Turns a fixed world height, -1.75, into a screen row and splits the reference screen there into
 * two rectangles, sky above and ground below.
 */
#include "battle/FieldBackdrop.h"

#include "engine/render/Camera.h"
#include "engine/render/DrawList.h"

namespace battle {

void FieldBackdrop::Draw(const engine::CameraView& camera, engine::DrawList& out) const {
    const float groundY = camera.WorldToScreen({0, -1.2f - 0.55f}).y;
    engine::DrawCommand top;
    top.kind = engine::DrawCommand::Kind::Rect;
    top.rect = {0, 0, engine::kReferenceWidth, groundY};
    top.color = sky;
    out.commands.push_back(top);
    // The copy keeps the rectangle kind, so only area and colour change.
    engine::DrawCommand bottom = top;
    bottom.rect = {0, groundY, engine::kReferenceWidth, engine::kReferenceHeight - groundY};
    bottom.color = ground;
    out.commands.push_back(bottom);
}

}  // namespace battle
