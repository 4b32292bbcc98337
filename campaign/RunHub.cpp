/*
 * Builds the run hub's scene and turns its new-game and resume buttons into a run state ready for
 * a preparation window. A new run resets the shared run::PlayerData, adds the chosen starting
 * perks, draws a level and saves. A resumed run reloads the save, then filters it against the
 * loaded game data before any window reads it. Both paths open the same preparation window on the
 * run's current level and refresh the perk display.
 */
#include "campaign/RunHub.h"

#include <algorithm>

#include "battle/BattleAccess.h"
#include "campaign/CampaignUi.h"
#include "campaign/HelperWindow.h"
#include "campaign/LevelPrepareWindow.h"
#include "campaign/OtherScenes.h"
#include "campaign/PerkWindows.h"
#include "campaign/ScenceLoadManager.h"
#include "campaign/TroopShop.h"
#include "data/DataError.h"
#include "data/GameData.h"
#include "data/Log.h"
#include "engine/core/World.h"
#include "engine/ui/Widgets.h"
#include "run/PlayerData.h"
#include "run/SavedRun.h"

namespace campaign {

namespace {

using engine::Color;
using engine::GameObject;
using engine::World;

// Returns a reference to the table's own entry, so nothing is copied here. An ID absent from the
// run levels throws instead of opening a window on nothing.
const data::Ptr<data::LevelInfo>& RunLevel(const std::string& id) {
    const auto* level = data::GameData::RogueLevelIDToInfo.find(id);
    if (!level) throw data::DataError("run hub: unknown run level '" + id + "'");
    return *level;
}

// Stages count from 0 here, so a run's first stage draws from pool 0. A stage outside the pools,
// or one with an empty pool, throws before anything is indexed.
std::string DrawStage(World& world, int gameLevel) {
    const auto& pools = data::GameData::AllRogueLevelInfoList;
    if (gameLevel < 0 || static_cast<size_t>(gameLevel) >= pools.size() ||
        pools[static_cast<size_t>(gameLevel)].empty())
        throw data::DataError("run hub: no run levels for stage " + std::to_string(gameLevel));
    const auto& pool = pools[static_cast<size_t>(gameLevel)];
    // The draw uses the world's random generator, so it depends on that world's state. The size is
    // passed as an exclusive bound: a pool of 3 gives index 0, 1 or 2.
    return pool[static_cast<size_t>(world.random().Range(0, static_cast<int>(pool.size())))]->ID;
}

}  // namespace

// Edits the shared run state in place, so it has to run after the save is loaded and before a
// window shows the run.
std::vector<std::string> DropUnknownFromRun() {
    run::PlayerData& run = battle::RunState();
    std::vector<std::string> unknown;
    // Perks: owned and in the pools.
    std::erase_if(*run.effectInfos, [&](const data::Ptr<data::RogueEffectInfo>& perk) {
        // A null entry is removed as well, and is reported as a perk with an empty ID.
        if (perk && data::GameData::EffectIDToInfo.find(perk->ID)) return false;
        unknown.push_back("perk '" + (perk ? perk->ID : std::string()) + "'");
        return true;
    });
    // The ID list and the pools are filtered without reporting; only perks removed from the owned
    // list above are named.
    std::erase_if(*run.effectIDs, [&](const std::string& id) { return !data::GameData::EffectIDToInfo.find(id); });
    for (auto& pool : run.allEffectInfos)
        if (pool)
            std::erase_if(*pool, [](const data::Ptr<data::RogueEffectInfo>& perk) {
                return !perk || !data::GameData::EffectIDToInfo.find(perk->ID);
            });
    // Mercenaries: a slot with a troop the data no longer has stays open and empty.
    for (auto& slot : *run.helperTroopInfoArray) {
        // A null slot gets a default record first, so the ID tests below and later readers have an
        // object to look at.
        if (!slot) slot = std::make_shared<data::TroopInfo>();
        if (slot->ID == data::kEmptyID || slot->ID == kOpenHelperSlotID || data::GameData::troopIDToInfo.find(slot->ID))
            continue;
        unknown.push_back("troop '" + slot->ID + "'");
        slot = std::make_shared<data::TroopInfo>();
        slot->ID = kOpenHelperSlotID;
    }
    // The roster: each troop rebuilt from the catalogue with the skills it held, so that it
    // shares the registry's records as a troop taken in the shop does; a troop or skill the
    // data no longer has is left out.
    data::List<data::TroopInfo> roster;
    for (const auto& saved : run.playerTroops) {
        // Null entries and troops beyond kMaxRunRoster are skipped without being reported. The
        // limit counts troops already kept, so an unknown troop takes no place.
        if (!saved || roster.size() >= kMaxRunRoster) continue;
        const auto* known = data::GameData::troopIDToInfo.find(saved->ID);
        if (!known) {
            unknown.push_back("troop '" + saved->ID + "'");
            continue;
        }
        auto troop = std::make_shared<data::TroopInfo>(**known);
        // The copied catalogue entry may bring skills of its own; clearing them leaves only what
        // the saved troop held.
        troop->skillList.clear();
        const auto* skills = data::GameData::troopIDToSkillInfoList.find(saved->ID);
        for (const auto& held : saved->skillList) {
            if (!held) continue;
            data::Ptr<data::SkillInfo> skill;
            if (skills && *skills)
                for (const auto& s : **skills)
                    if (s && s->ID == held->ID) skill = s;
            // No match was found in the troop's own skill list, so a skill that exists only for
            // another troop is dropped too. A troop with no skill list loses all its held skills
            // this way.
            if (!skill) {
                unknown.push_back("skill '" + held->ID + "'");
                continue;
            }
            // Compares pointers, which is enough because both sides come from the same catalogue
            // list. A skill saved twice is kept once.
            if (std::find(troop->skillList.begin(), troop->skillList.end(), skill) == troop->skillList.end())
                troop->skillList.push_back(skill);
        }
        roster.push_back(std::move(troop));
    }
    run.playerTroops = std::move(roster);
    // The stage: an unknown level is drawn again from the stage's pool.
    if (!data::GameData::RogueLevelIDToInfo.find(run.curLevelID)) {
        unknown.push_back("level '" + run.curLevelID + "'");
        const auto& pools = data::GameData::AllRogueLevelInfoList;
        // Brings a stage outside the pools back to the nearest one: with nine pools, a saved 12
        // becomes 8. The replacement is the pool's first level, not a random draw, and an empty
        // pool leaves the level ID empty for the caller to test.
        const int stage = std::clamp(run.gameLevel, 0, static_cast<int>(pools.size()) - 1);
        run.gameLevel = stage;
        run.curLevelID = pools.empty() || pools[static_cast<size_t>(stage)].empty()
                             ? std::string()
                             : pools[static_cast<size_t>(stage)].front()->ID;
    }
    // std::unique removes only neighbouring duplicates, hence the sort. A troop missing from both
    // a mercenary slot and the roster is then named once.
    std::sort(unknown.begin(), unknown.end());
    unknown.erase(std::unique(unknown.begin(), unknown.end()), unknown.end());
    for (const std::string& what : unknown)
        data::Log("saved run (ResumePlayerData.json): unknown " + what + ", left out of the resumed run");
    return unknown;
}

void ToBattleWindow::Start() {
    if (resumeBtn) resumeBtn->SetActive(data::GameData::resumePlayerData->ifHaveResumeData);
}

void ToBattleWindow::StartNewGame() {
    // The button goes at once, since the save made at the end of this method replaces the run it
    // would have resumed.
    if (resumeBtn) resumeBtn->SetActive(false);
    run::PlayerData& run = battle::RunState();
    run.ResetPlayerData();
    // Reads the starting perks after the reset, so it relies on ResetPlayerData leaving
    // beginEffectInfo in place. Each perk goes into both the ID list and the record list, which
    // must stay in step.
    for (const auto& perk : run.beginEffectInfo) {
        if (!perk) continue;
        run.effectIDs->push_back(perk->ID);
        run.effectInfos->push_back(perk);
        // The rarity is limited to 0 to 2 before it is passed on, so a perk with Rare 4 is looked
        // for under 2.
        run.TryRemoveEffect(std::clamp(perk->Rare, 0, 2), perk->ID);
    }
    run.curLevelID = DrawStage(world(), run.gameLevel);
    if (prepareWindowInShop) prepareWindowInShop->Open(RunLevel(run.curLevelID));
    if (effectWindow) effectWindow->ShowEffectDes();
    // Saved last, so that the file holds the starting perks and the drawn level together.
    run::SaveResumeData();
}

void ToBattleWindow::ResuemGame() {
    run::PlayerData& run = battle::RunState();
    run.ResetPlayerData();
    run.ResumePlayerData();
    const std::vector<std::string> unknown = DropUnknownFromRun();
    if (notice && !unknown.empty()) {
        std::string line = "存档中的未知内容已略去：";
        for (const std::string& what : unknown) line += " " + what;
        notice->text = line;
    }
    // Writes the filtered state back, so the next resume does not meet the same unknown entries.
    // This comes before the return below, so it also happens when no level could be found.
    if (!unknown.empty()) run::SaveResumeData();
    if (run.curLevelID.empty()) return;
    if (prepareWindowInShop) prepareWindowInShop->Open(RunLevel(run.curLevelID));
    if (effectWindow) effectWindow->ShowEffectDes();
}

void BuildShopScene(World& world) {
    SceneFrame f = Frame(world, Local("ShopScenceTable", "ShopScence_Title"), {0.08f, 0.1f, 0.12f, 1});
    GameObject& canvas = *f.canvas;
    LevelPrepareWindow& prepare = BuildLevelPrepareWindow(world, canvas);
    f.loads->prepareWindowInShop = &prepare;

    GameObject& hub = Node(world, &canvas, "ToBattleWindow", {0, 0});
    auto& toBattle = hub.AddComponent<ToBattleWindow>();
    toBattle.prepareWindowInShop = &prepare;
    toBattle.effectWindow = &BuildEffectWindow(world, canvas, {0, 330});
    toBattle.notice = &Text(world, canvas, "Notice", {0, 260}, "", 22, {1, 0.6f, 0.4f, 1}, {1600, 40});
    // The listeners hold this checked reference and do nothing once the window is gone.
    engine::Ref<ToBattleWindow> ref(&toBattle);
    TextButton(world, canvas, "NewGameBtn", {0, 120}, {420, 96}, Local("ShopScenceTable", "ShopScence_NewGame"), 36,
               {0.75f, 0.35f, 0.2f, 1})
        .onClick.AddListener([ref] {
            if (ref) ref->StartNewGame();
        });
    engine::Button& resume =
        TextButton(world, canvas, "ResumeBtn", {0, 0}, {420, 96}, Local("ShopScenceTable", "ShopScence_Resume"), 36);
    toBattle.resumeBtn = &resume.gameObject();
    resume.onClick.AddListener([ref] {
        if (ref) ref->ResuemGame();
    });

    // The hub's panels, each opened by its button and closed by its own.
    GameObject& levelUp = BuildTroopLevelUpWindow(world, canvas, {0, 0}).gameObject();
    GameObject& begin = Node(world, &canvas, "BeginEffectPanel", {0, 0});
    Image(world, begin, "Bg", {0, 0}, {1700, 520}, kPanelColour, "", true);
    BuildBeginEffectWindow(world, begin, {0, -20});
    TextButton(world, begin, "CloseBtn", {800, 220}, {80, 60}, "X", 28).onClick.AddListener([&begin] {
        begin.SetActive(false);
    });
    GameObject& all = BuildAllEffectsWindow(world, canvas, {0, 0}).gameObject();
    const struct {
        const char* name;
        const char* label;  // its entry of the hub's table
        GameObject* panel;
    } opens[] = {{"TroopLevelUpBtn", "ShopScence_SkillUnlock", &levelUp},
                 {"BeginEffectBtn", "ShopScence_StartEffect", &begin},
                 {"AllEffectsBtn", "ShopScence_AllEffects", &all}};
    // The panel pointer is copied into a local because the listener outlives the opens array. The
    // buttons stack downwards at y 120, 0 and -120, and every panel starts hidden.
    for (int k = 0; k < 3; ++k) {
        GameObject* panel = opens[k].panel;
        panel->SetActive(false);
        TextButton(world, canvas, opens[k].name, {-700, 120.f - 120.f * k}, {300, 80},
                   Local("ShopScenceTable", opens[k].label), 30)
            .onClick.AddListener([panel] { panel->SetActive(true); });
    }
    TextButton(world, canvas, "CardBattleBtn", {700, 120}, {300, 80},
               Local("CardBattleScenceTable", "CardBattleScence_Title"), 30)
        .onClick.AddListener([] {
            if (ScenceLoadManager::instance) ScenceLoadManager::instance->LoadCardbattleScence();
        });
    MenuButton(world, canvas, Local("ShopScenceTable", "ShopScence_Back"));
    // Moves the panels behind the buttons in the canvas's child order, since some buttons were
    // added after them. The preparation window goes last, after all three panels.
    for (GameObject* top : {&levelUp, &begin, &all}) top->SetSiblingIndex(canvas.childCount() - 1);
    prepare.gameObject().SetSiblingIndex(canvas.childCount() - 1);
}

}  // namespace campaign
