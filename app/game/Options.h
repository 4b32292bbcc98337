#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace lanebattle {

// The command line of `lanebattle`.
struct GameOptions {
    std::string screenshot;        // --screenshot FILE: render offscreen, write a PNG, exit
    int frames = 0;                // --frames N: frames before the screenshot, or before the window closes (0: no end)
    std::optional<uint64_t> seed;  // --seed N
    std::string dataDir;           // --data DIR
    std::string saveDir;           // --save-dir DIR
    std::string font;              // --font FILE
    std::string battle;            // --battle LEVELID: start straight in that level
    std::vector<std::string> roster;  // --roster ID,ID: troop types for --battle
    std::string record;               // --record FILE: the replay of each battle fought is written there
    std::string replay;               // --replay FILE: plays that replay in the window
    std::string stateFile;            // --state-file FILE: a few lines on what the screen shows, kept up to date
    std::string language;             // --language zh|en: at start
    std::string openWindow;           // --open-window TEMPLATE: opened over the first scene, to look at it
    int windowWidth = 0;              // --window WxH: the window's (or the screenshot's) size, any shape
    int windowHeight = 0;
    int speed = 1;        // --speed 1|2|4: the battle speed at start
    int cost = 0;         // --cost N: cost the --battle starts with (as a late run's perks give)
    bool author = false;  // --author: the authoring window on the --data folder
    std::string scene;    // --scene NAME (--cards: "H-CardBattleScence"): start in that scene
    bool help = false;
};

// Throws std::invalid_argument naming the option and the value at fault.
GameOptions ParseOptions(int argc, char** argv);
const char* Usage();

}  // namespace lanebattle
