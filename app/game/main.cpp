// lanebattle: the game in a window, or one frame rendered offscreen with --screenshot.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "app/game/ErrorScreen.h"
#include "app/game/Options.h"
#include "app/game/Scenes.h"
#include "app/game/WindowSession.h"
#include "data/GameData.h"
#include "engine/core/Error.h"
#include "engine/core/World.h"
#include "engine/sdl/Audio.h"
#include "engine/sdl/Fonts.h"
#include "engine/sdl/Loop.h"
#include "engine/sdl/Offscreen.h"
#include "engine/sdl/Window.h"
#include "engine/services/Files.h"
#include "engine/ui/Pointer.h"
#include "tools/author/window/AuthorWindow.h"

namespace {

using lanebattle::GameOptions;

// Opens the first scene; a fault on the way (bad data at start-up) ends on the error
// screen. False then.
bool Enter(engine::World& world, lanebattle::WindowSession& session) {
    try {
        session.Enter();
        return true;
    } catch (const std::exception& e) {
        lanebattle::ShowErrorScreen(world, e.what(), world.faultPlace());
        return false;
    }
}

int Screenshot(engine::World& world, const GameOptions& options, const engine::sdl::FontChoice& font, uint64_t seed) {
    engine::sdl::Offscreen target(font, options.windowWidth > 0 ? options.windowWidth : engine::sdl::Offscreen::kWidth,
                                  options.windowHeight > 0 ? options.windowHeight : engine::sdl::Offscreen::kHeight,
                                  true);
    lanebattle::WindowSession session(world, options, seed);
    bool ok = Enter(world, session);
    engine::PointerQueue none;
    for (int i = 0; i < options.frames && !world.quitRequested(); ++i) {
        session.BeforeStep(none);
        try {
            world.Step();
        } catch (const std::exception& e) {
            if (!ok) throw;  // the error screen itself
            ok = false;
            lanebattle::ShowErrorScreen(world, e.what(), world.faultPlace());
        }
    }
    engine::sdl::RunOffscreen(world, target, 0);
    target.SavePng(options.screenshot);
    std::printf("lanebattle: wrote %s after %d frame%s\n", options.screenshot.c_str(), options.frames,
                options.frames == 1 ? "" : "s");
    return ok ? 0 : 1;
}

int Play(engine::World& world, const GameOptions& options, const engine::sdl::FontChoice& font, uint64_t seed) {
    std::string whyNot;
    engine::sdl::WindowSettings settings;
    settings.font = font;
    if (options.windowWidth > 0) {
        settings.width = options.windowWidth;
        settings.height = options.windowHeight;
    }
    auto window = engine::sdl::Window::Open(settings, whyNot);
    if (!window) {
        std::fprintf(stderr,
                     "lanebattle: no display (%s): render a picture with `lanebattle --screenshot FILE --frames N` "
                     "or run headless battles with `lanebattle-sim`\n",
                     whyNot.c_str());
        return 2;
    }
    std::printf("lanebattle: %s renderer, font %s (%s)\n", window->rendererName().c_str(),
                font.file.empty() ? "none" : font.file.c_str(), font.source.c_str());
    engine::sdl::AudioDevice audio;
    lanebattle::WindowSession session(world, options, seed);
    bool ok = Enter(world, session);
    engine::sdl::WindowRun run;
    run.maxFrames = options.frames;
    run.beforeStep = [&session](engine::PointerQueue& fromWindow) { session.BeforeStep(fromWindow); };
    // A fault in a frame: reported, and the error screen takes the window; nothing is
    // saved on the way. A fault of the error screen itself ends the game.
    run.onFrameError = [&world, &ok](const std::exception& e) {
        if (!ok) return false;
        ok = false;
        lanebattle::ShowErrorScreen(world, e.what(), world.faultPlace());
        return true;
    };
    engine::sdl::RunWindow(world, *window, run);
    return ok ? 0 : 1;
}

// The authoring window works on the folder it is given, never on an installed copy.
int Author(const GameOptions& options, const engine::sdl::FontChoice& font) {
    author::AuthorWindowOptions window;
    window.dataFolder = options.dataDir.empty() ? LANEBATTLE_SOURCE_ASSETS : options.dataDir;
    window.fontFile = font.file;
    window.fontFace = font.faceIndex;
    window.screenshot = options.screenshot;
    window.frames = options.frames;
    return author::RunAuthorWindow(window);
}

int Run(const GameOptions& options) {
    if (!options.dataDir.empty()) {
        std::error_code ec;
        if (!std::filesystem::is_directory(options.dataDir, ec))
            throw std::invalid_argument("--data: '" + options.dataDir + "' is not a folder");
        engine::Files::SetDataRoot(options.dataDir);
    }
    if (!options.saveDir.empty()) engine::Files::SetWritableFolder(options.saveDir);
    // A battle started from the command line never loaded the saved run: it leaves it as it is.
    if (!options.battle.empty() || !options.replay.empty()) data::GameData::savesRun = false;
    engine::sdl::FontChoice font;
    try {
        font = engine::sdl::FindFont(options.font);
    } catch (const engine::EngineError& e) {
        throw std::invalid_argument(e.what());  // a font named on the command line or in the environment
    }
    if (font.file.empty())
        std::fprintf(
            stderr,
            "lanebattle: no font found (install fonts-wqy-microhei or pass --font FILE); texts are not drawn\n");
    else if (!font.cjk)
        std::fprintf(stderr,
                     "lanebattle: no Chinese font found, using %s (install fonts-wqy-microhei or pass --font FILE)\n",
                     font.file.c_str());

    if (options.author) return Author(options, font);
    const uint64_t seed = !options.replay.empty() ? lanebattle::WindowSession::ReplaySeed(options)
                          : options.seed
                              ? *options.seed
                              : static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    engine::World world(seed);
    lanebattle::RegisterScenes(world, options);
    return options.screenshot.empty() ? Play(world, options, font, seed) : Screenshot(world, options, font, seed);
}

}  // namespace

int main(int argc, char** argv) {
    try {
        const GameOptions options = lanebattle::ParseOptions(argc, argv);
        if (options.help) {
            std::fputs(lanebattle::Usage(), stdout);
            return 0;
        }
        return Run(options);
    } catch (const std::invalid_argument& e) {
        std::fprintf(stderr, "lanebattle: %s\n", e.what());
        return 2;
    } catch (const std::exception& e) {  // bad content or a save that cannot be written
        std::fprintf(stderr, "lanebattle: %s\n", e.what());
        return 1;
    }
}
