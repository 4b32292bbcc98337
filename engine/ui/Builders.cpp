/*
 * Creates objects in the world and fills in their widgets. Node does the placing for the other
 * three builders, and TextButton adds its caption through Text. The returned references are valid
 * only while those objects live.
 */
#include "engine/ui/Builders.h"

#include "engine/core/World.h"

namespace engine::ui {

GameObject& Node(World& world, GameObject* parent, const std::string& name, Vec2 at) {
    GameObject& g = world.CreateObject(name, parent);
    g.transform().SetLocalPosition(at);
    return g;
}

UIImage& Image(World& world, GameObject& parent, const std::string& name, Vec2 at, Vec2 size, Color color,
               const std::string& image, bool hit) {
    auto& img = Node(world, &parent, name, at).AddComponent<UIImage>();
    img.size = size;
    img.color = color;
    img.image = image;
    img.raycastTarget = hit;
    return img;
}

UIText& Text(World& world, GameObject& parent, const std::string& name, Vec2 at, const std::string& text, int fontSize,
             Color color, Vec2 size, TextAlign align) {
    auto& label = Node(world, &parent, name, at).AddComponent<UIText>();
    label.text = text;
    label.fontSize = fontSize;
    label.color = color;
    label.align = align;
    // Only the width is tested: at 0 or less the given height is dropped too. Font size 20 then
    // gives 240 x 32.
    label.size = size.x > 0 ? size : Vec2{fontSize * 12.0f, fontSize * 1.6f};
    return label;
}

LabelledButton TextButton(World& world, GameObject& parent, const std::string& name, Vec2 at, Vec2 size,
                          const std::string& caption, int fontSize, Color face) {
    GameObject& g = Node(world, &parent, name, at);
    // Added directly rather than through Image, which would set raycastTarget to false by default.
    // Being the object's first widget, it is the one the button tints.
    auto& back = g.AddComponent<UIImage>();
    back.size = size;
    back.color = face;
    auto& button = g.AddComponent<Button>();
    button.highlightedColor = {1.1f, 1.1f, 1.1f, 1};
    // A child at the button's own position, given the same size so the caption is laid out over
    // the whole face.
    UIText& label = Text(world, g, "Label", {0, 0}, caption, fontSize, Color::White(), size);
    return {button, label};
}

}  // namespace engine::ui
