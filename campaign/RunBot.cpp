/*
 * Plays a whole run by clicking the game's own buttons and records how each stage went. PlayRun
 * goes from the main menu through the run hub, then loops over preparation, battle and the
 * between-levels shop until a loss, the ninth won stage or a requested stop. Shop and FillRoster
 * make the choices, reading the shared PlayerData again after clicks because the clicks change it.
 * The two formatters turn the results into single lines of text or JSON.
 */
#include "campaign/RunBot.h"

#include <chrono>
#include <cstdio>

#include <nlohmann/json.hpp>

#include "battle/BattleManager.h"
#include "battle/BattleTroopIcon.h"
#include "battle/HeadlessBattle.h"
#include "campaign/CampaignBot.h"
#include "campaign/HelperWindow.h"
#include "campaign/LevelPrepareWindow.h"
#include "campaign/PerkWindows.h"
#include "campaign/ScenceLoadManager.h"
#include "campaign/TroopShop.h"
#include "data/GameData.h"
#include "engine/core/Error.h"
#include "engine/core/World.h"
#include "engine/ui/Widgets.h"
#include "presentation/GuideManager.h"
#include "roster/towers/PortalTower.h"
#include "run/PlayerData.h"

namespace campaign {

namespace {

using engine::GameObject;
using engine::World;

// Dereferences the instance unchecked, so it may be used only once the player data exists. PlayRun
// waits for that at the splash before its first use.
run::PlayerData& Run() { return *run::PlayerData::instance; }

// Null counts as not shown, so the result of a failed search can be passed straight in. A hidden
// parent also makes an object not shown.
bool Shown(const GameObject* g) { return g && g->activeInHierarchy(); }

// Found below a root object, or null.
GameObject* Seek(World& world, const std::string& root, const std::string& path) {
    GameObject* top = world.FindObject(root);
    return top ? top->Find(path) : nullptr;
}

// Adds up the units, not the slots: two filled slots of 2 and 3 units beside an open one give 5.
// The two marker ids mean that no mercenary is in the slot.
int HelperUnits() {
    int n = 0;
    for (const auto& slot : *Run().helperTroopInfoArray)
        if (slot && slot->ID != data::kEmptyID && slot->ID != kOpenHelperSlotID) n += slot->helperNum;
    return n;
}

// The between-levels scene, spent as the bot sees fit: a mercenary slot first, then
// affordable perks, then mercenaries; the run's coins on troops (a new troop when the
// roster has room, else skills of troops held).
void Shop(ScreenPlayer& p, World& world) {
    p.StepUntil([&] { return world.FindObject("HSelectTroopWindow") != nullptr; }, "the between-levels scene");
    p.Step(2);
    run::PlayerData& run = Run();
    // A first slot, when none is open.
    bool anyOpen = false;
    // A slot counts as open here once its id is not the empty one, whether it is free or already
    // filled.
    for (const auto& slot : *run.helperTroopInfoArray) anyOpen = anyOpen || slot->ID != data::kEmptyID;
    // The comparison is strict: exactly 150 credit buys no slot. The icon is clicked first to
    // select the slot, then the button acts on it.
    if (!anyOpen && run.credit > 150) {
        p.Click(p.Find("HelperWindow", "HelperIcons/HelperIcon0"));
        p.Click(p.Find("HelperWindow", "UnlockOrSoldBtn"));
    }
    // Mercenaries: the offer's cheapest affordable troop, hired then raised.
    for (int round = 0; round < 4; ++round) {
        // Each of the four rounds searches afresh, since a hire changes the credit and the slots.
        // The start price lies far above real ones, and the strict `<` below keeps the first of
        // two equal offers.
        GameObject* best = nullptr;
        float bestPrice = 1e9f;
        for (int k = 0; k < 3; ++k) {
            GameObject* option = Seek(world, "HelperWindow", "HelperOption" + std::to_string(k));
            const auto* o = option ? option->GetComponent<HelperOption>() : nullptr;
            if (!o || !o->thisTroopInfo || o->price > run.credit) continue;
            const bool held = HelperOption::IfContainHelper(o->thisTroopInfo->ID) != -1;
            bool freeSlot = false;
            for (const auto& slot : *run.helperTroopInfoArray) freeSlot = freeSlot || slot->ID == kOpenHelperSlotID;
            // A troop already held can be raised without a free slot; a new one needs a slot to go
            // into.
            if (!held && !freeSlot) continue;
            if (o->price < bestPrice) {
                bestPrice = o->price;
                best = option;
            }
        }
        if (!best) break;
        p.Click(*best->Find("BuyBtn"));
    }
    // Perks, as long as the credit covers one.
    for (int k = 0; k < 3; ++k) {
        GameObject* option = Seek(world, "SelectRogueEffectWindow", "RogueOption" + std::to_string(k));
        if (!Shown(option) || Shown(option->Find("BoughtMask"))) continue;
        const auto* o = option->GetComponent<RogueOption>();
        // Taken in the order offered, not by price. With 100 credit and prices 60, 50 and 40, the
        // first is bought, the second no longer fits and the third takes the last 40.
        if (o && run.credit >= o->credit) p.Click(*option->Find("BuyBtn"));
    }
    // Troops and skills, the offer refreshed while the coins last.
    for (int visit = 0; visit < 4; ++visit) {
        for (int k = 0; k < 3; ++k) {
            GameObject& option = p.Find("HSelectTroopWindow", "TroopOption" + std::to_string(k));
            if (Shown(option.Find("Mask"))) continue;
            // This click opens the option, and the layer that then shows tells what is for sale:
            // Layer1_2 sells the troop, otherwise Layer2 sells its skills.
            p.Click(*option.Find("Layer1_1MaskBtn"));
            const auto* o = option.GetComponent<TroopOption>();
            if (Shown(option.Find("Layer1_2"))) {
                if (o->troopInfo && run.playerCoins >= o->troopInfo->price && run.playerTroops.size() < 4)
                    p.Click(*option.Find("Layer1_2/BuyTroopBtn"));
                // Skips the skill buttons, which belong to the other layer, whether or not the
                // troop was bought.
                continue;
            }
            for (int s = 0; s < 3; ++s) {
                GameObject* button = option.Find("Layer2/SkillBtn" + std::to_string(s));
                if (!Shown(button) || Shown(button->Find("SkillMask"))) continue;
                p.Click(*button);
                // Button number and list position go together: SkillBtn1 stands for the second
                // skill. The skill is selected by the click above, and the buy button then acts on
                // that selection.
                const auto& skill = (*o->skillInfos)[static_cast<size_t>(s)];
                if (run.playerCoins >= skill->price) p.Click(*option.Find("Layer2/BuySkillBtn"));
            }
        }
        // Refreshes only if at least 300 coins would remain afterwards. At a refresh cost of 100,
        // 399 coins end the visits and 400 allow another.
        if (run.playerCoins < TroopRefreshCost(run.gameLevel) + 300) break;
        p.Click(p.Find("HSelectTroopWindow", "RefreshBtn"));
    }
    p.Click(p.Find("Canvas", "NextLevelBtn"));
}

// The roster topped up from the selectable troops: the strongest by price first.
std::vector<std::string> FillRoster(ScreenPlayer& p, World& world) {
    // Only unlocked troops that have an icon in the preparation window are collected, so the later
    // click has a target.
    std::vector<data::Ptr<data::TroopInfo>> pick;
    for (const auto& t : data::GameData::troopInfoList)
        if (t && t->locked == 0 && Seek(world, "LevelPrepareWindow", "SelectableIconContent/" + t->ID))
            pick.push_back(t);
    // The stable sort keeps the game's own order among equal prices, so the same data gives the
    // same roster.
    std::stable_sort(pick.begin(), pick.end(), [](const auto& a, const auto& b) { return a->price > b->price; });
    for (const auto& t : pick) {
        // The limit is tested before each click, because a click may add a troop. Troops already
        // in the roster are not clicked again.
        if (static_cast<int>(Run().playerTroops.size()) >= kRosterLimit) break;
        if (!Run().IfContainTroopInfo(t->ID)) p.Click(p.Find("LevelPrepareWindow", "SelectableIconContent/" + t->ID));
    }
    // Read back from the run rather than from `pick`, so the report names what the game really
    // holds, including troops from earlier stages.
    std::vector<std::string> roster;
    for (const auto& t : Run().playerTroops) roster.push_back(t->ID);
    return roster;
}

}  // namespace

// Each way of returning a report goes through `finish`, which fills in the frame count and wall
// time last. `stop` offers a named point to the caller's callback; without a callback the run is
// not interrupted.
RunReport PlayRun(World& world, const RunSetup& setup) {
    const auto began = std::chrono::steady_clock::now();
    RunReport report;
    ScreenPlayer p(world);
    const auto stop = [&](const std::string& point) {
        if (setup.stopAt && setup.stopAt(point)) {
            report.stopped = true;
            report.stoppedAt = point;
        }
        return report.stopped;
    };
    const auto finish = [&] {
        report.frames = p.frames();
        report.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
        return report;
    };
    world.LoadSceneNow(kBeginScene);
    // Set after the first scene is loaded and before the run is started from the hub.
    data::GameData::playerInfo->GameDifficuty = setup.difficulty;
    p.StepUntil([] { return run::PlayerData::instance && run::PlayerData::instance->ifCorvaneShown; }, "the splash");
    // The mask is looked up again on each step and must exist before its state is read. The menu
    // counts as ready once the mask is switched off.
    p.StepUntil(
        [&] {
            return Seek(world, "Buttons", "LevelBtn/Mask") && !Seek(world, "Buttons", "LevelBtn/Mask")->activeSelf();
        },
        "the main menu");
    // If the run mode is still masked, it is opened through the settings window first, as the
    // button clicked next would otherwise be covered.
    if (Shown(Seek(world, "Buttons", "RogueBtn/Mask"))) {
        p.Click(p.Find("Buttons", "SettingBtn"));
        p.Click(p.Find("Canvas", "SettingWindow(Clone)/Panel/UnlockBtn"));
        p.Click(p.Find("Canvas", "SettingWindow(Clone)/Panel/CloseBtn"));
    }
    p.Click(p.Find("Buttons", "RogueBtn"));
    p.StepUntil([&] { return world.activeScene() == kShopScene && world.FindObject("Canvas"); }, "the run hub");
    p.Step();
    p.Click(p.Find("Canvas", setup.resume ? "ResumeBtn" : "NewGameBtn"));
    if (stop("run started")) return finish();

    // Raised by one for each battle, so a setup with seed 7 uses 7, 8, 9 and so on, and a stage's
    // bot differs from the one before it.
    uint64_t seed = setup.seed;
    for (;;) {
        // A resumed run saved between two stages passes the between-levels scene first.
        if (world.activeScene() == kRogueShopScene && !Shown(Seek(world, "Canvas", "LevelPrepareWindow"))) {
            Shop(p, world);
            if (stop("between stages")) return finish();
        }
        GameObject& prepare = p.Find("LevelPrepareWindow", "");
        p.StepUntil([&] { return prepare.activeInHierarchy(); }, "the preparation window opening");
        RunStage line;
        line.level = Run().curLevelID;
        line.roster = FillRoster(p, world);
        // Taken before the click, which may change the scene. When true, the battle button leads
        // to the between-levels scene instead, and `continue` returns to the loop's head, where
        // Shop is played.
        const bool toShop = Run().ifInShopScence && world.activeScene() != kRogueShopScene;
        p.Click(p.Find("LevelPrepareWindow", "BattleBtn"));
        if (toShop) {
            p.StepUntil([&] { return world.activeScene() == kRogueShopScene; }, "the between-levels scene");
            continue;
        }
        p.StepUntil([&] { return battle::BattleManager::instance && world.activeScene() == "H-BattleScence"; },
                    "the battle starting");
        if (stop("battle started")) return finish();
        p.Step();
        // Kept as a plain pointer so that each step can compare it with the current instance.
        battle::BattleManager* manager = battle::BattleManager::instance.get();
        line.stage = Run().gameLevel;
        std::vector<battle::BattleTroopIcon*> icons;
        for (const auto& icon : manager->BattlePlayerTroopWindow->troopIcons) icons.push_back(icon.get());
        battle::BattleBot bot(battle::BotStyle::Deploy, seed++);
        const double start = world.time().time;
        // The limit counts the world's time, not wall time. A battle that reaches it leaves the
        // loop with no result window.
        while (!manager->shownResultWindow() && world.time().time - start < setup.timeLimit) {
            bot.Plan(world, icons);
            p.Step();
            // Checked right after the step and before the pointer is used again: a replaced
            // manager means that the battle scene was left, and the old pointer must not be
            // followed.
            if (battle::BattleManager::instance.get() != manager)
                throw engine::EngineError("run: the battle of " + line.level + " was left unexpectedly");
        }
        line.gameSeconds = world.time().time - start;
        report.gameSeconds += line.gameSeconds;
        p.Step(4);
        GameObject* shown = manager->shownResultWindow();
        // A win needs a result window other than the losing one, so a battle that ran out of time
        // counts as not won.
        line.won = shown && shown != manager->BattleLoseWindow.get();
        line.coins = Run().playerCoins;
        line.credit = Run().credit;
        line.perks = static_cast<int>(Run().effectInfos->size());
        line.helpers = HelperUnits();
        line.towerHp = manager->playerTower ? manager->playerTower->curHp : 0;
        report.stages.push_back(line);
        // Called before the result window is left, so the caller gets each stage as it ends, the
        // lost one included.
        if (setup.onStage) setup.onStage(line);
        if (!line.won) {
            // After a time-out there is no result window to continue from, so the battle's menu
            // button is used.
            if (shown)
                p.Click(*shown->Find("ContinueButton"));
            else
                p.Click(p.Find("Canvas", "MenuButton"));
            return finish();
        }
        ++report.cleared;
        if (stop("stage won")) return finish();
        // Nine is the last stage, the same number that the closing line prints as "/9". No shop
        // follows it.
        if (line.stage >= 9) {
            report.won = true;
            p.Click(*shown->Find("ContinueButton"));
            return finish();
        }
        p.Click(*shown->Find("ContinueButton"));
        // Shop ends by clicking the next-level button. Once the preparation window shows, the test
        // at the loop's head does not play the shop a second time.
        Shop(p, world);
        if (stop("between stages")) return finish();
    }
}

std::string FormatRunStage(const RunStage& s, bool json) {
    if (json) {
        // The ordered type writes the keys in the order they are added here; a plain nlohmann json
        // object would sort them by name.
        nlohmann::ordered_json j;
        j["stage"] = s.stage;
        j["level"] = s.level;
        j["result"] = s.won ? "won" : "lost";
        j["coins"] = s.coins;
        j["credit"] = s.credit;
        j["perks"] = s.perks;
        j["helpers"] = s.helpers;
        j["towerHp"] = s.towerHp;
        j["game"] = s.gameSeconds;
        return j.dump();
    }
    char buffer[256];
    // The text form rounds credit and tower life to whole numbers, while the JSON form keeps their
    // fractions. The size passed in makes an overlong line end cut short instead of running past
    // the buffer.
    std::snprintf(buffer, sizeof buffer,
                  "stage %d level %s %s coins %d credit %.0f perks %d helpers %d tower %.0f game %.1fs", s.stage,
                  s.level.c_str(), s.won ? "won" : "lost", s.coins, s.credit, s.perks, s.helpers, s.towerHp,
                  s.gameSeconds);
    return buffer;
}

// Closes the report with the totals, for example "run won stages cleared 9/9 game 812.5s wall
// 14.20s".
std::string FormatRunClose(const RunReport& r, bool json) {
    if (json) {
        nlohmann::ordered_json j;
        j["run"] = r.won ? "won" : "lost";
        j["cleared"] = r.cleared;
        j["game"] = r.gameSeconds;
        j["wall"] = r.wallSeconds;
        return j.dump();
    }
    char buffer[160];
    std::snprintf(buffer, sizeof buffer, "run %s stages cleared %d/9 game %.1fs wall %.2fs", r.won ? "won" : "lost",
                  r.cleared, r.gameSeconds, r.wallSeconds);
    return buffer;
}

}  // namespace campaign
