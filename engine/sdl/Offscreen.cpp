/*
 * Draws a DrawList into a memory surface through a software renderer and a Painter, then reads the
 * result back as a PNG or as single pixels. Render fills the surface; SavePng and PixelAt look
 * only at that surface, so they show the latest Render.
 */
#include "engine/sdl/Offscreen.h"

#include <SDL_image.h>

#include "engine/core/Error.h"
#include "engine/sdl/Painter.h"

namespace engine::sdl {

// Each member uses the one before it. Members are destroyed in reverse order, so a constructor
// that throws halfway also releases them painter first, surface last.
struct Offscreen::Target {
    SurfacePtr surface;
    RendererPtr renderer;
    std::unique_ptr<Painter> painter;
    bool letterbox = false;
};

Offscreen::Offscreen(const FontChoice& font, int width, int height, bool letterbox)
    : target_(std::make_unique<Target>()) {
    target_->letterbox = letterbox;
    target_->surface.reset(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888));
    if (!target_->surface) throw EngineError(std::string("offscreen target: ") + SDL_GetError());
    target_->renderer.reset(SDL_CreateSoftwareRenderer(target_->surface.get()));
    if (!target_->renderer) throw EngineError(std::string("offscreen renderer: ") + SDL_GetError());
    target_->painter = std::make_unique<Painter>(target_->renderer.get(), font);
}

Offscreen::~Offscreen() {
    // The painter's textures belong to the renderer, and the renderer draws into the surface,
    // which goes last with target_.
    target_->painter.reset();
    target_->renderer.reset();
}

void Offscreen::Render(const DrawList& list) {
    SDL_Renderer* r = target_->renderer.get();
    if (target_->letterbox) {
        // DrawFitted clears the target itself when the list does not cover it; Draw never clears,
        // hence the explicit clear in the other branch.
        target_->painter->DrawFitted(list, target_->surface->w, target_->surface->h);
    } else {
        SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
        SDL_RenderClear(r);
        target_->painter->Draw(list);
    }
    // SDL may queue draw calls; presenting flushes them into the surface.
    SDL_RenderPresent(r);
}

void Offscreen::SavePng(const std::string& file) const {
    // The surface keeps the alpha the blending left; a screenshot is opaque.
    SurfacePtr opaque(SDL_ConvertSurfaceFormat(target_->surface.get(), SDL_PIXELFORMAT_RGB888, 0));
    if (!opaque || IMG_SavePNG(opaque.get(), file.c_str()) != 0)
        throw EngineError("screenshot '" + file + "': cannot be written: " + SDL_GetError());
}

Color Offscreen::PixelAt(int x, int y) const {
    SDL_Surface* s = target_->surface.get();
    if (x < 0 || y < 0 || x >= s->w || y >= s->h) throw EngineError("PixelAt: outside the target");
    // Rows are pitch bytes apart and pixels 4 bytes wide: with a pitch of 7680, pixel (10, 2)
    // starts at byte 2 * 7680 + 40 = 15400.
    const Uint32 pixel = *reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * 4);
    Uint8 r = 0, g = 0, b = 0;
    SDL_GetRGB(pixel, s->format, &r, &g, &b);
    return {r / 255.0f, g / 255.0f, b / 255.0f, 1};
}

const std::set<std::string>& Offscreen::missingImages() const { return target_->painter->missingImages(); }

size_t Offscreen::sizedCopies() const { return target_->painter->sizedImages().copies(); }

}  // namespace engine::sdl
