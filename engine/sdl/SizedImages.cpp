#include "engine/sdl/SizedImages.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

namespace engine::sdl {

const SizedImages::Copy* SizedImages::Find(SDL_Surface* source, const Look& look) {
    if (!source || look.w <= 0 || look.h <= 0 || int64_t{look.w} * look.h > kMaxPixels) return nullptr;
    if (look == Look{source->w, source->h}) return nullptr;  // drawn one to one already
    auto [it, met] = entries_.try_emplace(Key{source, look});
    Entry& entry = it->second;
    if (met) entry.firstSeen = frame_;
    entry.lastUsed = frame_;
    // A plain look costs no more to copy than SDL's drawing it once; a tint may be a fade,
    // new on every frame, and waits until it is met again.
    if (!entry.copy.texture && (look.tint == kNoTint || entry.firstSeen != frame_)) {
        entry.copy = Make(source, look);
        pixels_ += int64_t{entry.copy.w} * entry.copy.h;
    }
    return entry.copy.texture ? &entry.copy : nullptr;
}

namespace {

Uint32* Row(SDL_Surface* s, int y) { return reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch); }

// The picture turned clockwise on screen by degrees about its centre, into the box it
// then fills. Each pixel is mixed from its four nearest source pixels, weighted by their
// alpha, so a transparent neighbour darkens no edge.
SurfacePtr Turned(SDL_Surface* s, double degrees) {
    const double r = degrees * std::numbers::pi / 180, cos = std::cos(r), sin = std::sin(r);
    const int w = static_cast<int>(std::ceil(std::fabs(s->w * cos) + std::fabs(s->h * sin) - 1e-6));
    const int h = static_cast<int>(std::ceil(std::fabs(s->w * sin) + std::fabs(s->h * cos) - 1e-6));
    SurfacePtr out(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888));
    if (!out) return nullptr;
    const auto at = [s](int x, int y) { return x < 0 || y < 0 || x >= s->w || y >= s->h ? 0u : Row(s, y)[x]; };
    for (int y = 0; y < h; ++y) {
        Uint32* row = Row(out.get(), y);
        for (int x = 0; x < w; ++x) {
            // Where this pixel's centre comes from: turned back, in the source's pixels.
            const double dx = x + 0.5 - w / 2.0, dy = y + 0.5 - h / 2.0;
            const double sx = cos * dx + sin * dy + s->w / 2.0 - 0.5, sy = -sin * dx + cos * dy + s->h / 2.0 - 0.5;
            const int x0 = static_cast<int>(std::floor(sx)), y0 = static_cast<int>(std::floor(sy));
            if (x0 < -1 || y0 < -1 || x0 >= s->w || y0 >= s->h) {
                row[x] = 0;
                continue;
            }
            const double fx = sx - x0, fy = sy - y0;
            const Uint32 p[4] = {at(x0, y0), at(x0 + 1, y0), at(x0, y0 + 1), at(x0 + 1, y0 + 1)};
            const double weight[4] = {(1 - fx) * (1 - fy), fx * (1 - fy), (1 - fx) * fy, fx * fy};
            double a = 0, red = 0, green = 0, blue = 0;
            for (int k = 0; k < 4; ++k) {
                const double wa = weight[k] * (p[k] >> 24);
                a += wa;
                red += wa * (p[k] >> 16 & 0xFF);
                green += wa * (p[k] >> 8 & 0xFF);
                blue += wa * (p[k] & 0xFF);
            }
            if (a < 0.5) {
                row[x] = 0;
                continue;
            }
            const auto byte = [](double v) { return static_cast<Uint32>(std::clamp(std::lround(v), 0L, 255L)); };
            row[x] = byte(a) << 24 | byte(red / a) << 16 | byte(green / a) << 8 | byte(blue / a);
        }
    }
    return out;
}

}  // namespace

SizedImages::Copy SizedImages::Make(SDL_Surface* source, const Look& look) const {
    Copy copy;
    SurfacePtr sized(SDL_CreateRGBSurfaceWithFormat(0, look.w, look.h, 32, SDL_PIXELFORMAT_ARGB8888));
    if (!sized || source->format->format != SDL_PIXELFORMAT_ARGB8888) return copy;
    if (SDL_SoftStretchLinear(source, nullptr, sized.get(), nullptr) != 0) return copy;
    // Each channel times its mod, rounded down, as SDL's blitters modulate.
    const Uint32 tint = look.tint;
    const auto times = [tint](Uint32 pixel, int shift) {
        return ((pixel >> shift & 0xFF) * (tint >> shift & 0xFF) / 255) << shift;
    };
    for (int y = 0; y < look.h; ++y) {
        Uint32* row = Row(sized.get(), y);
        if (look.flipX) std::reverse(row, row + look.w);
        if (tint != kNoTint)
            for (int x = 0; x < look.w; ++x)
                row[x] = times(row[x], 24) | times(row[x], 16) | times(row[x], 8) | times(row[x], 0);
    }
    if (look.turn != 0) {
        sized = Turned(sized.get(), look.turn * kTurnStep);
        if (!sized) return copy;
    }
    copy.opaque = true;
    for (int y = 0; y < sized->h && copy.opaque; ++y) {
        const Uint32* row = Row(sized.get(), y);
        copy.opaque = std::all_of(row, row + sized->w, [](Uint32 p) { return p >> 24 == 0xFF; });
    }
    copy.texture.reset(SDL_CreateTextureFromSurface(renderer_, sized.get()));
    if (!copy.texture) return copy;
    copy.w = sized->w;
    copy.h = sized->h;
    SDL_SetTextureBlendMode(copy.texture.get(), copy.opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    return copy;
}

void SizedImages::Drop(std::map<Key, Entry>::iterator it) {
    pixels_ -= int64_t{it->second.copy.w} * it->second.copy.h;
    entries_.erase(it);
}

void SizedImages::EndFrame() {
    if (frame_ % kSweepFrames == 0)
        for (auto it = entries_.begin(); it != entries_.end();) {
            const auto next = std::next(it);
            if (it->second.lastUsed + kKeepFrames < frame_) Drop(it);
            it = next;
        }
    // Over the budget (sizes changing all the time): the copies drawn longest ago go first.
    while (pixels_ > kBudgetPixels) {
        auto oldest = entries_.end();
        for (auto it = entries_.begin(); it != entries_.end(); ++it)
            if (it->second.copy.texture && (oldest == entries_.end() || it->second.lastUsed < oldest->second.lastUsed))
                oldest = it;
        if (oldest == entries_.end()) break;
        Drop(oldest);
    }
    ++frame_;
}

size_t SizedImages::copies() const {
    return static_cast<size_t>(std::count_if(entries_.begin(), entries_.end(),
                                             [](const auto& e) { return e.second.copy.texture != nullptr; }));
}

}  // namespace engine::sdl
