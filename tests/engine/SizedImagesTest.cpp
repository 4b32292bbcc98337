// Images drawn from copies made at the size and look they take on the target: the copies
// are made and given back when they should be, and a picture drawn from them is the one
// SDL drew itself from the image.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>
#include <unistd.h>
#include <cmath>
#include <filesystem>
#include <numbers>
#include <string>
#include <vector>

#include "engine/sdl/Fonts.h"
#include "engine/sdl/Offscreen.h"
#include "engine/sdl/SdlHandles.h"
#include "engine/sdl/SizedImages.h"
#include "engine/services/Files.h"

using namespace engine;
using sdl::SizedImages;
namespace fs = std::filesystem;

namespace {

// A picture of w x h: left half red, right half blue, opaque.
sdl::SurfacePtr Halves(int w, int h) {
    sdl::SurfacePtr s(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888));
    SDL_FillRect(s.get(), nullptr, 0xFFFF0000u);
    const SDL_Rect right{w / 2, 0, w - w / 2, h};
    SDL_FillRect(s.get(), &right, 0xFF0000FFu);
    return s;
}

class SizedCopies : public ::testing::Test {
protected:
    void SetUp() override {
        target_.reset(SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_ARGB8888));
        renderer_.reset(SDL_CreateSoftwareRenderer(target_.get()));
        ASSERT_NE(renderer_, nullptr) << SDL_GetError();
        source_ = Halves(40, 20);
    }
    sdl::SurfacePtr target_;
    sdl::RendererPtr renderer_;
    sdl::SurfacePtr source_;
};

}  // namespace

TEST_F(SizedCopies, MadeWhenMetTintedOnASecondFrameGivenBackWhenNoLongerDrawn) {
    SizedImages sized(renderer_.get());
    const SizedImages::Look half{20, 10};
    const SizedImages::Copy* copy = sized.Find(source_.get(), half);
    ASSERT_NE(copy, nullptr) << "a plain look is copied when first met";
    EXPECT_EQ(copy->w, 20);
    EXPECT_EQ(copy->h, 10);
    EXPECT_TRUE(copy->opaque);
    EXPECT_EQ(sized.Find(source_.get(), half), copy) << "the same copy on the same look";
    EXPECT_EQ(sized.pixels(), 20 * 10);

    // A tint may be a fade, new on each frame: copied only when met on a later frame.
    SizedImages::Look faded = half;
    faded.tint = 0x80FFFFFFu;
    EXPECT_EQ(sized.Find(source_.get(), faded), nullptr);
    EXPECT_EQ(sized.Find(source_.get(), faded), nullptr) << "the same frame";
    sized.EndFrame();
    const SizedImages::Copy* tinted = sized.Find(source_.get(), faded);
    ASSERT_NE(tinted, nullptr);
    EXPECT_FALSE(tinted->opaque) << "half transparent";

    // A turned look fills the box of the turned picture: a quarter turn stands it upright.
    SizedImages::Look upright = half;
    upright.turn = static_cast<int>(90 / SizedImages::kTurnStep);
    const SizedImages::Copy* turned = sized.Find(source_.get(), upright);
    ASSERT_NE(turned, nullptr);
    EXPECT_EQ(turned->w, 10);
    EXPECT_EQ(turned->h, 20);

    // Never copied: the picture as it is, a look larger than the screen, nothing.
    const SizedImages::Look kept[] = {{40, 20}, {1921, 1081}, {0, 10}};
    for (const SizedImages::Look& look : kept)
        EXPECT_EQ(sized.Find(source_.get(), look), nullptr) << look.w << " x " << look.h;
    EXPECT_EQ(sized.Find(nullptr, half), nullptr);

    // Not drawn for a while: given back.
    for (uint64_t i = 0; i <= SizedImages::kKeepFrames + SizedImages::kSweepFrames; ++i) sized.EndFrame();
    EXPECT_EQ(sized.copies(), 0u);
    EXPECT_EQ(sized.pixels(), 0);
}

TEST_F(SizedCopies, StayWithinTheirBudgetWhenSizesKeepChanging) {
    // A picture of screen size drawn at a new size on every frame (a zoom): the copies
    // made of it do not pile up past the budget, the last ones drawn stay.
    SizedImages sized(renderer_.get());
    sdl::SurfacePtr big = Halves(1920, 1080);
    const int frames = static_cast<int>(SizedImages::kBudgetPixels / (1900 * 1000)) + 4;
    for (int i = 0; i < frames; ++i) {
        sized.Find(big.get(), {1900 - i, 1000});
        sized.EndFrame();
        ASSERT_LE(sized.pixels(), SizedImages::kBudgetPixels) << "frame " << i;
    }
    EXPECT_GE(sized.copies(), 2u);
    EXPECT_NE(sized.Find(big.get(), {1900 - (frames - 1), 1000}), nullptr) << "the last one drawn is kept";
}

namespace {

// An Offscreen of a window's size (the reference screen scaled to a third), drawing one
// picture over a grey ground in a data root of its own.
class CopiedPicture : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = fs::temp_directory_path() / ("lanebattle-sized-" + std::to_string(::getpid()));
        fs::create_directories(folder_ / "Art");
        sdl::SurfacePtr halves = Halves(90, 45);
        ASSERT_EQ(IMG_SavePNG(halves.get(), (folder_ / "Art" / "halves.png").c_str()), 0) << IMG_GetError();
        oldRoot_ = Files::DataRoot();
        Files::SetDataRoot(folder_.string());
        target_ = std::make_unique<sdl::Offscreen>(sdl::FindFont(""), 640, 360, true);
    }
    void TearDown() override {
        target_.reset();
        Files::SetDataRoot(oldRoot_);
        fs::remove_all(folder_);
    }
    fs::path folder_;
    std::string oldRoot_;
    std::unique_ptr<sdl::Offscreen> target_;
};

// The colours at points (reference pixels) of the picture as SDL draws the command's
// image itself on the same target: scaled, mirrored, tinted and turned on each draw.
std::vector<Color> BySdl(const DrawCommand& d, const std::vector<Vec2>& points) {
    sdl::SurfacePtr target(SDL_CreateRGBSurfaceWithFormat(0, 640, 360, 32, SDL_PIXELFORMAT_ARGB8888));
    sdl::RendererPtr r(SDL_CreateSoftwareRenderer(target.get()));
    SDL_RenderSetLogicalSize(r.get(), 1920, 1080);
    SDL_SetRenderDrawColor(r.get(), 128, 128, 128, 255);
    SDL_RenderClear(r.get());
    sdl::SurfacePtr loaded(IMG_Load(Files::FindAsset(d.image).c_str()));
    sdl::SurfacePtr image(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_ARGB8888, 0));
    if (d.flash)
        for (int y = 0; y < image->h; ++y)
            for (int x = 0; x < image->w; ++x)
                reinterpret_cast<Uint32*>(static_cast<Uint8*>(image->pixels) + y * image->pitch)[x] |= 0x00FFFFFFu;
    sdl::TexturePtr texture(SDL_CreateTextureFromSurface(r.get(), image.get()));
    SDL_SetTextureBlendMode(texture.get(), SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture.get(), SDL_ScaleModeLinear);
    const auto byte = [](float v) { return static_cast<Uint8>(std::lround(v * 255)); };
    SDL_SetTextureColorMod(texture.get(), byte(d.color.r), byte(d.color.g), byte(d.color.b));
    SDL_SetTextureAlphaMod(texture.get(), byte(d.color.a));
    const SDL_FRect dst{d.rect.x, d.rect.y, d.rect.w, d.rect.h};
    SDL_RenderCopyExF(r.get(), texture.get(), nullptr, &dst, d.rotationDegrees, nullptr,
                      d.flipX ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE);
    SDL_RenderPresent(r.get());
    std::vector<Color> seen;
    for (const Vec2 p : points) {
        const Uint32 pixel =
            reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(target->pixels) +
                                            static_cast<int>(p.y / 3) * target->pitch)[static_cast<int>(p.x / 3)];
        seen.push_back({(pixel >> 16 & 0xFF) / 255.0f, (pixel >> 8 & 0xFF) / 255.0f, (pixel & 0xFF) / 255.0f, 1});
    }
    return seen;
}

}  // namespace

TEST_F(CopiedPicture, LooksAsSdlDrewItFromTheImage) {
    struct Case {
        const char* name;
        bool flipX;
        float rotation;
        bool flash;
        Color tint;
    };
    const Case cases[] = {
        {"plain", false, 0, false, {1, 1, 1, 1}},
        {"flipped", true, 0, false, {1, 1, 1, 1}},
        {"tinted", false, 0, false, {0.5f, 1, 0.25f, 1}},
        {"half transparent", false, 0, false, {1, 1, 1, 0.5f}},
        {"turned a little", false, 30, false, {1, 1, 1, 1}},
        {"flipped and turned back", true, -60, false, {1, 1, 1, 1}},
        {"turned and tinted", false, 120, false, {1, 0.5f, 0.5f, 0.75f}},
        {"flash", false, 0, true, {1, 1, 1, 0.8f}},
    };
    const ScreenRect rect{660, 390, 600, 300};
    for (const Case& c : cases) {
        DrawList list;
        DrawCommand ground;
        ground.kind = DrawCommand::Kind::Rect;
        ground.rect = {0, 0, 1920, 1080};
        ground.color = {0.5f, 0.5f, 0.5f, 1};
        DrawCommand picture;
        picture.kind = DrawCommand::Kind::Image;
        picture.image = "Art/halves.png";
        picture.rect = rect;
        picture.flipX = c.flipX;
        picture.rotationDegrees = c.rotation;
        picture.flash = c.flash;
        picture.color = c.tint;
        list.commands = {ground, picture};
        // Points of the picture along its turned axes (reference pixels), and one beside it.
        const double r = c.rotation * std::numbers::pi / 180;
        std::vector<Vec2> points;
        for (const float along : {-200.0f, -75.0f, 75.0f, 200.0f})
            for (const float across : {-90.0f, 0.0f, 90.0f})
                points.push_back({static_cast<float>(960 + along * std::cos(r) - across * std::sin(r)),
                                  static_cast<float>(540 + along * std::sin(r) + across * std::cos(r))});
        points.push_back({static_cast<float>(960 + 230 * std::sin(r)), static_cast<float>(540 - 230 * std::cos(r))});
        const auto look = [&] {
            std::vector<Color> seen;
            for (const Vec2 p : points)
                seen.push_back(target_->PixelAt(static_cast<int>(p.x / 3), static_cast<int>(p.y / 3)));
            return seen;
        };
        const size_t before = target_->sizedCopies();
        const std::vector<Color> bySdl = BySdl(picture, points);
        // Drawn twice: first from a plain copy, tinted as it is drawn; then, on its second
        // frame, a tinted look from a copy with the tint in it.
        for (const char* draw : {"first draw", "second draw"}) {
            target_->Render(list);
            const std::vector<Color> byCopy = look();
            for (size_t i = 0; i < points.size(); ++i) {
                const Color a = bySdl[i], b = byCopy[i];
                EXPECT_TRUE(std::abs(a.r - b.r) < 0.03f && std::abs(a.g - b.g) < 0.03f && std::abs(a.b - b.b) < 0.03f)
                    << c.name << ", " << draw << ", at (" << points[i].x << ", " << points[i].y << "): SDL " << a.r
                    << " " << a.g << " " << a.b << ", the copy " << b.r << " " << b.g << " " << b.b;
            }
        }
        EXPECT_GT(target_->sizedCopies(), before) << c.name << ": no copy was made";
    }
}
