/*
 * Builds the campaign's labels and buttons by making the engine's widget with an empty text and
 * then filling it from a Caption. A localized caption also attaches a LocalText component that
 * keeps the label tied to its table entry; a fixed one just sets the text.
 */
#include "campaign/CampaignUi.h"

#include "engine/core/World.h"
#include "engine/services/Localization.h"
#include "engine/ui/Widgets.h"
#include "presentation/LocalText.h"

namespace campaign {

using engine::Color;
using engine::GameObject;
using engine::Vec2;
using engine::World;

namespace {
// Makes `label` show `text`, following its table entry when it has one.
void Show(engine::UIText& label, const Caption& text) {
    // A fixed text needs no component, so a language change leaves it as it is.
    if (!text.localized()) {
        label.text = text.text;
        return;
    }
    auto& local = label.gameObject().AddComponent<presentation::LocalText>();
    local.SetEntry(text.table, text.key);
    // An argument of 0 is a real value; a negative one means the entry has none.
    if (text.argument >= 0) local.SetArgument(text.argument);
    // The text is also set here, so the label is right at once, without waiting for the component.
    label.text = text.argument >= 0
                     ? engine::Localization::Shared().GetString(text.table, text.key, {std::to_string(text.argument)})
                     : Tr(text.table, text.key);
}
}  // namespace

engine::UIText& Text(World& world, GameObject& parent, const std::string& name, Vec2 at, const Caption& text,
                     int fontSize, Color color, Vec2 size, engine::TextAlign align) {
    engine::UIText& label = engine::ui::Text(world, parent, name, at, "", fontSize, color, size, align);
    Show(label, text);
    return label;
}

engine::Button& TextButton(World& world, GameObject& parent, const std::string& name, Vec2 at, Vec2 size,
                           const Caption& caption, int fontSize, Color face) {
    const auto made = engine::ui::TextButton(world, parent, name, at, size, "", fontSize, face);
    Show(made.label, caption);
    return made.button;
}

// Made without a parent, so ScreenPlayer::Find can reach it by its name as a root.
GameObject& ScreenCanvas(World& world, const std::string& name, int sortingOrder) {
    GameObject& g = world.CreateObject(name);
    g.AddComponent<engine::Canvas>().sortingOrder = sortingOrder;
    return g;
}

// Compares with the Chinese type names themselves, so a translated name gets `other`.
Color TypeColour(const std::string& typeName, Color other) {
    if (typeName == "轻型") return {0, 1, 0, 1};
    if (typeName == "重型") return {1, 0, 0, 1};
    if (typeName == "能量") return {0, 0, 1, 1};
    return other;
}

}  // namespace campaign

namespace campaign {
std::string Tr(const std::string& table, const std::string& key) {
    return engine::Localization::Shared().GetString(table, key);
}
}  // namespace campaign
