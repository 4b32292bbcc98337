/*
 * Plays the story levels in order through simulated pointer presses, so a level counts as cleared
 * when its reward scene opens after a won result window. PlayCampaign drives a ScreenPlayer, which
 * finds objects, presses them and counts frames, while a battle bot plans the drags inside each
 * battle. A lost or timed-out battle leads back to the menu and a new attempt; a win leads on
 * through the reward scene. The results gather in a CampaignReport, which the Format functions
 * turn into text or JSON lines.
 */
#include "campaign/CampaignBot.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

#include <nlohmann/json.hpp>

#include "battle/BattleManager.h"
#include "battle/BattleRules.h"
#include "battle/BattleTroopIcon.h"
#include "battle/HeadlessBattle.h"
#include "campaign/ScenceLoadManager.h"
#include "data/GameData.h"
#include "data/Identifiers.h"
#include "engine/core/Error.h"
#include "engine/core/World.h"
#include "engine/ui/UISystem.h"
#include "engine/ui/Widgets.h"
#include "presentation/GuideManager.h"
#include "run/PlayerData.h"

namespace campaign {

namespace {

using engine::GameObject;
using engine::World;

constexpr int kSettleFrames = 1200;  // the most frames a screen may take to be ready

// One decimal place, as text: 183.24 gives "183.2". The JSON lines parse this text back into a
// number, so both formats show the same rounded seconds.
std::string Fixed1(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", v);
    return text;
}

// Whether a press on `hit` reaches `target`: the target itself, or something on it
// that has no button of its own to take the press.
bool Reaches(const GameObject* hit, const GameObject& target) {
    // Walks up from the object that was hit. The target is compared before the button test, so a
    // target that is itself a button still matches, while a different button met on the way up
    // ends the search.
    for (; hit; hit = hit->parent()) {
        if (hit == &target) return true;
        if (hit->GetComponent<engine::Button>()) return false;
    }
    return false;
}

// Goes by the first six digits of the ID: 002000006 is black, 002001003 is blue, and an ID with
// neither prefix falls to red.
const char* Colour(const std::string& levelID) {
    if (levelID.rfind("002000", 0) == 0) return "black";
    if (levelID.rfind("002001", 0) == 0) return "blue";
    return "red";
}

// After these levels PlayCampaign does not press the reward scene's next-level button: it goes
// back through the menu, or ends after the last level of the list.
bool LastOfColour(const std::string& id) { return id == "002000006" || id == "002001006" || id == "002002006"; }

}  // namespace

void ScreenPlayer::Step(int frames) {
    for (int i = 0; i < frames; ++i) {
        world_.Step();
        ++frames_;
    }
}

// The condition is tested before each frame, so one that already holds costs no frame. At 60
// frames a second the limit of 1200 frames is twenty seconds.
void ScreenPlayer::StepUntil(const std::function<bool()>& ready, const std::string& what) {
    for (int i = 0; i < kSettleFrames; ++i) {
        if (ready()) return;
        Step();
    }
    throw engine::EngineError("campaign: " + what + " did not happen on screen " + world_.activeScene());
}

GameObject& ScreenPlayer::Find(const std::string& root, const std::string& path) {
    GameObject* top = world_.FindObject(root);
    // An empty path means the root object itself.
    GameObject* found = top ? (path.empty() ? top : top->Find(path)) : nullptr;
    if (!found) throw engine::EngineError("campaign: no '" + root + "/" + path + "' on screen " + world_.activeScene());
    return *found;
}

void ScreenPlayer::Click(GameObject& target) {
    auto* widget = target.GetComponent<engine::Widget>();
    // A widget may have no placement at the moment; that counts as not shown, as a missing widget
    // or an inactive parent does.
    const auto where = widget ? widget->Placement() : std::nullopt;
    if (!widget || !target.activeInHierarchy() || !where)
        throw engine::EngineError("campaign: '" + target.name + "' is not shown on screen " + world_.activeScene());
    const engine::Vec2 at = where->rect.Center();
    // The hit test is at the centre of the target, the same point that is pressed below, so a
    // cover over that point is reported instead of taking the press.
    engine::Widget* top = world_.ui().WidgetAt(at);
    if (!top || !Reaches(&top->gameObject(), target))
        throw engine::EngineError("campaign: '" + target.name + "' is covered by '" +
                                  (top ? top->gameObject().name : std::string("nothing")) + "' on screen " +
                                  world_.activeScene());
    auto& pointer = world_.ui().pointer();
    pointer.Down(at);
    pointer.Up(at);
    // The pointer leaves after the release, so it does not keep resting on the button, and one
    // frame runs before the caller looks at the result.
    pointer.Leave();
    Step();
}

std::vector<std::string> ChooseRoster(const std::string& levelID) {
    std::vector<std::string> own, others;
    const std::string colour = Colour(levelID);
    // Locked troops and empty entries are passed over; both lists keep the order of troopInfoList.
    for (const auto& t : data::GameData::troopInfoList)
        if (t && t->locked == 0) (t->color == colour ? own : others).push_back(t->ID);
    std::reverse(others.begin(), others.end());  // the newest first
    std::vector<std::string> roster = own;
    for (const std::string& id : others) roster.push_back(id);
    // With own troop A and others B, C, D, E in list order, the roster is A, E, D, C: B is cut
    // off. With fewer than four unlocked troops the roster is simply shorter.
    if (roster.size() > 4) roster.resize(4);
    return roster;
}

CampaignReport PlayCampaign(World& world, const CampaignSetup& setup) {
    const auto began = std::chrono::steady_clock::now();
    CampaignReport report;
    ScreenPlayer p(world);
    world.LoadSceneNow(kBeginScene);
    data::GameData::playerInfo->GameDifficuty = setup.difficulty;
    const data::List<data::LevelInfo> levels = data::GameData::AllLevelInfoList;
    size_t first = 0;
    if (!setup.from.empty()) {
        while (first < levels.size() && levels[first]->ID != setup.from) ++first;
        // A starting level that is not in the list stops the run here, before any unlock is made.
        if (first == levels.size()) throw engine::EngineError("campaign: no story level '" + setup.from + "'");
        for (size_t i = 0; i < first; ++i) {
            // Winning level i opens level i + 1, which stays in range because i + 1 is at most
            // `first`. Starting at index 2 therefore opens the levels at 1 and 2.
            levels[i + 1]->ifUnlocked = true;
            if (const auto* troop = data::GameData::troopIDToInfo.find(levels[i]->unlockTroopID)) {
                const std::string& id = (*troop)->ID;
                // These three troops keep whatever lock state they have, even when an earlier
                // level names them as its unlock.
                if (id != "001000000" && id != "001001000" && id != "001002000") (*troop)->locked = 0;
            }
        }
    }
    // The instance is tested first because the condition is polled while it may still be null.
    // Menu presses have to wait for this flag.
    p.StepUntil([] { return run::PlayerData::instance && run::PlayerData::instance->ifCorvaneShown; },
                "the splash ending");

    bool atPreparation = false;  // the next level's preparation is open (from the reward scene)
    int expectedCoins = 0;
    // Rises by one per battle and not per level, so a retry gets different drops: with seed 1 the
    // third battle uses 3, whichever level it belongs to.
    uint64_t attemptSeed = setup.seed;
    for (size_t index = first; index < levels.size(); ++index) {
        const data::Ptr<data::LevelInfo>& levelInfo = levels[index];
        CampaignLevel line;
        line.level = levelInfo->ID;
        while (!line.cleared) {
            // Leaves `cleared` false, which also ends the outer loop once the level has been
            // recorded.
            if (line.attempts >= setup.maxAttempts) break;
            ++line.attempts;
            ++report.attempts;
            // Skipped for the first attempt at a level reached by the next-level button. A retry
            // always comes this way, since the flag is dropped as soon as it has been used.
            if (!atPreparation) {
                // Menu -> level selection -> the colour's tab -> the level.
                p.StepUntil(
                    [&] {
                        // Looked up afresh on each poll, because after a battle the change back to
                        // the menu may still be under way and the object may not exist yet.
                        const GameObject* mask = world.FindObject("Buttons");
                        mask = mask ? mask->Find("LevelBtn/Mask") : nullptr;
                        return mask && !mask->activeSelf();  // the menu has started
                    },
                    "the main menu");
                p.Click(p.Find("Buttons", "LevelBtn"));
                const std::string tab = std::string("LevelOption_") + Colour(line.level);
                p.Click(p.Find("SelectLevelWindow", tab + "/Layer1"));
                GameObject& cover = p.Find("SelectLevelWindow", tab + "/Layer1");
                // The level buttons lie under this cover, and Click refuses a covered target, so
                // the fade has to end first.
                p.StepUntil([&] { return !cover.activeSelf(); }, "the " + tab + " cover fading");
                p.Click(p.Find("SelectLevelWindow", tab + "/Levels/" + line.level));
                expectedCoins = 0;  // the level button resets the run state
            }
            atPreparation = false;
            GameObject& prepare = p.Find("LevelPrepareWindow", "");
            p.StepUntil([&] { return prepare.activeInHierarchy(); }, "the preparation window opening");
            // Catches a next-level button or level button that led to another level, before a
            // battle is played and booked under the wrong ID.
            if (run::PlayerData::instance->curLevelID != line.level)
                throw engine::EngineError("campaign: the preparation window is on level " +
                                          run::PlayerData::instance->curLevelID + ", not " + line.level);
            // Chosen anew for each attempt from the troops unlocked at that moment.
            line.roster = ChooseRoster(line.level);
            for (const std::string& id : line.roster)
                p.Click(p.Find("LevelPrepareWindow", "SelectableIconContent/" + id));
            p.Click(p.Find("LevelPrepareWindow", "BattleBtn"));
            p.StepUntil([&] { return battle::BattleManager::instance && world.activeScene() == "H-BattleScence"; },
                        "the battle starting");

            p.Step();  // the battle's set-up
            battle::BattleManager* manager = battle::BattleManager::instance.get();
            std::vector<battle::BattleTroopIcon*> icons;
            // Borrowed pointers into the battle's window; they are usable only while this battle's
            // manager lives, which the loop below checks after each planned frame.
            for (const auto& icon : manager->BattlePlayerTroopWindow->troopIcons) icons.push_back(icon.get());
            battle::BattleBot bot(battle::BotStyle::Deploy, attemptSeed++);
            engine::Ref<presentation::GuideManager> guide;  // looked up once: the level's guide, if it has one
            world.ForEachActive<presentation::GuideManager>([&](presentation::GuideManager& g) { guide = &g; });
            const double start = world.time().time;
            // The limit is in game time, not real time, and frames spent on guide pages count
            // towards it too.
            while (!manager->shownResultWindow() && world.time().time - start < setup.timeLimit) {
                // A guide page stands the battle still (the end of a drag may set it
                // going again under the page): read it, turn it.
                engine::GameObject* turn = nullptr;
                // A page is turned only while the bot is not dragging, so that the press does not
                // cut into a drag.
                if (guide && guide->ResumeBtn && !bot.dragging() && guide->ResumeBtn->gameObject().activeInHierarchy())
                    turn = &guide->ResumeBtn->gameObject();
                if (turn) {
                    // Half a second at 60 frames a second before the page is turned. The bot plans
                    // nothing in this pass.
                    p.Step(30);
                    p.Click(*turn);
                    ++report.guidePages;
                    continue;
                }
                bot.Plan(world, icons);
                p.Step();
                // A changed manager means the scene was left during the frame; going on would use
                // a stale manager and stale icons.
                if (battle::BattleManager::instance.get() != manager)
                    throw engine::EngineError("campaign: the battle of " + line.level + " was left unexpectedly");
            }
            const double seconds = world.time().time - start;
            // Lost and timed-out battles are counted as well, in both the level's total and the
            // campaign's.
            line.gameSeconds += seconds;
            report.gameSeconds += seconds;
            p.Step(4);  // the bot's last drag, if any, lets go
            GameObject* shown = manager->shownResultWindow();
            // Only a timeout gets here without a result window. The level stays uncleared, so the
            // next pass starts another attempt from the menu.
            if (!shown) {
                p.Click(p.Find("Canvas", "MenuButton"));  // out of time: back to the menu
                continue;
            }
            // A shown window other than the lose window counts as a win.
            const bool won = shown != manager->BattleLoseWindow.get();
            p.Click(*shown->Find("ContinueButton"));
            if (!won) continue;  // back in the menu
            line.cleared = true;
            p.StepUntil([&] { return world.activeScene() == kRewardScene && world.FindObject("RewardWindow"); },
                        "the reward scene opening");
            p.Step();
            // A story win pays min(level number, 3) x 1500 into the run's coins.
            expectedCoins += std::min(data::LevelNumber(line.level), 3) * 1500;
            // Both figures are only recorded here, for a caller to compare. From a fresh run
            // state, wins at level numbers 1, 2, 3 and 4 make the expected sum 1500, 4500, 9000
            // and 13500; after a loss at 4 and a retry it is 4500 alone.
            line.coinsAfter = run::PlayerData::instance->playerCoins;
            line.coinsExpected = expectedCoins;
            if (!LastOfColour(line.level)) {
                p.Click(p.Find("RewardWindow", "ToNextLevelBtn"));
                atPreparation = true;
            } else if (line.level != levels.back()->ID) {
                // The next level has another colour, so it is chosen from the menu; atPreparation
                // stays false for it.
                p.Click(p.Find("Canvas", "MenuBtn"));
            } else {
                report.finished = world.FindObject("ThankWindow") && world.FindObject("ThankWindow")->activeSelf();
            }
        }
        // A level that was given up is recorded and reported too, before the campaign stops.
        report.levels.push_back(line);
        if (setup.onLevel) setup.onLevel(line);
        if (!line.cleared) break;
    }
    report.frames = p.frames();
    report.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    return report;
}

std::string FormatCampaignLevel(const CampaignLevel& l) {
    std::string roster;
    for (const std::string& id : l.roster) roster += (roster.empty() ? "" : ",") + id;
    return "level " + l.level + " " + (l.cleared ? "cleared" : "failed") + " attempts " + std::to_string(l.attempts) +
           " game " + Fixed1(l.gameSeconds) + "s roster " + roster;
}

std::string FormatCampaignLevelJson(const CampaignLevel& l) {
    nlohmann::ordered_json j;
    j["level"] = l.level;
    j["result"] = l.cleared ? "cleared" : "failed";
    j["attempts"] = l.attempts;
    // Rounded to one decimal by way of the text form, to agree with the plain line.
    j["gameSeconds"] = std::stod(Fixed1(l.gameSeconds));
    j["roster"] = l.roster;
    return j.dump();
}

std::string FormatCampaignClose(const CampaignReport& r, const CampaignSetup& s) {
    int cleared = 0;
    for (const auto& l : r.levels) cleared += l.cleared ? 1 : 0;
    // Frames are taken as sixtieths of a second: 7200 frames are 120 seconds, and played in 2
    // seconds of wall time they give "60x". The ratio is cut to a whole number, and a wall time of
    // zero gives 0.
    const double realSeconds = static_cast<double>(r.frames) / 60.0;
    return "campaign difficulty " + battle::ShortestDecimal(s.difficulty) + " seed " + std::to_string(s.seed) + " " +
           (r.finished ? "finished" : "stopped") + " levels " + std::to_string(cleared) + "/" +
           std::to_string(data::GameData::AllLevelInfoList.size()) + " attempts " + std::to_string(r.attempts) +
           " game " + Fixed1(r.gameSeconds) + "s wall " + Fixed1(r.wallSeconds) + "s " +
           std::to_string(static_cast<long>(r.wallSeconds > 0 ? realSeconds / r.wallSeconds : 0)) + "x real time";
}

// Carries the raw frame count and unrounded wall seconds in place of the speed ratio.
std::string FormatCampaignCloseJson(const CampaignReport& r, const CampaignSetup& s) {
    int cleared = 0;
    for (const auto& l : r.levels) cleared += l.cleared ? 1 : 0;
    nlohmann::ordered_json j;
    j["campaign"] = r.finished ? "finished" : "stopped";
    j["difficulty"] = s.difficulty;
    j["seed"] = s.seed;
    j["levelsCleared"] = cleared;
    j["levels"] = data::GameData::AllLevelInfoList.size();
    j["attempts"] = r.attempts;
    j["gameSeconds"] = std::stod(Fixed1(r.gameSeconds));
    j["frames"] = r.frames;
    j["wallSeconds"] = r.wallSeconds;
    return j.dump();
}

}  // namespace campaign
