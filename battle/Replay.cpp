/*
 * Turns a battle into a replay and back. ReplayRecorder copies the run, random state, clock and
 * pointer just before the battle scene is built, then collects the pointer events of each routed
 * frame until the battle ends. ReplayToJson and ReadReplay are a matched pair: the reader asks for
 * the keys the writer puts down and checks types and ranges on the way. StartReplay puts the
 * recorded start back into a world in a fixed order, and ReplayCursor feeds the events in at their
 * frames. RunReplay joins these steps for a headless battle.
 */
#include "battle/Replay.h"

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>

#include "battle/BattleAccess.h"
#include "battle/BattleManager.h"
#include "battle/BattleScene.h"
#include "battle/HeadlessBattle.h"
#include "data/DataError.h"
#include "data/GameData.h"
#include "data/Identifiers.h"
#include "data/Json.h"
#include "engine/core/World.h"
#include "engine/services/Files.h"
#include "engine/services/JsonDepth.h"
#include "events/EventCenter.h"
#include "run/PlayerData.h"

namespace battle {

namespace {

using Json = nlohmann::ordered_json;
using Kind = engine::PointerEvent::Kind;

// ---- writing ----

const char* KindName(Kind kind) {
    // These words are part of the file format. KindOf finds a kind by comparing against this same
    // function, so a changed word alters writing and reading together, and files written earlier
    // are then refused.
    switch (kind) {
        case Kind::Move:
            return "move";
        case Kind::Down:
            return "down";
        case Kind::Up:
            return "up";
        case Kind::Leave:
            return "leave";
    }
    return "move";
}

Json TimeJson(const engine::Time& t) {
    return {{"time", t.time},           {"unscaledTime", t.unscaledTime}, {"frameCount", t.frameCount},
            {"timeScale", t.timeScale}, {"deltaTime", t.deltaTime},       {"unscaledDeltaTime", t.unscaledDeltaTime}};
}

Json Vec(engine::Vec2 v) { return Json::array({v.x, v.y}); }

// The records' own serializer does the work: the list is wrapped, written as text, parsed back,
// and only the inner array is kept. Reader::Troops makes the reverse trip, so a new troop field
// needs no change here as long as the serializer handles it.
Json Troops(const data::List<data::TroopInfo>& troops) {
    data::TroopInfoList list;
    list.troopInfos = troops;
    return Json::parse(data::ToJson(list))["troopInfos"];
}

Json Perks(const data::List<data::RogueEffectInfo>& perks) {
    const data::RogueEffectInfos list(perks);
    return Json::parse(data::ToJson(list))["rogueEffectInfos"];
}

// ---- reading: every key named in the message when it is missing or of the wrong kind ----

// A replay's clock runs at 0 (paused) to 1, and a window may have been open for long;
// far beyond both, the frames would overflow what they count.
constexpr float kMaxReplayTimeScale = 100;
constexpr double kMaxReplayClock = 1e9;

// Integers go through to_string; other values go through a stream, which drops trailing zeros:
// 2.25 is shown as 2.25 where to_string would give 2.250000.
template <class T>
std::string Shown(T value) {
    if constexpr (std::is_integral_v<T>) return std::to_string(value);
    std::ostringstream out;
    out << value;
    return out.str();
}

// Reads values out of a parsed replay and throws a DataError naming the source and the key's path
// for the first one that does not fit. Callers therefore need no error checks: whatever a method
// returns has passed its tests.
class Reader {
public:
    explicit Reader(std::string source) : source_(std::move(source)) {}

    // Being noreturn, it can stand as the last statement of a function that returns a value, as
    // KindOf does, and the code after a failed test may rely on the test having held.
    [[noreturn]] void Fail(const std::string& path, const std::string& what) const {
        throw data::DataError("replay " + source_ + ": " + path + ": " + what);
    }
    // The returned reference points into the object passed in, so the parsed document has to
    // outlive it. An empty path means the top level, and the message then names the key alone.
    const Json& At(const Json& object, const std::string& key, const std::string& path) const {
        if (!object.is_object()) Fail(path, "is not an object");
        const auto it = object.find(key);
        if (it == object.end()) Fail(path.empty() ? key : path + "." + key, "is missing");
        return *it;
    }
    template <class T>
    T Get(const Json& object, const std::string& key, const std::string& path = "") const {
        const Json& value = At(object, key, path);
        return As<T>(value, path.empty() ? key : path + "." + key);
    }
    // Picks the test by the type asked for: text, true or false, whole number, or else a
    // floating-point number. A whole number is accepted where a float is wanted, but 3.0 is
    // refused where an int is wanted.
    template <class T>
    T As(const Json& value, const std::string& where) const {
        if constexpr (std::is_same_v<T, std::string>) {
            if (!value.is_string()) Fail(where, "is not a string");
        } else if constexpr (std::is_same_v<T, bool>) {
            if (!value.is_boolean()) Fail(where, "is not true or false");
        } else if constexpr (std::is_integral_v<T>) {
            if (!value.is_number_integer()) Fail(where, "is not a whole number");
            // The parser stores a number without a minus sign as unsigned and a negative one as
            // signed, so a signed value here is one below 0. It is refused before the range test
            // below, where the largest 64-bit unsigned value would not fit a long long.
            if constexpr (std::is_unsigned_v<T>) {
                if (value.is_number_integer() && !value.is_number_unsigned()) Fail(where, "is below 0");
            }
            const auto wide = value.get<long long>();
            // The signed and unsigned forms are compared separately, because a large unsigned
            // number read as long long could turn negative. For an int, 3000000000 is stored
            // unsigned, skips this test and is refused by the next, being above 2147483647.
            if (!value.is_number_unsigned() && (wide < static_cast<long long>(std::numeric_limits<T>::min()) ||
                                                wide > static_cast<long long>(std::numeric_limits<T>::max())))
                Fail(where, "is out of range");
            if (value.is_number_unsigned() && value.get<unsigned long long>() > std::numeric_limits<T>::max())
                Fail(where, "is out of range");
        } else {
            if (!value.is_number()) Fail(where, "is not a number");
            const double d = value.get<double>();
            // The value is tested as a double before it is narrowed: 1e39 is a fine double but
            // above the largest float, about 3.4e38, so it is refused when a float is asked for.
            if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<T>::max()) Fail(where, "is out of range");
        }
        return value.get<T>();
    }
    // A number in the range the game can play, as the simulator's command line takes it.
    template <class T>
    T Within(const Json& object, const std::string& key, const std::string& path, T lo, T hi) const {
        // Both ends of the range are allowed. A caller that must exclude one, as ReadRun does for
        // a tower HP of 0, tests for it separately.
        const T value = Get<T>(object, key, path);
        if (value < lo || value > hi)
            Fail(path.empty() ? key : path + "." + key,
                 Shown(value) + " is out of range (" + Shown(lo) + " to " + Shown(hi) + ")");
        return value;
    }
    engine::Time Time(const Json& object, const std::string& key) const {
        const Json& t = At(object, key, "");
        // The longest delta accepted is one fixed frame at the highest time scale, so the limit
        // follows both constants when either is changed.
        constexpr float kMaxDelta = engine::Time::kFrame * kMaxReplayTimeScale;
        engine::Time out;
        out.time = Within<double>(t, "time", key, 0, kMaxReplayClock);
        out.unscaledTime = Within<double>(t, "unscaledTime", key, 0, kMaxReplayClock);
        out.frameCount = Get<uint64_t>(t, "frameCount", key);
        out.timeScale = Within<float>(t, "timeScale", key, 0, kMaxReplayTimeScale);
        out.deltaTime = Within<float>(t, "deltaTime", key, 0, kMaxDelta);
        out.unscaledDeltaTime = Within<float>(t, "unscaledDeltaTime", key, 0, kMaxDelta);
        return out;
    }
    engine::Vec2 Vec(const Json& value, const std::string& where) const {
        if (!value.is_array() || value.size() != 2) Fail(where, "is not a pair [x, y]");
        return {As<float>(value[0], where + "[0]"), As<float>(value[1], where + "[1]")};
    }
    const Json& Array(const Json& object, const std::string& key, const std::string& path) const {
        const Json& value = At(object, key, path);
        if (!value.is_array()) Fail(path + "." + key, "is not a list");
        return value;
    }
    data::List<data::TroopInfo> Troops(const Json& value, const std::string& where) const {
        // The list is put back under the key that Troops and Perks wrote it from, since the data
        // reader expects the whole object and not a bare array. The key's path goes into the
        // source name, so that an error raised in there still says which list was at fault.
        return data::FromJson<data::TroopInfoList>(Json{{"troopInfos", value}}.dump(), source_ + " (" + where + ")",
                                                   data::ReadMode::Saved)
            .troopInfos;
    }
    data::List<data::RogueEffectInfo> Perks(const Json& value, const std::string& where) const {
        return *data::FromJson<data::RogueEffectInfos>(Json{{"rogueEffectInfos", value}}.dump(),
                                                       source_ + " (" + where + ")", data::ReadMode::Saved)
                    .rogueEffectInfos;
    }

private:
    std::string source_;
};

Kind KindOf(const Reader& reader, const std::string& name, const std::string& where) {
    // The list of kinds has to hold every kind the writer can produce; one left out would be
    // written to files that can no longer be read.
    for (Kind k : {Kind::Move, Kind::Down, Kind::Up, Kind::Leave})
        if (name == KindName(k)) return k;
    reader.Fail(where, "'" + name + "' is not one of move, down, up, leave");
}

// The run state the battle scene reads, copied so that the battle cannot change it.
ReplayRun CaptureRun(const run::PlayerData& run) {
    // A field added to ReplayRun has to be handled here and in RestoreRun, RunJson and ReadRun.
    // Left out of RunJson, it would also escape the comparison that decides whether
    // runAtFirstFrame is recorded. The run's helper array, effectIDs and effectInfos must not be
    // null, as they are dereferenced directly.
    ReplayRun r;
    r.playerCoins = run.playerCoins;
    r.playerTowerHp = run.playerTowerHp;
    r.credit = run.credit;
    r.gameLevel = run.gameLevel;
    r.shopLevel = run.shopLevel;
    r.seed = run.seed;
    r.ifInShopScence = run.ifInShopScence;
    r.curLevelID = run.curLevelID;
    r.groundEffectID = run.groundEffectID;
    // Each record is cloned, not just its pointer, so later changes to the run's troops do not
    // reach the copy. Null entries of the roster are dropped.
    for (const auto& troop : run.playerTroops)
        if (troop) r.playerTroops.push_back(std::make_shared<data::TroopInfo>(*troop));
    // Unlike the roster, an empty helper slot is kept, as a default record: the position in the
    // list is the slot number, and ReadRun demands the full count of slots.
    for (const auto& slot : *run.helperTroopInfoArray)
        r.helpers.push_back(std::make_shared<data::TroopInfo>(slot ? *slot : data::TroopInfo{}));
    r.effectIDs = *run.effectIDs;
    for (const auto& perk : *run.effectInfos)
        if (perk) r.effectInfos.push_back(std::make_shared<data::RogueEffectInfo>(*perk));
    return r;
}

// Clones the records again, so one Replay can be played several times without a battle altering
// it. All lists are replaced, not added to, which lets StartReplay call this twice on the same
// run.
void RestoreRun(const ReplayRun& r, run::PlayerData& run) {
    run.playerCoins = r.playerCoins;
    run.playerTowerHp = r.playerTowerHp;
    run.credit = r.credit;
    run.gameLevel = r.gameLevel;
    run.shopLevel = r.shopLevel;
    run.seed = r.seed;
    run.ifInShopScence = r.ifInShopScence;
    run.curLevelID = r.curLevelID;
    run.groundEffectID = r.groundEffectID;
    // The replay stores only the effect's ID, so the record comes from the game's current data. It
    // is reset first, so that an empty or unknown ID leaves no effect from an earlier battle
    // behind.
    run.groundEffectInfo.reset();
    if (!r.groundEffectID.empty())
        if (const auto* effect = data::GameData::GroundEffectIDToInfo.find(r.groundEffectID))
            run.groundEffectInfo = *effect;
    run.playerTroops.clear();
    for (const auto& troop : r.playerTroops) run.playerTroops.push_back(std::make_shared<data::TroopInfo>(*troop));
    // Starts from a fresh set of empty slots and fills as many as both sides have, so a shorter
    // list leaves the remaining slots empty.
    run.helperTroopInfoArray = data::NewEmptyHelpers();
    for (size_t k = 0; k < r.helpers.size() && k < run.helperTroopInfoArray->size(); ++k)
        (*run.helperTroopInfoArray)[k] = std::make_shared<data::TroopInfo>(*r.helpers[k]);
    *run.effectIDs = r.effectIDs;
    run.effectInfos->clear();
    for (const auto& perk : r.effectInfos) run.effectInfos->push_back(std::make_shared<data::RogueEffectInfo>(*perk));
}

// A replay names only what this game still has: its level, every troop of the run as
// the scene was built and as its first frame found it (roster and hired helpers), the
// ground effect and the optional parts of the scene.
void CheckAgainstData(const Replay& replay) {
    // A replay made in memory has no source, so its messages name only the level; one read from a
    // file names both.
    const std::string what = "replay " + (replay.source.empty() ? std::string("of level \"" + replay.level + "\"")
                                                                : replay.source + " (level \"" + replay.level + "\")");
    if (!data::GameData::LevelIdToInfo.find(replay.level))
        throw data::DataError(what + ": that level no longer exists in the game's data; the replay cannot be played");
    // A tower or a summon in a roster would show as a troop that can never be deployed.
    const auto checkTroop = [&](const std::string& id, bool hired) {
        const std::string troop = hired ? "hired troop \"" + id + "\"" : "troop \"" + id + "\" of its roster";
        if (!data::GameData::troopIDToInfo.find(id))
            throw data::DataError(what + ": " + troop + " no longer exists in the game's data");
        if (data::IsTowerID(id) || data::IsSummonID(id))
            throw data::DataError(what + ": " + troop + " is " +
                                  (data::IsTowerID(id) ? "a tower" : "summoned by a skill or a ground effect") +
                                  ", not a troop that can be deployed");
    };
    const auto checkRun = [&](const ReplayRun& run) {
        for (const auto& troop : run.playerTroops) checkTroop(troop->ID, false);
        // An empty helper slot is normal and is skipped, while every roster entry has to be a
        // known troop.
        for (const auto& helper : run.helpers)
            if (!data::IsEmptyID(helper->ID)) checkTroop(helper->ID, true);
        if (!run.groundEffectID.empty() && !data::GameData::GroundEffectIDToInfo.find(run.groundEffectID))
            throw data::DataError(what + ": ground effect \"" + run.groundEffectID +
                                  "\" no longer exists in the game's data");
    };
    checkRun(replay.run);
    // The second run can bring in troops, helpers or a ground effect that the first did not have,
    // so it gets the same checks.
    if (replay.runAtFirstFrame) checkRun(*replay.runAtFirstFrame);
    for (const std::string& part : replay.sceneParts)
        if (!HasBattleScenePart(part))
            throw data::DataError(what + ": its battle had the \"" + part +
                                  "\", which this program does not build; play it in the window");
}

// Besides filling the file, this serves as the equality test between two runs in
// ReplayRecorder::Route. The records sit behind pointers, and comparing those would tell two
// clones with the same contents apart.
Json RunJson(const ReplayRun& run) {
    return {{"playerCoins", run.playerCoins},
            {"playerTowerHp", run.playerTowerHp},
            {"credit", run.credit},
            {"gameLevel", run.gameLevel},
            {"shopLevel", run.shopLevel},
            {"seed", run.seed},
            {"ifInShopScence", run.ifInShopScence},
            {"curLevelID", run.curLevelID},
            {"groundEffectID", run.groundEffectID},
            {"effectIDs", run.effectIDs},
            {"playerTroops", Troops(run.playerTroops)},
            {"helpers", Troops(run.helpers)},
            {"effectInfos", Perks(run.effectInfos)}};
}

// The run of a battle is at its level: the scene builds and starts from the run's.
ReplayRun ReadRun(const Reader& in, const Json& run, const std::string& key, const std::string& level) {
    ReplayRun out;
    out.playerCoins = in.Get<int>(run, "playerCoins", key);
    out.playerTowerHp = in.Within<float>(run, "playerTowerHp", key, 0, kMaxRunNumber);
    if (out.playerTowerHp == 0) in.Fail(key + ".playerTowerHp", "0 is not above 0");
    out.credit = in.Within<float>(run, "credit", key, 0, kMaxRunNumber);
    out.gameLevel = in.Within<int>(run, "gameLevel", key, 0, 9);
    out.shopLevel = in.Get<int>(run, "shopLevel", key);
    out.seed = in.Get<int>(run, "seed", key);
    out.ifInShopScence = in.Get<bool>(run, "ifInShopScence", key);
    out.curLevelID = in.Get<std::string>(run, "curLevelID", key);
    // Both runs carry their own level ID next to the replay's. They must agree, because
    // CheckAgainstData looks up only the replay's level, while the run restored for the scene
    // carries its own.
    if (out.curLevelID != level)
        in.Fail(key + ".curLevelID", "\"" + out.curLevelID + "\" is not the replay's level \"" + level + "\"");
    out.groundEffectID = in.Get<std::string>(run, "groundEffectID", key);
    const Json& ids = in.Array(run, "effectIDs", key);
    for (size_t k = 0; k < ids.size(); ++k)
        out.effectIDs.push_back(in.As<std::string>(ids[k], key + ".effectIDs[" + std::to_string(k) + "]"));
    out.playerTroops = in.Troops(in.Array(run, "playerTroops", key), key + ".playerTroops");
    // Tested after reading, so a malformed troop is reported before a wrong count. An empty roster
    // is refused as well as one that is too long.
    if (out.playerTroops.empty() || out.playerTroops.size() > static_cast<size_t>(kRosterSlots))
        in.Fail(key + ".playerTroops", "a roster holds 1 to " + std::to_string(kRosterSlots) + " troops");
    out.helpers = in.Troops(in.Array(run, "helpers", key), key + ".helpers");
    if (out.helpers.size() != data::kHelperSlotCount)
        in.Fail(key + ".helpers", "should hold " + std::to_string(data::kHelperSlotCount) + " mercenary slots");
    out.effectInfos = in.Perks(in.Array(run, "effectInfos", key), key + ".effectInfos");
    return out;
}

}  // namespace

std::string ReplayToJson(const Replay& r) {
    Json j;
    j["format"] = kReplayFormat;
    j["version"] = r.version;
    j["level"] = r.level;
    j["difficulty"] = r.difficulty;
    j["seed"] = r.seed;
    j["outcome"] = r.outcome;
    j["frames"] = r.frames;
    j["timeLimit"] = r.timeLimit;
    j["sceneCost"] = r.sceneCost;
    j["sceneParts"] = r.sceneParts;
    j["random"] = r.random;
    j["opening"] = TimeJson(r.opening);
    j["firstFrame"] = TimeJson(r.firstFrame);
    j["pointer"] = {{"known", r.pointer.known},
                    {"down", r.pointer.down},
                    {"dragging", r.pointer.dragging},
                    {"position", Vec(r.pointer.position)},
                    {"pressPosition", Vec(r.pointer.pressPosition)}};
    j["run"] = RunJson(r.run);
    // Written as null when nothing changed, not left out: ReadReplay requires the key to be
    // present and takes null to mean no second run.
    j["runAtFirstFrame"] = r.runAtFirstFrame ? RunJson(*r.runAtFirstFrame) : Json(nullptr);
    // The reference stays good only while no key is added to j, since an ordered object keeps its
    // entries in a vector that may move. New top-level keys belong above this line.
    Json& events = j["events"] = Json::array();
    for (const ReplayEvent& e : r.events) {
        Json item = Json::array({e.frame, KindName(e.event.kind)});
        // A leave event carries no position, so it has two elements, as in [12,"leave"], while the
        // others have four, as in [12,"down",3.5,-1.0].
        if (e.event.kind != Kind::Leave) {
            item.push_back(e.event.position.x);
            item.push_back(e.event.position.y);
        }
        events.push_back(std::move(item));
    }
    return j.dump();
}

Replay ReadReplay(const std::string& text, const std::string& source) {
    // Copying and writing a parsed value recurse once per level: a deep file is refused first.
    if (const auto offset = engine::FindTooDeepJson(text))
        throw data::DataError(engine::TooDeepJsonMessage("replay " + source, *offset));
    Json j;
    try {
        j = Json::parse(text);
    } catch (const Json::exception& e) {
        throw data::DataError("replay " + source + ": not JSON (" + e.what() + ")");
    }
    const Reader in(source);
    // The contains test comes before the index, because indexing a missing key of a non-const
    // object would insert it.
    if (!j.is_object() || !j.contains("format") || j["format"] != kReplayFormat)
        in.Fail("format", std::string("this is not a replay (\"format\" should be \"") + kReplayFormat + "\")");
    Replay r;
    r.source = source;
    r.version = in.Get<int>(j, "version");
    // The version is tested before the rest is read, so a file of another format is refused for
    // its version and not for some key that it happens to lack.
    if (r.version != kReplayVersion)
        in.Fail("version", "the replay is of format " + std::to_string(r.version) + ", this game plays format " +
                               std::to_string(kReplayVersion) + " only; record the battle again");
    r.level = in.Get<std::string>(j, "level");
    r.difficulty = in.Get<float>(j, "difficulty");
    // Comparing floats exactly works here, since 2, 2.5 and 3 all have exact binary forms.
    if (r.difficulty != 2.0f && r.difficulty != 2.5f && r.difficulty != 3.0f)
        in.Fail("difficulty", Shown(r.difficulty) + " is not one of 2, 2.5, 3");
    r.seed = in.Get<uint64_t>(j, "seed");
    r.outcome = in.Get<std::string>(j, "outcome");
    // A day of frames at most: a battle played back without a time limit (the window's)
    // ends with its frames even when its pointer paused it.
    r.frames = in.Within<uint64_t>(j, "frames", "", 0,
                                   static_cast<uint64_t>(std::llround(kMaxSimSeconds / engine::Time::kFrame)));
    r.timeLimit = in.Within<double>(j, "timeLimit", "", 0, kMaxSimSeconds);
    r.sceneCost = in.Within<float>(j, "sceneCost", "", 0, kMaxSceneCost);
    const Json& parts = in.Array(j, "sceneParts", "");
    for (size_t k = 0; k < parts.size(); ++k)
        r.sceneParts.push_back(in.As<std::string>(parts[k], "sceneParts[" + std::to_string(k) + "]"));
    const Json& random = in.Array(j, "random", "");
    if (random.size() != r.random.size()) in.Fail("random", "should hold 4 numbers");
    for (size_t k = 0; k < r.random.size(); ++k)
        r.random[k] = in.As<uint32_t>(random[k], "random[" + std::to_string(k) + "]");
    r.opening = in.Time(j, "opening");
    r.firstFrame = in.Time(j, "firstFrame");
    const Json& pointer = in.At(j, "pointer", "");
    r.pointer.known = in.Get<bool>(pointer, "known", "pointer");
    r.pointer.down = in.Get<bool>(pointer, "down", "pointer");
    r.pointer.dragging = in.Get<bool>(pointer, "dragging", "pointer");
    r.pointer.position = in.Vec(in.At(pointer, "position", "pointer"), "pointer.position");
    r.pointer.pressPosition = in.Vec(in.At(pointer, "pressPosition", "pointer"), "pointer.pressPosition");

    r.run = ReadRun(in, in.At(j, "run", ""), "run", r.level);
    if (const Json& later = in.At(j, "runAtFirstFrame", ""); !later.is_null())
        r.runAtFirstFrame = ReadRun(in, later, "runAtFirstFrame", r.level);

    const Json& events = in.Array(j, "events", "");
    // Frame numbers may repeat but not fall, because ReplayCursor walks the list once, forwards.
    // With 100 frames the valid numbers are 0 to 99, and a replay of 0 frames can hold no events.
    uint64_t last = 0;
    for (size_t k = 0; k < events.size(); ++k) {
        const std::string where = "events[" + std::to_string(k) + "]";
        const Json& item = events[k];
        if (!item.is_array() || item.size() < 2) in.Fail(where, "is not [frame, kind, x, y]");
        ReplayEvent e;
        e.frame = in.As<uint64_t>(item[0], where + "[0]");
        if (e.frame < last) in.Fail(where, "comes before the event ahead of it");
        if (e.frame >= r.frames) in.Fail(where, "lies after the replay's last frame");
        last = e.frame;
        e.event.kind = KindOf(in, in.As<std::string>(item[1], where + "[1]"), where + "[1]");
        if (e.event.kind != Kind::Leave) {
            if (item.size() != 4) in.Fail(where, "is not [frame, kind, x, y]");
            e.event.position = {in.As<float>(item[2], where + "[2]"), in.As<float>(item[3], where + "[3]")};
        }
        r.events.push_back(e);
    }
    return r;
}

void SaveReplay(const Replay& replay, const std::string& path) {
    // Failures of the file layer are rethrown as DataError, the same type the reading side throws,
    // so a caller has one kind of error to handle.
    try {
        engine::Files::WriteTextAtomic(path, ReplayToJson(replay));
    } catch (const engine::EngineError& e) {
        throw data::DataError(std::string("replay not saved: ") + e.what());
    }
}

Replay LoadReplay(const std::string& path) {
    const auto text = engine::Files::TryReadText(path);
    if (!text) throw data::DataError("replay " + path + ": the file cannot be read");
    return ReadReplay(*text, path);
}

// ---- recording ----

ReplayRecorder::ReplayRecorder(engine::World& world, uint64_t seed, double timeLimit, Outcome outcome)
    : world_(world), seed_(seed), timeLimit_(timeLimit), outcome_(outcome) {
    // The opening observer is not tied to a world, hence the test that the battle belongs to the
    // recorder's own. Both lambdas hold this, which is why the class cannot be copied and the
    // destructor takes both observers out again.
    SetBattleOpeningObserver([this](engine::World& w) {
        if (&w == &world_) Open();
    });
    world_.ui().SetRouteObserver([this](const std::vector<engine::PointerEvent>& events) { Route(events); });
}

ReplayRecorder::~ReplayRecorder() {
    SetBattleOpeningObserver({});
    world_.ui().SetRouteObserver({});
}

void ReplayRecorder::Open() {
    recording_ = false;  // a battle restarted before its end is not kept
    const run::PlayerData* run = run::PlayerData::instance.get();
    if (!run) return;
    // Starting from a blank Replay matters: Close fills in the outcome only when it is empty, and
    // events or a second run left from the last battle would otherwise carry over. The finished
    // battle is held separately in finished_ and is not touched.
    current_ = Replay{};
    current_.level = run->curLevelID;
    current_.difficulty = data::GameData::playerInfo ? data::GameData::playerInfo->GameDifficuty : 2;
    current_.seed = seed_;
    current_.timeLimit = timeLimit_;
    current_.run = CaptureRun(*run);
    // Random state, clock and pointer are taken before the scene is built, so whatever the
    // building draws or reads is met again in the same state during playback.
    current_.random = world_.random().GetState();
    current_.opening = world_.time();
    current_.pointer = world_.ui().GetPointerState();
    tally_.reset();
    if (outcome_ == Outcome::Counted) tally_ = std::make_unique<BattleTally>();
    recording_ = true;
    // The first frame's values cannot be known yet; this makes the next call of Route note them.
    begun_ = false;
}

void ReplayRecorder::Route(const std::vector<engine::PointerEvent>& events) {
    // Called with each routed frame's events, before that frame has played out. That is why the
    // tally is always one frame behind: a frame is counted when the next one is routed, or by
    // Finish if none follows.
    if (!recording_) return;
    const BattleManager* manager = BattleManager::instance.get();
    if (!manager) {  // the battle scene was left
        recording_ = false;
        return;
    }
    const engine::Time& time = world_.time();
    if (!begun_) {
        begun_ = true;
        firstFrameCount_ = time.frameCount;
        current_.firstFrame = time;
        current_.sceneCost = manager->cost;
        current_.sceneParts = BattleScenePartsBuilt();
        // What was set on the run between the building and the first frame (the
        // simulator's perks and helpers) is played back at the same moment.
        if (const run::PlayerData* run = run::PlayerData::instance.get()) {
            ReplayRun now = CaptureRun(*run);
            // The second run is kept only when it differs, so most of what StartReplay does for it
            // is skipped for a battle whose run was left alone.
            if (RunJson(now) != RunJson(current_.run)) current_.runAtFirstFrame = std::move(now);
        }
    } else if (tally_) {
        tally_->CountFrame(*manager);  // the frame before this one
    }
    if (tally_) tally_->NoteDecision(world_, *manager);
    // The frame that finds the result window is not recorded, nor are its events. If the first
    // frame's count is 301 and the window is seen at 305, the last recorded frame is 304, numbered
    // 3, and frames stays at 4.
    if (manager->shownResultWindow()) {
        Close(true);
        return;
    }
    const uint64_t frame = time.frameCount - firstFrameCount_;
    for (const engine::PointerEvent& e : events) current_.events.push_back({frame, e});
    current_.frames = frame + 1;
}

void ReplayRecorder::Close(bool decided) {
    const BattleManager* manager = BattleManager::instance.get();
    // An outcome handed to Finish is already in place and wins. Otherwise the line is made from
    // the tally, which exists only in the Counted mode.
    if (current_.outcome.empty() && manager && tally_)
        current_.outcome = FormatOutcomeLine(tally_->Outcome(world_, *manager, seed_));
    recording_ = false;
    // The recorder's state is settled before the callback runs, so onFinished already sees
    // recording() as false and finished() as this battle. Finish passes false and gets the replay
    // as its return value instead.
    finished_ = current_;
    if (decided && onFinished) onFinished(finished_);
}

Replay ReplayRecorder::Finish(const std::string& outcome) {
    if (recording_) {
        if (begun_ && tally_ && BattleManager::instance)
            tally_->CountFrame(*BattleManager::instance);  // the last frame played
        current_.outcome = outcome;
        Close(false);
    }
    return finished_;
}

// ---- playing ----

void StartReplay(engine::World& world, const Replay& replay) {
    // The registry comes first because the check looks things up in its tables, and the check
    // comes before any change, so a refused replay leaves the run and the world's state as they
    // were.
    EnsureRegistryLoaded();
    CheckAgainstData(replay);
    data::GameData::playerInfo->GameDifficuty = replay.difficulty;
    if (!run::PlayerData::instance) {
        world.CreateObject("PlayerData").AddComponent<run::PlayerData>();
        // This Step moves the clock on, which does no harm here because the clock, the random
        // state and the pointer are all set further down.
        world.Step();  // its first frame, as before any battle
    }
    // The run has to be in place before the scene is loaded, since the scene is built from it.
    RestoreRun(replay.run, *run::PlayerData::instance);

    RegisterBattleScene(world);
    // Emptied before the load, as clearing it afterwards would also remove whatever the new scene
    // had registered. The random state, clock and pointer follow directly before the load, so that
    // nothing in between can shift them.
    events::EventCenter::ClearEventTable();
    world.random().SetState(replay.random);
    world.time() = replay.opening;
    world.ui().SetPointerState(replay.pointer);
    {
        const ScopedBattleSceneParts only(replay.sceneParts);  // the parts it had, for this scene only
        world.LoadSceneNow(kBattleScene);
    }
    BattleManager* manager = BattleManager::instance.get();
    if (!manager) throw engine::EngineError("the battle scene made no battle manager");
    manager->cost = replay.sceneCost;
    if (replay.runAtFirstFrame) {
        run::PlayerData& run = *run::PlayerData::instance;
        // This copies the list of pointers, not the records. RestoreRun makes new records, so when
        // the contents are equal the old list is put back, and anything in the scene that holds
        // one of those troops still shares it with the run.
        const data::List<data::TroopInfo> roster = run.playerTroops;
        RestoreRun(*replay.runAtFirstFrame, run);
        // The roster the scene was built with stays itself when it is what the frame found.
        if (Troops(roster) == Troops(replay.runAtFirstFrame->playerTroops)) run.playerTroops = roster;
    }
    // The next Step counts the first frame and works its delta out again.
    world.time() = replay.firstFrame;
    // One less than recorded, because the Step adds one: for a first frame counted as 301 the
    // clock is set to 300.
    world.time().frameCount = replay.firstFrame.frameCount - 1;
}

void ReplayCursor::Push(engine::World& world, uint64_t frame) {
    // Moves a single position forward through the events and never back. With events at frames 3,
    // 3 and 7, Push for 3 hands over two in recorded order, Push for 5 none, and a jump to 8 drops
    // the one at 7.
    const auto& events = replay_.events;
    while (next_ < events.size() && events[next_].frame < frame) ++next_;  // frames skipped: their events are late
    for (; next_ < events.size() && events[next_].frame == frame; ++next_)
        world.ui().pointer().Push(events[next_].event);
}

BattleOutcome RunReplay(const Replay& replay) {
    BattleOutcome out;
    {
        // The seed only starts the world off; StartReplay then replaces the random state with the
        // recorded one. The inner block destroys the world before the event table is cleared, so
        // nothing its objects leave there outlives the battle.
        engine::World world(replay.seed);
        StartReplay(world, replay);
        ReplayCursor cursor(replay);
        out = PlayBattleFrames(world, replay.seed, replay.timeLimit, replay.frames,
                               [&](uint64_t frame) { cursor.Push(world, frame); });
    }
    events::EventCenter::ClearEventTable();
    return out;
}

}  // namespace battle
