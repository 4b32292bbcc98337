/*
 * Turns the command line into a GameOptions in one pass from left to right, then checks which
 * options go together. Those checks wait until the pass is over, so the order of the options does
 * not matter to them. When an option with a value is repeated, the last one wins. Bad input leaves
 * as std::invalid_argument, which main prints before it exits with code 2. Nothing is opened or
 * started here: files, scenes and the help text are left to the caller.
 */
#include "app/game/Options.h"

#include <charconv>
#include <stdexcept>
#include <string_view>

#include "battle/CommandLine.h"

namespace lanebattle {

namespace {

// "WxH", each side from 160 to 8192 pixels.
void WindowSize(const std::string& option, const std::string& text, GameOptions& o) {
    // The first small x splits the text: "1200x540" gives "1200" and "540".
    const size_t x = text.find('x');
    const auto side = [&](const std::string& part) {
        int v = 0;
        const auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), v);
        // The number must use up the whole part, so "540px" fails, and so does "1200x540x2", whose
        // second part stops at its x. A number too large for an int is caught through ec.
        if (part.empty() || ec != std::errc() || end != part.data() + part.size() || v < 160 || v > 8192)
            throw std::invalid_argument(option + ": '" + text +
                                        "' is not WIDTHxHEIGHT with sides of 160 to 8192 pixels (1200x540)");
        return v;
    };
    // Without an x there is nothing to split. The empty part always throws, which gives the same
    // message as a bad number and keeps npos out of the substr calls below.
    if (x == std::string::npos) side("");
    o.windowWidth = side(text.substr(0, x));
    o.windowHeight = side(text.substr(x + 1));
}

}  // namespace

GameOptions ParseOptions(int argc, char** argv) {
    GameOptions o;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Help does not end the pass: later arguments are still checked, so "--help --bogus"
        // reports the unknown option instead of printing the usage.
        if (arg == "--help" || arg == "-h") {
            o.help = true;
            continue;
        }
        // Takes the next argument whatever it looks like and moves i past it, so the loop does not
        // read the value as an option. It must be called exactly once for each option that has a
        // value.
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) throw std::invalid_argument(arg + ": a value is missing");
            return argv[++i];
        };
        if (arg == "--screenshot")
            o.screenshot = value();
        else if (arg == "--frames")
            o.frames = battle::ParseAtLeast<int>(arg, value(), 1);
        else if (arg == "--seed")
            o.seed = battle::ParseAtLeast<uint64_t>(arg, value(), 0);
        else if (arg == "--data")
            o.dataDir = value();
        else if (arg == "--save-dir")
            o.saveDir = value();
        else if (arg == "--font")
            o.font = value();
        else if (arg == "--battle")
            o.battle = value();
        else if (arg == "--roster")
            o.roster = battle::SplitIds(arg, value());
        else if (arg == "--open-window")
            o.openWindow = value();
        else if (arg == "--scene")
            o.scene = value();
        else if (arg == "--author")
            o.author = true;
        else if (arg == "--cards")
            o.scene = "H-CardBattleScence";
        else if (arg == "--window")
            WindowSize(arg, value(), o);
        else if (arg == "--cost")
            o.cost = battle::ParseAtLeast<int>(arg, value(), 0);
        else if (arg == "--speed") {
            o.speed = battle::ParseAtLeast<int>(arg, value(), 1);
            // ParseAtLeast has already refused anything below 1; this refuses what lies between
            // and above the three speeds, such as 3 or 8.
            if (o.speed != 1 && o.speed != 2 && o.speed != 4)
                throw std::invalid_argument("--speed: '" + std::to_string(o.speed) + "' is not 1, 2 or 4");
        } else if (arg == "--language") {
            // An empty language means the option was not given, and EnterFirstScene then leaves
            // the language alone.
            o.language = value();
            if (o.language != "zh" && o.language != "en")
                throw std::invalid_argument("--language: '" + o.language + "' is neither zh nor en");
        } else if (arg == "--record")
            o.record = value();
        else if (arg == "--replay")
            o.replay = value();
        else if (arg == "--state-file")
            o.stateFile = value();
        else
            throw std::invalid_argument("unknown option '" + arg + "' (see --help)");
    }
    // Since --frames accepts 1 or more, 0 can only mean it was not given. A screenshot then needs
    // one frame, while for the window 0 stays and means no end.
    if (!o.screenshot.empty() && o.frames == 0) o.frames = 1;
    // --cards fills the same field, so it is refused beside --battle too, with the message naming
    // --scene.
    if (!o.scene.empty() && !o.battle.empty()) throw std::invalid_argument("--scene: not together with --battle");
    if (!o.roster.empty() && o.battle.empty()) throw std::invalid_argument("--roster: only with --battle LEVELID");
    // "--cost 0" passes without --battle, as it equals the default and changes nothing.
    if (o.cost > 0 && o.battle.empty()) throw std::invalid_argument("--cost: only with --battle LEVELID");
    if (!o.replay.empty() && !o.battle.empty())
        throw std::invalid_argument("--replay: the replay holds its level and roster; leave out --battle");
    return o;
}

const char* Usage() {
    // The pieces join into one literal that lives as long as the program, so the caller frees
    // nothing. Names, defaults and ranges are written by hand: a change in ParseOptions needs one
    // here as well.
    return "usage: lanebattle [options]\n"
           "  --screenshot FILE   render offscreen (no display needed) and write a PNG, then exit\n"
           "  --frames N          frames to run: before the screenshot (default 1), or in the window before it closes\n"
           "  --seed N            seed of the random source (default: from the clock)\n"
           "  --data DIR          folder of the shipped data (default: the installed assets)\n"
           "  --save-dir DIR      folder of the saved profile and run (default: $XDG_DATA_HOME/lanebattle)\n"
           "  --font FILE         font for all texts (default: LANEBATTLE_FONT, else a Chinese font from fontconfig)\n"
           "  --battle LEVELID    start straight in the battle of that level\n"
           "  --roster ID,ID      troop types to bring into that battle\n"
           "  --open-window TEMPLATE  open a window template over the first scene (Prefab/UI/SettingWindow)\n"
           "  --window WxH        size of the window, or of the screenshot: a phone's shape (2400x1080 is 20:9)\n"
           "                      shows the scene as that phone would\n"
           "  --speed 1|2|4       battle speed at start (F or the speed button changes it)\n"
           "  --cost N            cost that battle starts with, before the difficulty's share (a late run's)\n"
           "  --record FILE       write the replay of each battle fought to FILE (the last one stays)\n"
           "  --replay FILE       play a replay recorded in the window or by lanebattle-sim\n"
           "  --state-file FILE   keep FILE up to date with the scene, the buttons and icons on screen\n"
           "                      and the battle's counts (for scripts driving the window)\n"
           "  --language zh|en    language of the localized texts at start (the settings change it later)\n"
           "  --author            the authoring window: writes the --data folder (default: the source tree's assets/)\n"
           "  --scene NAME        start in that scene (\"H-RewardScence\"...) on a prepared profile, to look at it\n"
           "                      (--cards: the card battle \"H-CardBattleScence\")\n"
           "  --help              this text\n"
           "Without a display, use --screenshot FILE --frames N, or lanebattle-sim for headless battles.\n";
}

}  // namespace lanebattle
