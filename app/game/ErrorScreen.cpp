/*
 * Turns a fault into a log entry and a last scene the player can read and quit from.
 * ShowErrorScreen logs first, keeps the message, the place and the log's path in one static
 * report, then loads the scene. The scene's builder receives nothing but the world, so it reads
 * that report, which must be filled before the load. LogFault also works without the screen and
 * tells of its own failure by an empty path instead of an exception.
 */
#include "app/game/ErrorScreen.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <vector>

#include "engine/core/World.h"
#include "engine/services/Files.h"
#include "engine/ui/Builders.h"
#include "engine/ui/UISystem.h"
#include "engine/ui/Widgets.h"

namespace lanebattle {

namespace {

constexpr const char* kErrorScene = "ErrorScreen";
constexpr size_t kLineBytes = 96;  // a line of the message on the screen, about 90 letters at its size

struct Report {
    std::string what, where, log;
};

// One report for the whole process, made on first use; a later fault overwrites it.
Report& Shown() {
    static Report report;
    return report;
}

// The message cut at spaces (or anywhere in a long word) into lines that fit the screen.
std::vector<std::string> Wrap(const std::string& text) {
    std::vector<std::string> lines;
    std::string line;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find_first_of(" \n", start);
        if (end == std::string::npos) end = text.size();
        std::string word = text.substr(start, end - start);
        // A word over the limit first closes the line in progress, then is cut into full pieces:
        // 200 bytes give lines of 96 and 96, and the last 8 begin the next line. A word of exactly
        // 96 stays whole.
        while (word.size() > kLineBytes) {
            if (!line.empty()) lines.push_back(std::exchange(line, {}));
            lines.push_back(word.substr(0, kLineBytes));
            word.erase(0, kLineBytes);
        }
        // The 1 is the space that would join them: a line of 90 takes a word of 5 (96 in all), but
        // a word of 6 moves to the next line.
        if (!line.empty() && line.size() + 1 + word.size() > kLineBytes) lines.push_back(std::exchange(line, {}));
        // Two spaces in a row yield an empty word, which adds nothing, so runs of spaces shrink to
        // one.
        if (!word.empty()) line += (line.empty() ? "" : " ") + word;
        // A line break in the message is kept, but blank lines are dropped to save room.
        if (end < text.size() && text[end] == '\n' && !line.empty()) lines.push_back(std::exchange(line, {}));
        start = end + 1;
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
}

engine::UIText& Text(engine::World& world, engine::GameObject& parent, const std::string& name, engine::Vec2 at,
                     const std::string& text, int size, engine::Color color) {
    return engine::ui::Text(world, parent, name, at, text, size, color, {1760, size * 1.5f}, engine::TextAlign::Left);
}

void Build(engine::World& world) {
    const Report& report = Shown();
    engine::GameObject& canvas = world.CreateObject("Canvas");
    canvas.AddComponent<engine::Canvas>();
    auto& back = world.CreateObject("Background", &canvas).AddComponent<engine::UIImage>();
    back.size = {engine::kReferenceWidth, engine::kReferenceHeight};
    back.color = {0.12f, 0.05f, 0.06f, 1};
    back.raycastTarget = false;

    const engine::Color white{0.95f, 0.95f, 0.97f, 1}, dim{0.75f, 0.75f, 0.8f, 1};
    Text(world, canvas, "Title", {0, 400}, "出错了，游戏无法继续 / The game cannot go on", 56, {1, 0.55f, 0.45f, 1});
    float y = 290;
    int k = 0;
    for (const std::string& line : Wrap(report.what)) {
        // Lines start at 290 and go down by 52, so ten fit (the last at -178). The rest is left
        // out, since it would run into the place and the log path below; the log holds the full
        // message.
        if (y < -180) break;
        Text(world, canvas, "Message" + std::to_string(k++), {0, y}, line, 34, white);
        y -= 52;
    }
    if (!report.where.empty()) Text(world, canvas, "Where", {0, -230}, "位置 / where: " + report.where, 26, dim);
    Text(world, canvas, "Log", {0, -290},
         report.log.empty() ? std::string("日志未能写入 / the log could not be written") : "日志 / log: " + report.log,
         26, dim);

    engine::GameObject& quit = world.CreateObject("QuitButton", &canvas);
    quit.transform().SetLocalPosition({0, -400});
    auto& face = quit.AddComponent<engine::UIImage>();
    face.size = {320, 96};
    face.color = {0.85f, 0.35f, 0.3f, 1};
    auto& button = quit.AddComponent<engine::Button>();
    Text(world, quit, "Text", {0, 0}, "退出 / Quit", 40, engine::Color::White()).align = engine::TextAlign::Center;
    // The helper above makes a left-aligned box 1760 wide; on the button it is centred and cut to
    // the face's size. The text is the button's only child, hence index 0.
    quit.GetChild(0)->GetComponent<engine::UIText>()->size = {320, 96};
    button.onClick.AddListener([&world] { world.Quit(); });
}

std::string Now() {
    const std::time_t t = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm utc{};
    gmtime_r(&t, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S UTC", &utc);
    return text;
}

}  // namespace

void RegisterErrorScreen(engine::World& world) { world.RegisterScene(kErrorScene, Build); }

std::string LogFault(const std::string& what, const std::string& where) {
    std::string log;
    try {
        engine::Files::CreateFolders(engine::Files::WritableFolder());
        log = engine::Files::WritableFolder() + "/lanebattle.log";
        std::ofstream out(log, std::ios::app);
        out << Now() << ": " << what << (where.empty() ? "" : "\n  in " + where) << "\n";
        // A file stream does not throw by default, so a failed open or write shows only in its
        // state. Clearing the path makes the screen and standard error say that there is no log.
        if (!out) log.clear();
    } catch (const std::exception&) {
        log.clear();
    }
    std::fprintf(stderr, "lanebattle: %s%s\n", what.c_str(), where.empty() ? "" : ("\n  in " + where).c_str());
    std::fprintf(stderr, "lanebattle: %s\n",
                 log.empty() ? "the log could not be written" : ("written to the log " + log).c_str());
    return log;
}

void ShowErrorScreen(engine::World& world, const std::string& what, const std::string& where) {
    // LogFault runs before the report is stored, because its returned path is part of the report.
    Shown() = {what, where, LogFault(what, where)};
    // A fault can come before the game's scenes are registered, so the screen registers itself
    // when needed.
    if (!world.HasScene(kErrorScene)) RegisterErrorScreen(world);
    // The time scale of the scene that failed must not carry over to this one.
    world.time().timeScale = 1;
    world.LoadSceneNow(kErrorScene);
}

}  // namespace lanebattle
