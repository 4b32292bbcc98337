/*
 * Checks a game data folder and collects what is wrong with it as a list of faults instead of
 * stopping at the first. Field lists of the record types are turned into shapes, and each record
 * file read is compared with its shape before its values are examined. The checks then pass over
 * the loaded lists and share sets of known identifiers, so those that fill a set must run before
 * those that look things up in it. At the end the scene templates are built by the real engine and
 * the game's own start-up sequence runs over the same files.
 */
#include "tools/validate/ContentCheck.h"

#include <unistd.h>
#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <type_traits>

#include <nlohmann/json.hpp>

#include "battle/BattleComponents.h"
#include "battle/BattleHud.h"
#include "data/GameData.h"
#include "data/LoadStaticData.h"
#include "data/Log.h"
#include "data/Records.h"
#include "engine/core/Error.h"
#include "engine/core/World.h"
#include "engine/services/Files.h"
#include "engine/services/JsonDepth.h"
#include "engine/services/Localization.h"
#include "presentation/GameTips.h"
#include "presentation/GuideManager.h"
#include "presentation/PresentationComponents.h"
#include "presentation/SettingWindow.h"
#include "roster/RosterComponents.h"

namespace validate {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

namespace {

// ------------------------------------------------------------------ record shapes
// The JSON shape of every record, taken from the records' own field lists
// (data/Records.h): its keys in field order with the kind of value each holds.
enum class Kind { String, Int, Float, Bool, Strings, Floats, Ints, Record, Records };

// Declared ahead because Field and Shape refer to each other: a field that holds records points to
// the shape of those records.
struct Shape;
struct Field {
    std::string key;
    Kind kind;
    const Shape* record = nullptr;  // for Record and Records
};
struct Shape {
    std::string name;
    std::vector<Field> fields;
};

// Declared here because the FieldFor overloads for nested records call it, while its own body
// calls FieldFor.
template <class T>
const Shape& ShapeOf();

// An empty type that carries T as an argument, so that FieldFor can be chosen by a field's type
// without needing a value of it.
template <class T>
struct Tag {};

// Record names for the messages.
template <class T>
const char* NameOf();
// The general template has no body, so a record type used with ShapeOf but given no name here
// fails at link time instead of showing up nameless in the messages.
template <>
const char* NameOf<data::TroopInfo>() {
    return "TroopInfo";
}
template <>
const char* NameOf<data::SkillInfo>() {
    return "SkillInfo";
}
template <>
const char* NameOf<data::CardInfo>() {
    return "CardInfo";
}
template <>
const char* NameOf<data::LevelInfo>() {
    return "LevelInfo";
}
template <>
const char* NameOf<data::EnemyIdGroups>() {
    return "EnemyIdGroups";
}
template <>
const char* NameOf<data::LevelEnemys>() {
    return "LevelEnemys";
}
template <>
const char* NameOf<data::AllEnemys>() {
    return "AllEnemys";
}
template <>
const char* NameOf<data::GroundEffectInfo>() {
    return "GroundEffectInfo";
}
template <>
const char* NameOf<data::RogueEffectInfo>() {
    return "RogueEffectInfo";
}
template <>
const char* NameOf<data::HeroInfo>() {
    return "HeroInfo";
}
template <>
const char* NameOf<data::PlayerInfo>() {
    return "PlayerInfo";
}
template <>
const char* NameOf<data::TroopInfoList>() {
    return "TroopInfoList";
}
template <>
const char* NameOf<data::SkillInfoList>() {
    return "SkillInfoList";
}
template <>
const char* NameOf<data::CardInfoList>() {
    return "CardInfoList";
}
template <>
const char* NameOf<data::AllLevelInfos>() {
    return "AllLevelInfos";
}
template <>
const char* NameOf<data::GroundEffectInfos>() {
    return "GroundEffectInfos";
}
template <>
const char* NameOf<data::RogueEffectInfos>() {
    return "RogueEffectInfos";
}
template <>
const char* NameOf<data::HeroInfoList>() {
    return "HeroInfoList";
}
template <>
const char* NameOf<data::PlayerInfos>() {
    return "PlayerInfos";
}

// One overload for each C++ type that a record field may have. Tag types do not convert into each
// other, so a field of a new type does not compile until an overload says which JSON kind it is
// stored as.
Field FieldFor(const char* key, Tag<std::string>) { return {key, Kind::String}; }
Field FieldFor(const char* key, Tag<int>) { return {key, Kind::Int}; }
Field FieldFor(const char* key, Tag<float>) { return {key, Kind::Float}; }
Field FieldFor(const char* key, Tag<bool>) { return {key, Kind::Bool}; }
Field FieldFor(const char* key, Tag<data::Strings>) { return {key, Kind::Strings}; }
// Shared and plain string lists look alike in JSON, so both map to the same kind.
Field FieldFor(const char* key, Tag<data::SharedStrings>) { return {key, Kind::Strings}; }
Field FieldFor(const char* key, Tag<std::vector<int>>) { return {key, Kind::Ints}; }
Field FieldFor(const char* key, Tag<std::shared_ptr<std::vector<float>>>) { return {key, Kind::Floats}; }
template <class R>
Field FieldFor(const char* key, Tag<data::Ptr<R>>) {
    // The address stays valid because ShapeOf returns a static object. The nested shape is built
    // while the outer one is still under construction, so a record type must not contain itself,
    // directly or through others: that would enter the same static initialiser twice.
    return {key, Kind::Record, &ShapeOf<R>()};
}
template <class R>
Field FieldFor(const char* key, Tag<data::List<R>>) {
    return {key, Kind::Records, &ShapeOf<R>()};
}
template <class R>
Field FieldFor(const char* key, Tag<data::SharedList<R>>) {
    return {key, Kind::Records, &ShapeOf<R>()};
}

template <class T>
const Shape& ShapeOf() {
    // Built once, on first use, and then shared by all callers, which is what lets Field keep
    // plain pointers to shapes.
    static const Shape shape = [] {
        Shape out{NameOf<T>(), {}};
        T record;
        // Fields calls the lambda with each key and a reference to the member. Only the type of
        // the member matters here, so a default-constructed record is enough. The order of these
        // calls becomes the field order that CheckShape demands.
        T::Fields(record, [&](const char* key, auto& value) {
            out.fields.push_back(FieldFor(key, Tag<std::remove_cvref_t<decltype(value)>>{}));
        });
        return out;
    }();
    return shape;
}

// The wording completes the sentence "'hp' should be ...", so each phrase carries its own article.
const char* KindName(Kind kind) {
    switch (kind) {
        case Kind::String:
            return "a string";
        case Kind::Int:
            return "an integer";
        case Kind::Float:
            return "a number";
        case Kind::Bool:
            return "true or false";
        case Kind::Strings:
            return "a list of strings";
        case Kind::Floats:
            return "a list of numbers";
        case Kind::Ints:
            return "a list of integers";
        case Kind::Record:
            return "an object";
        case Kind::Records:
            return "a list of objects";
    }
    return "?";
}

// Takes the element test as a pointer to a Json member function. An empty array passes, and a
// value that is not an array fails.
bool AllOf(const Json& list, bool (Json::*test)() const noexcept) {
    return list.is_array() && std::all_of(list.begin(), list.end(), [&](const Json& e) { return (e.*test)(); });
}

bool HasKind(const Json& value, Kind kind) {
    switch (kind) {
        case Kind::String:
            return value.is_string();
        case Kind::Int:
            // Looks at how the number is written, not at its value: 3 passes as an integer, 3.0
            // does not.
            return value.is_number_integer();
        case Kind::Float:
            // Integers are accepted as well, so a float field may hold 3 just as well as 2.5.
            return value.is_number();
        case Kind::Bool:
            return value.is_boolean();
        case Kind::Strings:
            return AllOf(value, &Json::is_string);
        case Kind::Floats:
            return AllOf(value, &Json::is_number);
        case Kind::Ints:
            return AllOf(value, &Json::is_number_integer);
        case Kind::Record:
            return value.is_object();
        case Kind::Records:
            return AllOf(value, &Json::is_object);
    }
    return false;
}

// ------------------------------------------------------------------ helpers
std::string Str(const Json& record, const char* key) {
    // Gives an empty string both for a missing key and for a value of another kind. CheckShape has
    // reported those cases already, so the value checks can read any record without testing its
    // shape again.
    const auto it = record.find(key);
    return it != record.end() && it->is_string() ? it->get<std::string>() : std::string();
}
// A missing or non-numeric value reads as 0. A check such as "must be above 0" therefore fires for
// an absent key too, while "is negative" stays quiet.
double Num(const Json& record, const char* key) {
    const auto it = record.find(key);
    return it != record.end() && it->is_number() ? it->get<double>() : 0.0;
}
// Anything but a real JSON true counts as false, including the number 1 and the string "true".
bool Flag(const Json& record, const char* key) {
    const auto it = record.find(key);
    return it != record.end() && it->is_boolean() && it->get<bool>();
}
// Elements that are not strings are dropped, so the positions in the result match those in the
// file only when the whole list has the right kind.
std::vector<std::string> Strs(const Json& record, const char* key) {
    std::vector<std::string> out;
    const auto it = record.find(key);
    if (it == record.end() || !it->is_array()) return out;
    for (const Json& e : *it)
        if (e.is_string()) out.push_back(e.get<std::string>());
    return out;
}
// The records of a list field (objects only).
std::vector<Json> Records(const Json& record, const char* key) {
    // Returns copies, which keeps the lists usable after the parsed document is gone. Dropping
    // elements that are not objects moves the later ones forward, which matters to the checks that
    // compare by position.
    std::vector<Json> out;
    const auto it = record.find(key);
    if (it == record.end() || !it->is_array()) return out;
    for (const Json& e : *it)
        if (e.is_object()) out.push_back(e);
    return out;
}
// The length must match exactly, nine digits by default. Callers also rely on this before they
// pick single characters out of an identifier.
bool IsDigits(const std::string& id, size_t length = 9) {
    return id.size() == length && std::all_of(id.begin(), id.end(), [](char c) { return c >= '0' && c <= '9'; });
}
std::string Quote(const std::string& s) { return "'" + s + "'"; }

// Stands in a group's identifier list for a slot that sends nobody. It is skipped before the troop
// lookup and does not make a group count as filled.
constexpr const char* kEmptySlot = "000000000";
const std::vector<std::string> kColors = {"black", "blue", "red"};
const std::vector<std::string> kTypes = {"轻型", "重型", "能量"};
constexpr size_t kGroupSlots = 5;  // spawn positions and preview icons of the battle scene

// The troop file's order: positions 1-15 the regular troops, then the special entries.
const std::vector<std::string> kTroopOrder = {
    "001000001", "001000002", "001000003", "001000004", "001000005", "001001001", "001001002", "001001003",
    "001001004", "001001005", "001002001", "001002002", "001002003", "001002004", "001002005", "001000100",
    "001100000", "001000000", "001001000", "001002000", "001002010", "001002011"};
// Bosses must stay locked in the troop file, yet they count as fighters, so levels may send or
// unlock them and cards may play them. Towers and summons are barred from all three.
const std::set<std::string> kBosses = {"001000000", "001001000", "001002000"};
const std::set<std::string> kTowers = {"001000100", "001100000"};
const std::set<std::string> kSummons = {"001002010", "001002011"};

// Skill files and the troop-file position bound to each (skill table of the loader).
struct SkillFile {
    const char* path;
    // Counted from 1, so the troop is found at position - 1 in the loaded list.
    int position;
};
// The three digits of a file name give the faction, a zero and the troop's number within the
// faction, with 0 for the boss. Black/000.json is bound to position 18, where kTroopOrder holds
// 001000000.
const std::vector<SkillFile> kSkillFiles = {
    {"Black/001.json", 1},  {"Black/002.json", 2}, {"Black/003.json", 3}, {"Black/004.json", 4}, {"Black/005.json", 5},
    {"Black/000.json", 18}, {"Blue/101.json", 6},  {"Blue/102.json", 7},  {"Blue/103.json", 8},  {"Blue/104.json", 9},
    {"Blue/105.json", 10},  {"Blue/100.json", 19}, {"Red/201.json", 11},  {"Red/202.json", 12},  {"Red/203.json", 13},
    {"Red/204.json", 14},   {"Red/205.json", 15},  {"Red/200.json", 20}};

// The 66 perk identifiers the effect engine handles.
const std::vector<std::string>& PerkIds() {
    static const std::vector<std::string> ids = [] {
        std::vector<std::string> out;
        // Pads the number to three digits, so add("005004", {11}) gives "005004011". Numbers must
        // stay below 1000, because the padding length is an unsigned 3 minus the digit count. The
        // gaps in the lists below are identifiers that do not exist, and CheckPerks reports a perk
        // that uses one.
        auto add = [&](const std::string& prefix, std::initializer_list<int> numbers) {
            for (int n : numbers) {
                std::string num = std::to_string(n);
                out.push_back(prefix + std::string(3 - num.size(), '0') + num);
            }
        };
        add("005000", {1, 2});
        add("005001", {1, 2, 3});
        add("005002", {1, 2, 3});
        add("005004", {1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 12, 13, 14, 15, 16, 17, 18});
        add("005100", {1, 2, 3, 4, 5});
        add("005101", {1, 2, 3});
        add("005102", {1});
        add("005104", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 13});
        add("005200", {1, 2, 3});
        add("005201", {1, 2, 3, 4});
        add("005202", {1, 2, 3, 4});
        add("005204", {1, 2, 3, 4, 5, 6, 7, 8, 9});
        return out;
    }();
    return ids;
}

// The templates the battle scene and every unit in it load by path, whatever the
// records say, with who loads them: without one the battle stops with "template not found".
struct SceneTemplate {
    // Written without ".json", the form in which World::Instantiate takes it; the file check adds
    // the extension.
    const char* path;
    const char* user;
};
const SceneTemplate kSceneTemplates[] = {
    {"Prefab/Tower/PlayerPortalTower", "the battle scene (the player's tower)"},
    {"Prefab/Tower/EnemyPortalTower", "the battle scene (the enemy tower)"},
    {roster::kActionAPIsTemplate, "the battle scene (every troop type's action handler)"},
    {"Prefab/Effect/HurtText", "every unit (its damage numbers)"},
    {"Prefab/Effect/EffectTips", "every unit (the names of the perks acting on it)"},
    {"Prefab/Effect/BlueShieldFX", "the towers and the shield ground effect"},
    {"Prefab/Effect/ClearEnemyFX", "the towers and the enemy generator"},
    {"Prefab/Effect/LightningAtkFX", "the lightning ground effect"},
    {"Prefab/Effect/IntoBattleFX", "the roster bar (a troop entering the lane)"},
    {"Prefab/UI/EnhanceMark", "the roster bar (a strengthened troop)"},
    {battle::BattleEndWindow::kRowTemplate, "the result windows (one row per troop)"},
    {presentation::SettingWindow::kTemplate, "the settings menu"},
    {presentation::GuideManager::kTemplate, "the battle guide"},
    {presentation::GameTips::kTemplate, "the loading screen (its tips)"},
};

// Folder and file carry the same identifier, so 001001001 gives
// Prefab/Character/Troop/001001001/001001001. The extension is added where the file is looked up.
std::string TemplatePath(const std::string& troopId) { return "Prefab/Character/Troop/" + troopId + "/" + troopId; }

// ------------------------------------------------------------------ the checker
class Checker {
public:
    // Good for a single Run: the checks add to the members and never reset them, and Run gives the
    // result away at its end.
    explicit Checker(std::string root) : root_(std::move(root)) {}

    CheckResult Run() {
        // Loading comes first because the checks work on the loaded lists. Further down, ground
        // effects must precede both kinds of levels, and hero skill effects and cards must precede
        // heroes; in the wrong order the identifier sets would still be empty and valid references
        // would be reported as unknown.
        LoadAll();
        CheckTroops();
        CheckSkills();
        CheckGroundEffects();
        CheckStoryLevels();
        CheckRunLevels();
        CheckEnemyGroupFile();
        CheckPerks();
        CheckHeroSkillEffects();
        CheckCards();
        CheckHeroes();
        CheckProfile();
        CheckLocalization();
        CheckTemplateImages();
        CheckSceneTemplates();
        RunGameStartup();
        // The counts tell what was loaded, not what passed, so they are filled in even when there
        // are faults.
        result_.summary = std::to_string(troops_.size()) + " troops, " + std::to_string(skillCount_) + " skills, " +
                          std::to_string(story_.size()) + " story levels, " + std::to_string(runCount_) +
                          " run levels, " + std::to_string(perks_.size()) + " perks, " +
                          std::to_string(ground_.size()) + " ground effects, " + std::to_string(cards_.size()) +
                          " cards, " + std::to_string(heroes_.size()) + " heroes, " + std::to_string(tables_) +
                          " string tables";
        // A member is not moved implicitly on return, so the move is spelled out to avoid copying
        // the fault lists.
        return std::move(result_);
    }

private:
    // Records the fault and returns, so a check goes on after it and one run reports as many
    // problems as it can find.
    void Add(const std::string& file, const std::string& where, const std::string& what) {
        result_.faults.push_back({file, where, what});
    }

    // Reads one shipped file as its wrapper record; nullopt (and a fault) when it cannot be used.
    std::optional<Json> Read(const std::string& file, const Shape& wrapper) {
        const std::string path = (fs::path(root_) / file).string();
        const auto text = engine::Files::TryReadText(path);
        if (!text) {
            Add(file, "file", "missing or unreadable");
            return std::nullopt;
        }
        // Measured on the raw text before parsing, so a document nested too deeply reaches neither
        // the parser nor the recursive walk of CheckShape.
        if (const auto offset = engine::FindTooDeepJson(*text)) {
            Add(file, "file", engine::TooDeepJsonMessage("not read", *offset));
            return std::nullopt;
        }
        // With exceptions switched off the parser returns a discarded value for bad syntax, which
        // the next line turns into a fault.
        Json doc = Json::parse(*text, nullptr, false);
        if (doc.is_discarded()) {
            Add(file, "file", "not valid JSON");
            return std::nullopt;
        }
        // Shape faults do not hold the document back. It is returned all the same, and the value
        // checks cope with wrong kinds through the tolerant readers such as Str and Num.
        CheckShape(doc, wrapper, file, "", "");
        return doc;
    }

    // Keys in field order, spelled exactly, each with its kind of value; nested records too.
    void CheckShape(const Json& value, const Shape& shape, const std::string& file, const std::string& where,
                    const std::string& path) {
        const std::string& record = shape.name;
        // Picks the best name for the messages: the identifier of the enclosing record if there is
        // one, else the key path, else the record type. Faults deep inside an identified record
        // are thus reported under its identifier.
        const std::string at = where.empty() ? (path.empty() ? record : path) : where;
        if (!value.is_object()) {
            Add(file, at, "expected an object (" + record + ")");
            return;
        }
        const auto& fields = shape.fields;
        // Relies on ordered_json keeping the keys as the file has them. The default nlohmann
        // object sorts its keys, which would make the order check below meaningless.
        std::vector<std::string> keys;
        for (auto it = value.begin(); it != value.end(); ++it) keys.push_back(it.key());
        for (const std::string& key : keys) {
            if (std::none_of(fields.begin(), fields.end(), [&](const Field& f) { return key == f.key; }))
                Add(file, at, "unexpected key " + Quote(key) + " in " + record);
        }
        // Holds the file position of the last field found. For fields a, b, c and a file with b,
        // a, c the positions are 1, 0, 2: the 0 after the 1 clears inOrder. Missing keys are
        // skipped and do not disturb the comparison, and however many keys are misplaced, the
        // object gets one order fault.
        size_t order = 0;
        bool inOrder = true;
        for (const Field& field : fields) {
            const auto it = value.find(field.key);
            if (it == value.end()) {
                Add(file, at, "missing key " + Quote(field.key) + " of " + record);
                continue;
            }
            const auto pos = static_cast<size_t>(std::find(keys.begin(), keys.end(), field.key) - keys.begin());
            if (pos < order) inOrder = false;
            order = pos;
            if (!HasKind(*it, field.kind)) {
                Add(file, at, Quote(field.key) + " should be " + KindName(field.kind));
                // A value of the wrong kind is not entered, since the nested checks need an object
                // or a list of objects.
                continue;
            }
            // Paths grow by key and index, for example allenemys[3] and then
            // allenemys[3].levelEnemys[0].
            const std::string childPath = (path.empty() ? std::string() : path + ".") + field.key;
            if (field.kind == Kind::Record) CheckShape(*it, *field.record, file, where, childPath);
            if (field.kind == Kind::Records) {
                size_t i = 0;
                for (const Json& child : *it) {
                    const std::string id = Str(child, "ID");
                    const std::string childAt = childPath + "[" + std::to_string(i++) + "]";
                    // Top-level records are named by their identifier, nested ones by key path.
                    if (where.empty() && !id.empty())
                        CheckShape(child, *field.record, file, id, "");
                    else
                        CheckShape(child, *field.record, file, where, childAt);
                }
            }
        }
        if (!inOrder) Add(file, at, "keys of " + record + " are not in field order");
    }

    // Turns a file that could not be read into an empty list, so the later checks need no special
    // case for it. Those that expect a fixed number of records then report that count as well.
    std::vector<Json> List(const std::optional<Json>& doc, const char* key) {
        return doc ? Records(*doc, key) : std::vector<Json>();
    }

    void LoadAll() {
        troopFile_ = "GameData/TroopJson/troopJson.json";
        troops_ = List(Read(troopFile_, ShapeOf<data::TroopInfoList>()), "troopInfos");
        // With duplicate identifiers the last record wins; Unique reports the duplicate itself in
        // CheckTroops.
        for (const Json& t : troops_) troopById_[Str(t, "ID")] = t;
        for (const SkillFile& sf : kSkillFiles) {
            const std::string file = std::string("GameData/SkillJson/") + sf.path;
            // The key is the path below the data root. CheckSkills and CheckCards put together the
            // same string to find the list again, so all three must build it alike.
            skills_[file] = List(Read(file, ShapeOf<data::SkillInfoList>()), "skillInfos");
            skillCount_ += skills_[file].size();
        }
        storyFile_ = "GameData/LevelJson/levels.json";
        story_ = List(Read(storyFile_, ShapeOf<data::AllLevelInfos>()), "allLevelInfos");
        // An unreadable file still adds an empty list, which keeps runs_[n - 1] tied to
        // RogueLevels n.
        for (int n = 1; n <= 9; ++n) {
            const std::string file = "GameData/LevelJson/RogueLevels" + std::to_string(n) + ".json";
            runs_.push_back(List(Read(file, ShapeOf<data::AllLevelInfos>()), "allLevelInfos"));
            runCount_ += runs_.back().size();
        }
        groupFile_ = "GameData/EnemyGroupsJson/enemys.json";
        // Stays null when the file cannot be read, and CheckEnemyGroupFile takes that as its sign
        // to do nothing.
        if (auto doc = Read(groupFile_, ShapeOf<data::AllEnemys>())) groupDoc_ = *doc;
        groundFile_ = "GameData/EffectJson/GroundEffectJson/GroundEffects.json";
        ground_ = List(Read(groundFile_, ShapeOf<data::GroundEffectInfos>()), "groundEffectInfos");
        perkFile_ = "GameData/EffectJson/RogueEffectJson/RogueEffects.json";
        perks_ = List(Read(perkFile_, ShapeOf<data::RogueEffectInfos>()), "rogueEffectInfos");
        heroFxFile_ = "GameData/EffectJson/SkillEffectJson/SkillEffectJson.json";
        heroFx_ = List(Read(heroFxFile_, ShapeOf<data::RogueEffectInfos>()), "rogueEffectInfos");
        cardFile_ = "GameData/CardInfo/CardInfoData.json";
        cards_ = List(Read(cardFile_, ShapeOf<data::CardInfoList>()), "cardInfos");
        heroFile_ = "GameData/HeroInfo/HeroInfoData.json";
        heroes_ = List(Read(heroFile_, ShapeOf<data::HeroInfoList>()), "heroInfos");
        profileFile_ = "GameData/PlayerInfo.json";
        if (auto doc = Read(profileFile_, ShapeOf<data::PlayerInfos>()); doc && doc->contains("playerInfo"))
            profile_ = (*doc)["playerInfo"];
    }

    // Identifiers unique within one list; returns the set.
    std::set<std::string> Unique(const std::vector<Json>& records, const std::string& file, const char* key = "ID") {
        // Records without an identifier all read as the empty string, so the second of them is
        // reported as a duplicate too.
        std::set<std::string> seen;
        for (const Json& r : records) {
            const std::string id = Str(r, key);
            if (!seen.insert(id).second) Add(file, id, "duplicate identifier");
        }
        return seen;
    }

    void Image(const std::string& file, const std::string& where, const char* key, const std::string& path) {
        // Reports only the first thing wrong with a path, since a lookup tells nothing new about
        // an empty or misnamed one. The length test comes before substr, because size() - 4 would
        // wrap around for a shorter string.
        if (path.empty()) {
            Add(file, where, std::string(key) + " is empty");
        } else if (path.size() < 4 || path.substr(path.size() - 4) != ".png") {
            Add(file, where, std::string(key) + " " + Quote(path) + " should name a .png image");
        } else if (engine::Files::FindAsset(path).empty()) {
            Add(file, where,
                std::string(key) + " " + Quote(path) + " not found under the data root nor among the rendered art");
        }
    }

    // Each template is reported once, by the first record that needs it.
    void Template(const std::string& file, const std::string& where, const std::string& path) {
        // The path is remembered whether or not the file exists, so later records that need the
        // same template cost no second lookup.
        if (!templates_.insert(path).second) return;
        // Goes into a list of its own and not among the faults, so the caller can treat missing
        // templates differently from wrong data.
        if (!fs::is_regular_file(fs::path(root_) / (path + ".json")))
            result_.missingTemplates.push_back({file, where, "template " + Quote(path + ".json") + " is missing"});
    }

    bool IsTroop(const std::string& id) const { return troopById_.count(id) > 0; }
    // A troop that can stand in an enemy group, be unlocked or be put on a card.
    bool IsFighter(const std::string& id) const { return IsTroop(id) && !kTowers.count(id) && !kSummons.count(id); }

    void CheckTroops() {
        const std::string& f = troopFile_;
        Unique(troops_, f);
        if (troops_.size() != kTroopOrder.size())
            Add(f, "troopInfos",
                "holds " + std::to_string(troops_.size()) + " troops, expected " + std::to_string(kTroopOrder.size()));
        // Stops at the shorter of the two lists, because a wrong length has just been reported.
        // One troop inserted early shifts all that follow and gives a fault for each of them.
        for (size_t i = 0; i < troops_.size() && i < kTroopOrder.size(); ++i) {
            const std::string id = Str(troops_[i], "ID");
            if (id != kTroopOrder[i])
                Add(f, id, "position " + std::to_string(i + 1) + " of the troop file must be " + kTroopOrder[i]);
        }
        bool anyUnlocked = false;
        for (const Json& t : troops_) {
            const std::string id = Str(t, "ID");
            if (!IsDigits(id) || id.rfind("001", 0) != 0) Add(f, id, "troop identifier must be \"001\" + six digits");
            const std::string color = Str(t, "color");
            if (std::find(kColors.begin(), kColors.end(), color) == kColors.end())
                Add(f, id, "color " + Quote(color) + " is not black, blue or red");
            // Characters 4 to 6 hold the faction: 001002003 gives "002" and so must be red. The
            // length test keeps substr within the string for malformed identifiers.
            const std::string faction = id.size() == 9 ? id.substr(3, 3) : "";
            const std::map<std::string, std::string> factionColor = {{"000", "black"}, {"001", "blue"}, {"002", "red"}};
            // Towers are exempt, and a faction code that is not in the map is passed over without
            // a colour comparison.
            if (!kTowers.count(id) && factionColor.count(faction) && factionColor.at(faction) != color)
                Add(f, id, "color " + Quote(color) + " does not match the faction code " + faction);
            for (const char* key : {"atkType", "defType"}) {
                const std::string type = Str(t, key);
                if (std::find(kTypes.begin(), kTypes.end(), type) == kTypes.end())
                    Add(f, id, std::string(key) + " " + Quote(type) + " is not 轻型, 重型 or 能量");
            }
            const double locked = Num(t, "locked");
            if (locked != 0 && locked != 1) Add(f, id, "locked must be 0 or 1");
            if (Str(t, "name").empty()) Add(f, id, "name is empty");
            for (const char* key : {"atk", "def", "hp", "speed", "atkInterval", "cost", "cd", "price"})
                if (Num(t, key) < 0) Add(f, id, std::string(key) + " is negative");
            if (Num(t, "hp") <= 0) Add(f, id, "hp must be above 0");
            // Includes the bosses, so they too need a positive interval, cooldown and cost and a
            // troop count of at least 1. Towers and summons only have to avoid negative values and
            // have hp above 0.
            const bool deployable = IsFighter(id);
            if (deployable && Num(t, "atkInterval") <= 0) Add(f, id, "atkInterval must be above 0");
            if (deployable && Num(t, "cd") <= 0) Add(f, id, "cd must be above 0 for a deployable troop");
            if (deployable && Num(t, "cost") <= 0) Add(f, id, "cost must be above 0 for a deployable troop");
            if (deployable && Num(t, "maxTroopCount") < 1) Add(f, id, "maxTroopCount must be at least 1");
            if (!Records(t, "skillList").empty()) Add(f, id, "skillList is ignored in the troop file; keep it empty");
            if ((kTowers.count(id) || kSummons.count(id) || kBosses.count(id)) && locked != 1)
                Add(f, id, "special entries and bosses must stay locked (1)");
            // Bosses do not count here even if they are unlocked, so the file must offer at least
            // one unlocked regular troop.
            if (IsFighter(id) && !kBosses.count(id) && locked == 0) anyUnlocked = true;
            Image(f, id, "iconPath", Str(t, "iconPath"));
            // Towers have no template under the troop folder; theirs are among the fixed scene
            // templates.
            if (!kTowers.count(id)) Template(f, id, TemplatePath(id));
        }
        if (!troops_.empty() && Num(troops_[0], "locked") != 0)
            Add(f, Str(troops_[0], "ID"), "the first troop must ship unlocked (a fresh profile needs it)");
        if (!troops_.empty() && !anyUnlocked) Add(f, "troopInfos", "no troop ships unlocked");
    }

    void CheckSkills() {
        // Shared by all skill files, so an identifier used in two different files is caught as
        // well.
        std::set<std::string> all;
        for (const SkillFile& sf : kSkillFiles) {
            const std::string file = std::string("GameData/SkillJson/") + sf.path;
            const std::string name = fs::path(sf.path).stem().string();  // the troop code, e.g. "101"
            const std::vector<Json>& skills = skills_[file];
            if (skills.size() != 3)
                Add(file, "skillInfos", "holds " + std::to_string(skills.size()) + " skills, expected 3");
            for (size_t k = 0; k < skills.size(); ++k) {
                const Json& s = skills[k];
                const std::string id = Str(s, "ID");
                // Joins the file's code and the skill's place in it: the first skill of 101.json
                // must be 000101001.
                const std::string expected = "000" + name + "00" + std::to_string(k + 1);
                if (id != expected)
                    Add(file, id, "skill " + std::to_string(k + 1) + " must have identifier " + expected);
                if (!all.insert(id).second) Add(file, id, "duplicate identifier");
                if (Str(s, "name").empty()) Add(file, id, "name is empty");
                if (Str(s, "skillDes").empty()) Add(file, id, "skillDes is empty");
                const double locked = Num(s, "locked");
                if (locked != 0 && locked != 1) Add(file, id, "locked must be 0 or 1");
                if (Num(s, "skillLv") < 1)
                    Add(file, id, "skillLv must be at least 1 (the level a learned skill gives)");
                // A learned skill begins at skillLv, so a lower maximum would lie below its
                // starting level. Equal values are allowed.
                if (Num(s, "maxLv") < Num(s, "skillLv")) Add(file, id, "maxLv is below skillLv");
                if (Num(s, "price") < 0) Add(file, id, "price is negative");
                Image(file, id, "prefabPath", Str(s, "prefabPath"));
            }
            // The file is bound to the troop at its position of the troop file.
            const size_t pos = static_cast<size_t>(sf.position);
            // Rebuilds the troop identifier from the first and last digit of the file name: "205"
            // gives 001002005, and the boss file "100" gives 001001000.
            const std::string bound = "00100" + name.substr(0, 1) + "00" + name.substr(2, 1);  // "101" -> 001001001
            // Skipped when the troop file is too short to have this position. Otherwise this
            // catches a reordered troop file, which would give a troop the skills of another.
            if (pos <= troops_.size() && Str(troops_[pos - 1], "ID") != bound)
                Add(file, "skillInfos",
                    "bound to troop-file position " + std::to_string(pos) + ", which holds " +
                        Quote(Str(troops_[pos - 1], "ID")) + " instead of " + bound);
        }
    }

    void CheckGroundEffects() {
        const std::string& f = groundFile_;
        // Kept as a member because the story and run level checks look up their GroundEffectID in
        // it.
        groundIds_ = Unique(ground_, f);
        // The three identifiers are checked both ways: each must be in the file, and the loop
        // below rejects any other.
        for (const char* id : {"004000000", "004001000", "004002000"})
            if (!groundIds_.count(id)) Add(f, id, "ground effect missing");
        for (const Json& g : ground_) {
            const std::string id = Str(g, "ID");
            if (id != "004000000" && id != "004001000" && id != "004002000")
                Add(f, id, "not a ground effect the game handles (004000000, 004001000, 004002000)");
            if (Str(g, "Name").empty()) Add(f, id, "Name is empty");
            if (Str(g, "Des").empty()) Add(f, id, "Des is empty");
            Image(f, id, "IconPath", Str(g, "IconPath"));
        }
    }

    // Groups, shown enemies and the values every level shares.
    void CheckLevelCommon(const Json& level, const std::string& file) {
        const std::string id = Str(level, "ID");
        if (!IsDigits(id)) Add(file, id, "level identifier must be nine digits");
        // The set is a member and is not cleared between files, so a run level that repeats a
        // story level's identifier is found too.
        if (!levelIds_.insert(id).second)
            Add(file, id, "duplicate level identifier (story and run levels share one table)");
        if (Num(level, "EnemyTowerHp") <= 0) Add(file, id, "EnemyTowerHp must be above 0");
        // Gathers the troops that the groups really send, for the comparison with the list of
        // shown enemies at the end.
        std::set<std::string> inGroups;
        // The level is const, and operator[] on a const Json must not be used with a missing key,
        // hence the contains test and the empty object in its place.
        const Json groups = level.contains("LevelEnemys") ? level["LevelEnemys"] : Json::object();
        const std::vector<Json> list = Records(groups, "levelEnemys");
        if (list.empty()) Add(file, id, "the level has no enemy groups");
        for (size_t g = 0; g < list.size(); ++g) {
            const std::string at = id + " group " + std::to_string(g + 1);
            const auto ids = Strs(list[g], "enemyIds");
            // Empty slots count towards the limit as well, since each entry of the list takes up
            // one position.
            if (ids.size() > kGroupSlots)
                Add(file, at,
                    "has " + std::to_string(ids.size()) + " slots; the battle has " + std::to_string(kGroupSlots) +
                        " spawn positions");
            bool anyTroop = false;
            for (const std::string& t : ids) {
                if (t == kEmptySlot) continue;
                anyTroop = true;
                inGroups.insert(t);
                if (!IsTroop(t))
                    Add(file, at, "unknown troop " + Quote(t));
                else if (!IsFighter(t))
                    Add(file, at, "troop " + t + " is a tower or summon entry, not an enemy that can be sent");
            }
            // Also fires for a group whose identifier list is empty or missing, because the loop
            // above then never sets the flag.
            if (!anyTroop) Add(file, at, "holds no troop (only empty slots)");
        }
        const auto shown = Strs(level, "EnemyTroopIDList");
        for (const std::string& t : shown)
            if (!IsTroop(t)) Add(file, id, "EnemyTroopIDList names unknown troop " + Quote(t));
        // Compared in one direction only: each troop that is sent must be shown, while a shown
        // troop that no group sends gives no fault.
        for (const std::string& t : inGroups)
            if (std::find(shown.begin(), shown.end(), t) == shown.end())
                Add(file, id, "troop " + t + " is sent by the groups but not shown in EnemyTroopIDList");
    }

    void CheckStoryLevels() {
        const std::string& f = storyFile_;
        if (story_.size() != 18)
            Add(f, "allLevelInfos", "holds " + std::to_string(story_.size()) + " story levels, expected 18");
        for (size_t i = 0; i < story_.size(); ++i) {
            const Json& l = story_[i];
            const std::string id = Str(l, "ID");
            CheckLevelCommon(l, f);
            // Levels come in blocks of six, with the block number counted from 0 and the place in
            // it from 1. For i = 7 this gives block 1 and place 2, so 002001002.
            const std::string expected =
                "002" + std::string("00") + std::to_string(i / 6) + "00" + std::to_string(i % 6 + 1);
            // Levels beyond the eighteenth have no expected identifier; the count fault above
            // already covers them.
            if (i < 18 && id != expected)
                Add(f, id, "position " + std::to_string(i + 1) + " must be story level " + expected);
            const std::string unlock = Str(l, "unlockTroopID");
            if (!IsTroop(unlock))
                Add(f, id, "unlockTroopID " + Quote(unlock) + " is not a troop");
            else if (!IsFighter(unlock))
                Add(f, id, "unlockTroopID " + unlock + " is a tower or summon entry");
            const std::string ge = Str(l, "GroundEffectID");
            // Story levels must name a ground effect, so an empty value is a fault here, unlike in
            // CheckRunLevels.
            if (!groundIds_.count(ge)) Add(f, id, "GroundEffectID " + Quote(ge) + " is not a ground effect");
        }
        if (!story_.empty() && !Flag(story_[0], "ifUnlocked"))
            Add(f, Str(story_[0], "ID"), "the first story level must ship unlocked");
    }

    void CheckRunLevels() {
        for (size_t k = 0; k < runs_.size(); ++k) {
            const std::string file = "GameData/LevelJson/RogueLevels" + std::to_string(k + 1) + ".json";
            if (runs_[k].size() < 3)
                Add(file, "allLevelInfos", "holds " + std::to_string(runs_[k].size()) + " levels, expected at least 3");
            for (const Json& l : runs_[k]) {
                const std::string id = Str(l, "ID");
                CheckLevelCommon(l, file);
                if (id.rfind("002", 0) == 0) Add(file, id, "a run level identifier must not begin with \"002\"");
                // RogueLevels3.json has k = 2, so its identifiers must end in '3'. The character
                // arithmetic holds because there are nine files, which keeps the stage number to
                // one digit. The empty test comes first because back() needs a character.
                if (id.empty() || id.back() != static_cast<char>('1' + k))
                    Add(file, id, "a run level identifier must end with its stage number " + std::to_string(k + 1));
                const std::string ge = Str(l, "GroundEffectID");
                // A run level may leave the ground effect empty; only a name that is given must
                // exist.
                if (!ge.empty() && !groundIds_.count(ge))
                    Add(file, id, "GroundEffectID " + Quote(ge) + " is not a ground effect");
            }
        }
    }

    void CheckEnemyGroupFile() {
        if (groupDoc_.is_null()) return;
        const auto entries = Records(groupDoc_, "allenemys");
        // Builds the order the group file must follow: the story levels first, then the run files
        // 1 to 9. With 18 story levels, entry 18 counted from 0 belongs to the first level of
        // RogueLevels1.
        std::vector<Json> levels = story_;
        for (const auto& run : runs_) levels.insert(levels.end(), run.begin(), run.end());
        if (entries.size() != levels.size())
            Add(groupFile_, "allenemys",
                "holds " + std::to_string(entries.size()) + " entries, expected one per level (" +
                    std::to_string(levels.size()) + ")");
        for (size_t i = 0; i < entries.size() && i < levels.size(); ++i) {
            // The comparison covers the whole object. As ordered_json keeps keys in sequence, the
            // same content with its keys in another order also counts as different. Because
            // entries are matched by position, one missing entry makes the following ones differ
            // too.
            if (levels[i].contains("LevelEnemys") && entries[i] != levels[i]["LevelEnemys"])
                Add(groupFile_, "allenemys[" + std::to_string(i) + "]",
                    "differs from the groups of level " + Str(levels[i], "ID"));
        }
    }

    void CheckPerks() {
        const std::string& f = perkFile_;
        const auto ids = Unique(perks_, f);
        std::vector<Json> active;
        for (const Json& p : perks_)
            if (Flag(p, "ifUnlocked")) active.push_back(p);
        // The number must agree with the list in PerkIds, so adding a perk there means changing it
        // here as well.
        if (active.size() != 66)
            Add(f, "rogueEffectInfos", std::to_string(active.size()) + " perks are unlocked, expected 66");
        for (const std::string& id : PerkIds())
            if (!ids.count(id)) Add(f, id, "perk missing");
        const std::set<std::string> known(PerkIds().begin(), PerkIds().end());
        // Keyed by the sixth character of the identifier. A digit that is not in the map skips the
        // colour comparison.
        const std::map<char, std::string> color = {{'0', "black"}, {'1', "blue"}, {'2', "red"}, {'4', "none"}};
        int pools[3] = {0, 0, 0};
        for (const Json& p : perks_) {
            const std::string id = Str(p, "ID");
            if (!known.count(id)) Add(f, id, "not a perk the effect engine handles");
            if (!Flag(p, "ifUnlocked")) Add(f, id, "ifUnlocked is false: the perk would never be offered");
            // The digit checks index into the identifier, so they run only when it has nine
            // digits. For 005104011 the fourth character asks for Rare 1 and the sixth, a 4, for
            // the colour "none".
            if (IsDigits(id)) {
                const int rare = static_cast<int>(Num(p, "Rare"));
                if (rare != id[3] - '0')
                    Add(f, id, "Rare " + std::to_string(rare) + " does not match the rarity digit " + id.substr(3, 1));
                const auto c = color.find(id[5]);
                if (c != color.end() && Str(p, "Color") != c->second)
                    Add(f, id,
                        "Color " + Quote(Str(p, "Color")) + " does not match the colour digit (" + c->second + ")");
                // The range test protects the array index, as Rare comes straight from the file.
                // Locked perks are left out because they are never offered.
                if (rare >= 0 && rare < 3 && Flag(p, "ifUnlocked")) ++pools[rare];
            }
            if (Str(p, "Name").empty()) Add(f, id, "Name is empty");
            if (Str(p, "Des").empty()) Add(f, id, "Des is empty");
            Image(f, id, "IconPath", Str(p, "IconPath"));
        }
        // Skipped when no perks were loaded, so an unreadable file does not add three more faults
        // about its empty pools.
        for (int r = 0; r < 3; ++r)
            if (!perks_.empty() && pools[r] < 3)
                Add(f, "Rare " + std::to_string(r), "the starting-perk window needs at least 3 perks of each rarity");
    }

    void CheckHeroSkillEffects() {
        // Kept for CheckHeroes, which resolves the skill effects of each hero against this set.
        heroFxIds_ = Unique(heroFx_, heroFxFile_);
        for (const Json& e : heroFx_) {
            const std::string id = Str(e, "ID");
            if (Str(e, "Name").empty()) Add(heroFxFile_, id, "Name is empty");
            Image(heroFxFile_, id, "IconPath", Str(e, "IconPath"));
        }
    }

    void CheckCards() {
        const std::string& f = cardFile_;
        cardIds_ = Unique(cards_, f);
        for (const Json& c : cards_) {
            const std::string id = Str(c, "ID");
            const std::string color = Str(c, "color");
            if (std::find(kColors.begin(), kColors.end(), color) == kColors.end())
                Add(f, id, "color " + Quote(color) + " is not black, blue or red");
            const std::string troop = Str(c, "characterTroopID");
            // The remaining checks concern the troop behind a card, so cards of other types are
            // done after the identifier and colour checks.
            if (Str(c, "cardType") != "Character") continue;
            if (!IsFighter(troop)) {
                Add(f, id, "characterTroopID " + Quote(troop) + " is not a troop a card can play");
                // Stops here because the colour, skill and template checks all need a real troop.
                // It also keeps the operator[] on troopById_ below from adding an empty entry for
                // an unknown identifier.
                continue;
            }
            if (Str(troopById_[troop], "color") != color)
                Add(f, id, "color " + Quote(color) + " differs from its troop's colour");
            // Skill numbers index the troop type's skill list (1-based).
            size_t skillCount = 0;
            // Finds the skill file through the troop's actual place in the troop file, the same
            // binding that CheckSkills verifies. If no file is bound to the troop, the count stays
            // 0 and any skill number on the card is a fault.
            for (const SkillFile& sf : kSkillFiles)
                if (static_cast<size_t>(sf.position) <= troops_.size() && Str(troops_[sf.position - 1], "ID") == troop)
                    skillCount = skills_[std::string("GameData/SkillJson/") + sf.path].size();
            // For a troop with 3 skills the numbers 1 to 3 are valid, while 0 and 4 are faults.
            // The kind is tested before get<int>, which would throw for a string.
            if (c.contains("skillList") && c["skillList"].is_array())
                for (const Json& n : c["skillList"])
                    if (!n.is_number_integer() || n.get<int>() < 1 || static_cast<size_t>(n.get<int>()) > skillCount)
                        Add(f, id, "skillList number " + n.dump() + " is not a skill of troop " + troop);
            const std::string prefab = Str(c, "characterPrefabPath");
            if (prefab != TemplatePath(troop))
                Add(f, id, "characterPrefabPath " + Quote(prefab) + " should be " + Quote(TemplatePath(troop)));
            else
                Template(f, id, prefab);
            Image(f, id, "cardImgPath", Str(c, "cardImgPath"));
        }
    }

    void CheckHeroes() {
        const std::string& f = heroFile_;
        Unique(heroes_, f);
        // With no heroes the loop below has nothing to do, so the empty list needs this fault of
        // its own.
        if (heroes_.empty()) Add(f, "heroInfos", "no hero: a new run takes its starting cards from the first hero");
        for (size_t i = 0; i < heroes_.size(); ++i) {
            const Json& h = heroes_[i];
            const std::string id = Str(h, "ID");
            for (const char* key : {"initCardList", "allCardList"})
                for (const std::string& card : Strs(h, key))
                    if (!cardIds_.count(card)) Add(f, id, std::string(key) + " names unknown card " + Quote(card));
            for (const char* key : {"initSkillEffect", "levelSkillEffect"})
                for (const std::string& fx : Strs(h, key))
                    if (!heroFxIds_.count(fx))
                        Add(f, id, std::string(key) + " names unknown hero skill effect " + Quote(fx));
            // Only the first hero needs starting cards, since a new run begins with that one.
            if (i == 0 && Strs(h, "initCardList").empty()) Add(f, id, "the first hero has no starting cards");
            Image(f, id, "heroIconPath", Str(h, "heroIconPath"));
        }
    }

    void CheckProfile() {
        // Null means that the profile could not be read or lacks its "playerInfo" key, and the
        // loading step has reported either case.
        if (profile_.is_null()) return;
        const double d = Num(profile_, "GameDifficuty");
        // The exact comparison with 2.5 is sound because all three values have exact binary forms.
        // A missing key reads as 0 and is a fault here, whereas a missing LocalLanguage reads as
        // the valid 0.
        if (d != 2 && d != 2.5 && d != 3) Add(profileFile_, "GameDifficuty", "must be 2, 2.5 or 3");
        const double lang = Num(profile_, "LocalLanguage");
        if (lang != 0 && lang != 1) Add(profileFile_, "LocalLanguage", "must be 0 (Chinese) or 1 (English)");
        if (Num(profile_, "PlayerMoney") < 0) Add(profileFile_, "PlayerMoney", "is negative");
    }

    void CheckLocalization() {
        const fs::path folder = fs::path(root_) / "Localization";
        std::error_code ec;
        if (!fs::is_directory(folder, ec)) {
            Add("Localization", "folder", "missing");
            return;
        }
        engine::Localization service(folder.string());
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder, ec))
            if (entry.path().extension() == ".json") names.push_back(entry.path().stem().string());
        // Directory iteration has no fixed order; sorting gives the faults the same sequence on
        // every machine.
        std::sort(names.begin(), names.end());
        for (const std::string& name : names) {
            const std::string file = "Localization/" + name + ".json";
            try {
                // Loaded through the engine's own service, so a table the engine cannot read
                // appears here as an exception. Such a table gets a fault and is not counted in
                // the summary.
                const engine::StringTable& table = service.GetTable(name);
                ++tables_;
                if (table.name != name)
                    Add(file, "table", "names table " + Quote(table.name) + ", file is " + Quote(name));
                for (const auto& [key, texts] : table.entries)
                    for (const char* lang : {"zh", "en"}) {
                        const auto t = texts.find(lang);
                        // A missing language and an empty text are treated alike, and each
                        // language gives its own fault.
                        if (t == texts.end() || t->second.empty()) Add(file, key, std::string("no ") + lang + " text");
                    }
            } catch (const engine::EngineError& e) {
                Add(file, "table", e.what());
            }
        }
        const std::string tipsFile = "Localization/BeginScenceTable.json";
        if (std::find(names.begin(), names.end(), "BeginScenceTable") == names.end()) {
            Add(tipsFile, "file", "missing (the loading tips live there)");
            return;
        }
        try {
            const engine::StringTable& table = service.GetTable("BeginScenceTable");
            // Counts upward from 0 and stops at the first missing number, so with tips 0 to 8 and
            // 10 the count is 9. The loop further down then reports number 10 as outside the
            // sequence.
            size_t tips = 0;
            while (table.Has("BeginScence_GameTips_" + std::to_string(tips))) ++tips;
            if (tips < 8)
                Add(tipsFile, "BeginScence_GameTips_" + std::to_string(tips),
                    "only " + std::to_string(tips) + " loading tips numbered from 0, expected at least 8");
            for (const auto& [key, texts] : table.entries)
                if (key.rfind("BeginScence_GameTips_", 0) == 0) {
                    // 21 is the length of the prefix "BeginScence_GameTips_", so changing the
                    // prefix means changing this number.
                    const std::string number = key.substr(21);
                    // The order of the tests matters: stoul runs only after the text is known to
                    // be digits and not empty, as it throws for anything that does not begin with
                    // a number.
                    if (!IsDigits(number, number.size()) || number.empty() || std::stoul(number) >= tips)
                        Add(tipsFile, key, "tip number out of the sequence 0.." + std::to_string(tips - 1));
                }
        } catch (const engine::EngineError&) {
            // reported above
        }
    }

    // Every image a unit or effect template draws must exist.
    void CheckTemplateImages() {
        const fs::path prefab = fs::path(root_) / "Prefab";
        std::error_code ec;
        // Returns without a fault when the folder is missing; the absent templates are reported by
        // the checks that need them.
        if (!fs::is_directory(prefab, ec)) return;
        std::vector<fs::path> files;
        for (const auto& entry : fs::recursive_directory_iterator(prefab, ec))
            if (entry.is_regular_file() && entry.path().extension() == ".json") files.push_back(entry.path());
        std::sort(files.begin(), files.end());
        for (const fs::path& path : files) {
            const std::string file = fs::relative(path, root_).string();
            const auto text = engine::Files::TryReadText(path.string());
            // As in Read, the depth is tested before parsing. The recursion in CollectImages
            // depends on it.
            if (const auto offset = text ? engine::FindTooDeepJson(*text) : std::nullopt) {
                Add(file, "file", engine::TooDeepJsonMessage("not read", *offset));
                continue;
            }
            const Json doc = text ? Json::parse(*text, nullptr, false) : Json();
            if (doc.is_discarded() || !text) {
                Add(file, "file", "not valid JSON");
                continue;
            }
            // A set, so an image used by several parts of one template is looked up and reported
            // once for that file.
            std::set<std::string> images;
            CollectImages(doc, images);
            for (const std::string& image : images)
                if (engine::Files::FindAsset(image).empty())
                    Add(file, image, "image not found under the data root nor among the rendered art");
        }
    }

    static void CollectImages(const Json& value, std::set<std::string>& images) {
        if (value.is_object()) {
            for (auto it = value.begin(); it != value.end(); ++it) {
                // Takes non-empty strings under the key "image" at any depth. Every other value is
                // searched in turn, including an "image" whose value is an object or a list.
                if (it.key() == "image" && it->is_string() && !it->get<std::string>().empty())
                    images.insert(it->get<std::string>());
                else
                    CollectImages(*it, images);
            }
        } else if (value.is_array()) {
            for (const Json& e : value) CollectImages(e, images);
        }
    }

    // Each template the scenes load must be there and build in a world of its own.
    void CheckSceneTemplates() {
        // The component types of all three modules are registered before the first template is
        // built, since the templates in the list come from all of them.
        battle::RegisterBattleComponents();
        roster::RegisterRosterComponents();
        presentation::RegisterPresentationComponents();
        // The data root is a process-wide setting. It is pointed at the folder under check while
        // the templates are built and put back after the loop; build errors are caught inside the
        // loop, so they do not skip the restoring line.
        const std::string savedRoot = engine::Files::DataRoot();
        engine::Files::SetDataRoot(root_);
        for (const SceneTemplate& t : kSceneTemplates) {
            const std::string file = std::string(t.path) + ".json";
            // Tested before building so that the message can name who loads the template, which
            // the exception from a failed build would not tell.
            if (!fs::is_regular_file(fs::path(root_) / file)) {
                Add(file, "template", std::string("missing; ") + t.user + " loads it");
                continue;
            }
            try {
                // A new world for each template keeps objects left by one, or by a build that
                // failed halfway, away from the next.
                engine::World world;
                world.Instantiate(t.path);
            } catch (const std::exception& e) {
                Add(file, "template", std::string("does not build: ") + e.what());
            }
        }
        engine::Files::SetDataRoot(savedRoot);
    }

    // The game's own start-up sequence over the same files, with the saved-progress
    // merge pointed at an empty scratch folder so nothing of the player's is read or written.
    void RunGameStartup() {
        const std::string savedFolder = engine::Files::WritableFolder();
        const std::string savedRoot = engine::Files::DataRoot();
        std::error_code ec;
        // The process number in the name keeps two checks running at the same time out of each
        // other's folder.
        const fs::path scratch = fs::temp_directory_path() / ("lanebattle-validate-" + std::to_string(::getpid()));
        // Clears what an earlier process with the same number may have left, because the merge
        // must find no saved progress.
        fs::remove_all(scratch, ec);
        engine::Files::SetWritableFolder(scratch.string());
        engine::Files::SetDataRoot(root_);
        // Silences the loader's own messages during the run; whatever makes it stop still arrives
        // as an exception and becomes a fault.
        data::SetLogSink([](const std::string&) {});
        try {
            data::LoadStaticData::RunStartupSequence();
        } catch (const std::exception& e) {
            Add("GameData", "start-up sequence", std::string("the game's loader stops: ") + e.what());
        }
        data::SetLogSink(nullptr);
        // The loader fills shared game data, which is emptied again so that nothing from the
        // checked folder stays behind in the process.
        data::GameData::Clear();
        engine::Files::SetWritableFolder(savedFolder);
        engine::Files::SetDataRoot(savedRoot);
        // Done after the writable folder has been set back, so the engine no longer points at the
        // folder being removed. The error code overload keeps a failed clean-up from throwing.
        fs::remove_all(scratch, ec);
    }

    std::string root_;
    CheckResult result_;
    std::string troopFile_, storyFile_, groupFile_, groundFile_, perkFile_, heroFxFile_, cardFile_, heroFile_,
        profileFile_;
    // Copies of the records in file order. Each list is empty if its file could not be read.
    std::vector<Json> troops_, story_, ground_, perks_, heroFx_, cards_, heroes_;
    std::vector<std::vector<Json>> runs_;
    std::map<std::string, std::vector<Json>> skills_;
    std::map<std::string, Json> troopById_;
    // Filled while the checks run: levelIds_ collects across the story and run files, templates_
    // holds the paths already looked up, and the others serve later checks as lookup tables.
    std::set<std::string> groundIds_, levelIds_, cardIds_, heroFxIds_, templates_;
    Json groupDoc_, profile_;
    size_t skillCount_ = 0, runCount_ = 0, tables_ = 0;
};

}  // namespace

// Each call uses a fresh Checker, so no results carry over. It does switch process-wide engine
// settings while it runs, so it should not overlap with other work that uses engine::Files or the
// game data.
CheckResult CheckContent(const std::string& dataRoot) { return Checker(dataRoot).Run(); }

// Gives one line for each fault, for example "GameData/PlayerInfo.json: PlayerMoney: is negative".
std::string FormatFault(const Fault& fault) { return fault.file + ": " + fault.where + ": " + fault.what; }

}  // namespace validate
