// Runs lanebattle-validate on copies of the shipped content, whole and with one fault
// put in, and checks its exit code and the fault lines it prints.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "tests/tools/ToolRun.h"

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

namespace {

using tooltest::ReadFile;
using ValidatorRun = tooltest::ToolRun;

// When the executable is absent, the default ToolRun comes back with exit code -1, so the caller's
// exit code check fails as well. The data path is quoted for the shell, while `extra` is appended
// as it stands and may hold several options.
ValidatorRun Validate(const fs::path& data, const std::string& extra = "") {
    const fs::path exe = fs::path(LANEBATTLE_BUILD_DIR) / "lanebattle-validate";
    if (!fs::exists(exe)) {
        ADD_FAILURE() << exe << " is not built";
        return {};
    }
    return tooltest::RunTool(exe.string() + " --data '" + data.string() + "' " + extra);
}

// getline drops the line ends, and a final newline adds no empty entry: "a\n" gives one line and
// empty output gives none. That is what lets the tests count printed lines.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// A fresh copy of the shipped data, tables, templates and clips in a temporary folder.
class ContentCopy : public ::testing::Test {
public:
    // Only these four folders are copied, so a test can damage them without touching the source
    // assets. The copy is made anew for each test, which means no fault carries over into another
    // case.
    void SetUp() override {
        std::random_device rd;
        root_ = fs::temp_directory_path() / ("lanebattle-validate-" + std::to_string(rd()));
        fs::create_directories(root_);
        const fs::path source = LANEBATTLE_SOURCE_ASSETS;
        for (const char* folder : {"GameData", "Localization", "Prefab", "Animation"})
            fs::copy(source / folder, root_ / folder, fs::copy_options::recursive);
    }
    void TearDown() override { fs::remove_all(root_); }

    // Json is the ordered variant, so keys stay in file order through a load and a save. That
    // matters because the checker reports keys that are out of field order. Malformed text makes
    // parse throw, which fails the test.
    Json Load(const std::string& rel) { return Json::parse(ReadFile(root_ / rel)); }
    void Save(const std::string& rel, const Json& doc) { std::ofstream(root_ / rel) << doc.dump(1); }
    // Loads the file, lets `change` alter the document in place and writes the whole of it back.
    // It is public because the case functions below call it from outside the class; root_ is
    // protected, so they receive the folder as an argument.
    void Edit(const std::string& rel, const std::function<void(Json&)>& change) {
        Json doc = Load(rel);
        change(doc);
        Save(rel, doc);
    }

protected:
    fs::path root_;
};

TEST_F(ContentCopy, ShippedContentPassesWithOneSummaryLine) {
    const ValidatorRun run = Validate(root_);
    EXPECT_EQ(run.exitCode, 0) << run.out;
    const auto lines = Lines(run.out);
    // This has to be an ASSERT: with no output, reading lines[0] below would be out of range.
    ASSERT_EQ(lines.size(), 1u) << run.out;
    EXPECT_NE(lines[0].find("22 troops, 54 skills, 18 story levels, 27 run levels, 66 perks"), std::string::npos)
        << lines[0];
}

// The content as shipped, templates included: what CI checks.
TEST(ShippedContent, PassesTheChecker) {
    // Nothing is altered here, so the checker runs on the source folder itself and no copy is
    // needed.
    const ValidatorRun run = Validate(LANEBATTLE_SOURCE_ASSETS);
    EXPECT_EQ(run.exitCode, 0) << run.out;
    EXPECT_EQ(Lines(run.out).size(), 1u) << run.out;
}

const char* kTroops = "GameData/TroopJson/troopJson.json";
const char* kLevels = "GameData/LevelJson/levels.json";
const char* kPerks = "GameData/EffectJson/RogueEffectJson/RogueEffects.json";

// One way to damage the content and the lines it must cause. `name` becomes part of the test's
// name, so it must be unique and made of letters, digits or underscores. `expectedLines` lists
// what must appear, not the full output.
struct BrokenCase {
    const char* name;
    std::function<void(ContentCopy&, const fs::path&)> breakIt;
    std::vector<std::string> expectedLines;
};

// ContentCopy already brings the test base class, so only the parameter interface is added. Each
// case therefore starts from a fresh copy.
class BrokenContent : public ContentCopy, public ::testing::WithParamInterface<BrokenCase> {};

// SetUp has made the intact copy by now; the case damages it, the checker runs once, and its
// output is searched for the expected lines.
TEST_P(BrokenContent, ReportsTheFaultAndFails) {
    GetParam().breakIt(*this, root_);
    const ValidatorRun run = Validate(root_);
    // Exactly 1 is wanted, which tells reported faults apart from the -1 of a tool that was killed
    // by a signal or couldn't be started.
    EXPECT_EQ(run.exitCode, 1);
    const auto lines = Lines(run.out);
    // An expected line ending in '*' only fixes the start of the line.
    auto matches = [](const std::string& line, const std::string& expected) {
        // The empty check comes first because back() on an empty string is undefined. With "does
        // not build: *", everything up to the star must open the line and the rest may vary.
        if (!expected.empty() && expected.back() == '*')
            return line.rfind(expected.substr(0, expected.size() - 1), 0) == 0;
        return line == expected;
    };
    // Order doesn't matter and further lines are allowed, since one change can cause several
    // faults. A failure prints the whole output to show what came instead.
    for (const std::string& expected : GetParam().expectedLines)
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return matches(l, expected); }))
            << "missing line: " << expected << "\noutput:\n"
            << run.out;
    // Fault lines go to standard output, but the closing count is looked for on standard error.
    EXPECT_NE(run.err.find("fault(s)"), std::string::npos) << run.err;
}

// Indexes in the edits count from 0, while positions, groups and skills in the messages count from
// 1. In the first case index 1 is position 2: giving it the first troop's identifier makes a
// duplicate and also leaves position 2 without 001000002, so one edit causes two lines.
const std::vector<BrokenCase> kBrokenCases = {
    {"DuplicateTroop",
     [](ContentCopy& c, const fs::path&) { c.Edit(kTroops, [](Json& d) { d["troopInfos"][1]["ID"] = "001000001"; }); },
     {"GameData/TroopJson/troopJson.json: 001000001: duplicate identifier",
      "GameData/TroopJson/troopJson.json: 001000001: position 2 of the troop file must be 001000002"}},
    {"MisspelledKey",
     [](ContentCopy& c, const fs::path&) {
         // A key can't be renamed in place, so the object is rebuilt in its old order with one key
         // changed. Correcting the spelling is the fault here, because the checker expects the key
         // exactly as `MapPrefabPAth`.
         c.Edit(kLevels, [](Json& d) {
             Json& level = d["allLevelInfos"][0];
             Json fixed = Json::object();
             for (auto it = level.begin(); it != level.end(); ++it)
                 fixed[it.key() == "MapPrefabPAth" ? "MapPrefabPath" : it.key()] = it.value();
             // Assigned only after the loop, as replacing `level` earlier would invalidate the
             // iterators walking it.
             level = fixed;
         });
     },
     {"GameData/LevelJson/levels.json: 002000001: unexpected key 'MapPrefabPath' in LevelInfo",
      "GameData/LevelJson/levels.json: 002000001: missing key 'MapPrefabPAth' of LevelInfo"}},
    {"KeysOutOfOrderAndWrongType",
     [](ContentCopy& c, const fs::path&) {
         c.Edit("GameData/SkillJson/Red/201.json", [](Json& d) {
             Json& s = d["skillInfos"][0];
             Json moved = Json::object();
             moved["name"] = s["name"];
             // `name` was put in first, so the loop skips it and copies the others in their order.
             for (auto it = s.begin(); it != s.end(); ++it)
                 if (it.key() != "name") moved[it.key()] = it.value();
             // The key already exists in `moved`, so it keeps its place and only its type changes
             // from number to string.
             moved["price"] = "250";
             s = moved;
         });
     },
     {"GameData/SkillJson/Red/201.json: 000201001: keys of SkillInfo are not in field order",
      "GameData/SkillJson/Red/201.json: 000201001: 'price' should be an integer"}},
    {"UnknownAndOversizedGroups",
     [](ContentCopy& c, const fs::path&) {
         c.Edit(kLevels, [](Json& d) {
             // Four groups get one fault each: an unknown troop, six slots for five positions,
             // nothing but the empty-slot identifier, and a tower. The enemy groups file repeats
             // this level's groups and isn't edited, so the mismatch between the two gives the
             // fifth line.
             auto& groups = d["allLevelInfos"][0]["LevelEnemys"]["levelEnemys"];
             groups[0]["enemyIds"] = Json::array({"001009009"});
             groups[1]["enemyIds"] =
                 Json::array({"001000001", "001000001", "001000001", "001000001", "001000001", "001000001"});
             groups[2]["enemyIds"] = Json::array({"000000000"});
             groups[3]["enemyIds"] = Json::array({"001100000"});
         });
     },
     {"GameData/LevelJson/levels.json: 002000001 group 1: unknown troop '001009009'",
      "GameData/LevelJson/levels.json: 002000001 group 2: has 6 slots; the battle has 5 spawn positions",
      "GameData/LevelJson/levels.json: 002000001 group 3: holds no troop (only empty slots)",
      "GameData/LevelJson/levels.json: 002000001 group 4: troop 001100000 is a tower or summon entry, not an enemy "
      "that can be sent",
      "GameData/EnemyGroupsJson/enemys.json: allenemys[0]: differs from the groups of level 002000001"}},
    {"BadUnlockAndGroundEffect",
     [](ContentCopy& c, const fs::path&) {
         c.Edit(kLevels, [](Json& d) {
             // 001002010 exists but is of the wrong kind, while 001000009 isn't a troop at all;
             // the checker words the two differently.
             d["allLevelInfos"][2]["unlockTroopID"] = "001002010";
             d["allLevelInfos"][3]["unlockTroopID"] = "001000009";
             d["allLevelInfos"][4]["GroundEffectID"] = "004003000";
             d["allLevelInfos"][0]["ifUnlocked"] = false;
         });
     },
     {"GameData/LevelJson/levels.json: 002000003: unlockTroopID 001002010 is a tower or summon entry",
      "GameData/LevelJson/levels.json: 002000004: unlockTroopID '001000009' is not a troop",
      "GameData/LevelJson/levels.json: 002000005: GroundEffectID '004003000' is not a ground effect",
      "GameData/LevelJson/levels.json: 002000001: the first story level must ship unlocked"}},
    {"PerkRarityColourAndCount",
     [](ContentCopy& c, const fs::path&) {
         c.Edit(kPerks, [](Json& d) {
             auto& perks = d["rogueEffectInfos"];
             for (auto& p : perks) {
                 // The fourth digit of 005104007 is 1, so a `Rare` of 2 contradicts the
                 // identifier.
                 if (p["ID"] == "005104007") p["Rare"] = 2;
                 if (p["ID"] == "005202001") p["Color"] = "none";
             }
             // Erased after the loop, because removing an element while walking the array would
             // invalidate the iteration. The one removal is reported twice: as the missing perk
             // and as a count of 65 instead of 66.
             perks.erase(perks.size() - 1);  // 005204009
         });
     },
     {"GameData/EffectJson/RogueEffectJson/RogueEffects.json: 005104007: Rare 2 does not match the rarity digit 1",
      "GameData/EffectJson/RogueEffectJson/RogueEffects.json: 005202001: Color 'none' does not match the colour "
      "digit (red)",
      "GameData/EffectJson/RogueEffectJson/RogueEffects.json: 005204009: perk missing",
      "GameData/EffectJson/RogueEffectJson/RogueEffects.json: rogueEffectInfos: 65 perks are unlocked, expected 66"}},
    {"SkillFileAgainstTroopOrder",
     [](ContentCopy& c, const fs::path&) {
         // Skill files are bound to troops by position. Swapping indexes 5 and 6 puts 001001002 at
         // position 6, so the fault is reported against the skill file that expects 001001001
         // there, not against the troop file.
         c.Edit(kTroops, [](Json& d) { std::swap(d["troopInfos"][5], d["troopInfos"][6]); });
         // Index 2 is the third skill, whose identifier must end in 3.
         c.Edit("GameData/SkillJson/Black/004.json", [](Json& d) { d["skillInfos"][2]["ID"] = "000004004"; });
     },
     {"GameData/SkillJson/Blue/101.json: skillInfos: bound to troop-file position 6, which holds '001001002' "
      "instead of 001001001",
      "GameData/SkillJson/Black/004.json: 000004004: skill 3 must have identifier 000004003"}},
    {"HeroAndCardReferences",
     [](ContentCopy& c, const fs::path&) {
         // The card is appended, so the hero's existing cards stay valid and only the new
         // identifier is unknown.
         c.Edit("GameData/HeroInfo/HeroInfoData.json",
                [](Json& d) { d["heroInfos"][0]["initCardList"].push_back("008009009"); });
         c.Edit("GameData/CardInfo/CardInfoData.json", [](Json& d) {
             d["cardInfos"][0]["skillList"] = Json::array({4});
             d["cardInfos"][1]["characterTroopID"] = "001000100";
         });
     },
     {"GameData/HeroInfo/HeroInfoData.json: 007000001: initCardList names unknown card '008009009'",
      "GameData/CardInfo/CardInfoData.json: 008000001: skillList number 4 is not a skill of troop 001000001",
      "GameData/CardInfo/CardInfoData.json: 008000002: characterTroopID '001000100' is not a troop a card can play"}},
    {"MissingAndMalformedFiles",
     [](ContentCopy&, const fs::path& root) {
         // The missing file gives two lines, one for the file and one for its 0 levels, so the
         // checker must carry on after a failed read.
         fs::remove(root / "GameData/LevelJson/RogueLevels5.json");
         // Both braces are left open, which makes the text invalid JSON although the file exists.
         std::ofstream(root / "GameData/PlayerInfo.json") << "{\"playerInfo\": {";
     },
     {"GameData/LevelJson/RogueLevels5.json: file: missing or unreadable",
      "GameData/LevelJson/RogueLevels5.json: allLevelInfos: holds 0 levels, expected at least 3",
      "GameData/PlayerInfo.json: file: not valid JSON"}},
    {"RunLevelIdentifiersAndImages",
     [](ContentCopy& c, const fs::path&) {
         c.Edit("GameData/LevelJson/RogueLevels2.json", [](Json& d) {
             // 003001003 ends in 3 but sits in the file of stage 2. The next entry takes a story
             // level's identifier, which shows that duplicates are looked for across files.
             d["allLevelInfos"][0]["ID"] = "003001003";
             d["allLevelInfos"][1]["ID"] = "002000001";
         });
         c.Edit(kPerks, [](Json& d) { d["rogueEffectInfos"][0]["IconPath"] = "Art/Icons/Perk/nothing.png"; });
     },
     {"GameData/LevelJson/RogueLevels2.json: 003001003: a run level identifier must end with its stage number 2",
      "GameData/LevelJson/RogueLevels2.json: 002000001: duplicate level identifier (story and run levels share one "
      "table)",
      "GameData/EffectJson/RogueEffectJson/RogueEffects.json: 005000001: IconPath 'Art/Icons/Perk/nothing.png' not "
      "found under the data root nor among the rendered art"}},
    {"TooFewStoryLevelsStopTheGamesLoader",
     [](ContentCopy& c, const fs::path&) { c.Edit(kLevels, [](Json& d) { d["allLevelInfos"].erase(17); }); },
     {"GameData/LevelJson/levels.json: allLevelInfos: holds 17 story levels, expected 18",
      "GameData: start-up sequence: the game's loader stops: *"}},
    {"TemplateImages",
     [](ContentCopy&, const fs::path& root) {
         // Succeeds whether or not the folder is already there; the stream below can't create it.
         fs::create_directories(root / "Prefab/Effect");
         std::ofstream(root / "Prefab/Effect/Broken.json")
             << R"({"name": "Broken", "components": [{"type": "SpriteRenderer", "image": "Art/Effect/Nothing.png"},
                   {"type": "SpriteRenderer", "image": "Art/Effect/Blast.png"}]})";
     },
     {"Prefab/Effect/Broken.json: Art/Effect/Nothing.png: image not found under the data root nor among the rendered "
      "art"}},
    {"TemplatesTheBattleSceneLoads",
     [](ContentCopy&, const fs::path& root) {
         // The names hold a subfolder and a file, so joining them to Prefab gives the full path.
         // Each removal must be reported together with what loads that template.
         for (const char* t : {"Tower/EnemyPortalTower", "Battle/ActionAPIs", "Effect/HurtText", "Effect/BlueShieldFX",
                               "UI/TroopDamageWindow"})
             fs::remove(root / "Prefab" / (std::string(t) + ".json"));
         // This template is present and valid JSON, but its component type is unknown, so it fails
         // at building and not as a missing file.
         std::ofstream(root / "Prefab/Effect/EffectTips.json")
             << R"({"name": "EffectTips", "components": [{"type": "Nothing"}]})";
     },
     {"Prefab/Tower/EnemyPortalTower.json: template: missing; the battle scene (the enemy tower) loads it",
      "Prefab/Battle/ActionAPIs.json: template: missing; the battle scene (every troop type's action handler) loads it",
      "Prefab/Effect/HurtText.json: template: missing; every unit (its damage numbers) loads it",
      "Prefab/Effect/BlueShieldFX.json: template: missing; the towers and the shield ground effect loads it",
      "Prefab/UI/TroopDamageWindow.json: template: missing; the result windows (one row per troop) loads it",
      "Prefab/Effect/EffectTips.json: template: does not build: *"}},
    {"FileNestedTooDeep",
     [](ContentCopy&, const fs::path& root) {
         // The brackets balance, so the text is well formed and only its depth breaks the limit of
         // 64. The star in the expected line leaves the byte position open.
         std::ofstream(root / "GameData/HeroInfo/HeroInfoData.json")
             << "{\"heroInfos\":" << std::string(50000, '[') << std::string(50000, ']') << "}";
     },
     {"GameData/HeroInfo/HeroInfoData.json: file: not read: nested deeper than 64 levels (at byte *"}},
    {"TipsAndTexts",
     [](ContentCopy& c, const fs::path&) {
         c.Edit("Localization/BeginScenceTable.json", [](Json& d) {
             Json& entries = d["entries"];
             // Leaves tips 0 to 6, which is 7 where at least 8 are expected. Erasing a key that
             // isn't there does nothing, so the bound of 20 needn't match the number of tips
             // shipped.
             for (int i = 7; i < 20; ++i) entries.erase("BeginScence_GameTips_" + std::to_string(i));
             // Put back after the loop to make a gap: 9 doesn't follow 6, so it is reported as out
             // of sequence and not counted among the 7.
             entries["BeginScence_GameTips_9"] = {{"zh", "提示"}, {"en", "A tip"}};
             // Only the English text goes; the entry itself stays, so the fault is a missing
             // language.
             entries["BeginScence_Title"].erase("en");
         });
     },
     {"Localization/BeginScenceTable.json: BeginScence_GameTips_7: only 7 loading tips numbered from 0, expected at "
      "least 8",
      "Localization/BeginScenceTable.json: BeginScence_GameTips_9: tip number out of the sequence 0..6",
      "Localization/BeginScenceTable.json: BeginScence_Title: no en text"}},
};

// The generator names tests after their case, as in
// Validate/BrokenContent.ReportsTheFaultAndFails/DuplicateTroop, instead of by index.
INSTANTIATE_TEST_SUITE_P(Validate, BrokenContent, ::testing::ValuesIn(kBrokenCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The same gaps are checked twice: with the option they are warnings on standard error and the
// exit code is 0, without it they are faults on standard output and the exit code is 1.
TEST_F(ContentCopy, MissingTemplatesAreFaultsUnlessAllowed) {
    // Without the troop templates every implied unit template is missing.
    fs::remove_all(root_ / "Prefab/Character");
    const ValidatorRun lenient = Validate(root_, "--allow-missing-templates");
    EXPECT_EQ(lenient.exitCode, 0);
    EXPECT_NE(lenient.err.find("warning: GameData/TroopJson/troopJson.json: 001000001: template "
                               "'Prefab/Character/Troop/001000001/001000001.json' is missing"),
              std::string::npos)
        << lenient.err;
    EXPECT_EQ(lenient.err.find("001000100/001000100"), std::string::npos) << "towers are scene objects";

    // One template is put back before the strict run, so that run must name 001000002 and stay
    // silent about 001000001.
    const fs::path made = root_ / "Prefab/Character/Troop/001000001/001000001.json";
    fs::create_directories(made.parent_path());
    // An empty object is enough here, as the check at hand is whether the file exists.
    std::ofstream(made) << "{}";
    const ValidatorRun strict = Validate(root_);
    EXPECT_EQ(strict.exitCode, 1);
    const auto lines = Lines(strict.out);
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        "GameData/TroopJson/troopJson.json: 001000002: template "
                        "'Prefab/Character/Troop/001000002/001000002.json' is missing"),
              lines.end())
        << strict.out;
    EXPECT_EQ(strict.out.find("001000001/001000001"), std::string::npos) << "an existing template is not reported";
}

}  // namespace
