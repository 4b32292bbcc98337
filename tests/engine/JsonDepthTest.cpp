// Files from outside that nest too deep are refused with the file's name before they
// are parsed: a template, a clip file or a string table nested 50,000 deep used to
// overflow the stack.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/Error.h"
#include "engine/core/World.h"
#include "engine/services/Files.h"
#include "engine/services/JsonDepth.h"
#include "engine/services/Localization.h"

namespace {

using namespace engine;
namespace fs = std::filesystem;

std::string Nested(int depth, const std::string& open = "[", const std::string& close = "]") {
    std::string text;
    for (int i = 0; i < depth; ++i) text += open;
    for (int i = 0; i < depth; ++i) text += close;
    return text;
}

std::string Repeat(const std::string& piece, int times) {
    std::string text;
    for (int i = 0; i < times; ++i) text += piece;
    return text;
}

TEST(JsonDepth, CountsOnlyBracketsOutsideStrings) {
    struct Case {
        std::string text;
        std::optional<size_t> tooDeepAt;
    };
    const std::string limit = Nested(kMaxJsonDepth);
    const Case cases[] = {
        {"", std::nullopt},
        {limit, std::nullopt},
        {Nested(kMaxJsonDepth + 1), static_cast<size_t>(kMaxJsonDepth)},
        // Objects count as arrays do: 32 objects, then the 33rd array is one too many.
        {Repeat("{\"k\":", 32) + Nested(33) + Repeat("}", 32), static_cast<size_t>(5 * 32 + 32)},
        // Brackets in strings, escaped quotes and backslashes do not open levels.
        {"[\"" + std::string(200, '[') + "\"]", std::nullopt},
        {"[\"\\\"" + std::string(200, '{') + "\"]", std::nullopt},
        {"[\"\\\\\"" + Nested(kMaxJsonDepth - 1) + "]", std::nullopt},
        {"[\"\\\\\"" + Nested(kMaxJsonDepth) + "]", static_cast<size_t>(5 + kMaxJsonDepth - 1)},
        // Closing brackets without openers do not lower the bound below zero.
        {std::string(100, ']') + Nested(kMaxJsonDepth), std::nullopt},
        // Siblings do not add up.
        {"[" + limit.substr(1, limit.size() - 2) + "," + limit.substr(1, limit.size() - 2) + "]", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 80));
        EXPECT_EQ(FindTooDeepJson(c.text), c.tooDeepAt);
    }
}

// Templates and clips are parsed without their layout: the same value, and a text that is
// not JSON must not become JSON (two parts of one word kept apart, a byte-order mark kept
// off the start).
TEST(JsonDepth, CompactTextReadsAsTheSameValueAndWhatIsWrongStaysWrong) {
    using Json = nlohmann::ordered_json;
    struct Case {
        std::string text;
        bool json;
    };
    const Case cases[] = {
        {"{\n  \"a b\" : [ 1 , 2.5e3 ,\t-3 ],\r\n  \"c\":\"x \\\" y\\\\\", \"d\": [ true, false, null ]\n}\n", true},
        {"\xEF\xBB\xBF [ ]", true},
        {"  \"  spaced  \"  ", true},
        {"[1 2]", false},
        {"[true false]", false},
        {"[1 e5]", false},
        {"[- 1]", false},
        {"[1. 5]", false},
        {" \xEF\xBB\xBF[]", false},
        {"{\"a\": \"line\nbreak\"}", false},
        {"[\"unterminated  ]", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::string compact = CompactJson(c.text);
        if (!c.json) {
            EXPECT_THROW(Json parsed = Json::parse(compact), Json::exception) << compact;
            continue;
        }
        EXPECT_EQ(Json::parse(compact), Json::parse(c.text));
        EXPECT_EQ(Json::parse(compact).dump(), Json::parse(c.text).dump()) << "keys in the same order";
        EXPECT_LT(compact.size(), c.text.size());
    }
}

class DeepFiles : public ::testing::Test {
protected:
    void SetUp() override {
        oldRoot_ = Files::DataRoot();
        dir_ = fs::temp_directory_path() / ("lanebattle-deep-" + std::to_string(::getpid()));
        fs::create_directories(dir_ / "Prefab");
        Files::SetDataRoot(dir_.string());
    }
    void TearDown() override {
        Files::SetDataRoot(oldRoot_);
        fs::remove_all(dir_);
    }
    void Write(const std::string& relative, const std::string& text) { std::ofstream(dir_ / relative) << text; }

    template <class F>
    static std::string ErrorOf(F&& f) {
        try {
            f();
        } catch (const EngineError& e) {
            return e.what();
        }
        return "no error";
    }

    const std::string deep = Nested(50000);
    fs::path dir_;
    std::string oldRoot_;
};

TEST_F(DeepFiles, EveryEngineReaderRefusesThemNamingTheFile) {
    Write("Prefab/Deep.json", R"({"name":"Deep","extra":)" + deep + "}");
    Write("Deep.json", R"({"table":"Deep","entries":{"k":)" + deep + "}}");
    World world;
    const std::string templateError = ErrorOf([&] { world.Instantiate("Prefab/Deep"); });
    const std::string clipError =
        ErrorOf([&] { ParseAnimatorController(R"({"states":)" + deep + "}", "Clips/Deep.json"); });
    Localization l10n{dir_.string()};
    const std::string tableError = ErrorOf([&] { l10n.GetTable("Deep"); });

    for (const auto& [error, file] :
         {std::pair{templateError, std::string("Prefab/Deep.json")},
          std::pair{clipError, std::string("Clips/Deep.json")}, std::pair{tableError, std::string("Deep.json")}}) {
        EXPECT_NE(error.find(file), std::string::npos) << error;
        EXPECT_NE(error.find("nested deeper than 64 levels"), std::string::npos) << error;
    }
    EXPECT_TRUE(world.roots().empty());
}

// A template or clip file read without its layout still fails with the message of the text
// as written: the line and column of a syntax error, the byte where it nests too deep.
TEST_F(DeepFiles, ErrorsNamePlacesInTheTextAsWritten) {
    using Json = nlohmann::ordered_json;
    const auto parseError = [](const std::string& text) {
        try {
            const Json parsed = Json::parse(text);
        } catch (const Json::exception& e) {
            return std::string(e.what());
        }
        return std::string("no error");
    };
    const std::string broken = "{\n  \"name\": \"x\",\n  \"position\": [1 2]\n}\n";
    const std::string tooDeep = "{\n    \"states\":\n        " + deep + "\n}\n";
    fs::create_directories(dir_ / "Clips");
    World world;
    for (const std::string& text : {broken, tooDeep}) {
        SCOPED_TRACE(text.substr(0, 40));
        Write("Prefab/Broken.json", text);
        Write("Clips/Broken.json", text);
        World::ForgetTemplates();
        const std::string templateFile = Files::DataPath("Prefab/Broken.json");
        const std::string clipFile = Files::DataPath("Clips/Broken.json");
        const std::string asWritten = FindTooDeepJson(text)
                                          ? TooDeepJsonMessage(templateFile, *FindTooDeepJson(text))
                                          : templateFile + ": malformed template: " + parseError(text);
        EXPECT_EQ(ErrorOf([&] { world.Instantiate("Prefab/Broken"); }), asWritten);
        EXPECT_EQ(ErrorOf([&] { world.animation().LoadController("Clips/Broken"); }),
                  ErrorOf([&] { ParseAnimatorController(text, clipFile); }));
    }
    EXPECT_NE(parseError(broken).find("line 3"), std::string::npos) << "the case names a line";
    World::ForgetTemplates();
}

}  // namespace
