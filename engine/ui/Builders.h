#pragma once
// One-line builders of UI objects: a placed node, an image, a text, a button with its label.
// Every scene builds its windows from these, so a widget's defaults live in one place.
#include <string>

#include "engine/core/Math.h"
#include "engine/ui/Widgets.h"

namespace engine {
class GameObject;
class World;
}  // namespace engine

namespace engine::ui {

// The face of a plain button. Opaque: the software renderer fills an opaque rect far
// faster than it blends one, and a window of buttons is drawn on every frame.
inline constexpr Color kButtonFace{0.22f, 0.3f, 0.45f, 1};

// An empty object at `at` under `parent` (a root object when `parent` is null).
GameObject& Node(World& world, GameObject* parent, const std::string& name, Vec2 at);
UIImage& Image(World& world, GameObject& parent, const std::string& name, Vec2 at, Vec2 size, Color color,
               const std::string& image = "", bool hit = false);
// `size` 0 gives a box of twelve characters by one and a half lines of `fontSize`.
UIText& Text(World& world, GameObject& parent, const std::string& name, Vec2 at, const std::string& text, int fontSize,
             Color color = Color::White(), Vec2 size = {0, 0}, TextAlign align = TextAlign::Center);

struct LabelledButton {
    Button& button;
    UIText& label;  // the child "Label", filling the button
};
LabelledButton TextButton(World& world, GameObject& parent, const std::string& name, Vec2 at, Vec2 size,
                          const std::string& caption, int fontSize = 28, Color face = kButtonFace);

}  // namespace engine::ui
