/*
 * Shows a troop performing one skill inside a framed widget. Show reads the troop's template,
 * creates a figure in the world and starts the clip that SkillClip picks. Update then restarts
 * that clip after a short rest, and Draw renders the figure into the frame through a camera view
 * computed for it. The figure belongs to the widget: a new Show replaces it and OnDestroy removes
 * it.
 */
#include "campaign/SkillPreview.h"

#include <nlohmann/json.hpp>

#include "data/DataError.h"
#include "data/Identifiers.h"
#include "engine/anim/Animator.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderers.h"
#include "engine/services/Files.h"

namespace campaign {

namespace {

// Where the figures stand: far below the lane, where no camera of a scene looks.
constexpr engine::Vec2 kStage{0, -1000};
// 108 local units make one world unit, so a picture 150 units high stands about 1.39 world units
// tall.
constexpr float kFigureScale = 1.0f / 108.0f;
constexpr float kRestBetweenPasses = 0.5f;

struct FigureLook {
    std::string image, controller;
    engine::Vec2 size{150, 150};
};

// The troop's picture and animator as its template gives them to the body.
FigureLook ReadFigure(const std::string& troopID) {
    const std::string path = "Prefab/Character/Troop/" + troopID + "/" + troopID;
    const std::string file = engine::Files::FindAsset(path + ".json");
    if (file.empty()) throw data::DataError(path + ": no template for the preview of troop '" + troopID + "'");
    // Exceptions are switched off here, so malformed JSON comes back as a discarded value. That is
    // not an object, and the check below turns it into a DataError naming the file.
    const auto tree = nlohmann::ordered_json::parse(engine::Files::ReadText(file), nullptr, false);
    FigureLook look;
    if (!tree.is_object() || !tree.contains("children") || tree["children"].empty())
        throw data::DataError(file + ": the troop's template has no body to preview");
    // Only the first child is read as the body. A missing image or size is tolerated, the size
    // staying 150 by 150, but a missing controller is an error.
    for (const auto& c : tree["children"][0].value("components", nlohmann::ordered_json::array())) {
        const std::string type = c.value("type", "");
        if (type == "SpriteRenderer") {
            look.image = c.value("image", "");
            if (c.contains("size") && c["size"].is_array() && c["size"].size() == 2)
                look.size = {c["size"][0].get<float>(), c["size"][1].get<float>()};
        }
        if (type == "Animator") look.controller = c.value("controller", "");
    }
    if (look.controller.empty()) throw data::DataError(file + ": the troop's body has no animator to preview");
    return look;
}

}  // namespace

// For slot 2 the names tried are atk3, atk2 and atk1, in that order. A negative slot matches none
// of them and falls through to the animator's current state. A figure without an animator gives an
// empty name, which Update takes as nothing to replay.
std::string SkillClip(const engine::GameObject& figure, const std::string& skillID) {
    const auto* animator = figure.GetComponent<engine::Animator>();
    if (!animator) return "";
    const int slot = data::SkillSlot(skillID);
    for (const std::string& name :
         {"atk" + std::to_string(slot + 1), "atk" + std::to_string(slot), std::string("atk1")})
        if (slot >= 0 && animator->HasState(name)) return name;
    return animator->CurrentState();
}

void SkillPreview::Show(const std::string& troopID, const std::string& skillID) {
    // Read before the old figure is destroyed: if the template is bad, the exception leaves the
    // previous preview standing.
    const FigureLook look = ReadFigure(troopID);
    if (figure_) world().Destroy(*figure_);
    engine::GameObject& figure = world().CreateObject("SkillPreviewFigure(" + troopID + ")");
    figure.transform().SetLocalPosition(kStage);
    figure.transform().SetLocalScale({kFigureScale, kFigureScale});
    auto& sprite = figure.AddComponent<engine::SpriteRenderer>();
    sprite.image = look.image;
    sprite.size = look.size;
    auto& animator = figure.AddComponent<engine::Animator>();
    animator.Load(look.controller);  // no handlers: the clip's events do nothing here
    figure_ = &figure;
    troopID_ = troopID;
    spriteHeight_ = look.size.y;
    // Must follow Load, because the choice depends on which states the animator has.
    clip_ = SkillClip(figure, skillID);
    animator.Play(clip_);
    passes_ = 1;
    rest_ = 0;
}

void SkillPreview::Update() {
    if (!figure_) return;
    auto* animator = figure_->GetComponent<engine::Animator>();
    if (!animator || clip_.empty()) return;
    // A one-shot ends in its last pose or hands over to idle: rest, then again.
    if (animator->IsPlaying(clip_) && animator->NormalizedTime() < 1) return;
    // Unscaled time keeps the preview going at its normal rest when game time is slowed or
    // stopped. At 0.25 seconds a frame, the second resting frame reaches 0.5 and restarts the
    // clip.
    rest_ += world().time().unscaledDeltaTime;
    if (rest_ < kRestBetweenPasses) return;
    rest_ = 0;
    animator->Play(clip_);
    ++passes_;
}

void SkillPreview::OnDestroy() {
    // The figure is created directly in the world, not under this widget, so it has to be removed
    // explicitly.
    if (figure_) world().Destroy(*figure_);
}

void SkillPreview::Draw(const engine::WidgetPlacement& where, engine::DrawList& out) const {
    engine::DrawCommand border;
    border.kind = engine::DrawCommand::Kind::Rect;
    border.rect = where.rect;
    border.color = borderColour;
    out.commands.push_back(border);
    engine::DrawCommand frame = border;
    frame.rect = {where.rect.x + 3, where.rect.y + 3, where.rect.w - 6, where.rect.h - 6};
    frame.color = frameColour;
    out.commands.push_back(frame);
    if (!figure_) return;
    // A camera that puts the figure's feet-to-head into three quarters of the frame.
    const engine::Vec2 at = figure_->transform().position();
    // Screen units per world unit. A frame 200 high with a 150-unit picture gives 150 / (150 /
    // 108) = 108.
    const float ppu = where.rect.h * 0.75f / (spriteHeight_ * kFigureScale);
    const engine::Vec2 centre = where.rect.Center();
    engine::CameraView view;
    view.height = engine::kReferenceHeight / ppu;
    // The view is centred on the whole reference screen, so it is shifted the opposite way to put
    // the figure in the frame. With 108 units per world unit, a frame centre 108 right of the
    // middle moves the camera one world unit left. The sign of y differs because screen y runs
    // downwards.
    view.center = {at.x - (centre.x - engine::kReferenceWidth / 2) / ppu,
                   at.y + (centre.y - engine::kReferenceHeight / 2) / ppu};
    const size_t first = out.commands.size();
    for (const auto& c : figure_->components())
        if (const auto* sprite = dynamic_cast<const engine::SpriteRenderer*>(c.get()); sprite && sprite->enabled())
            sprite->Draw(view, out);
    // Only the commands the sprites have just added are clipped. One that already has a clip is
    // narrowed to the frame, never widened.
    for (size_t i = first; i < out.commands.size(); ++i) {
        engine::DrawCommand& c = out.commands[i];
        c.clipRect = c.clip ? c.clipRect.Intersect(frame.rect) : frame.rect;
        c.clip = true;
    }
}

}  // namespace campaign
