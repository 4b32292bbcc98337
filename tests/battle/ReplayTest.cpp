// Replays: a recorded battle, written out and read back, plays the same battle again
// bit for bit; files that cannot be played are refused with the reason.
#include <gtest/gtest.h>

#include <bit>
#include <nlohmann/json.hpp>

#include "battle/Replay.h"
#include "engine/ui/Widgets.h"
#include "tests/battle/BattleFixture.h"

using battle::BattleManager;
using battle::Replay;
using battletest::BattleTest;

namespace {

// What a battle leaves in its registry, floats by their bits.
struct Registry {
    std::vector<std::pair<std::string, uint32_t>> dealt, taken;
    uint32_t usedCost = 0, cost = 0, towerHurt = 0, gainCredit = 0, playerTowerHp = 0, enemyTowerHp = 0;
    int playerCount = 0, enemyCount = 0;
    engine::Random::State random{};  // every draw of the battle (effects, summons' skills) went the same way
    bool operator==(const Registry&) const = default;
};

Registry RegistryOf(const BattleManager& m) {
    Registry r;
    r.random = engine::World::Current().random().GetState();
    for (const auto& [id, v] : m.troopDealDamageDic) r.dealt.emplace_back(id, std::bit_cast<uint32_t>(v));
    for (const auto& [id, v] : m.troopGetHurtDic) r.taken.emplace_back(id, std::bit_cast<uint32_t>(v));
    r.usedCost = std::bit_cast<uint32_t>(m.usedCost);
    r.cost = std::bit_cast<uint32_t>(m.cost);
    r.towerHurt = std::bit_cast<uint32_t>(m.PlayerTowerHurtCount);
    r.gainCredit = std::bit_cast<uint32_t>(m.gainCredit);
    r.playerTowerHp = m.playerTower ? std::bit_cast<uint32_t>(m.playerTower->curHp) : 0;
    r.enemyTowerHp = m.enemyTower ? std::bit_cast<uint32_t>(m.enemyTower->curHp) : 0;
    r.playerCount = m.playerCount;
    r.enemyCount = m.enemyCount;
    return r;
}

std::string Describe(const Registry& r) {
    std::string out = "used " + std::to_string(r.usedCost) + " counts " + std::to_string(r.playerCount) + "/" +
                      std::to_string(r.enemyCount);
    for (const auto& [id, bits] : r.dealt) out += " " + id + ":" + std::to_string(bits);
    return out;
}

struct Case {
    const char* name;
    const char* level;
    std::vector<std::string> roster;
    float difficulty;
    float sceneCost;
    double timeLimit;
    bool runSetAfterBuilding = false;  // the run state changed between the building and the first frame
};

const Case kCases[] = {
    {"black", "003001001", {"001000001", "001000002", "001000003", "001000004", "001000005"}, 2, 200, 900},
    {"blue", "003002001", {"001001001", "001001002", "001001003", "001001004", "001001005"}, 2.5f, 200, 900},
    {"red", "003003001", {"001002001", "001002002", "001002003", "001002004", "001002005"}, 2, 200, 900},
    // Cut off by the time limit mid-battle, on a story level with its own ground effect.
    {"red story, timeout", "002002004", {"001002001", "001002003", "001002005", "001002000"}, 3, 40, 60},
    // As the simulator sets perks and helpers: a weaker tower and a hired helper.
    {"blue, run state set late", "003002002", {"001001001", "001001003"}, 2, 150, 120, true},
};

}  // namespace

class ReplayTest : public BattleTest {
protected:
    // Plays the replay in a new world of the test's and returns its outcome line.
    std::string PlayBack(const Replay& replay) {
        world.reset();
        events::EventCenter::ClearEventTable();
        world = std::make_unique<engine::World>(replay.seed);
        battle::StartReplay(*world, replay);
        battle::ReplayCursor cursor(replay);
        const auto out = battle::PlayBattleFrames(*world, replay.seed, replay.timeLimit, replay.frames,
                                                  [&](uint64_t frame) { cursor.Push(*world, frame); });
        manager = BattleManager::instance.get();
        return battle::FormatOutcomeLine(out);
    }
    // A replay as it comes back from its file.
    static Replay ThroughText(const Replay& replay) { return battle::ReadReplay(battle::ReplayToJson(replay), "test"); }
};

TEST_F(ReplayTest, RecordedBotBattlesOfEachColourReplayToTheSameRegistry) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        world.reset();
        events::EventCenter::ClearEventTable();
        world = std::make_unique<engine::World>(21);
        Replay recorded;
        battle::HeadlessSetup setup;
        setup.level = c.level;
        setup.roster = c.roster;
        setup.difficulty = c.difficulty;
        setup.seed = 21;
        setup.sceneCost = c.sceneCost;
        setup.timeLimit = c.timeLimit;
        setup.record = &recorded;
        if (c.runSetAfterBuilding)
            setup.prepare = [](engine::World&) {
                run::PlayerData& run = *run::PlayerData::instance;
                run.playerTowerHp = 420;
                auto helper = std::make_shared<data::TroopInfo>(**data::GameData::troopIDToInfo.find("001000003"));
                helper->helperNum = 2;
                (*run.helperTroopInfoArray)[0] = helper;
            };
        const battle::BattleOutcome first = battle::PlayHeadlessBattle(*world, setup);
        EXPECT_EQ(recorded.runAtFirstFrame.has_value(), c.runSetAfterBuilding);
        const Registry before = RegistryOf(*BattleManager::instance);
        ASSERT_GT(first.unitsDeployed, 3) << "the bot's drags are what the replay must carry";
        EXPECT_EQ(recorded.outcome, battle::FormatOutcomeLine(first));
        EXPECT_EQ(recorded.frames, first.frames);
        EXPECT_FALSE(recorded.events.empty());

        // As the next process would find it: the registry loaded afresh, the profile's
        // difficulty elsewhere.
        data::LoadStaticData::RunStartupSequence();
        data::GameData::playerInfo->GameDifficuty = 2;
        const std::string line = PlayBack(ThroughText(recorded));
        EXPECT_EQ(line, recorded.outcome);
        const Registry after = RegistryOf(*manager);
        EXPECT_TRUE(after == before) << Describe(before) << "\nreplayed " << Describe(after);
    }
}

// The window's way into a battle: another scene first (the random source drawn on, the
// clock running, the pointer over the window), the battle loaded at the end of a
// frame, a player's pointer with pauses and drags; the recording ends mid-battle, as
// when the window is closed.
TEST_F(ReplayTest, ABattleEnteredFromAnotherSceneWithAPlayersPointerReplaysHeadless) {
    world = std::make_unique<engine::World>(99);
    world->RegisterScene("Menu", [](engine::World& w) {
        engine::GameObject& canvas = w.CreateObject("Canvas");
        canvas.AddComponent<engine::Canvas>();
        auto& image = w.CreateObject("Panel", &canvas).AddComponent<engine::UIImage>();
        image.size = {600, 600};
    });
    world->LoadSceneNow("Menu");
    world->CreateObject("PlayerData").AddComponent<run::PlayerData>();
    // It records this world only: it goes before the world does (PlayBack makes another).
    auto recorder = std::make_unique<battle::ReplayRecorder>(*world, 99);
    for (int k = 0; k < 37; ++k) {
        world->random().Range(0, 100);
        world->ui().pointer().Move({900.0f + k, 500});
        world->Step();
    }
    ASSERT_FALSE(recorder->recording());
    data::GameData::playerInfo->GameDifficuty = 2.5f;
    battle::StartBattleDirect(*world, "003003002", {"001002001", "001002003", "001002005"}, false);
    world->ui().pointer().Move({960, 600});
    world->Step();  // the menu's last frame: the battle scene is built at its end
    ASSERT_TRUE(recorder->recording());
    manager = BattleManager::instance.get();
    ASSERT_NE(manager, nullptr);
    manager->cost = 120;
    for (const auto& icon : manager->BattlePlayerTroopWindow->troopIcons) icons.push_back(icon.get());
    // Waits until the icon's troop can be deployed, as a player would.
    auto ready = [&](const battle::BattleTroopIcon& icon) {
        for (int k = 0; k < 6000; ++k) {
            if (icon.ifTroopReady && icon.preparedCount() > 0 && icon.thisTroopInfo &&
                manager->cost >= icon.thisTroopInfo->cost)
                return;
            world->Step();
        }
        ADD_FAILURE() << "the troop never became ready";
    };
    ready(*icons[0]);
    DragAndDrop(*icons[0], {-600, -40});
    ready(*icons[1]);
    DragAndDrop(*icons[1], {-500, 20});
    // Pause and go on through the pause panel's buttons.
    auto center = [&](const char* name) {
        engine::GameObject* g = world->FindObject(name);
        EXPECT_NE(g, nullptr) << name;
        return g ? g->GetComponent<engine::UIImage>()->Placement()->rect.Center() : engine::Vec2{};
    };
    const engine::Vec2 pause = center("PauseButton");
    world->ui().pointer().Down(pause);
    world->ui().pointer().Up(pause);
    Frames(30);
    ASSERT_EQ(world->time().timeScale, 0);
    const engine::Vec2 resume = center("ResumeButton");
    world->ui().pointer().Down(resume);
    Frames(3);
    world->ui().pointer().Up(resume);
    ready(*icons[2]);
    DragAndDrop(*icons[2], {-650, -100});
    ready(*icons[0]);
    DragAndDrop(*icons[0], {-450, 0});
    Frames(400);
    const Registry before = RegistryOf(*manager);
    const Replay recorded = recorder->Finish("");
    recorder.reset();
    ASSERT_GT(before.usedCost, 0u);
    ASSERT_FALSE(recorded.outcome.empty());
    EXPECT_EQ(recorded.level, "003003002");
    EXPECT_NE(recorded.opening.frameCount, 0u);
    EXPECT_TRUE(recorded.pointer.known);

    data::GameData::playerInfo->GameDifficuty = 2;
    EXPECT_EQ(PlayBack(ThroughText(recorded)), recorded.outcome);
    const Registry after = RegistryOf(*manager);
    EXPECT_TRUE(after == before) << Describe(before) << "\nreplayed " << Describe(after);
}

TEST_F(ReplayTest, FilesThatCannotBePlayedAreRefusedWithTheReason) {
    world = std::make_unique<engine::World>(3);
    Replay recorded;
    battle::HeadlessSetup setup;
    setup.level = "003001001";
    setup.roster = {"001000001", "001000002"};
    setup.seed = 3;
    setup.timeLimit = 20;
    setup.record = &recorded;
    battle::PlayHeadlessBattle(*world, setup);
    world.reset();
    events::EventCenter::ClearEventTable();
    const nlohmann::json good = nlohmann::json::parse(battle::ReplayToJson(recorded));
    ASSERT_FALSE(good["events"].empty());

    struct Fault {
        const char* name;
        std::function<void(nlohmann::json&)> change;
        const char* message;
    };
    const Fault faults[] = {
        {"an older format", [](auto& j) { j["version"] = 0; }, "of format 0, this game plays format 1 only"},
        {"no format mark", [](auto& j) { j.erase("format"); }, "this is not a replay"},
        {"a key missing", [](auto& j) { j["run"].erase("playerTroops"); }, "run.playerTroops: is missing"},
        {"a mistyped key", [](auto& j) { j["seed"] = "seven"; }, "seed: is not a whole number"},
        {"a negative count", [](auto& j) { j["frames"] = -4; }, "frames: is below 0"},
        {"an unknown pointer event", [](auto& j) { j["events"][0][1] = "press"; }, "'press' is not one of"},
        {"an event after the end",
         [](auto& j) {
             j["events"].push_back({j["frames"], "move", 1, 2});
         },
         "lies after the replay's last frame"},
        {"events out of order",
         [](auto& j) {
             j["events"].push_back({0, "move", 1, 2});
         },
         "comes before the event ahead of it"},
        {"an empty roster", [](auto& j) { j["run"]["playerTroops"] = nlohmann::json::array(); }, "1 to 8 troops"},
        {"a level that is gone",
         [](auto& j) {
             j["level"] = "003009009";
             j["run"]["curLevelID"] = "003009009";
         },
         "that level no longer exists"},
        // Numbers the game cannot play (the simulator's command line refuses them too).
        {"a difficulty the game lacks", [](auto& j) { j["difficulty"] = 7; }, "difficulty: 7 is not one of 2, 2.5, 3"},
        {"a start cost beyond any perk", [](auto& j) { j["sceneCost"] = 1e30; },
         "sceneCost: 1e+30 is out of range (0 to 100000)"},
        {"frames beyond a day", [](auto& j) { j["frames"] = uint64_t{1} << 60; },
         "frames: 1152921504606846976 is out of range (0 to 5184000)"},
        {"a clock far too fast", [](auto& j) { j["firstFrame"]["timeScale"] = 3e38; },
         "firstFrame.timeScale: 3e+38 is out of range (0 to 100)"},
        {"a clock before the start", [](auto& j) { j["opening"]["time"] = -1; }, "opening.time: -1 is out of range"},
        {"a credit below 0", [](auto& j) { j["run"]["credit"] = -5; }, "run.credit: -5 is out of range"},
        {"a fallen tower", [](auto& j) { j["run"]["playerTowerHp"] = 0; }, "run.playerTowerHp: 0 is not above 0"},
        {"a stage past the last", [](auto& j) { j["run"]["gameLevel"] = 40; }, "run.gameLevel: 40 is out of range"},
        {"a run at another level", [](auto& j) { j["run"]["curLevelID"] = "003001002"; },
         "run.curLevelID: \"003001002\" is not the replay's level \"003001001\""},
        {"a troop that is gone", [](auto& j) { j["run"]["playerTroops"][0]["ID"] = "001009009"; },
         "troop \"001009009\" of its roster no longer exists"},
        {"a summon in the roster", [](auto& j) { j["run"]["playerTroops"][0]["ID"] = "001002010"; },
         "troop \"001002010\" of its roster is summoned by a skill or a ground effect, not a troop that can be "
         "deployed"},
        {"a tower in the roster", [](auto& j) { j["run"]["playerTroops"][0]["ID"] = "001000100"; },
         "troop \"001000100\" of its roster is a tower"},
        {"a hired troop that is gone", [](auto& j) { j["run"]["helpers"][2]["ID"] = "001009009"; },
         "hired troop \"001009009\" no longer exists"},
        // As the first frame found the run: checked the same.
        {"a troop that is gone by the first frame",
         [](auto& j) {
             j["runAtFirstFrame"] = j["run"];
             j["runAtFirstFrame"]["playerTroops"][1]["ID"] = "001009009";
         },
         "troop \"001009009\" of its roster no longer exists"},
    };
    for (const Fault& f : faults) {
        SCOPED_TRACE(f.name);
        nlohmann::json j = good;
        f.change(j);
        std::string message;
        try {
            world = std::make_unique<engine::World>(3);
            battle::StartReplay(*world, battle::ReadReplay(j.dump(), "old.json"));
        } catch (const data::DataError& e) {
            message = e.what();
        }
        world.reset();
        EXPECT_NE(message.find(f.message), std::string::npos) << message;
        EXPECT_NE(message.find("old.json"), std::string::npos) << message;
    }
    // Lists nested some 50,000 deep under a troop's unknown key: refused before anything
    // copies or writes them, which recurses once per level.
    nlohmann::json marked = good;
    marked["run"]["playerTroops"][0]["deep"] = "DEEP";
    std::string deep = marked.dump();
    deep.replace(deep.find("\"DEEP\""), 6, std::string(50000, '[') + std::string(50000, ']'));
    try {
        battle::ReadReplay(deep, "deep.json");
        ADD_FAILURE() << "a replay nested 50,000 deep was read";
    } catch (const data::DataError& e) {
        EXPECT_NE(std::string(e.what()).find("replay deep.json: nested deeper than 64 levels"), std::string::npos)
            << e.what();
    }
    EXPECT_THROW(battle::ReadReplay("{", "cut.json"), data::DataError);
    EXPECT_THROW(battle::LoadReplay("/nonexistent/replay.json"), data::DataError);
}

namespace {

// An optional part of the battle scene for the test below: a cost bonus on the first
// frame, so that a battle built without it plays differently.
bool bonusArmed = false;
struct CostBonus : engine::Component {
    bool given = false;
    void Update() override {
        if (given || !BattleManager::instance) return;
        given = true;
        BattleManager::instance->cost += 500;
    }
};

}  // namespace

TEST_F(ReplayTest, TheOptionalPartsOfABattleArePlayedBackAsRecorded) {
    static const bool added = [] {
        battle::AddBattleSceneHook("test-bonus", [](engine::World&, battle::BattleSceneParts& parts) {
            if (bonusArmed) parts.managers->AddComponent<CostBonus>();
        });
        return true;
    }();
    ASSERT_TRUE(added && battle::HasBattleScenePart("test-bonus"));
    bonusArmed = true;

    // The bot's own battles leave the optional parts out.
    battle::HeadlessSetup setup;
    setup.level = "003002003";
    setup.roster = {"001001001", "001001003"};
    setup.seed = 31;
    setup.timeLimit = 30;
    world = std::make_unique<engine::World>(31);
    battle::PlayHeadlessBattle(*world, setup);
    EXPECT_TRUE(battle::BattleScenePartsBuilt().empty());

    // A battle as the window fights it: every part built, the bot's drags as the pointer.
    world.reset();
    events::EventCenter::ClearEventTable();
    world = std::make_unique<engine::World>(31);
    auto recorder = std::make_unique<battle::ReplayRecorder>(*world, 31);
    battle::StartBattleDirect(*world, setup.level, setup.roster, true);
    manager = BattleManager::instance.get();
    for (const auto& icon : manager->BattlePlayerTroopWindow->troopIcons) icons.push_back(icon.get());
    battle::BattleBot bot(battle::BotStyle::Deploy, 31);
    const battle::BattleOutcome first =
        battle::PlayBattleFrames(*world, 31, 0, 2400, [&](uint64_t) { bot.Plan(*world, icons); });
    const Registry before = RegistryOf(*manager);
    const Replay recorded = recorder->Finish("");
    recorder.reset();
    ASSERT_EQ(recorded.sceneParts, std::vector<std::string>{"test-bonus"});
    ASSERT_GT(first.unitsDeployed, 0);

    EXPECT_EQ(PlayBack(ThroughText(recorded)), recorded.outcome);
    const Registry after = RegistryOf(*manager);
    EXPECT_TRUE(after == before) << Describe(before) << "\nreplayed " << Describe(after);
    // Without the part the same pointer makes another battle: the part is what was rebuilt.
    Replay without = recorded;
    without.sceneParts.clear();
    PlayBack(without);
    EXPECT_FALSE(RegistryOf(*manager) == before);

    // A part this program does not build is refused by name.
    nlohmann::json j = nlohmann::json::parse(battle::ReplayToJson(recorded));
    j["sceneParts"].push_back("fireworks");
    world.reset();
    world = std::make_unique<engine::World>(31);
    try {
        battle::StartReplay(*world, battle::ReadReplay(j.dump(), "parts.json"));
        ADD_FAILURE() << "a replay with a part this program lacks was played";
    } catch (const data::DataError& e) {
        EXPECT_NE(std::string(e.what()).find("\"fireworks\", which this program does not build"), std::string::npos)
            << e.what();
    }
    bonusArmed = false;
    battle::LimitBattleSceneParts(std::nullopt);
}
