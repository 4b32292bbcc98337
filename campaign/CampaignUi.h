#pragma once
// The campaign scenes' widgets: the engine's builders, with labels that can follow an entry of
// the game's string tables. Positions are local reference pixels.
#include <string>

#include "engine/core/Math.h"
#include "engine/render/DrawList.h"
#include "engine/ui/Builders.h"

namespace campaign {

// What a label shows: a fixed text, or an entry of the game's string tables that the
// label follows (it redraws at once when the language changes).
struct Caption {
    std::string text;
    std::string table, key;
    Caption(const char* fixed) : text(fixed) {}
    Caption(std::string fixed) : text(std::move(fixed)) {}
    Caption(std::string t, std::string k, int arg = -1) : table(std::move(t)), key(std::move(k)), argument(arg) {}
    bool localized() const { return !table.empty(); }
    int argument = -1;  // the entry's "{0}", when 0 or more
};
// The entry `key` of `table`, followed by the label.
inline Caption Local(std::string table, std::string key) { return Caption(std::move(table), std::move(key)); }
// An entry of the campaign's own table ("CampaignTable"), with its "{0}" when given.
inline Caption Says(std::string key, int argument = -1) { return Caption("CampaignTable", std::move(key), argument); }

using engine::ui::Image;
using engine::ui::Node;
engine::UIText& Text(engine::World& world, engine::GameObject& parent, const std::string& name, engine::Vec2 at,
                     const Caption& text, int fontSize, engine::Color color = engine::Color::White(),
                     engine::Vec2 size = {0, 0}, engine::TextAlign align = engine::TextAlign::Center);
engine::Button& TextButton(engine::World& world, engine::GameObject& parent, const std::string& name, engine::Vec2 at,
                           engine::Vec2 size, const Caption& caption, int fontSize = 30,
                           engine::Color face = engine::ui::kButtonFace);
// A full-screen canvas (its own root object) of that sorting order.
engine::GameObject& ScreenCanvas(engine::World& world, const std::string& name, int sortingOrder = 0);

// Colours the game uses on several screens.
inline constexpr engine::Color kPanelColour{0.08f, 0.08f, 0.12f, 0.96f};
inline constexpr engine::Color kGoldColour{1, 0.85f, 0.4f, 1};
inline constexpr engine::Color kDimColour{0.75f, 0.78f, 0.85f, 1};

// The type names' colours: "轻型" green, "重型" red, "能量" blue; anything else keeps `other`.
engine::Color TypeColour(const std::string& typeName, engine::Color other);

}  // namespace campaign

namespace campaign {
// A text of the game's string tables in the language chosen now; a missing table or
// key is an error naming them.
std::string Tr(const std::string& table, const std::string& key);
}  // namespace campaign
