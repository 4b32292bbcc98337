#pragma once
#include <cstdint>
#include <map>
#include <tuple>

#include "engine/sdl/SdlHandles.h"

namespace engine::sdl {

// Copies of images made as they look on the target: at the pixel size they take there,
// mirrored, tinted and turned. SDL's software renderer scales, tints and turns a picture
// again on every draw, pixel by pixel, which is most of what a crowded battle costs in a
// window; a copy that already looks right is drawn as a plain one-to-one blend instead.
// A copy is made when a look is first met (making it costs about what SDL's drawing it
// once does), a tinted one when it is met on a second frame (a fading picture is drawn
// from its untinted copy meanwhile), and it is given back when it has not been drawn for
// a while.
class SizedImages {
public:
    static constexpr Uint32 kNoTint = 0xFFFFFFFFu;
    // Turns are kept in steps of this many degrees (a picture of 100 px moves by less than
    // half a pixel between two steps).
    static constexpr double kTurnStep = 0.5;
    struct Look {
        int w = 0, h = 0;       // target pixels, before the turn
        bool flipX = false;     // mirrored (before the turn, as SDL does)
        Uint32 tint = kNoTint;  // ARGB bytes: colours and alpha multiplied by them, as SDL's mods
        int turn = 0;           // clockwise on screen, in kTurnStep degrees
        auto operator<=>(const Look&) const = default;
    };
    struct Copy {
        TexturePtr texture;
        int w = 0, h = 0;     // its size: the look's, or the box the turned picture fills
        bool opaque = false;  // every pixel fully opaque: drawn without blending
    };
    // Largest copy kept, in pixels: a picture larger than the screen is left to SDL.
    static constexpr int64_t kMaxPixels = 1920 * 1080;
    // All copies together, in pixels, before the least recently drawn ones go.
    static constexpr int64_t kBudgetPixels = 8 * 1920 * 1080;
    // Copies not drawn for this many frames go, looked for every kSweepFrames frames.
    static constexpr uint64_t kKeepFrames = 300, kSweepFrames = 30;

    explicit SizedImages(SDL_Renderer* renderer) : renderer_(renderer) {}

    // The copy of source (ARGB8888) as it looks. It is scaled smoothly, as SDL scales our
    // textures (linear scale mode), and turned smoothly about its centre. Null when SDL
    // should draw the source itself: the look is the source as it is, or too large; or,
    // tinted, met on this frame for the first time.
    const Copy* Find(SDL_Surface* source, const Look& look);
    // After a frame is drawn: forgets copies not used for a while, keeps within the budget.
    void EndFrame();
    // What is kept now (for checks): copies made and their pixels.
    size_t copies() const;
    int64_t pixels() const { return pixels_; }

private:
    using Key = std::tuple<const SDL_Surface*, Look>;
    struct Entry {
        Copy copy;  // empty while a tinted look waits for its second frame
        uint64_t firstSeen = 0, lastUsed = 0;
    };
    Copy Make(SDL_Surface* source, const Look& look) const;
    void Drop(std::map<Key, Entry>::iterator it);

    SDL_Renderer* renderer_;
    std::map<Key, Entry> entries_;
    int64_t pixels_ = 0;
    uint64_t frame_ = 1;
};

}  // namespace engine::sdl
