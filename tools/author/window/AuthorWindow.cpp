/*
 * Draws the authoring tool's window with Dear ImGui over SDL, either live on screen or into an
 * offscreen surface that ends up as a PNG. One AuthorUi holds the data tool and the text typed so
 * far, and DrawFrame rebuilds all widgets from it on each frame. Input fields write straight into
 * the tool's own strings, while buttons and the command line go through AuthorUi::Run, which
 * executes a command by name and logs its answer or error. Both drivers need the ImGui context
 * from SetUpImGui before they start a backend, and they close the backends before destroying that
 * context.
 */
#include "tools/author/window/AuthorWindow.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "imgui.h"
#include "imgui_impl_sdl.h"
#include "imgui_impl_sdlrenderer.h"
#include "imgui_stdlib.h"
#include "tools/author/AuthorCommands.h"
#include "tools/author/JsonIOManager.h"

namespace author {

namespace {

constexpr int kWidth = 1280, kHeight = 820;
constexpr size_t kTroopFields = 8, kLimitFields = 4;

// What the window keeps between frames beside the tool itself.
struct AuthorUi {
    // The lists are brought to their form size at once, because FieldRow draws one input per
    // element and an empty list would show nothing to type into.
    explicit AuthorUi(const std::string& folder) : manager(folder) {
        manager.PlayerTroopIDList.resize(kTroopFields);
        manager.EnemyTroopIDList.resize(kTroopFields);
        manager.EnemyTowerHpLimit.resize(kLimitFields);
    }
    JsonIOManager manager;
    std::string troopId;
    std::string command;
    std::vector<std::string> log;

    // Every button runs its command by name, as a script line would.
    void Run(const std::string& line) {
        // A failing command must not end the window, so its exception becomes a log line. The
        // command is echoed on both paths, cut to 80 bytes so that a long JSON argument does not
        // fill the log.
        try {
            const std::string said = RunAuthorCommand(manager, line);
            log.push_back("> " + line.substr(0, 80));
            // Commands that answer with an empty string leave only their echo in the log.
            if (!said.empty()) log.push_back(said);
        } catch (const std::exception& e) {
            log.push_back("> " + line.substr(0, 80));
            log.push_back(std::string("error: ") + e.what());
        }
        // The form keeps its fields on screen after a build.
        manager.PlayerTroopIDList.resize(std::max(manager.PlayerTroopIDList.size(), kTroopFields));
        // Taking the larger of the two sizes means this only ever grows a list: one that a command
        // left with 3 entries goes back to 8, and one with 10 keeps all 10.
        manager.EnemyTroopIDList.resize(std::max(manager.EnemyTroopIDList.size(), kTroopFields));
        manager.EnemyTowerHpLimit.resize(std::max(manager.EnemyTowerHpLimit.size(), kLimitFields));
    }
    void Button(const char* command) {
        // The label is also the command, so renaming a button changes what it runs. ImGui reports
        // the click in the same frame, so the widgets drawn after this one already show the
        // command's result.
        if (ImGui::Button(command)) Run(command);
    }
};

void Heading(const char* title) {
    ImGui::Spacing();
    // The title is passed as an argument to "%s" rather than as the format, so a percent sign in
    // it is printed as it stands.
    ImGui::TextColored(ImVec4(1, 0.85f, 0.4f, 1), "%s", title);
    ImGui::Separator();
}

void FieldRow(const char* label, std::vector<std::string>& fields) {
    ImGui::TextUnformatted(label);
    for (size_t k = 0; k < fields.size(); ++k) {
        ImGui::PushID(static_cast<int>(k));
        ImGui::SetNextItemWidth(100);
        ImGui::InputText("##f", &fields[k]);
        ImGui::PopID();
        // Breaks the row after every fourth field and never asks for a same-line neighbour after
        // the last one. With 8 fields, k = 3 gives (3 + 1) % 4 == 0 and starts the second row,
        // while k = 7 ends the list.
        if (k + 1 < fields.size() && (k + 1) % 4 != 0) ImGui::SameLine();
    }
}

void Text(const char* label, std::string& value) {
    ImGui::SetNextItemWidth(160);
    ImGui::InputText(label, &value);
}

void DrawLevelForm(AuthorUi& ui) {
    // A reference, not a copy: the inputs below edit the tool's own fields, so a command run by a
    // button sees what was typed without any step that carries it over.
    JsonIOManager& m = ui.manager;
    Heading("Level form");
    Text("ID", m.ID);
    ImGui::SameLine();
    Text("EnemyTowerHp", m.EnemyTowerHp);
    FieldRow("PlayerTroopIDList", m.PlayerTroopIDList);
    FieldRow("EnemyTroopIDList", m.EnemyTroopIDList);
    FieldRow("EnemyTowerHpLimit", m.EnemyTowerHpLimit);
    Text("ifEnemyHaveBoss", m.ifEnemyHaveBoss);
    ImGui::SameLine();
    Text("ifPlayerTowerHaveSkill", m.ifPlayerTowerHaveSkill);
    Text("ifPlayerHaveBoss", m.ifPlayerHaveBoss);
    ImGui::SameLine();
    Text("ifUnlocked", m.ifUnlocked);
    Text("unlockTroopID", m.unlockTroopID);
    ImGui::SameLine();
    Text("GroundEffectID", m.GroundEffectID);
    ui.Button("GenerateTempLevelInfo");
    ImGui::SameLine();
    ui.Button("AddTempLevelInfoToAllLevelInfos");
    ui.Button("ReplaceTempLevelInfoInAllLevelInfos");
    ImGui::SameLine();
    ui.Button("SaveAllLevelInfos");
}

void DrawGroups(AuthorUi& ui) {
    JsonIOManager& m = ui.manager;
    Heading("Enemy groups");
    ImGui::SetNextItemWidth(160);
    ImGui::InputText("troop", &ui.troopId);
    ImGui::SameLine();
    // Goes through Run like the plain buttons, with the typed identifier as the command's
    // argument. An empty field is ignored instead of being sent as a command without an argument.
    if (ImGui::Button("add to group") && !ui.troopId.empty()) ui.Run("idGroups " + ui.troopId);
    std::string group;
    for (const auto& id : m.idGroups.enemyIds) group += id + " ";
    ImGui::Text("group being composed: [ %s]", group.c_str());
    ui.Button("AddIdGroupsToLevelEnemys");
    ImGui::SameLine();
    ui.Button("AddLevelEnemysToAllEnemys");
    ui.Button("AttachLevelEnemysToLevelInfo");
    ImGui::SameLine();
    ui.Button("MirrorLevelGroupsIntoAllEnemys");
    ui.Button("LoadAllEnemys");
    ImGui::SameLine();
    ui.Button("SaveAllEnemys");
    // EndListBox belongs inside the if, because ImGui wants it only when BeginListBox returned
    // true. Child windows follow the other rule, and DrawFrame calls EndChild whatever BeginChild
    // returned.
    if (ImGui::BeginListBox("##groups", ImVec2(-1, 110))) {
        for (size_t g = 0; g < m.levelEnemys.levelEnemys.size(); ++g) {
            std::string line = "group " + std::to_string(g + 1) + ":";
            // A null group still gets its numbered line, only without identifiers, so the numbers
            // on screen stay equal to the positions in the list.
            if (const auto& grp = m.levelEnemys.levelEnemys[g])
                for (const auto& id : grp->enemyIds) line += " " + id;
            ImGui::TextUnformatted(line.c_str());
        }
        ImGui::EndListBox();
    }
}

void DrawFiles(AuthorUi& ui) {
    Heading("Record files");
    ui.Button("LoadAll");
    ImGui::SameLine();
    ui.Button("AddHeroInfo");
    ImGui::SameLine();
    ui.Button("HoldWrites");
    ImGui::SameLine();
    ui.Button("CommitWrites");
    ui.Button("SaveHeroInfoData");
    ImGui::SameLine();
    ui.Button("SavePlayerCardData");
    ImGui::SameLine();
    ui.Button("SaveGroundEffectsInfos");
    ui.Button("SaveRogueEffectsInfos");
    ImGui::SameLine();
    ui.Button("SavePlayerInfos");
    ImGui::SameLine();
    ui.Button("SaveResumePlayerData");
    ImGui::SetNextItemWidth(-80);
    ImGui::InputText("##command", &ui.command);
    ImGui::SameLine();
    if (ImGui::Button("run") && !ui.command.empty()) ui.Run(ui.command);
    ImGui::TextDisabled("e.g. cardInfos+ {...JSON...}   (lanebattle-author --help lists the commands)");
}

void DrawFrame(AuthorUi& ui) {
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    // Position and size are set again on each frame, so the one ImGui window follows the SDL
    // window when that is resized.
    ImGui::SetNextWindowSize(ImGui::GetIO().DisplaySize);
    ImGui::Begin("lanebattle authoring", nullptr,
                 ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoCollapse);
    ImGui::Text("data folder: %s%s", ui.manager.dataFolder().c_str(),
                ui.manager.holdingWrites() ? "   (writes held until CommitWrites)" : "");
    // Measured before the first child opens, when the available width is still that of the whole
    // window. The second child takes width 0, which ImGui reads as all that remains.
    const float half = ImGui::GetContentRegionAvail().x / 2;
    ImGui::BeginChild("compose", ImVec2(half, 0), true);
    DrawLevelForm(ui);
    DrawGroups(ui);
    ImGui::EndChild();
    ImGui::SameLine();
    ImGui::BeginChild("files", ImVec2(0, 0), true);
    DrawFiles(ui);
    Heading("Being composed");
    ImGui::TextWrapped("%s", DescribeComposition(ui.manager).c_str());
    Heading("Log");
    if (ImGui::BeginChild("log", ImVec2(0, 0), true)) {
        for (const std::string& line : ui.log) ImGui::TextWrapped("%s", line.c_str());
        // Scrolls to the newest line only if the view is already at the bottom, so someone who
        // scrolled up to read an older message is not pulled away from it.
        if (ImGui::GetScrollY() >= ImGui::GetScrollMaxY()) ImGui::SetScrollHereY(1.0f);
    }
    ImGui::EndChild();
    ImGui::EndChild();
    ImGui::End();
}

void SetUpImGui(const AuthorWindowOptions& options) {
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // no imgui.ini left in the working folder
    ImGui::StyleColorsDark();
    if (!options.fontFile.empty()) {
        // FontNo picks a face within a font collection file. The Chinese glyph range has to be
        // requested here, before the first frame, because characters outside the loaded ranges
        // have no glyph to draw.
        ImFontConfig config;
        config.FontNo = options.fontFace;
        io.Fonts->AddFontFromFileTTF(options.fontFile.c_str(), 17.0f, &config,
                                     io.Fonts->GetGlyphRangesChineseSimplifiedCommon());
    }
}

int Screenshot(const AuthorWindowOptions& options, AuthorUi& ui) {
    // Starts no SDL subsystem at all: the software renderer draws into a plain memory surface, so
    // this path works on a machine without a display.
    if (SDL_Init(0) != 0) {
        std::fprintf(stderr, "lanebattle: SDL: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
    if (!renderer) {
        std::fprintf(stderr, "lanebattle: offscreen renderer: %s\n", SDL_GetError());
        return 1;
    }
    SetUpImGui(options);
    ImGui_ImplSDLRenderer_Init(renderer);
    ImGuiIO& io = ImGui::GetIO();
    // No SDL platform backend runs here, so the display size, and the frame time inside the loop,
    // which that backend would otherwise supply, are set by hand.
    io.DisplaySize = ImVec2(kWidth, kHeight);
    // At least one frame is drawn, since otherwise the surface would hold no picture. Asking for
    // more gives ImGui frames in which to settle sizes it measures in one frame and uses in the
    // next; the picture shows the last one.
    const int frames = options.frames > 0 ? options.frames : 1;
    for (int f = 0; f < frames; ++f) {
        io.DeltaTime = 1.0f / 60.0f;
        ImGui_ImplSDLRenderer_NewFrame();
        ImGui::NewFrame();
        DrawFrame(ui);
        ImGui::Render();
        SDL_SetRenderDrawColor(renderer, 20, 22, 30, 255);
        SDL_RenderClear(renderer);
        ImGui_ImplSDLRenderer_RenderDrawData(ImGui::GetDrawData());
        SDL_RenderPresent(renderer);
    }
    // The surface is written while it still exists; the result is kept so that the teardown runs
    // whether or not the file could be saved.
    const int saved = IMG_SavePNG(surface, options.screenshot.c_str());
    ImGui_ImplSDLRenderer_Shutdown();
    ImGui::DestroyContext();
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
    SDL_Quit();
    if (saved != 0) {
        std::fprintf(stderr, "lanebattle: cannot write %s: %s\n", options.screenshot.c_str(), IMG_GetError());
        return 1;
    }
    std::printf("lanebattle: wrote %s after %d frame%s\n", options.screenshot.c_str(), frames, frames == 1 ? "" : "s");
    return 0;
}

int Window(const AuthorWindowOptions& options, AuthorUi& ui) {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr,
                     "lanebattle: no display (%s): script the content with lanebattle-author, or render the "
                     "authoring window with --author --screenshot FILE\n",
                     SDL_GetError());
        return 2;
    }
    SDL_Window* window = SDL_CreateWindow("lanebattle authoring", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          kWidth, kHeight, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    SDL_Renderer* renderer =
        window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_PRESENTVSYNC | SDL_RENDERER_ACCELERATED) : nullptr;
    // Falls back to software drawing when no accelerated renderer with vsync can be made, so the
    // window still opens on machines without a usable graphics driver.
    if (window && !renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer) {
        std::fprintf(stderr, "lanebattle: authoring window: %s\n", SDL_GetError());
        if (window) SDL_DestroyWindow(window);
        SDL_Quit();
        return 2;
    }
    // ImGui's text fields take typed characters from SDL's text input events, which this call
    // switches on.
    SDL_StartTextInput();
    SetUpImGui(options);
    ImGui_ImplSDL2_InitForSDLRenderer(window);
    ImGui_ImplSDLRenderer_Init(renderer);
    bool open = true;
    // A frame limit of 0 or below means no end; otherwise the loop stops after that many frames
    // even if nobody closes the window.
    for (int frame = 0; open && (options.frames <= 0 || frame < options.frames); ++frame) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            // ImGui sees each event before the loop looks for a close request. Closing only clears
            // the flag, so the frame in progress is still drawn before the loop ends.
            ImGui_ImplSDL2_ProcessEvent(&e);
            if (e.type == SDL_QUIT) open = false;
            if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE) open = false;
        }
        ImGui_ImplSDLRenderer_NewFrame();
        ImGui_ImplSDL2_NewFrame();
        ImGui::NewFrame();
        DrawFrame(ui);
        ImGui::Render();
        SDL_SetRenderDrawColor(renderer, 20, 22, 30, 255);
        SDL_RenderClear(renderer);
        ImGui_ImplSDLRenderer_RenderDrawData(ImGui::GetDrawData());
        SDL_RenderPresent(renderer);
    }
    ImGui_ImplSDLRenderer_Shutdown();
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext();
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}

}  // namespace

int RunAuthorWindow(const AuthorWindowOptions& options) {
    // Declared outside the try block so that only the construction is guarded, which can throw
    // over the data folder, while the object lives on for the whole run of the window.
    std::unique_ptr<AuthorUi> ui;
    try {
        ui = std::make_unique<AuthorUi>(options.dataFolder);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "lanebattle: --author: %s\n", e.what());
        return 1;
    }
    std::printf("lanebattle: authoring data folder %s\n", ui->manager.dataFolder().c_str());
    return options.screenshot.empty() ? Window(options, *ui) : Screenshot(options, *ui);
}

}  // namespace author
