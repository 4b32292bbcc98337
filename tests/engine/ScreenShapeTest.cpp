// Screens of other shapes than 16:9: the reference screen letterboxed, the bleeding
// rects stretched into the margins; and the window's keys.
#include <gtest/gtest.h>

#include <SDL.h>
#include <cstdlib>

#include "engine/sdl/Offscreen.h"
#include "engine/sdl/Window.h"

using namespace engine;

namespace {

// Channels run from 0 to 1, so 0.03 allows a little under 8 steps of 255 for rounding and
// blending. Alpha is left out of the comparison: only the visible colour counts.
bool Near(Color a, Color b) {
    return std::abs(a.r - b.r) < 0.03f && std::abs(a.g - b.g) < 0.03f && std::abs(a.b - b.b) < 0.03f;
}

// The rect is in reference pixels, whatever the size of the target it is later rendered to.
DrawCommand Rect(ScreenRect r, Color c, bool bleed) {
    DrawCommand cmd;
    cmd.kind = DrawCommand::Kind::Rect;
    cmd.rect = r;
    cmd.color = c;
    cmd.bleed = bleed;
    return cmd;
}

// Any two of these differ by a whole channel, so Near cannot take one for another.
const Color kSky{0, 0, 1, 1}, kGround{0, 1, 0, 1}, kHud{1, 0, 0, 1}, kBlack{0, 0, 0, 1};

// A sky over the upper half, ground below (both bleeding), a HUD square that does not bleed.
DrawList Scene() {
    // Commands are drawn in list order: the HUD square comes last so that it lies over the sky,
    // which must show again right beside it.
    DrawList list;
    list.commands.push_back(Rect({0, 0, kReferenceWidth, 540}, kSky, true));
    list.commands.push_back(Rect({0, 540, kReferenceWidth, 540}, kGround, true));
    list.commands.push_back(Rect({0, 0, 100, 100}, kHud, false));
    return list;
}

}  // namespace

TEST(ScreenShape, TheSceneLetterboxesAndTheBackdropFillsTheMargins) {
    const struct {
        int w, h;
        int hudX, hudY;        // where the HUD square's corner lands
        int marginX, marginY;  // a point in a margin
        Color margin;          // what shows there
    } cases[] = {
        {2400, 1080, 240, 0, 100, 100, kSky},  // 20:9: side margins of 240 pixels
        {2400, 1080, 240, 0, 100, 900, kGround},
        {1440, 1080, 0, 135, 700, 60, kSky},  // 4:3: the reference screen is 1440 x 810, 135 above and below
        {1440, 1080, 0, 135, 700, 1040, kGround},
    };
    for (const auto& c : cases) {
        sdl::Offscreen target(sdl::FontChoice{}, c.w, c.h, true);
        target.Render(Scene());
        // The smaller ratio is the one at which the whole reference screen fits: 2400 x 1080 gives
        // min(1.25, 1) = 1, and 1440 x 1080 gives min(0.75, 1) = 0.75.
        const float scale = std::min(c.w / kReferenceWidth, c.h / kReferenceHeight);
        EXPECT_TRUE(Near(target.PixelAt(c.hudX + 2, c.hudY + 2), kHud)) << c.w << "x" << c.h;
        // At 1440 x 1080 the square is 75 pixels wide, so its edge is at x = 75 and the sky is
        // looked for at x = 78. A square stretched with the backdrop would still cover that point
        // if it grew wider.
        const int hudEdge = c.hudX + static_cast<int>(100 * scale);
        EXPECT_TRUE(Near(target.PixelAt(hudEdge + 3, c.hudY + 2), kSky)) << "the HUD keeps its size " << c.w;
        EXPECT_TRUE(Near(target.PixelAt(c.marginX, c.marginY), c.margin)) << c.w << "x" << c.h;
    }
    // Without bleeding rects the margins stay black.
    sdl::Offscreen target(sdl::FontChoice{}, 2400, 1080, true);
    // The same picture with bleeding switched off, so only the flag can account for a different
    // margin.
    DrawList plain = Scene();
    for (auto& cmd : plain.commands) cmd.bleed = false;
    target.Render(plain);
    EXPECT_TRUE(Near(target.PixelAt(100, 100), kBlack));
    // The reference screen starts at x = 240 and the HUD square covers rows 0 to 99, so this point
    // is sky just below the square.
    EXPECT_TRUE(Near(target.PixelAt(300, 100), kSky));
}

// A frame is drawn over the one before without a clear only when its backdrop covers
// every pixel; whatever it leaves uncovered must be black, never the last frame's.
TEST(ScreenShape, NothingOfTheFrameBeforeShowsThrough) {
    // Magenta is in none of the lists below, so a trace of it can only come from the first frame.
    const Color kStale{1, 0, 1, 1};
    const auto bands = [](std::initializer_list<DrawCommand> commands) {
        DrawList list;
        list.commands = commands;
        return list;
    };
    // The half transparent blue tells the two grounds apart: over black it gives {0, 0, 0.5}, over
    // the stale magenta it would give {0.5, 0, 1}.
    const struct {
        const char* what;
        int w, h;
        DrawList list;
        int x, y;
        Color seen;
    } cases[] = {
        {"a gap between the bands", 1920, 1080,
         bands({Rect({0, 0, kReferenceWidth, 500}, kSky, false), Rect({0, 600, kReferenceWidth, 480}, kGround, false)}),
         50, 550, kBlack},
        {"bands that cover, in any order", 1920, 1080,
         bands({Rect({0, 540, kReferenceWidth, 540}, kGround, false), Rect({0, 0, kReferenceWidth, 540}, kSky, false)}),
         50, 100, kSky},
        {"a see-through band",
         1920,
         1080,
         bands({Rect({0, 0, kReferenceWidth, 1080}, {0, 0, 1, 0.5f}, false)}),
         50,
         100,
         {0, 0, 0.5f, 1}},
        {"a band short of the right edge", 1920, 1080, bands({Rect({0, 0, 1900, 1080}, kSky, false)}), 1910, 100,
         kBlack},
        {"the margins of a band that does not bleed", 2400, 1080,
         bands({Rect({0, 0, kReferenceWidth, 1080}, kSky, false)}), 100, 100, kBlack},
        {"the margins of a band that bleeds", 2400, 1080, bands({Rect({0, 0, kReferenceWidth, 1080}, kSky, true)}), 100,
         100, kSky},
        {"a band after a HUD square",
         1920,
         1080,
         bands({Rect({0, 0, 100, 100}, kHud, false), Rect({0, 0, kReferenceWidth, 1080}, {0, 0, 1, 0.5f}, false)}),
         500,
         500,
         {0, 0, 0.5f, 1}},
    };
    for (const auto& c : cases) {
        sdl::Offscreen target(sdl::FontChoice{}, c.w, c.h, true);
        // The stale frame bleeds so that the margins are dirtied too; otherwise the margin cases
        // would prove nothing.
        target.Render(bands({Rect({0, 0, kReferenceWidth, kReferenceHeight}, kStale, true)}));
        target.Render(c.list);
        EXPECT_TRUE(Near(target.PixelAt(c.x, c.y), c.seen)) << c.what;
    }
}

TEST(WindowKeys, PressesArriveAsKeysAndF11StaysTheWindows) {
    ::setenv("SDL_VIDEODRIVER", "dummy", 1);
    std::string whyNot;
    auto window = sdl::Window::Open(sdl::WindowSettings{}, whyNot);
    ASSERT_NE(window, nullptr) << whyNot;
    PointerQueue pointer;
    KeyQueue keys;
    // Takes whatever opening the window left in the event queue, so that only the presses pushed
    // below are counted.
    window->Poll(pointer, keys);
    keys.events.clear();
    // Puts a key press into SDL's own queue, addressed to this window, so that it reaches Poll the
    // way a real one does.
    auto press = [&](SDL_Keycode sym, bool repeat = false) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.windowID = window->windowId();
        e.key.keysym.sym = sym;
        e.key.repeat = repeat ? 1 : 0;
        SDL_PushEvent(&e);
    };
    press(SDLK_1);
    press(SDLK_KP_8);
    press(SDLK_SPACE, true);
    press(SDLK_ESCAPE);
    press(SDLK_AC_BACK);
    press(SDLK_f);
    press(SDLK_F11);
    press(SDLK_CAPSLOCK);  // not a key of ours
    EXPECT_TRUE(window->Poll(pointer, keys));
    // Eight presses give six events: F11 and Caps Lock leave none. The keypad's 8 arrives as the
    // plain digit, the back key as Escape, and the held space keeps its repeat mark.
    const KeyEvent expected[] = {{Key::Digit1, false}, {Key::Digit8, false}, {Key::Space, true},
                                 {Key::Escape, false}, {Key::Escape, false}, {Letter('f'), false}};
    // Must stop the test on a mismatch, as the loop indexes keys.events by the expected length.
    ASSERT_EQ(keys.events.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(keys.events[i].key, expected[i].key) << i;
        EXPECT_EQ(keys.events[i].repeat, expected[i].repeat) << i;
    }
    window.reset();
    ::unsetenv("SDL_VIDEODRIVER");
}
