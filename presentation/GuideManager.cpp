/*
 * Runs the tutorial pages of a battle and freezes game time while they are open. Configure stores
 * child paths, Awake resolves them into page lists, and Start picks the list for the current
 * level. StartGuide then opens the first page after a delay, and each button press goes through
 * ResumeGuide until the guide closes. InstallBattleGuide hooks the guide's template into battle
 * scenes.
 */
#include "presentation/GuideManager.h"

#include "battle/BattleScene.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Error.h"
#include "engine/core/Settings.h"
#include "engine/core/World.h"
#include "presentation/PresentationComponents.h"
#include "run/PlayerData.h"

namespace presentation {

namespace {

void Show(const engine::Ref<engine::GameObject>& object, bool shown) {
    if (object) object->SetActive(shown);
}

}  // namespace

// The match is on the exact ID; the caller must handle both null and a list that the template left
// empty.
const GuideManager::Pages* GuideManager::PagesOf(const std::string& levelID) const {
    if (levelID == "002000001") return &blackGuidePages;
    if (levelID == "002000006") return &blackBossGuidePages;
    if (levelID == "002001001") return &blueGuidePages;
    if (levelID == "002001006") return &blueBossGuidePages;
    if (levelID == "002002001") return &redGuidePages;
    if (levelID == "002002006") return &redBossGuidePages;
    return nullptr;
}

void GuideManager::Configure(const nlohmann::ordered_json& settings) {
    engine::SettingsReader s(settings);
    resumePath_ = s.String("ResumeBtn", "");
    hintPath_ = s.String("moveToNextText", "");
    ifShowGuide = s.Bool("ifShowGuide", ifShowGuide);
    // Configuring again replaces paths that are still waiting instead of adding to them.
    pagePaths_.clear();
    // Each entry points at a member list of this very object, so the stored pointers hold only
    // while the component stays where it is.
    for (const auto& [list, key] : {std::pair{&blackGuidePages, "blackGuidePages"},
                                    {&blackBossGuidePages, "blackBossGuidePages"},
                                    {&blueGuidePages, "blueGuidePages"},
                                    {&blueBossGuidePages, "blueBossGuidePages"},
                                    {&redGuidePages, "redGuidePages"},
                                    {&redBossGuidePages, "redBossGuidePages"}})
        if (s.Has(key)) pagePaths_.emplace_back(list, s.Strings(key));
    s.Finish();
}

void GuideManager::Awake() { ResolveParts(); }

void GuideManager::ResolveParts() {
    engine::GameObject& guide = gameObject();
    // A configured path that leads nowhere is an error naming the field, so a mistake in the
    // template shows at load and not in the middle of a battle.
    const auto find = [&](const std::string& path, const char* field) -> engine::GameObject* {
        engine::GameObject* part = guide.Find(path);
        if (!part)
            throw engine::EngineError("GuideManager '" + guide.name + "': " + field + " '" + path +
                                      "' is no child of the guide");
        return part;
    };
    if (!ResumeBtn && !resumePath_.empty()) {
        engine::Button* button = find(resumePath_, "ResumeBtn")->GetComponent<engine::Button>();
        if (!button)
            throw engine::EngineError("GuideManager '" + guide.name + "': ResumeBtn '" + resumePath_ +
                                      "' is no button");
        ResumeBtn = button;
    }
    if (!moveToNextText && !hintPath_.empty()) moveToNextText = find(hintPath_, "moveToNextText");
    for (auto& [list, paths] : pagePaths_)
        for (const std::string& path : paths) list->emplace_back(find(path, "page"));
    // The paths are used up here; resolving a second time would otherwise append every page twice.
    pagePaths_.clear();
}

void GuideManager::Start() {
    Show(moveToNextText, true);
    curGuidePagePos = 0;
    if (ResumeBtn) ResumeBtn->onClick.AddListener([this] { ResumeGuide(); });
    // Without a player profile the level is empty, which matches no guide.
    const std::string level = run::PlayerData::instance ? run::PlayerData::instance->curLevelID : "";
    if (const Pages* pages = PagesOf(level); pages && !pages->empty()) {
        curGuidePages = *pages;
        ifShowGuide = true;
        StartRoutine(StartGuide());
    } else if (!ifShowGuide) {
        // A level without pages hides the whole window, unless the template set ifShowGuide.
        gameObject().SetActive(false);
    }
}

engine::Routine GuideManager::StartGuide() {
    // The wait counts game time, so it has to be over before timeScale drops to 0 below.
    co_await engine::Wait{kDelay};
    Show(curGuidePages[0], true);
    // The button answers only once there is a page to turn.
    if (ResumeBtn) ResumeBtn->gameObject().SetActive(true);
    world().time().timeScale = 0;
    // Page 0 is open, so the next press shows page 1.
    curGuidePagePos = 1;
}

// With two pages the position is 1 after opening. The first press shows page 1, hides page 0 and
// moves to 2; the second finds 2 equal to the count, hides the guide and restarts time.
void GuideManager::ResumeGuide() {
    const int count = static_cast<int>(curGuidePages.size());
    if (curGuidePagePos == count) {
        gameObject().SetActive(false);
        world().time().timeScale = 1;
    }
    if (curGuidePagePos > 0 && curGuidePagePos < count) {
        Show(curGuidePages[static_cast<size_t>(curGuidePagePos)], true);
        Show(curGuidePages[static_cast<size_t>(curGuidePagePos - 1)], false);
    }
    // This also moves past the count after closing, so a further call would match neither branch.
    curGuidePagePos += 1;
}

void InstallBattleGuide() {
    // The flag lives as long as the process, so calling this for each battle still adds a single
    // hook.
    static bool installed = false;
    if (installed) return;
    installed = true;
    battle::AddBattleSceneHook(kBattlePart, [](engine::World& world, battle::BattleSceneParts&) {
        // The component types must be known before the template that uses them is instantiated.
        RegisterPresentationComponents();
        world.Instantiate(GuideManager::kTemplate);
    });
}

}  // namespace presentation
