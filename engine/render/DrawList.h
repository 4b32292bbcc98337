#pragma once
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

// The reference screen every draw command and pointer position is expressed in.
constexpr float kReferenceWidth = 1920;
constexpr float kReferenceHeight = 1080;

// Screen rectangles are in reference pixels of the 1920 x 1080 screen, origin top-left,
// y down. The backend scales them to the window (letterboxed).
struct ScreenRect {
    float x = 0, y = 0, w = 0, h = 0;
    bool Contains(Vec2 p) const { return p.x >= x && p.x < x + w && p.y >= y && p.y < y + h; }
    Vec2 Center() const { return {x + w / 2, y + h / 2}; }
    static ScreenRect Centered(Vec2 center, Vec2 size) {
        return {center.x - size.x / 2, center.y - size.y / 2, size.x, size.y};
    }
    // The overlap of two rectangles (empty, w = h = 0, when they do not meet).
    ScreenRect Intersect(const ScreenRect& o) const {
        const float left = x > o.x ? x : o.x, top = y > o.y ? y : o.y;
        const float right = x + w < o.x + o.w ? x + w : o.x + o.w;
        const float bottom = y + h < o.y + o.h ? y + h : o.y + o.h;
        if (right <= left || bottom <= top) return {left, top, 0, 0};
        return {left, top, right - left, bottom - top};
    }
    bool operator==(const ScreenRect&) const = default;
};

enum class TextAlign { Left, Center, Right };

// One thing to draw. The list is built in back-to-front order each frame; the
// headless backend keeps it for inspection, the SDL backend draws it.
//
// Images are stretched to rect (mirrored when flipX) and tinted by color; a flash
// draws the image's shape in white, keeping color's alpha. Rects are filled with
// color. Texts are laid out inside rect: lines split at '\n', wrapped at the rect's
// width when it is above 0, aligned horizontally by align and centred vertically
// on the rect's centre. With clip set, nothing is drawn outside clipRect.
struct DrawCommand {
    enum class Kind { Image, Rect, Text };
    Kind kind = Kind::Rect;
    ScreenRect rect;
    Color color;        // tint for images, fill for rects, text colour
    std::string image;  // asset path of the image (Kind::Image)
    bool flipX = false;
    float rotationDegrees = 0;  // about the rect's centre, clockwise on screen
    bool flash = false;         // draw the image as a white silhouette (hit flash)
    std::string text;           // UTF-8 (Kind::Text)
    int fontSize = 32;          // reference pixels
    TextAlign align = TextAlign::Center;
    bool clip = false;  // clip to clipRect (scroll lists, partly filled images)
    ScreenRect clipRect;
    // A screen of another shape than 16:9 shows the reference screen letterboxed (scaled
    // to fit, centred). A rect with bleed set that touches an edge of the reference
    // screen also stretches past that edge to the screen's own edge: the backdrop fills
    // the margins, while the lane and the HUD keep their places and proportions.
    bool bleed = false;
    bool operator==(const DrawCommand&) const = default;
};

struct DrawList {
    std::vector<DrawCommand> commands;
    void Clear() { commands.clear(); }
    bool operator==(const DrawList&) const = default;
};

}  // namespace engine
