#pragma once
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <tuple>

#include "engine/render/DrawList.h"
#include "engine/sdl/Fonts.h"
#include "engine/sdl/SdlHandles.h"
#include "engine/sdl/SizedImages.h"

namespace engine::sdl {

// Draws a DrawList on an SDL renderer (a window's or an offscreen software one) whose
// coordinates are reference pixels. Keeps the textures of images and texts it drew.
//
// - Images are found through Files::FindAsset and tinted by the command's colour;
//   flipX mirrors, rotationDegrees turns clockwise on screen (y points down) about the
//   rect's centre, flash draws a white silhouette of the image. A missing or unreadable
//   image is a magenta rect, logged once per path. An image drawn at the same size
//   frame after frame is drawn from a copy of that size (SizedImages).
// - Rects are filled with the colour (alpha blended).
// - Texts are wrapped to the rect's width (when it has one), aligned left / centre / right
//   in it and centred vertically; fontSize is in reference pixels (glyphs are rendered
//   at the window's scale, so they stay sharp).
// - A command with clip draws only inside clipRect.
class Painter {
public:
    Painter(SDL_Renderer* renderer, FontChoice font);
    ~Painter();
    Painter(const Painter&) = delete;
    Painter& operator=(const Painter&) = delete;

    void Draw(const DrawList& list);
    // Draws the list on a target of outW x outH pixels of any shape: the reference
    // screen letterboxed into it, and the bleeding rects stretched to its edges
    // (DrawCommand::bleed). Clears the target to black first, unless the list's backdrop
    // covers it. Sets the renderer's logical size to the reference screen.
    void DrawFitted(const DrawList& list, int outW, int outH);
    const FontChoice& font() const { return font_; }
    // Paths of images that could not be loaded so far.
    const std::set<std::string>& missingImages() const { return missing_; }
    const SizedImages& sizedImages() const { return sized_; }

private:
    struct Image {
        TexturePtr texture;
        SurfacePtr pixels;      // the copies of other sizes are made from these
        TexturePtr silhouette;  // made on the first flash
        SurfacePtr silhouettePixels;
        std::string file;
    };
    struct Text {
        TexturePtr texture;
        int width = 0, height = 0;
        uint64_t lastUsed = 0;
    };
    using TextKey = std::tuple<std::string, int, int, int, uint32_t>;  // text, size, wrap width, align, RGB

    void DrawImage(const DrawCommand& c);
    void DrawRect(const DrawCommand& c);
    void DrawText(const DrawCommand& c);
    void FillRect(const ScreenRect& r, Color color, float rotation);
    Image* LoadImage(const std::string& path);
    void MakeSilhouette(Image& image);
    TTF_Font* Font(int size);
    Text* RenderText(const std::string& text, int size, int wrapWidth, TextAlign align, SDL_Color color);

    SDL_Renderer* renderer_;
    FontChoice font_;
    bool fontFailed_ = false;
    std::map<std::string, Image> images_;
    std::set<std::string> missing_;
    std::map<int, FontPtr> fonts_;
    std::map<TextKey, Text> texts_;
    SizedImages sized_;
    TexturePtr white_;  // 1 x 1, for rotated rects
    uint64_t frame_ = 0;
};

}  // namespace engine::sdl
