#include "campaign/CampaignUi.h"

#include "engine/core/World.h"
#include "engine/ui/Widgets.h"
#include "presentation/LocalText.h"

namespace campaign {

using engine::Color;
using engine::GameObject;
using engine::Vec2;
using engine::World;

GameObject& Node(World& world, GameObject* parent, const std::string& name, Vec2 at) {
    GameObject& g = world.CreateObject(name, parent);
    g.transform().SetLocalPosition(at);
    return g;
}

engine::UIImage& Image(World& world, GameObject& parent, const std::string& name, Vec2 at, Vec2 size, Color color,
                       const std::string& image, bool hit) {
    auto& img = Node(world, &parent, name, at).AddComponent<engine::UIImage>();
    img.size = size;
    img.color = color;
    img.image = image;
    img.raycastTarget = hit;
    return img;
}

engine::UIText& Text(World& world, GameObject& parent, const std::string& name, Vec2 at, const Caption& text,
                     int fontSize, Color color, Vec2 size, engine::TextAlign align) {
    auto& label = Node(world, &parent, name, at).AddComponent<engine::UIText>();
    if (text.localized()) {
        auto& local = label.gameObject().AddComponent<presentation::LocalText>();
        local.SetEntry(text.table, text.key);
        if (text.argument >= 0) local.SetArgument(text.argument);
        label.text = text.argument >= 0 ? engine::Localization::Shared().GetString(text.table, text.key,
                                                                                   {std::to_string(text.argument)})
                                        : Tr(text.table, text.key);
    } else {
        label.text = text.text;
    }
    label.fontSize = fontSize;
    label.color = color;
    label.align = align;
    label.size = size.x > 0 ? size : Vec2{fontSize * 12.0f, fontSize * 1.6f};
    return label;
}

engine::Button& TextButton(World& world, GameObject& parent, const std::string& name, Vec2 at, Vec2 size,
                           const Caption& caption, int fontSize, Color face) {
    GameObject& g = Node(world, &parent, name, at);
    auto& back = g.AddComponent<engine::UIImage>();
    back.size = size;
    back.color = face;
    auto& button = g.AddComponent<engine::Button>();
    button.highlightedColor = {1.1f, 1.1f, 1.1f, 1};
    Text(world, g, "Label", {0, 0}, caption, fontSize, Color::White(), size);
    return button;
}

GameObject& ScreenCanvas(World& world, const std::string& name, int sortingOrder) {
    GameObject& g = world.CreateObject(name);
    g.AddComponent<engine::Canvas>().sortingOrder = sortingOrder;
    return g;
}

Color TypeColour(const std::string& typeName, Color other) {
    if (typeName == "轻型") return {0, 1, 0, 1};
    if (typeName == "重型") return {1, 0, 0, 1};
    if (typeName == "能量") return {0, 0, 1, 1};
    return other;
}

}  // namespace campaign

#include "engine/services/Localization.h"

namespace campaign {
std::string Tr(const std::string& table, const std::string& key) {
    return engine::Localization::Shared().GetString(table, key);
}
}  // namespace campaign
