#pragma once
#include <memory>
#include <set>
#include <string>

#include "engine/render/DrawList.h"
#include "engine/sdl/Fonts.h"

namespace engine::sdl {

// Draws into memory with SDL's software renderer: no window, no display, no video
// driver. Used by `lanebattle --screenshot` and by tests.
class Offscreen {
public:
    static constexpr int kWidth = 1920, kHeight = 1080;  // reference pixels, one to one

    // Throws EngineError when SDL cannot make the target.
    // With letterbox, a target of another size shows the reference screen scaled to
    // fit, as a window of that shape would; without, draw commands land one to one.
    Offscreen(const FontChoice& font, int width = kWidth, int height = kHeight, bool letterbox = false);
    ~Offscreen();
    Offscreen(const Offscreen&) = delete;
    Offscreen& operator=(const Offscreen&) = delete;

    // Clears to black and draws the list.
    void Render(const DrawList& list);
    // Writes what was drawn last as a PNG. Throws EngineError naming the file on failure.
    void SavePng(const std::string& file) const;
    // The colour drawn at a pixel (0..1, alpha 1), for checks.
    Color PixelAt(int x, int y) const;

    const std::set<std::string>& missingImages() const;
    // Images kept as copies of the size and look they are drawn at (see SizedImages).
    size_t sizedCopies() const;

private:
    struct Target;
    std::unique_ptr<Target> target_;
};

}  // namespace engine::sdl
