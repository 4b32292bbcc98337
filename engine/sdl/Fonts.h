#pragma once
#include <string>

namespace engine::sdl {

// The font every text is drawn with. Chinese texts need a CJK font.
struct FontChoice {
    std::string file;    // empty: no font found, texts are not drawn
    int faceIndex = 0;   // face inside a collection (.ttc)
    std::string source;  // how it was found, for the log: "--font", "LANEBATTLE_FONT", "fontconfig", "known path"
    bool cjk = false;    // covers Simplified Chinese
};

// The font in this order: the command line's --font FILE (pass it here, empty when not
// given), the environment's LANEBATTLE_FONT, fontconfig's best Simplified Chinese font,
// the usual install paths of fonts-wqy-microhei and fonts-noto-cjk, then any font
// fontconfig has (Chinese will not show). A FILE given on the command line or in the
// environment that does not exist is an EngineError naming it and where it came from.
FontChoice FindFont(const std::string& commandLineFont);

}  // namespace engine::sdl
