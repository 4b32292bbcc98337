#pragma once
#include <memory>
#include <string>

#include "engine/render/DrawList.h"
#include "engine/sdl/Fonts.h"
#include "engine/ui/Keys.h"
#include "engine/ui/Pointer.h"

namespace engine::sdl {

struct WindowSettings {
    std::string title = "lanebattle";
    int width = 1280, height = 720;  // first size; the player may resize it
    FontChoice font;
};

// The game window: 1920 x 1080 reference pixels letterboxed into a resizable window of
// any shape (the backdrop stretched into the margins, see DrawCommand::bleed), mouse
// and touch as one pointer, the keyboard's presses as keys, presented with vsync.
class Window {
public:
    // Null, with the reason in whyNot, when there is no display to open a window on.
    static std::unique_ptr<Window> Open(const WindowSettings& settings, std::string& whyNot);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Handles pending events; pointer events go to the queue in reference pixels.
    // False once the player closed the window.
    bool Poll(PointerQueue& pointer);
    // The same, key presses going to keys (F11 stays the window's own: full screen).
    bool Poll(PointerQueue& pointer, KeyQueue& keys);
    // Whether the window was shown, uncovered or resized since the last call: its
    // picture must be drawn again even if nothing in the game changed.
    bool TakeExposed();
    // Clears, draws the list and presents (waits for vsync where the driver has it).
    void Present(const DrawList& list);
    // The renderer in use ("opengl", "software" ...).
    std::string rendererName() const;
    // SDL's id of the window, which its events carry.
    unsigned windowId() const;

private:
    struct Impl;
    explicit Window(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

// Whether a display seems to be there: DISPLAY or WAYLAND_DISPLAY set, or a video
// driver chosen through SDL_VIDEODRIVER. Fills why when not.
bool DisplayLikely(std::string& why);

}  // namespace engine::sdl
