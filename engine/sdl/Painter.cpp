#include "engine/sdl/Painter.h"

#include <SDL_image.h>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Error.h"
#include "engine/render/TextLines.h"
#include "engine/services/Files.h"

namespace engine::sdl {

namespace {

Uint8 Byte(float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

SDL_FRect ToSdl(const ScreenRect& r) { return {r.x, r.y, r.w, r.h}; }

// Whether drawing the command leaves every pixel as it was: fully transparent (the
// alpha drawn rounds to 0), or an image or rect wholly outside the reference screen
// or its clip. The software renderer pays for the whole size of what it is given,
// also off screen (an effect picture not yet placed under its unit is many screens
// large), so these are not handed to it.
bool Invisible(const DrawCommand& c) {
    if (Byte(c.color.a) == 0) return true;
    if (c.kind == DrawCommand::Kind::Text) return false;  // laid out around its rect
    ScreenRect box = c.rect;
    if (c.rotationDegrees != 0) {  // the circle the turned rect stays in
        const float r = std::hypot(c.rect.w, c.rect.h) / 2;
        const Vec2 centre = c.rect.Center();
        box = {centre.x - r, centre.y - r, 2 * r, 2 * r};
    }
    const ScreenRect seen = c.clip ? c.clipRect : ScreenRect{0, 0, kReferenceWidth, kReferenceHeight};
    return box.x > seen.x + seen.w || box.y > seen.y + seen.h || box.x + box.w < seen.x || box.y + box.h < seen.y;
}

// Whether the list's first commands, opaque rects across the screen's whole width (a sky and
// a ground), leave no pixel of the target uncovered, so that clearing it first would be
// wasted: for the software renderer a clear is one more fill of the whole window on every
// frame. With margins around the reference screen the rects must also bleed into them.
bool CoversTarget(const DrawList& list, bool margins) {
    std::vector<std::pair<float, float>> bands;  // [top, bottom) of each rect
    for (const DrawCommand& c : list.commands) {
        const bool band = c.kind == DrawCommand::Kind::Rect && Byte(c.color.a) == 255 && c.rotationDegrees == 0 &&
                          !c.clip && (c.bleed || !margins) && c.rect.x <= 0 && c.rect.x + c.rect.w >= kReferenceWidth;
        if (!band) break;
        bands.emplace_back(c.rect.y, c.rect.y + c.rect.h);
    }
    std::sort(bands.begin(), bands.end());
    float covered = 0;  // everything above is painted
    for (const auto& [top, bottom] : bands) {
        if (top > covered) return false;
        covered = std::max(covered, bottom);
    }
    return covered >= kReferenceHeight;
}

// Texts that were not drawn for this many frames give their textures back.
constexpr uint64_t kTextKeepFrames = 300;

SurfacePtr LoadSurface(const std::string& file) {
    SurfacePtr loaded(IMG_Load(file.c_str()));
    if (!loaded) return nullptr;
    return SurfacePtr(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_ARGB8888, 0));
}

TexturePtr MakeTexture(SDL_Renderer* renderer, SDL_Surface* surface) {
    TexturePtr texture(SDL_CreateTextureFromSurface(renderer, surface));
    if (texture) {
        SDL_SetTextureBlendMode(texture.get(), SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(texture.get(), SDL_ScaleModeLinear);
    }
    return texture;
}

}  // namespace

Painter::Painter(SDL_Renderer* renderer, FontChoice font)
    : renderer_(renderer), font_(std::move(font)), sized_(renderer) {
    if (!renderer_) throw EngineError("Painter: no renderer");
    if (TTF_Init() != 0) throw EngineError(std::string("SDL_ttf: ") + TTF_GetError());
    IMG_Init(IMG_INIT_PNG);
    SurfacePtr white(SDL_CreateRGBSurfaceWithFormat(0, 1, 1, 32, SDL_PIXELFORMAT_ARGB8888));
    if (white) {
        SDL_FillRect(white.get(), nullptr, 0xFFFFFFFFu);
        white_ = MakeTexture(renderer_, white.get());
    }
}

Painter::~Painter() {
    // Textures and fonts go before the libraries close.
    texts_.clear();
    fonts_.clear();
    images_.clear();
    white_.reset();
    TTF_Quit();
}

void Painter::DrawFitted(const DrawList& list, int outW, int outH) {
    const float scale = std::min(outW / kReferenceWidth, outH / kReferenceHeight);
    const float left = (outW - kReferenceWidth * scale) / 2, top = (outH - kReferenceHeight * scale) / 2;
    const bool margins = left >= 0.5f || top >= 0.5f;
    if (!CoversTarget(list, margins)) {
        SDL_RenderSetLogicalSize(renderer_, 0, 0);
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
    }
    if (margins) {
        // The margins: in the target's own pixels, without the logical size.
        SDL_RenderSetLogicalSize(renderer_, 0, 0);
        SDL_RenderSetClipRect(renderer_, nullptr);
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
        constexpr float kEdge = 0.5f;  // how near an edge counts as touching it
        for (const DrawCommand& c : list.commands) {
            if (!c.bleed || c.kind != DrawCommand::Kind::Rect) continue;
            float x0 = left + c.rect.x * scale, y0 = top + c.rect.y * scale;
            float x1 = left + (c.rect.x + c.rect.w) * scale, y1 = top + (c.rect.y + c.rect.h) * scale;
            if (c.rect.x <= kEdge) x0 = 0;
            if (c.rect.y <= kEdge) y0 = 0;
            if (c.rect.x + c.rect.w >= kReferenceWidth - kEdge) x1 = static_cast<float>(outW);
            if (c.rect.y + c.rect.h >= kReferenceHeight - kEdge) y1 = static_cast<float>(outH);
            const SDL_FRect r{x0, y0, x1 - x0, y1 - y0};
            SDL_SetRenderDrawColor(renderer_, Byte(c.color.r), Byte(c.color.g), Byte(c.color.b), Byte(c.color.a));
            SDL_RenderFillRectF(renderer_, &r);
        }
    }
    SDL_RenderSetLogicalSize(renderer_, static_cast<int>(kReferenceWidth), static_cast<int>(kReferenceHeight));
    Draw(list);
}

void Painter::Draw(const DrawList& list) {
    ++frame_;
    for (const DrawCommand& c : list.commands) {
        if (Invisible(c)) continue;
        if (c.clip) {
            const SDL_Rect clip{static_cast<int>(std::floor(c.clipRect.x)), static_cast<int>(std::floor(c.clipRect.y)),
                                static_cast<int>(std::ceil(c.clipRect.w)), static_cast<int>(std::ceil(c.clipRect.h))};
            SDL_RenderSetClipRect(renderer_, &clip);
        } else {
            SDL_RenderSetClipRect(renderer_, nullptr);
        }
        switch (c.kind) {
            case DrawCommand::Kind::Image:
                DrawImage(c);
                break;
            case DrawCommand::Kind::Rect:
                DrawRect(c);
                break;
            case DrawCommand::Kind::Text:
                DrawText(c);
                break;
        }
    }
    SDL_RenderSetClipRect(renderer_, nullptr);
    sized_.EndFrame();
    if (frame_ % 30 == 0)
        std::erase_if(texts_, [this](const auto& entry) { return entry.second.lastUsed + kTextKeepFrames < frame_; });
}

// ---- images ----

Painter::Image* Painter::LoadImage(const std::string& path) {
    if (auto it = images_.find(path); it != images_.end()) return &it->second;
    if (missing_.count(path)) return nullptr;
    const std::string file = Files::FindAsset(path);
    SurfacePtr surface = file.empty() ? nullptr : LoadSurface(file);
    TexturePtr texture = surface ? MakeTexture(renderer_, surface.get()) : nullptr;
    if (!texture) {
        if (file.empty())
            std::fprintf(stderr, "lanebattle: image '%s': no such file under %s; drawing a placeholder\n", path.c_str(),
                         Files::DataRoot().c_str());
        else
            std::fprintf(stderr, "lanebattle: image '%s' (%s): cannot be read: %s; drawing a placeholder\n",
                         path.c_str(), file.c_str(), SDL_GetError());
        missing_.insert(path);
        return nullptr;
    }
    auto [it, inserted] = images_.emplace(path, Image{std::move(texture), std::move(surface), nullptr, nullptr, file});
    return &it->second;
}

void Painter::MakeSilhouette(Image& image) {
    if (image.silhouette || !image.pixels) return;
    SurfacePtr surface(SDL_DuplicateSurface(image.pixels.get()));
    if (!surface) return;
    SDL_LockSurface(surface.get());
    for (int y = 0; y < surface->h; ++y) {
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(surface->pixels) + y * surface->pitch);
        for (int x = 0; x < surface->w; ++x) row[x] |= 0x00FFFFFFu;  // ARGB: keep alpha, white colour
    }
    SDL_UnlockSurface(surface.get());
    image.silhouette = MakeTexture(renderer_, surface.get());
    if (image.silhouette) image.silhouettePixels = std::move(surface);
}

void Painter::DrawImage(const DrawCommand& c) {
    Image* image = c.image.empty() ? nullptr : LoadImage(c.image);
    if (!image) {
        if (c.image.empty()) return;  // an image component without a picture draws nothing
        FillRect(c.rect, {1, 0, 1, c.color.a}, c.rotationDegrees);
        return;
    }
    if (c.flash) MakeSilhouette(*image);
    const bool white = c.flash && image->silhouette;
    SDL_Texture* texture = white ? image->silhouette.get() : image->texture.get();
    SDL_RendererFlip flip = c.flipX ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE;
    // The size SDL gives the image on the target: the rect scaled to it, truncated.
    float scaleX = 1, scaleY = 1;
    SDL_RenderGetScale(renderer_, &scaleX, &scaleY);
    const int w = static_cast<int>(c.rect.w * scaleX), h = static_cast<int>(c.rect.h * scaleY);
    // Turns in steps: a picture turned by a hair and back, as a unit sways, is drawn from a
    // few copies instead of being turned pixel by pixel on each draw.
    const int turn = static_cast<int>(std::lround(c.rotationDegrees / SizedImages::kTurnStep));
    double angle = turn * SizedImages::kTurnStep;
    const Uint8 red = c.flash ? 255 : Byte(c.color.r), green = c.flash ? 255 : Byte(c.color.g),
                blue = c.flash ? 255 : Byte(c.color.b), alpha = Byte(c.color.a);
    Uint8 mod[4] = {red, green, blue, alpha};  // set on the texture drawn
    SDL_Surface* pixels = white ? image->silhouettePixels.get() : image->pixels.get();
    SizedImages::Look look{w, h, c.flipX, Uint32{alpha} << 24 | Uint32{red} << 16 | Uint32{green} << 8 | blue, turn};
    // Best a copy with the tint in it, else one to tint while drawing (a fading picture).
    const SizedImages::Copy* copy = sized_.Find(pixels, look);
    if (copy) {
        std::fill(std::begin(mod), std::end(mod), Uint8{255});
    } else {
        look.tint = SizedImages::kNoTint;
        copy = sized_.Find(pixels, look);
    }
    SDL_FRect dst = ToSdl(c.rect);
    if (copy) {
        texture = copy->texture.get();
        flip = SDL_FLIP_NONE;  // mirrored and turned in the copy
        angle = 0;
        if (turn != 0) {  // the box the turned picture fills, about the rect's centre
            const Vec2 centre = c.rect.Center();
            dst = {centre.x - copy->w / (2 * scaleX), centre.y - copy->h / (2 * scaleY), (copy->w + 0.5f) / scaleX,
                   (copy->h + 0.5f) / scaleY};
        }
        // An opaque copy drawn whole is a plain copy, far cheaper than a blend.
        SDL_SetTextureBlendMode(texture, copy->opaque && mod[3] == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    }
    SDL_SetTextureColorMod(texture, mod[0], mod[1], mod[2]);
    SDL_SetTextureAlphaMod(texture, mod[3]);
    SDL_RenderCopyExF(renderer_, texture, nullptr, &dst, angle, nullptr, flip);
}

// ---- rects ----

void Painter::FillRect(const ScreenRect& r, Color color, float rotation) {
    // A clear rect (a canvas's area, a click catcher) changes no pixel: the software
    // renderer would blend every one of them all the same.
    if (color.a <= 0) return;
    if (rotation != 0 && white_) {
        SDL_SetTextureColorMod(white_.get(), Byte(color.r), Byte(color.g), Byte(color.b));
        SDL_SetTextureAlphaMod(white_.get(), Byte(color.a));
        const SDL_FRect dst = ToSdl(r);
        SDL_RenderCopyExF(renderer_, white_.get(), nullptr, &dst, rotation, nullptr, SDL_FLIP_NONE);
        return;
    }
    // An opaque fill is a plain copy, which the software renderer does much faster than a blend.
    SDL_SetRenderDrawBlendMode(renderer_, color.a >= 1 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer_, Byte(color.r), Byte(color.g), Byte(color.b), Byte(color.a));
    const SDL_FRect dst = ToSdl(r);
    SDL_RenderFillRectF(renderer_, &dst);
}

void Painter::DrawRect(const DrawCommand& c) { FillRect(c.rect, c.color, c.rotationDegrees); }

// ---- texts ----

TTF_Font* Painter::Font(int size) {
    if (font_.file.empty() || fontFailed_) return nullptr;
    size = std::clamp(size, 1, 512);
    if (auto it = fonts_.find(size); it != fonts_.end()) return it->second.get();
    FontPtr font(TTF_OpenFontIndex(font_.file.c_str(), size, font_.faceIndex));
    if (!font) {
        std::fprintf(stderr, "lanebattle: font '%s': cannot be opened: %s; texts are not drawn\n", font_.file.c_str(),
                     TTF_GetError());
        fontFailed_ = true;
        return nullptr;
    }
    return fonts_.emplace(size, std::move(font)).first->second.get();
}

Painter::Text* Painter::RenderText(const std::string& text, int size, int wrapWidth, TextAlign align, SDL_Color color) {
    const TextKey key{text, size, wrapWidth, static_cast<int>(align),
                      Uint32{color.r} << 16 | Uint32{color.g} << 8 | color.b};
    if (auto it = texts_.find(key); it != texts_.end()) return &it->second;
    TTF_Font* font = Font(size);
    if (!font) return nullptr;
    TTF_SetFontWrappedAlign(font, align == TextAlign::Left    ? TTF_WRAPPED_ALIGN_LEFT
                                  : align == TextAlign::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                              : TTF_WRAPPED_ALIGN_CENTER);
    // Lines break by the game's own rule (SDL_ttf would start a line with a Chinese comma);
    // the font then breaks only where it is told to.
    const std::string lines = wrapWidth > 0
                                  ? BreakLines(text, static_cast<float>(wrapWidth),
                                               [font](std::string_view piece) {
                                                   int w = 0;
                                                   TTF_SizeUTF8(font, std::string(piece).c_str(), &w, nullptr);
                                                   return static_cast<float>(w);
                                               })
                                  : text;
    SurfacePtr surface(TTF_RenderUTF8_Blended_Wrapped(font, lines.c_str(), color, 0));
    if (!surface) return nullptr;
    TexturePtr texture = MakeTexture(renderer_, surface.get());
    if (!texture) return nullptr;
    Text entry{std::move(texture), surface->w, surface->h, frame_};
    return &texts_.emplace(key, std::move(entry)).first->second;
}

void Painter::DrawText(const DrawCommand& c) {
    if (c.text.empty()) return;
    // Glyphs are rendered at the size they take in the window, so texts stay sharp
    // when the reference screen is scaled down or up.
    float scaleX = 1, scaleY = 1;
    SDL_RenderGetScale(renderer_, &scaleX, &scaleY);
    const float scale = scaleY > 0.05f ? scaleY : 1.0f;
    const int size = std::max(1, static_cast<int>(std::lround(c.fontSize * scale)));
    const int wrap = c.rect.w >= 1 ? static_cast<int>(c.rect.w * scale) : 0;
    // The colour is in the glyphs and the texture is drawn at its own pixel size: SDL's
    // software renderer blends such a texture by a fast path, while a tinted or scaled one
    // goes through its slowest, pixel by pixel, on every frame.
    Text* text = RenderText(c.text, size, wrap, c.align, {Byte(c.color.r), Byte(c.color.g), Byte(c.color.b), 255});
    if (!text) return;
    text->lastUsed = frame_;
    // SDL truncates the scaled size: half a pixel more keeps it the texture's own.
    const float w = (text->width + 0.5f) / scale, h = (text->height + 0.5f) / scale;
    float x = c.rect.x + (c.rect.w - w) / 2;
    if (c.align == TextAlign::Left) x = c.rect.x;
    if (c.align == TextAlign::Right) x = c.rect.x + c.rect.w - w;
    const float y = c.rect.y + (c.rect.h - h) / 2;
    SDL_SetTextureAlphaMod(text->texture.get(), Byte(c.color.a));
    const SDL_FRect dst{x, y, w, h};
    SDL_RenderCopyExF(renderer_, text->texture.get(), nullptr, &dst, c.rotationDegrees, nullptr, SDL_FLIP_NONE);
}

}  // namespace engine::sdl
