// The SDL backend without a display: the offscreen software renderer draws draw lists
// into memory and PNG files, the window runs on SDL's dummy video driver, and the music
// plays through SDL_mixer's silent driver.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_mixer.h>
#include <SDL_ttf.h>
#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "engine/core/Error.h"
#include "engine/core/World.h"
#include "engine/sdl/Audio.h"
#include "engine/sdl/Fonts.h"
#include "engine/sdl/Loop.h"
#include "engine/sdl/Offscreen.h"
#include "engine/sdl/Window.h"
#include "engine/services/Files.h"
#include "engine/services/Music.h"
#include "engine/ui/Widgets.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

constexpr Color kRed{1, 0, 0, 1}, kBlue{0, 0, 1, 1}, kBlack{0, 0, 0, 1}, kWhite{1, 1, 1, 1};
constexpr Color kMagenta{1, 0, 1, 1};

bool Near(Color a, Color b, float tolerance = 0.03f) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

std::string Show(Color c) {
    return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ")";
}

DrawCommand Rect(ScreenRect r, Color c) {
    DrawCommand d;
    d.kind = DrawCommand::Kind::Rect;
    d.rect = r;
    d.color = c;
    return d;
}

DrawCommand Image(ScreenRect r, std::string path) {
    DrawCommand d;
    d.kind = DrawCommand::Kind::Image;
    d.rect = r;
    d.image = std::move(path);
    return d;
}

DrawCommand Text(ScreenRect r, std::string text, TextAlign align, int size = 64) {
    DrawCommand d;
    d.kind = DrawCommand::Kind::Text;
    d.rect = r;
    d.text = std::move(text);
    d.align = align;
    d.fontSize = size;
    return d;
}

// A real data root in a temporary folder holding one picture: left half red, right half
// blue, fully opaque, with a transparent border column on each side.
class OffscreenDraw : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = fs::temp_directory_path() / ("lanebattle-backend-" + std::to_string(::getpid()));
        fs::create_directories(folder_ / "Art");
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 10, 4, 32, SDL_PIXELFORMAT_ARGB8888);
        ASSERT_NE(s, nullptr);
        SDL_FillRect(s, nullptr, 0);
        const SDL_Rect left{1, 0, 4, 4}, right{5, 0, 4, 4};
        SDL_FillRect(s, &left, SDL_MapRGBA(s->format, 255, 0, 0, 255));
        SDL_FillRect(s, &right, SDL_MapRGBA(s->format, 0, 0, 255, 255));
        ASSERT_EQ(IMG_SavePNG(s, (folder_ / "Art" / "halves.png").c_str()), 0) << IMG_GetError();
        SDL_FreeSurface(s);
        oldRoot_ = Files::DataRoot();
        Files::SetDataRoot(folder_.string());
        target_ = std::make_unique<sdl::Offscreen>(sdl::FindFont(""), 400, 300);
    }
    void TearDown() override {
        target_.reset();
        Files::SetDataRoot(oldRoot_);
        fs::remove_all(folder_);
    }

    void Draw(std::initializer_list<DrawCommand> commands) {
        DrawList list;
        list.commands = commands;
        target_->Render(list);
    }

    // Columns of the target with any lit pixel between rows y0 and y1.
    std::pair<int, int> InkColumns(int y0, int y1) const {
        int first = -1, last = -1;
        for (int x = 0; x < 400; ++x)
            for (int y = y0; y < y1; ++y)
                if (!Near(target_->PixelAt(x, y), kBlack, 0.2f)) {
                    if (first < 0) first = x;
                    last = x;
                    break;
                }
        return {first, last};
    }

    fs::path folder_;
    std::string oldRoot_;
    std::unique_ptr<sdl::Offscreen> target_;
};

}  // namespace

TEST_F(OffscreenDraw, ImagesAreStretchedTintedFlippedRotatedAndFlashed) {
    // The picture drawn over 100..300 x 100..200: its red half lands left of x = 200
    // (the transparent border columns take 20 px on each side).
    struct Case {
        const char* name;
        bool flipX;
        float rotation;
        bool flash;
        Color tint;
        Color left, right;
    };
    const Case cases[] = {
        {"plain", false, 0, false, kWhite, kRed, kBlue},
        {"flipped", true, 0, false, kWhite, kBlue, kRed},
        {"turned half round", false, 180, false, kWhite, kBlue, kRed},
        {"flipped and turned", true, 180, false, kWhite, kRed, kBlue},
        {"flash", false, 0, true, kWhite, kWhite, kWhite},
        {"tinted", false, 0, false, {0.5f, 1, 1, 1}, {0.5f, 0, 0, 1}, kBlue},
        {"half transparent", false, 0, false, {1, 1, 1, 0.5f}, {0.5f, 0, 0, 1}, {0, 0, 0.5f, 1}},
    };
    for (const Case& c : cases) {
        DrawCommand d = Image({100, 100, 200, 100}, "Art/halves.png");
        d.flipX = c.flipX;
        d.rotationDegrees = c.rotation;
        d.flash = c.flash;
        d.color = c.tint;
        Draw({d});
        EXPECT_TRUE(Near(target_->PixelAt(150, 150), c.left))
            << c.name << ": left " << Show(target_->PixelAt(150, 150));
        EXPECT_TRUE(Near(target_->PixelAt(250, 150), c.right))
            << c.name << ": right " << Show(target_->PixelAt(250, 150));
        EXPECT_TRUE(Near(target_->PixelAt(105, 150), kBlack)) << c.name << ": the transparent border stays clear";
        EXPECT_TRUE(Near(target_->PixelAt(150, 90), kBlack)) << c.name << ": nothing outside the rect";
    }
    EXPECT_TRUE(target_->missingImages().empty());
}

TEST_F(OffscreenDraw, RectsBlendTurnAndClip) {
    Draw({Rect({0, 0, 400, 300}, kBlue), Rect({50, 50, 100, 100}, {1, 0, 0, 0.5f})});
    EXPECT_TRUE(Near(target_->PixelAt(100, 100), {0.5f, 0, 0.5f, 1})) << Show(target_->PixelAt(100, 100));
    EXPECT_TRUE(Near(target_->PixelAt(10, 10), kBlue));

    // A wide bar turned a quarter round stands upright about its centre (200, 150).
    DrawCommand bar = Rect({100, 140, 200, 20}, kRed);
    bar.rotationDegrees = 90;
    Draw({bar});
    EXPECT_TRUE(Near(target_->PixelAt(200, 80), kRed)) << Show(target_->PixelAt(200, 80));
    EXPECT_TRUE(Near(target_->PixelAt(120, 150), kBlack)) << Show(target_->PixelAt(120, 150));

    // Clipping: only the part inside the clip rect is drawn, and it applies per command.
    DrawCommand clipped = Rect({0, 0, 400, 100}, kRed);
    clipped.clip = true;
    clipped.clipRect = {0, 0, 200, 300};
    Draw({clipped, Rect({0, 200, 400, 50}, kBlue)});
    EXPECT_TRUE(Near(target_->PixelAt(150, 50), kRed));
    EXPECT_TRUE(Near(target_->PixelAt(250, 50), kBlack));
    EXPECT_TRUE(Near(target_->PixelAt(350, 220), kBlue)) << "the next command is not clipped";
}

TEST_F(OffscreenDraw, MissingImageIsAMagentaPlaceholderNoted) {
    Draw({Image({10, 10, 50, 50}, "Art/notThere.png"), Image({100, 10, 50, 50}, "Art/notThere.png")});
    EXPECT_TRUE(Near(target_->PixelAt(30, 30), kMagenta));
    EXPECT_TRUE(Near(target_->PixelAt(120, 30), kMagenta));
    EXPECT_EQ(target_->missingImages(), (std::set<std::string>{"Art/notThere.png"}));

    // A file that is there but is no picture is the same placeholder.
    std::ofstream(folder_ / "Art" / "broken.png") << "not a png";
    Draw({Image({10, 10, 50, 50}, "Art/broken.png")});
    EXPECT_TRUE(Near(target_->PixelAt(30, 30), kMagenta));
    EXPECT_EQ(target_->missingImages().count("Art/broken.png"), 1u);
}

TEST_F(OffscreenDraw, TextsAreAlignedInTheirRect) {
    const sdl::FontChoice font = sdl::FindFont("");
    ASSERT_FALSE(font.file.empty()) << "no font on this machine";
    const ScreenRect box{20, 100, 360, 100};
    Draw({Text(box, "小兵对决", TextAlign::Left)});
    auto [left0, left1] = InkColumns(100, 200);
    Draw({Text(box, "小兵对决", TextAlign::Right)});
    auto [right0, right1] = InkColumns(100, 200);
    Draw({Text(box, "小兵对决", TextAlign::Center)});
    auto [mid0, mid1] = InkColumns(100, 200);
    ASSERT_GE(left0, 0) << "no ink at all";
    EXPECT_NEAR(left0, 20, 8);
    EXPECT_NEAR(right1, 379, 8);
    EXPECT_NEAR((mid0 + mid1) / 2.0, 200, 8);
    EXPECT_NEAR(left1 - left0, right1 - right0, 2) << "the same text is as wide wherever it stands";
    // Nothing above or below the rect: the line is centred vertically.
    EXPECT_EQ(InkColumns(0, 100).first, -1);
    EXPECT_EQ(InkColumns(200, 300).first, -1);

    // A text wider than its rect wraps onto more lines instead of running out of it.
    Draw({Text({100, 0, 200, 300}, "小兵对决小兵对决小兵对决", TextAlign::Center, 48)});
    auto [wrap0, wrap1] = InkColumns(0, 300);
    EXPECT_GE(wrap0, 100);
    EXPECT_LE(wrap1, 300);
}

TEST_F(OffscreenDraw, PngHoldsWhatWasDrawn) {
    Draw({Rect({0, 0, 200, 300}, kRed), Rect({200, 0, 200, 300}, {0, 0.5f, 1, 1})});
    const fs::path file = folder_ / "shot.png";
    target_->SavePng(file.string());
    SDL_Surface* loaded = IMG_Load(file.c_str());
    ASSERT_NE(loaded, nullptr) << IMG_GetError();
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ABGR8888, 0);
    SDL_FreeSurface(loaded);
    ASSERT_EQ(rgba->w, 400);
    ASSERT_EQ(rgba->h, 300);
    auto at = [&](int x, int y) {
        const auto* p = static_cast<const Uint8*>(rgba->pixels) + y * rgba->pitch + x * 4;
        return Color{p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
    };
    EXPECT_TRUE(Near(at(100, 150), kRed)) << Show(at(100, 150));
    EXPECT_TRUE(Near(at(300, 150), {0, 0.5f, 1, 1})) << Show(at(300, 150));
    EXPECT_FLOAT_EQ(at(300, 150).a, 1.0f) << "a screenshot is opaque";
    SDL_FreeSurface(rgba);

    const std::string bad = (folder_ / "no" / "such" / "folder" / "shot.png").string();
    try {
        target_->SavePng(bad);
        FAIL() << "expected an error";
    } catch (const EngineError& e) {
        EXPECT_NE(std::string(e.what()).find(bad), std::string::npos) << e.what();
    }
}

TEST(Fonts, ChoiceComesFromCommandLineThenEnvironmentThenSystem) {
    const char* old = std::getenv("LANEBATTLE_FONT");
    const std::string saved = old ? old : "";
    const sdl::FontChoice system = sdl::FindFont("");
    ::unsetenv("LANEBATTLE_FONT");
    ASSERT_FALSE(system.file.empty());

    ::setenv("LANEBATTLE_FONT", system.file.c_str(), 1);
    EXPECT_EQ(sdl::FindFont("").source, "LANEBATTLE_FONT");
    EXPECT_EQ(sdl::FindFont(system.file).source, "--font") << "the command line wins";

    const struct {
        const char* env;
        const char* arg;
        const char* named;
    } bad[] = {
        {"", "/no/such/font.ttf", "--font"},
        {"/no/such/env-font.ttf", "", "LANEBATTLE_FONT"},
    };
    for (const auto& b : bad) {
        ::setenv("LANEBATTLE_FONT", b.env, 1);
        try {
            sdl::FindFont(b.arg);
            ADD_FAILURE() << "expected an error for " << b.named;
        } catch (const EngineError& e) {
            const std::string what = e.what();
            EXPECT_NE(what.find(b.named), std::string::npos) << what;
            EXPECT_NE(what.find(*b.arg ? b.arg : b.env), std::string::npos) << what;
        }
    }
    if (old)
        ::setenv("LANEBATTLE_FONT", saved.c_str(), 1);
    else
        ::unsetenv("LANEBATTLE_FONT");
}

TEST(Fonts, SystemFontHasChinese) {
    ::unsetenv("LANEBATTLE_FONT");
    const sdl::FontChoice font = sdl::FindFont("");
    ASSERT_FALSE(font.file.empty()) << "install fonts-wqy-microhei or fonts-noto-cjk";
    EXPECT_TRUE(font.cjk) << font.file;
    ASSERT_EQ(TTF_Init(), 0);
    TTF_Font* f = TTF_OpenFontIndex(font.file.c_str(), 32, font.faceIndex);
    ASSERT_NE(f, nullptr) << TTF_GetError();
    for (Uint32 ch : {0x5C0Fu /*小*/, 0x5175u /*兵*/, 0x5BF9u /*对*/, 0x51B3u /*决*/})
        EXPECT_TRUE(TTF_GlyphIsProvided32(f, ch)) << font.file << " lacks U+" << std::hex << ch;
    TTF_CloseFont(f);
    TTF_Quit();
}

// The real mixer on SDL's silent audio driver: the shipped tracks decode and loop,
// the volume reaches the mixer, stop halts it.
TEST(MixerMusic, ShippedTracksPlayThroughTheMixer) {
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    Music::Reset();
    {
        sdl::AudioDevice device;
        ASSERT_TRUE(device.open());
        ASSERT_TRUE(Music::HasBackend());
        Music::SetVolume(0.5f);
        for (const char* track : {"Audio/beginBGM.wav", "Audio/rewardBGM.wav", "Audio/battleBGM.wav"}) {
            Music::Play(track);
            EXPECT_TRUE(Music::Audible()) << track;
            EXPECT_EQ(Mix_PlayingMusic(), 1) << track;
        }
        EXPECT_EQ(Mix_VolumeMusic(-1), 64);
        Music::SetVolume(0.25f);
        EXPECT_EQ(Mix_VolumeMusic(-1), 32);
        Music::Stop();
        EXPECT_EQ(Mix_PlayingMusic(), 0);
    }
    EXPECT_FALSE(Music::HasBackend()) << "the device takes its backend away when it closes";
    Music::Reset();
}

// A real window on SDL's display-less "dummy" video driver, letterboxed: events pushed
// as the system would send them come out as one pointer in reference pixels.
TEST(WindowPointer, MouseAndTouchArriveAsOnePointerInReferencePixels) {
    ::setenv("SDL_VIDEODRIVER", "dummy", 1);
    sdl::WindowSettings settings;
    settings.width = 1000;  // 1920 x 1080 shown 1000 x 562.5, with bars of 218.75 above and below
    settings.height = 1000;
    std::string whyNot;
    auto window = sdl::Window::Open(settings, whyNot);
    ASSERT_NE(window, nullptr) << whyNot;
    PointerQueue drained;
    window->Poll(drained);  // the window's own start-up events

    const Uint32 id = window->windowId();
    auto mouseMove = [id](Sint32 x, Sint32 y, Uint32 which = 0) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.windowID = id;
        e.motion.which = which;
        e.motion.x = x;
        e.motion.y = y;
        SDL_PushEvent(&e);
    };
    auto mouseButton = [id](Uint32 type, Uint8 button, Sint32 x, Sint32 y) {
        SDL_Event e{};
        e.type = type;
        e.button.windowID = id;
        e.button.button = button;
        e.button.x = x;
        e.button.y = y;
        SDL_PushEvent(&e);
    };
    auto finger = [id](Uint32 type, SDL_FingerID finger, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.windowID = id;
        e.tfinger.fingerId = finger;
        e.tfinger.x = x;
        e.tfinger.y = y;
        SDL_PushEvent(&e);
    };

    mouseMove(500, 500);                                           // the window's centre: the screen's centre
    mouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 1000, 781);  // bottom right corner of the picture
    mouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, 10, 300);     // other buttons are not the pointer
    mouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 0, 219);       // top left corner
    mouseMove(10, 10, SDL_TOUCH_MOUSEID);                          // a touch's mouse copy is dropped
    finger(SDL_FINGERDOWN, 7, 0.5f, 0.5f);
    finger(SDL_FINGERDOWN, 8, 0.9f, 0.9f);  // a second finger is not the pointer
    finger(SDL_FINGERMOTION, 8, 0.1f, 0.1f);
    finger(SDL_FINGERMOTION, 7, 0.25f, 0.5f);
    finger(SDL_FINGERUP, 7, 0.25f, 0.5f);
    PointerQueue queue;
    EXPECT_TRUE(window->Poll(queue));

    using K = PointerEvent::Kind;
    const struct {
        K kind;
        float x, y;
    } expected[] = {
        {K::Move, 960, 540}, {K::Down, 1920, 1080}, {K::Up, 0, 0},     {K::Move, 960, 540},
        {K::Down, 960, 540}, {K::Move, 480, 540},   {K::Up, 480, 540},
    };
    ASSERT_EQ(queue.events.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(queue.events[i].kind, expected[i].kind) << "event " << i;
        EXPECT_NEAR(queue.events[i].position.x, expected[i].x, 3) << "event " << i;
        EXPECT_NEAR(queue.events[i].position.y, expected[i].y, 3) << "event " << i;
    }

    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    EXPECT_FALSE(window->Poll(queue)) << "closing the window ends the game";
    ::unsetenv("SDL_VIDEODRIVER");
}

// The screenshot path: the world is stepped, its picture built and drawn offscreen.
TEST(OffscreenRun, DrawsTheWorldAfterTheFramesAsked) {
    World world;
    GameObject& canvas = world.CreateObject("Canvas");
    canvas.AddComponent<Canvas>();
    GameObject& panel = world.CreateObject("Panel", &canvas);
    auto& image = panel.AddComponent<UIImage>();
    image.size = {200, 100};
    image.color = kRed;
    // Moves right by 10 reference pixels a frame (the canvas frame has y up).
    struct Mover : Component {
        void Update() override { transform().SetLocalPosition(transform().localPosition() + Vec2{10, 0}); }
    };
    panel.AddComponent<Mover>();

    sdl::Offscreen target(sdl::FindFont(""));
    sdl::RunOffscreen(world, target, 30);
    EXPECT_EQ(world.time().frameCount, 30u);
    // After 30 frames the panel is centred at screen (960 + 300, 540).
    EXPECT_TRUE(Near(target.PixelAt(1260, 540), kRed)) << Show(target.PixelAt(1260, 540));
    EXPECT_TRUE(Near(target.PixelAt(1260 - 110, 540), kBlack));
    EXPECT_TRUE(Near(target.PixelAt(960, 540), kBlack)) << "where it began is empty";
}

TEST_F(OffscreenDraw, WhatReachesTheScreenIsDrawnAndOnlyThat) {
    // Commands left out of the drawing must be exactly those that would change no pixel:
    // a sliver inside an edge or a clip, or a turned rect whose corner swings in, is drawn.
    struct Case {
        const char* name;
        DrawCommand command;
        int x, y;  // a pixel the command must light
    };
    DrawCommand turned = Rect({-95, 100, 100, 100}, kRed);  // right edge at x = 5
    turned.rotationDegrees = 45;                            // its corner swings out to x = 25
    DrawCommand clipped = Rect({0, 0, 400, 300}, kRed);
    clipped.clip = true;
    clipped.clipRect = {390, 290, 10, 10};
    DrawCommand hugeImage = Image({-1800, -1400, 4000, 3000}, "Art/halves.png");
    const Case cases[] = {
        {"a sliver inside the left edge", Rect({-50, 100, 52, 20}, kRed), 0, 110},
        {"a turned corner", turned, 15, 150},
        {"inside a small clip", clipped, 395, 295},
        {"an image many screens large", hugeImage, 200, 150},
    };
    for (const Case& c : cases) {
        Draw({c.command});
        EXPECT_FALSE(Near(target_->PixelAt(c.x, c.y), kBlack)) << c.name;
    }
    // Off the screen, outside its clip or fully transparent: nothing shows.
    DrawCommand outsideClip = Rect({0, 0, 100, 100}, kRed);
    outsideClip.clip = true;
    outsideClip.clipRect = {200, 200, 10, 10};
    DrawCommand clear = Image({0, 0, 400, 300}, "Art/halves.png");
    clear.color.a = 0;
    Draw({Rect({-500, -500, 100, 100}, kRed), outsideClip, clear, Rect({1950, 50, 10, 10}, kRed)});
    EXPECT_EQ(InkColumns(0, 300), (std::pair<int, int>{-1, -1}));
}
