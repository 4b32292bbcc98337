#pragma once
// The tutorial pages at the start of the first and the last story level of each
// colour. 3 s into the battle the first page opens and the battle stands still; each
// press of the next-page button turns a page, and the press after the last page
// closes the guide and lets the battle run again.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/ui/Widgets.h"

namespace presentation {

class GuideManager : public engine::Component {
public:
    static constexpr const char* kTemplate = "Prefab/UI/GuideWindow";
    static constexpr float kDelay = 3;  // seconds of game time before the first page

    using Pages = std::vector<engine::Ref<engine::GameObject>>;

    Pages curGuidePages;
    int curGuidePagePos = 0;  // the next page to show
    engine::Ref<engine::Button> ResumeBtn;
    bool ifShowGuide = false;
    engine::Ref<engine::GameObject> moveToNextText;
    Pages blackGuidePages, blackBossGuidePages, blueGuidePages, blueBossGuidePages, redGuidePages, redBossGuidePages;

    // The pages a story level opens with; null for a level without a guide.
    const Pages* PagesOf(const std::string& levelID) const;

    engine::Routine StartGuide();
    void ResumeGuide();

    // Template settings: "ResumeBtn", "moveToNextText" (child paths) and one list of
    // child paths per page list ("blackGuidePages", ...); "ifShowGuide".
    void Configure(const nlohmann::ordered_json& settings) override;
    void Awake() override;
    void Start() override;

private:
    void ResolveParts();
    std::string resumePath_, hintPath_;
    std::vector<std::pair<Pages*, std::vector<std::string>>> pagePaths_;
};

// Adds the guide to every battle scene (through the battle scene's hooks, as the part
// named kBattlePart, which the bot's battles leave out), on a canvas of its own above
// the battle's HUD. Once per process; later calls do nothing.
inline constexpr const char* kBattlePart = "guide";
void InstallBattleGuide();

}  // namespace presentation
