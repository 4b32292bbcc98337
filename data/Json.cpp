/*
 * Turns records into JSON text and back, driven by the Fields function of the record types, which
 * hands a visitor the name and reference of one field after another. Writer appends straight to
 * the output string and recurses through vectors, arrays, shared pointers and nested records,
 * choosing its branch by type at compile time. Reader walks a parsed JSON tree the same way,
 * checks kinds and ranges, and tracks the path of the current value for its error messages. ToJson
 * and FromJson are the entry points and hold no state between calls.
 */
#include "data/Json.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <string_view>
#include <utility>

#include "data/DataError.h"
#include "engine/services/JsonDepth.h"

namespace data {

namespace {

using Json = nlohmann::ordered_json;

// A visitor that accepts a field of whatever type and does nothing. The Record concept needs some
// callable to test whether T::Fields compiles.
struct AnyField {
    template <class V>
    void operator()(const char*, V&) const {}
};
template <class T>
concept Record = requires(T& r) {
    T::Fields(r, AnyField{});
};
// True for records with a place to keep unknown keys. Other records compile without that code, and
// unknown keys of a saved file are then dropped.
template <class T>
concept HasExtraKeys = requires(T& r) {
    r.extraKeys.keys;
};

// These three traits tell the container types apart, so that Write and Read can pick their branch
// with if constexpr.
template <class T>
struct IsVector : std::false_type {};
template <class T>
struct IsVector<std::vector<T>> : std::true_type {};
template <class T>
struct IsArray : std::false_type {};
template <class T, size_t N>
struct IsArray<std::array<T, N>> : std::true_type {};
template <class T>
struct IsShared : std::false_type {};
template <class T>
struct IsShared<std::shared_ptr<T>> : std::true_type {};

// The double whose shortest form is the float's shortest form, so that the text
// shows the number the game stores.
double ShortestDouble(float value) {
    // JSON has no notation for NaN or infinity, so both are stored as 0.
    if (!std::isfinite(value)) return 0.0;
    char text[32];
    const auto written = std::to_chars(text, text + sizeof text, value);
    double result = value;
    // Parsing the float's own text gives the nearest double to that text: 0.1f becomes "0.1" and
    // then 0.1, whereas widening it directly would print 0.10000000149011612.
    std::from_chars(text, written.ptr, result);
    return result;
}

// ---- Writing ----

// By a character's first byte: its length in bytes (0: never copied as it is) and
// the range of its second byte.
struct Lead {
    unsigned length, lo, hi;
};
// Built at compile time. Rows not set below keep length 0: the control characters, the stray
// continuation bytes 0x80 to 0xBF, and 0xC0, 0xC1 and 0xF5 to 0xFF, which begin no valid
// character.
constexpr std::array<Lead, 256> kLeads = [] {
    std::array<Lead, 256> leads{};
    const auto set = [&](unsigned first, unsigned last, unsigned length) {
        for (unsigned c = first; c <= last; ++c) leads[c] = {length, 0x80, 0xBF};
    };
    set(0x20, 0x7F, 1);
    // Both must be escaped inside a JSON string, so a text holding one goes to the library's
    // printer.
    leads['"'].length = leads['\\'].length = 0;
    set(0xC2, 0xDF, 2);
    set(0xE0, 0xEF, 3);
    leads[0xE0].lo = 0xA0;  // no overlong forms
    leads[0xED].hi = 0x9F;  // no surrogates
    set(0xF0, 0xF4, 4);
    leads[0xF0].lo = 0x90;  // no overlong forms
    leads[0xF4].hi = 0x8F;  // nothing past U+10FFFF
    return leads;
}();

// Writes a record straight into its text, in exactly the bytes the library's own
// writer gives for the same values (compact, no ASCII escaping, bad UTF-8 replaced):
// the end of every battle saves the whole run, the perk catalogue among it, and
// building a JSON tree of it first only to print it cost more than the rest of the
// save. Numbers and strings that need escaping go through the library's printer, so
// they come out as they always did; plain strings, keys and the punctuation are ours.
class Writer {
public:
    // The printer appends to the same string as the hand-written parts, so the pieces come out in
    // call order. The string must outlive the Writer.
    explicit Writer(std::string& out)
        : out_(out),
          printer_(nlohmann::detail::output_adapter<char, std::string>(out), ' ', Json::error_handler_t::replace) {}

    template <class T>
    void Write(const T& value) {
        // The types are matched exactly, with no conversions: a field of a type not listed here,
        // such as double, falls through to the last branch and stops the build at the
        // static_assert.
        if constexpr (std::is_same_v<T, std::string>) {
            String(value);
        } else if constexpr (std::is_same_v<T, bool>) {
            out_ += value ? "true" : "false";
        } else if constexpr (std::is_same_v<T, int>) {
            // The longest int, -2147483648, takes 11 characters, so the conversion cannot run out
            // of room.
            char text[16];
            out_.append(text, std::to_chars(text, text + sizeof text, value).ptr);
        } else if constexpr (std::is_same_v<T, float>) {
            Print(Json(ShortestDouble(value)));
        } else if constexpr (IsVector<T>::value || IsArray<T>::value) {
            out_ += '[';
            bool first = true;
            for (const auto& element : value) {
                // exchange returns the old flag and clears it, so the first element gets no comma
                // and the later ones do.
                if (!std::exchange(first, false)) out_ += ',';
                Write(element);
            }
            out_ += ']';
        } else if constexpr (IsShared<T>::value) {
            // A null pointer is written as a default record rather than as null, because an array
            // element or a shipped field that is null would be refused when read back.
            if (value)
                Write(*value);
            else
                Write(typename T::element_type{});
        } else {
            static_assert(Record<T>, "not a record field type");
            out_ += '{';
            bool first = true;
            // The flag is shared with the extra keys below, so the comma is right even if the
            // record has no fields of its own.
            T::Fields(value, [&](const char* key, const auto& field) {
                FieldKey(key, first);
                Write(field);
            });
            if constexpr (HasExtraKeys<T>) {
                // Keys kept by the reader from a saved file follow the record's own fields, so
                // loading and saving again does not lose them.
                if (value.extraKeys.keys && value.extraKeys.keys->is_object())
                    for (const auto& item : value.extraKeys.keys->items()) {
                        const std::string& key = item.key();
                        bool field = false;  // a field's own value wins over a kept one
                        T::Fields(value, [&](const char* name, const auto&) { field = field || key == name; });
                        if (field) continue;
                        Key(key, first);
                        Print(item.value());
                    }
            }
            out_ += '}';
        }
    }

private:
    // A field's name: an identifier of the record, plain by its making.
    void FieldKey(const char* key, bool& first) {
        if (!std::exchange(first, false)) out_ += ',';
        out_ += '"';
        out_ += key;
        out_ += "\":";
    }
    // Unlike a field name, a kept key comes from a file and may need escaping, so it goes through
    // String.
    void Key(std::string_view key, bool& first) {
        if (!std::exchange(first, false)) out_ += ',';
        String(key);
        out_ += ':';
    }
    void String(std::string_view text) {
        if (!Plain(text)) return Print(Json(text));
        out_ += '"';
        out_ += text;
        out_ += '"';
    }
    // Whether the printer would copy the text unchanged: well-formed UTF-8 without
    // control characters, quotes or backslashes (the game's texts, Chinese included).
    // Every save of the run checks the whole perk catalogue's texts, so each character
    // costs one look at its first byte's row and a test of each following byte.
    static bool Plain(std::string_view text) {
        // The cast matters where char is signed: a byte such as 0xE4 would otherwise become a
        // negative table index.
        const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
        for (size_t i = 0; i < text.size();) {
            const Lead lead = kLeads[byte(i)];
            if (lead.length == 1) {
                i += 1;
                continue;
            }
            // The second test catches a character cut off at the end of the text, before the
            // following bytes are read.
            if (lead.length == 0 || text.size() - i < lead.length) return false;
            // One unsigned comparison tests both bounds, since a byte below lo wraps to a huge
            // number. After 0xE0 the range is 0xA0 to 0xBF: 0x85 - 0xA0 wraps and fails, 0xA5 -
            // 0xA0 = 5 is within 0x1F and passes.
            if (byte(i + 1) - lead.lo > lead.hi - lead.lo) return false;
            // The narrowed ranges concern the second byte alone; later bytes need just the
            // continuation pattern 10xxxxxx.
            for (size_t k = 2; k < lead.length; ++k)
                if ((byte(i + k) & 0xC0) != 0x80) return false;
            i += lead.length;
        }
        return true;
    }
    // The arguments ask for no pretty printing, no ASCII escaping and no indentation, matching the
    // compact text written by hand around it.
    void Print(const Json& value) { printer_.dump(value, false, false, 0); }

    std::string& out_;
    nlohmann::detail::serializer<Json> printer_;
};

// ---- Reading ----

const char* KindOf(const Json& j) {
    switch (j.type()) {
        case Json::value_t::null:
            return "null";
        case Json::value_t::object:
            return "an object";
        case Json::value_t::array:
            return "an array";
        case Json::value_t::string:
            return "a string";
        case Json::value_t::boolean:
            return "a boolean";
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned:
            return "an integer";
        case Json::value_t::number_float:
            return "a number";
        default:
            return "something else";
    }
}

// Fills one record tree from parsed JSON. A fault leaves by exception with path_ still holding the
// steps to the bad value, which is how the message gets its location; a Reader that has thrown is
// not meant to be used again.
class Reader {
public:
    Reader(const std::string& source, ReadMode mode) : source_(source), mode_(mode) {}

    template <class T>
    void Read(const Json& j, T& value) {
        if constexpr (std::is_same_v<T, std::string>) {
            // Fail does not return, so the line after such a check can rely on the kind it tested.
            if (!j.is_string()) Fail("expected a string", j);
            value = j.get_ref<const std::string&>();
        } else if constexpr (std::is_same_v<T, bool>) {
            if (!j.is_boolean()) Fail("expected true or false", j);
            value = j.get<bool>();
        } else if constexpr (std::is_same_v<T, int>) {
            value = ReadInt(j);
        } else if constexpr (std::is_same_v<T, float>) {
            if (!j.is_number()) Fail("expected a number", j);
            const double v = j.get<double>();
            // Beyond the float range the conversion is undefined, and no game number is that large.
            if (!(std::fabs(v) <= std::numeric_limits<float>::max())) Fail("number out of range", j);
            value = static_cast<float>(v);
        } else if constexpr (IsVector<T>::value) {
            if (!j.is_array()) Fail("expected an array", j);
            // The file's entries replace a default list instead of being appended to it.
            value.clear();
            value.reserve(j.size());
            for (size_t i = 0; i < j.size(); ++i) {
                path_.push_back({nullptr, i});
                // The element is added first and then read in place. A null element is an error in
                // both modes, because the skipping of null in ReadRecord covers fields alone.
                value.push_back(Default<typename T::value_type>());
                Read(j[i], value.back());
                path_.pop_back();
            }
        } else if constexpr (IsArray<T>::value) {
            if (!j.is_array()) Fail("expected an array", j);
            // A saved array that is too long is accepted and its surplus entries are ignored by
            // the loop below.
            if (j.size() > value.size() && mode_ == ReadMode::Shipped)
                Fail("expected at most " + std::to_string(value.size()) + " entries", j);
            for (size_t i = 0; i < value.size(); ++i) {
                // Entries past the end of a shorter array are reset, not left as they were: [4,5]
                // read into three ints gives 4, 5, 0.
                value[i] = Default<typename T::value_type>();
                if (i >= j.size()) continue;
                path_.push_back({nullptr, i});
                Read(j[i], value[i]);
                path_.pop_back();
            }
        } else if constexpr (IsShared<T>::value) {
            // Always a fresh object: a default may be shared with someone else.
            auto fresh = std::make_shared<typename T::element_type>();
            Read(j, *fresh);
            value = std::move(fresh);
        } else {
            static_assert(Record<T>, "not a record field type");
            ReadRecord(j, value);
        }
    }

private:
    // One step of the path: a field name, or an array index when key is null. The name is not
    // copied, so it must stay valid while the step is on the path.
    struct Step {
        const char* key;
        size_t index;
    };

    // Shared elements start as an object of their own, so a list or array entry is not left null
    // when the file has nothing for it.
    template <class T>
    static T Default() {
        if constexpr (IsShared<T>::value)
            return std::make_shared<typename T::element_type>();
        else
            return T{};
    }

    int ReadInt(const Json& j) {
        constexpr auto lo = std::numeric_limits<int32_t>::min();
        constexpr auto hi = std::numeric_limits<int32_t>::max();
        // This test must come before the next one, which is also true for unsigned values: a
        // number above the int64_t range would turn negative there and could slip past the range
        // check.
        if (j.is_number_unsigned()) {
            const auto v = j.get<uint64_t>();
            if (v > static_cast<uint64_t>(hi)) Fail("integer out of range", j);
            return static_cast<int>(v);
        }
        if (j.is_number_integer()) {
            const auto v = j.get<int64_t>();
            if (v < lo || v > hi) Fail("integer out of range", j);
            return static_cast<int>(v);
        }
        if (j.is_number_float()) {
            const double v = j.get<double>();
            // A whole number in decimal form is accepted: 3.0 and 2e3 read as 3 and 2000, while
            // 3.5 and 3e9 fail.
            if (v != std::floor(v) || v < lo || v > hi) Fail("expected an integer", j);
            return static_cast<int>(v);
        }
        Fail("expected an integer", j);
    }

    template <class T>
    void ReadRecord(const Json& j, T& record) {
        if (!j.is_object()) Fail("expected an object", j);
        // The object's entries in file order (ordered_map is a vector of pairs).
        const Json::object_t::Container& object = j.get_ref<const Json::object_t&>();
        // With fields a, b, c and a file ordered a, c, b: a is found at once, b needs the search
        // and moves the cursor past the end, and c is then found by searching from the start.
        // Order therefore affects speed, not the result.
        size_t cursor = 0;  // files list keys in field order: try the next one first
        size_t matched = 0;
        T::Fields(record, [&](const char* key, auto& field) {
            const Json* value = nullptr;
            if (cursor < object.size() && object[cursor].first == key) {
                value = &object[cursor++].second;
            } else {
                for (size_t i = 0; i < object.size(); ++i)
                    if (object[i].first == key) {
                        value = &object[i].second;
                        cursor = i + 1;
                        break;
                    }
            }
            if (!value) {
                if (mode_ == ReadMode::Shipped) FailAt(key, "missing key" + UnknownKeysNote(object, record));
                return;
            }
            // Null counts as matched too, so a saved field that is null keeps its default and is
            // not mistaken for an unknown key below.
            ++matched;
            if (value->is_null() && mode_ == ReadMode::Saved) return;
            path_.push_back({key, 0});
            Read(*value, field);
            path_.pop_back();
        });
        // Keys are unique within the parsed object, so equal counts mean that there are no unknown
        // keys. The usual file ends here without a second pass.
        if (matched == object.size()) return;
        // Some keys are not fields of this record.
        Json extras = Json::object();
        for (const auto& entry : object) {
            const std::string& key = entry.first;  // a name, not a binding: lambdas of every compiler may use it
            bool known = false;
            T::Fields(record, [&](const char* name, auto&) { known = known || key == name; });
            if (known) continue;
            if (mode_ == ReadMode::Shipped) FailAt(key.c_str(), "unknown key");
            extras[key] = entry.second;
        }
        // The kept keys are shared and const, so copies of a record can point at the same object
        // without one changing it for another.
        if constexpr (HasExtraKeys<T>) record.extraKeys.keys = std::make_shared<const Json>(std::move(extras));
    }

    // A missing key is often a misspelt one: name the keys that are not fields.
    template <class T>
    static std::string UnknownKeysNote(const Json::object_t::Container& object, T& record) {
        // For a missing "atk" beside a misspelt "atkk" the note reads: (unknown key "atkk" found
        // instead). It stays empty when the key is simply absent.
        std::string note;
        for (const auto& entry : object) {
            bool known = false;
            T::Fields(record, [&](const char* name, auto&) { known = known || entry.first == name; });
            if (!known) note += (note.empty() ? " (unknown key \"" : ", \"") + entry.first + "\"";
        }
        return note.empty() ? note : note + " found instead)";
    }

    std::string PathText() const {
        std::string text;
        for (const Step& step : path_) {
            if (step.key) {
                // The dot stands between names only; an index follows its array's name directly.
                if (!text.empty()) text += '.';
                text += step.key;
            } else {
                text += '[' + std::to_string(step.index) + ']';
            }
        }
        return text;
    }

    [[noreturn]] void Fail(const std::string& problem, const Json& found) const {
        const std::string where = PathText();
        throw DataError(source_ + ": " + (where.empty() ? "" : where + ": ") + problem + ", found " + KindOf(found));
    }
    // For faults of a key rather than of a value: the key has not been pushed on path_ yet, so it
    // is added to the text here.
    [[noreturn]] void FailAt(const char* key, const std::string& problem) const {
        std::string where = PathText();
        where += (where.empty() ? "" : ".") + std::string(key);
        throw DataError(source_ + ": " + where + ": " + problem);
    }

    // A reference, not a copy: the string must outlive the Reader. FromJson keeps to this by using
    // a temporary Reader within one statement.
    const std::string& source_;
    ReadMode mode_;
    std::vector<Step> path_;
};

}  // namespace

template <class T>
std::string ToJson(const T& record) {
    std::string out;
    Writer(out).Write(record);
    return out;
}

// Fields are assigned as they are read, so after a DataError the record may be partly filled. A
// caller that must keep its old values on failure should read into a fresh record.
template <class T>
void FromJson(std::string_view text, T& record, const std::string& source, ReadMode mode) {
    // Checked on the raw text before parsing, since the recursion in Reader follows the nesting of
    // the input.
    if (const auto offset = engine::FindTooDeepJson(text)) throw DataError(engine::TooDeepJsonMessage(source, *offset));
    Json parsed;
    try {
        parsed = Json::parse(text.begin(), text.end());
    } catch (const Json::exception& e) {  // a parse error, or a number too large for any type (1e400)
        throw DataError(source + ": not valid JSON (" + e.what() + ")");
    }
    Reader(source, mode).Read(parsed, record);
}

// Every record and wrapper.
template std::string ToJson<SkillInfo>(const SkillInfo&);
// The templates are defined in this file, so other files can link only to the types instantiated
// here. A new record or wrapper needs both lines, one per direction.
template void FromJson<SkillInfo>(std::string_view, SkillInfo&, const std::string&, ReadMode);
template std::string ToJson<TroopInfo>(const TroopInfo&);
template void FromJson<TroopInfo>(std::string_view, TroopInfo&, const std::string&, ReadMode);
template std::string ToJson<CardInfo>(const CardInfo&);
template void FromJson<CardInfo>(std::string_view, CardInfo&, const std::string&, ReadMode);
template std::string ToJson<EnemyIdGroups>(const EnemyIdGroups&);
template void FromJson<EnemyIdGroups>(std::string_view, EnemyIdGroups&, const std::string&, ReadMode);
template std::string ToJson<LevelEnemys>(const LevelEnemys&);
template void FromJson<LevelEnemys>(std::string_view, LevelEnemys&, const std::string&, ReadMode);
template std::string ToJson<AllEnemys>(const AllEnemys&);
template void FromJson<AllEnemys>(std::string_view, AllEnemys&, const std::string&, ReadMode);
template std::string ToJson<LevelInfo>(const LevelInfo&);
template void FromJson<LevelInfo>(std::string_view, LevelInfo&, const std::string&, ReadMode);
template std::string ToJson<GroundEffectInfo>(const GroundEffectInfo&);
template void FromJson<GroundEffectInfo>(std::string_view, GroundEffectInfo&, const std::string&, ReadMode);
template std::string ToJson<RogueEffectInfo>(const RogueEffectInfo&);
template void FromJson<RogueEffectInfo>(std::string_view, RogueEffectInfo&, const std::string&, ReadMode);
template std::string ToJson<RogueEffectInfos>(const RogueEffectInfos&);
template void FromJson<RogueEffectInfos>(std::string_view, RogueEffectInfos&, const std::string&, ReadMode);
template std::string ToJson<AllRogueEffectInfos>(const AllRogueEffectInfos&);
template void FromJson<AllRogueEffectInfos>(std::string_view, AllRogueEffectInfos&, const std::string&, ReadMode);
template std::string ToJson<HeroInfo>(const HeroInfo&);
template void FromJson<HeroInfo>(std::string_view, HeroInfo&, const std::string&, ReadMode);
template std::string ToJson<PlayerInfo>(const PlayerInfo&);
template void FromJson<PlayerInfo>(std::string_view, PlayerInfo&, const std::string&, ReadMode);
template std::string ToJson<ResumePlayerData>(const ResumePlayerData&);
template void FromJson<ResumePlayerData>(std::string_view, ResumePlayerData&, const std::string&, ReadMode);
template std::string ToJson<TroopInfoList>(const TroopInfoList&);
template void FromJson<TroopInfoList>(std::string_view, TroopInfoList&, const std::string&, ReadMode);
template std::string ToJson<SkillInfoList>(const SkillInfoList&);
template void FromJson<SkillInfoList>(std::string_view, SkillInfoList&, const std::string&, ReadMode);
template std::string ToJson<CardInfoList>(const CardInfoList&);
template void FromJson<CardInfoList>(std::string_view, CardInfoList&, const std::string&, ReadMode);
template std::string ToJson<AllLevelInfos>(const AllLevelInfos&);
template void FromJson<AllLevelInfos>(std::string_view, AllLevelInfos&, const std::string&, ReadMode);
template std::string ToJson<GroundEffectInfos>(const GroundEffectInfos&);
template void FromJson<GroundEffectInfos>(std::string_view, GroundEffectInfos&, const std::string&, ReadMode);
template std::string ToJson<HeroInfoList>(const HeroInfoList&);
template void FromJson<HeroInfoList>(std::string_view, HeroInfoList&, const std::string&, ReadMode);
template std::string ToJson<PlayerInfos>(const PlayerInfos&);
template void FromJson<PlayerInfos>(std::string_view, PlayerInfos&, const std::string&, ReadMode);
template std::string ToJson<ResumePlayerDatas>(const ResumePlayerDatas&);
template void FromJson<ResumePlayerDatas>(std::string_view, ResumePlayerDatas&, const std::string&, ReadMode);

}  // namespace data
