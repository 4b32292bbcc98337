#pragma once
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

// Screen rectangles are in reference pixels of the 1920 x 1080 screen, origin top-left,
// y down. The backend scales them to the window (letterboxed).
struct ScreenRect {
    float x = 0, y = 0, w = 0, h = 0;
    bool Contains(Vec2 p) const { return p.x >= x && p.x < x + w && p.y >= y && p.y < y + h; }
};

enum class TextAlign { Left, Center, Right };

// One thing to draw. The list is built in back-to-front order each frame; the
// headless backend keeps it for inspection, the SDL backend draws it.
struct DrawCommand {
    enum class Kind { Image, Rect, Text };
    Kind kind = Kind::Rect;
    ScreenRect rect;
    Color color;                 // tint for images, fill for rects, text colour
    std::string image;           // asset path of the image (Kind::Image)
    bool flipX = false;
    float rotationDegrees = 0;   // about the rect's centre
    bool flash = false;          // draw the image as a white silhouette (hit flash)
    std::string text;            // UTF-8 (Kind::Text)
    int fontSize = 32;           // reference pixels
    TextAlign align = TextAlign::Center;
    bool clip = false;           // clip to clipRect (scroll lists)
    ScreenRect clipRect;
};

struct DrawList {
    std::vector<DrawCommand> commands;
    void Clear() { commands.clear(); }
};

}  // namespace engine
