/*
 * Builds a consistent set of records in memory and turns it into JSON files that the loader can
 * read. ShippedData's constructor fills the records, a test may edit them, and Write then puts
 * them below a root folder. DataFolders owns the two temporary folders and redirects the engine's
 * folders and the data log to itself. The usual order is DataFolders, ShippedData, edits, Write
 * into shipped.path(), then the loader. The engine's folders, the log sink and GameData are global
 * state, so DataFolders objects that overlap must be nested, the last made being destroyed first.
 */
#pragma once
// A small but complete set of shipped data files, written into a temporary folder
// for each test, plus a temporary writable folder for the saved files. The content
// is built as records so a test can change one thing before the files are written.
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "data/GameData.h"
#include "data/Json.h"
#include "data/Log.h"
#include "data/Records.h"
#include "engine/services/Files.h"

namespace testdata {

namespace fs = std::filesystem;

// A folder that exists for the life of the object.
class TempFolder {
public:
    TempFolder() {
        // Two random numbers in the name make it unlikely that tests running at the same time,
        // even in separate processes, share a folder.
        std::random_device seed;
        path_ = fs::temp_directory_path() / ("lanebattle-test-" + std::to_string(seed()) + std::to_string(seed()));
        fs::create_directories(path_);
    }
    ~TempFolder() {
        // With an error code, remove_all reports a failure instead of throwing, and an exception
        // leaving a destructor would end the program.
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    // A copy would name the same folder, and the first of the two to be destroyed would delete it
    // under the other.
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const fs::path& path() const { return path_; }
    std::string str() const { return path_.string(); }

private:
    fs::path path_;
};

// Creates missing parent folders and replaces what the file held. The temporary stream is closed
// at the end of its statement, so a loader can read the whole text as soon as the call returns.
inline void WriteFile(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// A file that cannot be opened gives an empty string, not an error.
inline std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

template <class T>
data::Ptr<T> Make() {
    return std::make_shared<T>();
}

// The identifiers of the troop file in the shipped order: fifteen regular troops,
// then the seven special entries.
inline const std::vector<std::string>& TroopIDs() {
    // The order matters: ShippedData picks lock state and colour by index, and skill lists are
    // bound to troops by position, so an inserted entry shifts all that follow.
    static const std::vector<std::string> ids = {
        "001000001", "001000002", "001000003", "001000004", "001000005", "001001001", "001001002", "001001003",
        "001001004", "001001005", "001002001", "001002002", "001002003", "001002004", "001002005", "001000100",
        "001100000", "001000000", "001001000", "001002000", "001002010", "001002011"};
    return ids;
}

struct ShippedData {
    data::AllEnemys enemys;
    data::TroopInfoList troops;
    // By the skill table's file name ("Black/001.json").
    std::vector<std::pair<std::string, data::SkillInfoList>> skills;
    data::AllLevelInfos storyLevels;
    std::array<data::AllLevelInfos, 9> runLevels;
    data::GroundEffectInfos groundEffects;
    data::RogueEffectInfos perks;
    data::PlayerInfos profile;
    data::CardInfoList cards;
    data::HeroInfoList heroes;
    data::RogueEffectInfos heroSkillEffects;

    ShippedData() {
        for (int g = 0; g < 2; ++g) {
            auto level = Make<data::LevelEnemys>();
            auto group = Make<data::EnemyIdGroups>();
            group->enemyIds = {"001000001", "001000002"};
            level->levelEnemys.push_back(group);
            enemys.allenemys.push_back(level);
        }
        for (size_t i = 0; i < TroopIDs().size(); ++i) {
            auto troop = Make<data::TroopInfo>();
            troop->ID = TroopIDs()[i];
            troop->name = "troop" + std::to_string(i + 1);
            troop->hp = 100.0f + static_cast<float>(i);
            troop->speed = 1.2f;
            troop->locked = i < 2 ? 0 : 1;  // the first two are unlocked from the start
            // Indices 0 to 4 are black, 5 to 9 blue and 10 to 21 red, which includes the seven
            // special entries.
            troop->color = i < 5 ? "black" : i < 10 ? "blue" : "red";
            // A skill in the troop file, which the loader must ignore.
            auto stray = Make<data::SkillInfo>();
            stray->ID = "000999001";
            troop->skillList.push_back(stray);
            troops.troopInfos.push_back(troop);
        }
        for (const data::SkillTableRow& row : data::GameData::SkillTable()) {
            const std::string file = row.file;
            // The three characters after the slash: "Black/001.json" gives "001", and its skills
            // become "000001001" to "000001003". Two rows with the same code would produce the
            // same identifiers.
            const std::string code = file.substr(file.find('/') + 1, 3);
            data::SkillInfoList list;
            for (int k = 1; k <= 3; ++k) {
                auto skill = Make<data::SkillInfo>();
                skill->ID = "000" + code + "00" + std::to_string(k);
                skill->name = std::string(row.prefix) + " skill " + std::to_string(k);
                skill->maxLv = 3;
                skill->locked = k == 1 ? 0 : 1;
                list.skillInfos.push_back(skill);
            }
            skills.emplace_back(file, list);
        }
        // Three factions of six levels give 18 story levels; faction 1, level 3 becomes
        // "002001003". Only level 1 of each faction starts unlocked.
        for (int faction = 0; faction < 3; ++faction)
            for (int n = 1; n <= 6; ++n) {
                auto level = Make<data::LevelInfo>();
                level->ID = "00200" + std::to_string(faction) + "00" + std::to_string(n);
                level->ifUnlocked = n == 1;
                level->EnemyTowerHp = 400;
                level->EnemyTroopIDList->push_back("001000001");
                storyLevels.allLevelInfos.push_back(level);
            }
        // Two levels for each of nine files: k = 5 and j = 1 give "003010005" in runLevels[4]. The
        // leading "003" keeps them apart from the story levels, with which they share a lookup map
        // once loaded.
        for (int k = 1; k <= 9; ++k)
            for (int j = 0; j < 2; ++j) {
                auto level = Make<data::LevelInfo>();
                level->ID = "0030" + std::to_string(j) + "000" + std::to_string(k);
                runLevels[static_cast<size_t>(k - 1)].allLevelInfos.push_back(level);
            }
        for (const char* id : {"004000000", "004001000", "004002000"}) {
            auto effect = Make<data::GroundEffectInfo>();
            effect->ID = id;
            groundEffects.groundEffectInfos.push_back(effect);
        }
        struct PerkRow {
            const char* id;
            int rare;
            const char* color;
            bool unlocked;
        };
        // The rows cover rarities 0 to 2, a locked perk ("005104006") and a colour without a list
        // of its own ("green"). The loading tests expect their lists in this order.
        for (const PerkRow& row : {PerkRow{"005004001", 0, "none", true}, PerkRow{"005000002", 0, "black", true},
                                   PerkRow{"005101003", 1, "blue", true}, PerkRow{"005202004", 2, "red", true},
                                   PerkRow{"005004005", 0, "green", true}, PerkRow{"005104006", 1, "none", false},
                                   PerkRow{"005204007", 2, "none", true}}) {
            auto perk = Make<data::RogueEffectInfo>();
            perk->ID = row.id;
            perk->Rare = row.rare;
            perk->Color = row.color;
            perk->ifUnlocked = row.unlocked;
            perks.rogueEffectInfos->push_back(perk);
        }
        profile.playerInfo->ifTypeGuideShow = true;
        profile.playerInfo->ifBlackGuideShow = true;
        profile.playerInfo->ifBlackBossGuideShow = true;
        for (const char* color : {"black", "blue", "red", "green"}) {
            auto card = Make<data::CardInfo>();
            card->ID = std::string("card-") + color;
            card->color = color;
            card->skillList = {1, 2};
            cards.cardInfos.push_back(card);
        }
        for (int h = 1; h <= 2; ++h) {
            auto hero = Make<data::HeroInfo>();
            hero->ID = "hero" + std::to_string(h);
            // These names must match the identifiers made in the card loop above.
            hero->initCardList = h == 1 ? data::Strings{"card-black", "card-red"} : data::Strings{"card-blue"};
            heroes.heroInfos.push_back(hero);
        }
        for (const char* id : {"006000001", "006000002"}) {
            auto effect = Make<data::RogueEffectInfo>();
            effect->ID = id;
            heroSkillEffects.rogueEffectInfos->push_back(effect);
        }
    }

    // Writes every file under root + "/GameData/".
    void Write(const fs::path& root) const {
        const fs::path g = root / "GameData";
        WriteFile(g / "EnemyGroupsJson/enemys.json", data::ToJson(enemys));
        WriteFile(g / "TroopJson/troopJson.json", data::ToJson(troops));
        for (const auto& [file, list] : skills) WriteFile(g / "SkillJson" / file, data::ToJson(list));
        WriteFile(g / "LevelJson/levels.json", data::ToJson(storyLevels));
        // Index 0 goes to RogueLevels1.json and index 8 to RogueLevels9.json.
        for (size_t k = 0; k < runLevels.size(); ++k)
            WriteFile(g / ("LevelJson/RogueLevels" + std::to_string(k + 1) + ".json"), data::ToJson(runLevels[k]));
        WriteFile(g / "EffectJson/GroundEffectJson/GroundEffects.json", data::ToJson(groundEffects));
        WriteFile(g / "EffectJson/RogueEffectJson/RogueEffects.json", data::ToJson(perks));
        WriteFile(g / "PlayerInfo.json", data::ToJson(profile));
        WriteFile(g / "CardInfo/CardInfoData.json", data::ToJson(cards));
        WriteFile(g / "HeroInfo/HeroInfoData.json", data::ToJson(heroes));
        WriteFile(g / "EffectJson/SkillEffectJson/SkillEffectJson.json", data::ToJson(heroSkillEffects));
    }
};

// Shipped data in one temporary folder, saved files in another; the engine's
// folders point at them for the life of the fixture, and the data log is captured.
class DataFolders {
public:
    DataFolders() {
        // The old folders are read before they are replaced, so the destructor can put them back.
        // This also lets one DataFolders be made while another is alive.
        oldRoot_ = engine::Files::DataRoot();
        oldWritable_ = engine::Files::WritableFolder();
        engine::Files::SetDataRoot(shipped.str());
        engine::Files::SetWritableFolder(saved.str());
        // The sink keeps a pointer to this object, so the object must stay where it is; its
        // TempFolder members, which cannot be copied, rule out copies and moves.
        data::SetLogSink([this](const std::string& line) { log.push_back(line); });
        // The registry is static and could still hold the records of an earlier test.
        data::GameData::Clear();
    }
    // Runs before the members are destroyed, so the engine is pointed elsewhere before the folders
    // are deleted, and the sink is gone before the log it writes to.
    ~DataFolders() {
        engine::Files::SetDataRoot(oldRoot_);
        engine::Files::SetWritableFolder(oldWritable_);
        data::SetLogSink(nullptr);
        data::GameData::Clear();
    }
    fs::path ShippedFile(const std::string& relative) const { return shipped.path() / "GameData" / relative; }
    fs::path SavedFile(const std::string& relative) const { return saved.path() / "GameData" / relative; }

    TempFolder shipped;
    TempFolder saved;
    std::vector<std::string> log;

private:
    std::string oldRoot_, oldWritable_;
};

}  // namespace testdata
