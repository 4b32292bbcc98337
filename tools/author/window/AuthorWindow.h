#pragma once
// The authoring window: the level form, the enemy group composer and the record files
// of one data folder, as Dear ImGui input fields, buttons and lists over the same
// authoring tool the command line uses (JsonIOManager and its commands).
#include <string>

namespace author {

struct AuthorWindowOptions {
    std::string dataFolder;  // the folder holding GameData/ that the tool writes
    std::string fontFile;    // a font with Chinese glyphs (the records' texts); empty: ImGui's own
    int fontFace = 0;
    std::string screenshot;  // render offscreen, write this PNG and return (no display needed)
    int frames = 1;          // frames before the screenshot, or before the window closes (0: no end)
};

// Runs until the window is closed (or the screenshot is written). Returns the exit
// code; errors of the data folder are reported and give 1, no display gives 2.
int RunAuthorWindow(const AuthorWindowOptions& options);

}  // namespace author
