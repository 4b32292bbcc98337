#pragma once
#include <map>
#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawList.h"
#include "engine/render/Graphic.h"
#include "engine/render/RenderSystem.h"

namespace engine {

// World-space drawing. Lengths (sprite and bar sizes, font sizes) are in the
// object's local units: they scale with the object's world scale, so under a unit
// container scaled 1/108 they are reference pixels, directly in the world they are
// world units. Renderers draw below every UI canvas, ordered by sortingOrder and then
// by creation.
class Renderer : public Component {
public:
    ~Renderer() override;
    int sortingOrder = 0;
    virtual void Draw(const CameraView& camera, DrawList& out) const = 0;

    // Joins the world's RenderSystem (a subclass that wakes up too calls this first).
    void Awake() override;
    void OnDestroy() override;

protected:
    // Size on screen in reference pixels of a box `size` local units large.
    Vec2 ScreenSize(const CameraView& camera, Vec2 size) const;

private:
    friend class RenderSystem;
    RenderSystem* system_ = nullptr;  // set while registered
    size_t index_ = 0;                // in the system's list
};

// Per-renderer shader properties. The sprite shader reads "attacked": not 0 draws
// the sprite as a white flash. Properties never set read as 0.
class Material {
public:
    void SetInt(const std::string& name, int value) { ints_[name] = value; }
    int GetInt(const std::string& name) const {
        auto it = ints_.find(name);
        return it == ints_.end() ? 0 : it->second;
    }

private:
    std::map<std::string, int> ints_;
};

// An image at the object's position, in the look the animators give the object
// (AnimatedPose: moved in its own frame, sized, turned, tinted). Mirrored when flipX
// is set or the object's world x factor is negative (a unit turned by 180 degrees),
// and again by a negative animated x scale; any two together cancel.
//
// Settings: "image" (asset path), "size" [w, h], "color", "flipX", "sortingOrder",
// "material" {"attacked": 0, ...}.
class SpriteRenderer final : public Renderer, public Graphic {
public:
    std::string image;
    Vec2 size{1, 1};
    bool flipX = false;

    Material& material() { return material_; }
    const Material& material() const { return material_; }
    bool IsMirrored() const;

    void Draw(const CameraView& camera, DrawList& out) const override;
    void Configure(const nlohmann::ordered_json& settings) override;

private:
    Material material_;
};

// World-space text (floating damage numbers, effect tips) centred on the object.
// Never mirrored. fontSize is in local units like every other length here.
//
// Settings: "text", "color", "fontSize", "align" ("Left" | "Center" | "Right"),
// "width" (wrapping width, 0 for none), "sortingOrder".
class TextMesh final : public Renderer, public Graphic {
public:
    std::string text;
    float fontSize = 32;
    TextAlign align = TextAlign::Center;
    float width = 0;

    void Draw(const CameraView& camera, DrawList& out) const override;
    void Configure(const nlohmann::ordered_json& settings) override;
};

// A horizontal bar centred on the object (hit points, shield, energy over a unit),
// filled from the left by value / maxValue, clamped to 0..1. Bars read left to right
// also on a mirrored unit.
//
// Settings: "size", "value", "maxValue", "fillColor", "backgroundColor", "sortingOrder".
class WorldBar final : public Renderer {
public:
    Vec2 size{1, 0.1f};
    float value = 1;
    float maxValue = 1;
    Color fillColor{0.2f, 0.85f, 0.2f, 1};
    Color backgroundColor{0, 0, 0, 0.6f};

    float Fraction() const;
    void Draw(const CameraView& camera, DrawList& out) const override;
    void Configure(const nlohmann::ordered_json& settings) override;
};

// Reads "Left" | "Center" | "Right"; throws EngineError naming the setting otherwise.
TextAlign ParseTextAlign(std::string_view key, std::string_view value);

}  // namespace engine
