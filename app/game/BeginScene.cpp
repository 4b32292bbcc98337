// The opening scene until the real main menu takes its place: the game's title and a
// button, enough to see the window, the Chinese font, the pointer and the music work.
#include <cstdio>
#include <string>

#include "app/game/Scenes.h"
#include "engine/core/Error.h"
#include "engine/core/World.h"
#include "engine/services/Music.h"
#include "engine/ui/UISystem.h"
#include "engine/ui/Widgets.h"

namespace lanebattle {

namespace {

using engine::Color;
using engine::GameObject;
using engine::Vec2;

// Positions are offsets from the parent's centre with y up. The towers, centred at y -220 and 220
// high, reach down to -330, 10 below the ground's top edge at -320, so no gap shows under them.
// Panels are scenery and take no part in pointer hits.
engine::UIImage& Panel(engine::World& world, GameObject& parent, const char* name, Vec2 at, Vec2 size, Color color) {
    GameObject& g = world.CreateObject(name, &parent);
    g.transform().SetLocalPosition(at);
    auto& image = g.AddComponent<engine::UIImage>();
    image.size = size;
    image.color = color;
    image.raycastTarget = false;
    return image;
}

// The box is 1.6 times the font size high (150 gives 240) and 1600 wide. Callers that need another
// box or alignment change it through the returned reference.
engine::UIText& Label(engine::World& world, GameObject& parent, const char* name, Vec2 at, const std::string& text,
                      int fontSize, Color color) {
    GameObject& g = world.CreateObject(name, &parent);
    g.transform().SetLocalPosition(at);
    auto& label = g.AddComponent<engine::UIText>();
    label.text = text;
    label.fontSize = fontSize;
    label.color = color;
    label.size = {1600, fontSize * 1.6f};
    return label;
}

// Shows where the pointer is, in reference pixels, to check the letterboxing.
struct PointerReadout : engine::Component {
    engine::UIText* label = nullptr;
    void Update() override {
        const auto& ui = world().ui();
        // Until the pointer has been seen once there is no position to print, and the label keeps
        // the text it has. Build sets the label only after adding the component, hence the null
        // check.
        if (!label || !ui.pointerKnown()) return;
        char text[64];
        std::snprintf(text, sizeof text, "指针 %.0f, %.0f%s", ui.pointerPosition().x, ui.pointerPosition().y,
                      ui.pointerDown() ? "  按下" : "");
        label->text = text;
    }
};

void Build(engine::World& world) {
    GameObject& canvasObject = world.CreateObject("Canvas");
    canvasObject.AddComponent<engine::Canvas>();

    Panel(world, canvasObject, "Background", {0, 0}, {1920, 1080}, {0.09f, 0.11f, 0.17f, 1});
    // The lane: the ground and the two towers at its ends.
    Panel(world, canvasObject, "Ground", {0, -400}, {1920, 160}, {0.20f, 0.17f, 0.13f, 1});
    Panel(world, canvasObject, "PlayerTower", {-810, -220}, {120, 220}, {0.25f, 0.45f, 0.85f, 1});
    Panel(world, canvasObject, "EnemyTower", {810, -220}, {120, 220}, {0.80f, 0.25f, 0.22f, 1});

    Label(world, canvasObject, "Title", {0, 250}, "兵线对决", 150, {1.0f, 0.82f, 0.35f, 1});
    Label(world, canvasObject, "Subtitle", {0, 130}, "lanebattle", 44, {0.75f, 0.78f, 0.85f, 1});

    GameObject& buttonObject = world.CreateObject("StartButton", &canvasObject);
    buttonObject.transform().SetLocalPosition({0, -80});
    // The face is built by hand because Panel would switch raycastTarget off, and the button needs
    // its face to be hit.
    auto& face = buttonObject.AddComponent<engine::UIImage>();
    face.size = {380, 110};
    face.color = {0.95f, 0.45f, 0.25f, 1};
    auto& button = buttonObject.AddComponent<engine::Button>();
    button.normalColor = {0.85f, 0.85f, 0.85f, 1};
    button.highlightedColor = {1, 1, 1, 1};
    button.pressedColor = {0.55f, 0.55f, 0.55f, 1};
    // The text box shrinks from Label's 1600 width to the face's own size, so it does not reach
    // past the button.
    Label(world, buttonObject, "Text", {0, 0}, "开始", 56, Color::White()).size = {380, 110};

    auto& status = Label(world, canvasObject, "Status", {0, -210}, "点一下按钮试试", 40, {0.85f, 0.88f, 0.95f, 1});
    // The listener outlives Build, so the count cannot be a local int: the shared pointer keeps it
    // alive, and copies of the listener count together. The status label is captured by reference,
    // which holds because the world owns it under the same canvas as the button.
    auto clicks = std::make_shared<int>(0);
    button.onClick.AddListener([&status, clicks] {
        ++*clicks;
        status.text = "按钮已按下 " + std::to_string(*clicks) + " 次";
    });

    auto& readout = canvasObject.AddComponent<PointerReadout>();
    readout.label = &Label(world, canvasObject, "Pointer", {-700, 500}, "", 28, {0.6f, 0.65f, 0.7f, 1});
    readout.label->size = {480, 40};
    readout.label->align = engine::TextAlign::Left;

    // Music is optional here: an engine error from loading or playing it is printed and the scene
    // stays usable. Other exceptions still leave Build.
    try {
        engine::Music::Play("Audio/beginBGM.wav");
    } catch (const engine::EngineError& e) {
        std::fprintf(stderr, "lanebattle: %s; the menu stays silent\n", e.what());
    }
}

}  // namespace

// Build runs when the scene is loaded, not here. The name has to match, letter for letter, the one
// EnterFirstScene loads.
void RegisterBeginScene(engine::World& world) { world.RegisterScene("H-BeginScence", Build); }

}  // namespace lanebattle
