#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <vector>

#include "data/Json.h"
#include "data/Records.h"
#include "engine/services/Files.h"

namespace {

using namespace data;
using Json = nlohmann::ordered_json;

// The way records were written before they were written straight to text: a JSON tree
// of the record, printed by the library. Saved files must keep their bytes, so every
// text the game writes is checked against this.
struct AnyField {
    template <class V>
    void operator()(const char*, V&) const {}
};
template <class T>
concept Record = requires(T& r) {
    T::Fields(r, AnyField{});
};
template <class T>
concept HasExtraKeys = requires(T& r) {
    r.extraKeys.keys;
};
template <class T>
struct IsList : std::false_type {};
template <class T>
struct IsList<std::vector<T>> : std::true_type {};
template <class T, size_t N>
struct IsList<std::array<T, N>> : std::true_type {};
template <class T>
struct IsShared : std::false_type {};
template <class T>
struct IsShared<std::shared_ptr<T>> : std::true_type {};

double ShortestDouble(float value) {
    if (!std::isfinite(value)) return 0.0;
    char text[32];
    const auto written = std::to_chars(text, text + sizeof text, value);
    double result = value;
    std::from_chars(text, written.ptr, result);
    return result;
}

template <class T>
void Tree(Json& out, const T& value) {
    if constexpr (std::is_same_v<T, float>) {
        out = ShortestDouble(value);
    } else if constexpr (std::is_same_v<T, std::string> || std::is_same_v<T, bool> || std::is_same_v<T, int>) {
        out = value;
    } else if constexpr (IsList<T>::value) {
        out = Json::array();
        for (const auto& element : value) {
            Json item;
            Tree(item, element);
            out.push_back(std::move(item));
        }
    } else if constexpr (IsShared<T>::value) {
        if (value)
            Tree(out, *value);
        else
            Tree(out, typename T::element_type{});
    } else {
        static_assert(Record<T>);
        out = Json::object();
        T::Fields(value, [&](const char* key, const auto& field) { Tree(out[key], field); });
        if constexpr (HasExtraKeys<T>) {
            if (value.extraKeys.keys && value.extraKeys.keys->is_object())
                for (const auto& [key, extra] : value.extraKeys.keys->items())
                    if (!out.contains(key)) out[key] = extra;
        }
    }
}

template <class T>
std::string TreeText(const T& record) {
    Json out;
    Tree(out, record);
    return out.dump(-1, ' ', false, Json::error_handler_t::replace);
}

template <class T>
void ExpectSameText(const std::string& file) {
    const auto text = engine::Files::TryReadText(std::string(LANEBATTLE_SOURCE_ASSETS) + "/GameData/" + file);
    ASSERT_TRUE(text) << file;
    const T record = FromJson<T>(*text, file, ReadMode::Saved);
    EXPECT_EQ(ToJson(record), TreeText(record)) << file;
}

// Every shipped file, as the game reads it: the perk catalogue, troops, skills, cards,
// heroes, levels and enemies, with their Chinese texts.
TEST(RecordText, ShippedFilesWriteTheBytesTheTreeWriterGave) {
    ExpectSameText<AllRogueEffectInfos>("EffectJson/RogueEffectJson/RogueEffects.json");
    ExpectSameText<GroundEffectInfos>("EffectJson/GroundEffectJson/GroundEffects.json");
    ExpectSameText<TroopInfoList>("TroopJson/troopJson.json");
    ExpectSameText<CardInfoList>("CardInfo/CardInfoData.json");
    ExpectSameText<HeroInfoList>("HeroInfo/HeroInfoData.json");
    ExpectSameText<AllLevelInfos>("LevelJson/levels.json");
    ExpectSameText<AllLevelInfos>("LevelJson/RogueLevels9.json");
    ExpectSameText<AllEnemys>("EnemyGroupsJson/enemys.json");
    ExpectSameText<PlayerInfos>("PlayerInfo.json");
    for (const char* colour : {"Black/001.json", "Blue/105.json", "Red/203.json"})
        ExpectSameText<SkillInfoList>(std::string("SkillJson/") + colour);
}

// Texts the printer escapes or repairs, and texts it copies as they are.
TEST(RecordText, StringsNeedingEscapesOrRepairKeepTheirBytes) {
    const std::vector<std::string> texts = {
        "",
        "plain 001000001",
        "quote \" and backslash \\ and slash /",
        "tab\tnewline\nreturn\rbell\x07 nul" + std::string(1, '\0') + "end",
        "\x1f\x7f",
        "指挥：费用降低",
        "é ü ß € 𝄞",
        "\xff",              // never in UTF-8
        "\xc0\x80",          // overlong
        "\xe0\x80\x80",      // overlong
        "\xed\xa0\x80",      // a surrogate
        "\xf4\x90\x80\x80",  // past U+10FFFF
        "\xf5\x80\x80\x80",
        "cut \xe4\xb8",                                                              // a character cut short at the end
        "cut \xe4\xb8 inside",                                                       // and in the middle
        "\xc2\xa0\xdf\xbf\xe0\xa0\x80\xef\xbf\xbf\xf0\x90\x80\x80\xf4\x8f\xbf\xbf",  // the edges that are allowed
        "\x80 lone tail",
    };
    for (const std::string& text : texts) {
        SkillInfo skill;
        skill.name = text;
        skill.skillDes = text + text;
        EXPECT_EQ(ToJson(skill), TreeText(skill)) << testing::PrintToString(text);
    }
}

// Every first byte followed by every second byte, then two continuation bytes: each
// lead byte's length and second-byte range decide whether the text is copied or
// repaired, so all of them are tried against the tree writer.
TEST(RecordText, EveryLeadAndSecondByteKeepsItsBytes) {
    for (int lead = 0; lead < 256; ++lead)
        for (int second = 0; second < 256; ++second) {
            SkillInfo skill;
            skill.name = std::string("a") + static_cast<char>(lead) + static_cast<char>(second) + "\x80\x80z";
            skill.skillDes = std::string(1, static_cast<char>(lead));  // cut short at the end
            ASSERT_EQ(ToJson(skill), TreeText(skill)) << lead << " " << second;
        }
}

TEST(RecordText, FloatsKeepTheirBytes) {
    std::vector<float> values = {0.0f,
                                 -0.0f,
                                 1.0f,
                                 -1.0f,
                                 0.1f,
                                 1.2f,
                                 750.0f,
                                 1e-4f,
                                 1e-5f,
                                 1e-7f,
                                 123456789.0f,
                                 1e15f,
                                 1e16f,
                                 1e20f,
                                 std::numeric_limits<float>::max(),
                                 std::numeric_limits<float>::min(),
                                 std::numeric_limits<float>::denorm_min(),
                                 std::numeric_limits<float>::infinity(),
                                 -std::numeric_limits<float>::infinity(),
                                 std::numeric_limits<float>::quiet_NaN()};
    std::mt19937 bits(13);
    for (int i = 0; i < 4000; ++i) values.push_back(std::bit_cast<float>(static_cast<uint32_t>(bits())));
    for (float value : values) {
        ResumePlayerData run;
        run.playerTowerHp = value;
        run.credit = -value;
        const std::string text = ToJson(run);
        ASSERT_EQ(text, TreeText(run)) << std::bit_cast<uint32_t>(value);
    }
}

// Keys a newer game wrote come back after the fields, as they were read; one that has
// become a field keeps the field's value.
TEST(RecordText, KeptKeysOfANewerGameFollowTheFields) {
    const std::string saved = R"({"ID":"001000001","name":"剑士","skillLv":2,"newer":{"a":[1,2.5,"x\u0001"],"b":null},)"
                              R"("also":-3,"名字":"値"})";
    const SkillInfo skill = FromJson<SkillInfo>(saved, "saved", ReadMode::Saved);
    ASSERT_FALSE(skill.extraKeys.empty());
    EXPECT_EQ(ToJson(skill), TreeText(skill));
    EXPECT_NE(ToJson(skill).find(R"("newer":{"a":[1,2.5,"x\u0001"],"b":null},"also":-3,"名字":"値"})"),
              std::string::npos);

    SkillInfo shadowed;
    shadowed.skillLv = 4;
    shadowed.extraKeys.keys = std::make_shared<const Json>(Json::parse(R"({"skillLv":9,"other":true})"));
    EXPECT_EQ(ToJson(shadowed), TreeText(shadowed));
    EXPECT_NE(ToJson(shadowed).find(R"("skillLv":4,)"), std::string::npos);
}

TEST(RecordText, EmptyAndMissingPartsKeepTheirBytes) {
    ResumePlayerDatas wrapper;
    EXPECT_EQ(ToJson(wrapper), TreeText(wrapper));  // a new run: empty lists, default helpers
    wrapper.resumePlayerData = nullptr;             // written as a default record
    EXPECT_EQ(ToJson(wrapper), TreeText(wrapper));
    LevelInfo level;
    level.LevelEnemys = nullptr;
    EXPECT_EQ(ToJson(level), TreeText(level));
}

}  // namespace
