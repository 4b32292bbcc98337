// Files from outside that nest too deep are refused with the file's name before they
// are parsed: a template, a clip file or a string table nested 50,000 deep used to
// overflow the stack.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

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

}  // namespace
