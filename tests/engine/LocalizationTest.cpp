/*
 * Checks string tables from the JSON file through to the text a listener receives. The fixture
 * writes small tables into a temporary folder named after the process, and its Localization reads
 * them from there. The selected language is state of that one object: lookups use it, and
 * LocalizedString listens for its changes to send out new text. The last two tests work with the
 * data root instead, which the whole process shares, so a test that changes it has to put it back.
 */
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/Error.h"
#include "engine/services/Files.h"
#include "engine/services/Localization.h"

using namespace engine;

namespace {

struct LocalizationFixture : ::testing::Test {
    std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("lanebattle-l10n-" + std::to_string(::getpid()));
    LocalizationFixture() {
        std::filesystem::create_directories(folder);
        // The "table" value has to equal the file name, or loading is refused. Only_Chinese lacks
        // an English text on purpose, for the missing-translation case.
        Write("BeginScenceTable", R"({"table": "BeginScenceTable", "entries": {
            "BeginScence_GameTips_0": {"zh": "拖动图标部署部队", "en": "Drag an icon to deploy troops"},
            "BeginScence_GameTips_1": {"zh": "同类型攻击造成双倍伤害", "en": "Same-type attacks deal double damage"},
            "Difficulty_Des": {"zh": "每关奖励{0}金币", "en": "{0} coins per stage"},
            "Only_Chinese": {"zh": "仅中文"}}})");
    }
    ~LocalizationFixture() override { std::filesystem::remove_all(folder); }
    void Write(const std::string& table, const std::string& text) const {
        std::ofstream(folder / (table + ".json")) << text;
    }
    std::string ErrorOf(const std::function<void()>& f) {
        try {
            f();
        } catch (const EngineError& e) {
            return e.what();
        }
        // A call that throws nothing yields this text, so the searches for a message part fail
        // instead of passing by accident.
        return "no error";
    }
    // Built after folder, whose path it takes, but before the constructor body writes any table;
    // this works because tables are read on demand.
    Localization l10n{folder.string()};
};

}  // namespace

TEST_F(LocalizationFixture, LooksUpEntriesInTheSelectedLanguage) {
    // The order matters: SelectLanguage by number counts into this list, so 0 is Chinese and 1 is
    // English.
    EXPECT_EQ(l10n.availableLanguages(), (std::vector<std::string>{"zh", "en"}));
    EXPECT_EQ(l10n.selectedLanguage(), "zh");
    EXPECT_EQ(l10n.GetString("BeginScenceTable", "BeginScence_GameTips_0"), "拖动图标部署部队");
    const StringTable& table = l10n.GetTable("BeginScenceTable");
    EXPECT_EQ(table.entries.size(), 4u);
    EXPECT_TRUE(table.Has("BeginScence_GameTips_1"));

    int notified = 0;
    l10n.onLanguageChanged().AddListener([&] { ++notified; });
    l10n.SelectLanguage(1);
    EXPECT_EQ(l10n.selectedLanguage(), "en");
    EXPECT_EQ(notified, 1);
    EXPECT_EQ(l10n.GetString("BeginScenceTable", "BeginScence_GameTips_1"), "Same-type attacks deal double damage");
    l10n.SelectLanguage("en");  // no change, no notification
    EXPECT_EQ(notified, 1);
    l10n.SelectLanguage("zh");
    EXPECT_EQ(l10n.selectedIndex(), 0);
    EXPECT_EQ(notified, 2);

    EXPECT_NE(ErrorOf([&] { l10n.SelectLanguage("fr"); }).find("'fr'"), std::string::npos);
    EXPECT_NE(ErrorOf([&] { l10n.SelectLanguage(2); }).find("index 2"), std::string::npos);
    EXPECT_EQ(l10n.selectedLanguage(), "zh");
}

TEST_F(LocalizationFixture, ArgumentsFillNumberedPlaceholders) {
    EXPECT_EQ(l10n.GetString("BeginScenceTable", "Difficulty_Des", {"75"}), "每关奖励75金币");
    // Without an argument list the text skips formatting and keeps its braces; the explicit empty
    // list near the end of this test is formatted and fails.
    EXPECT_EQ(l10n.GetString("BeginScenceTable", "Difficulty_Des"), "每关奖励{0}金币");  // as written
    struct Case {
        std::string pattern;
        std::vector<std::string> args;
        std::string expected;  // or the part of the error
        bool error;
    };
    // Doubled braces stand for literal ones: in "{{0}} is {0}" with x, "{{" gives "{", the 0 is
    // plain text, "}}" gives "}", and the last {0} is replaced, which makes "{0} is x". Unused
    // arguments are accepted, missing ones are not.
    const Case cases[] = {
        {"{0} / {1}", {"3", "9"}, "3 / 9", false},
        {"{1}{0}{1}", {"a", "b"}, "bab", false},
        {"{{0}} is {0}", {"x"}, "{0} is x", false},
        {"no placeholders", {"unused"}, "no placeholders", false},
        {"{1}", {"only one"}, "placeholder {1} without an argument", true},
        {"{0", {"x"}, "unclosed", true},
        {"{a}", {"x"}, "not an argument number", true},
        {"a } b", {"x"}, "lone '}'", true},
    };
    for (const Case& c : cases) {
        if (c.error) {
            const std::string e = ErrorOf([&] { Localization::Format(c.pattern, c.args, "where"); });
            EXPECT_NE(e.find(c.expected), std::string::npos) << c.pattern << ": " << e;
        } else {
            EXPECT_EQ(Localization::Format(c.pattern, c.args), c.expected) << c.pattern;
        }
    }
    // Asked to format without the argument it needs: the error names the table and key.
    const std::string e = ErrorOf([&] { l10n.GetString("BeginScenceTable", "Difficulty_Des", {}); });
    EXPECT_NE(e.find("'BeginScenceTable', key 'Difficulty_Des'"), std::string::npos) << e;
    EXPECT_NE(e.find("{0} without an argument"), std::string::npos) << e;
}

TEST_F(LocalizationFixture, BadLookupsAndFilesNameTableAndKey) {
    // These files are found although l10n already exists, since a table is loaded at lookup and
    // not at construction. In BadLanguage the code "ch" is outside the known "zh" and "en".
    Write("Broken", "{\"table\": \"Broken\", \"entries\": {");
    Write("Renamed", R"({"table": "Other", "entries": {}})");
    Write("BadLanguage", R"({"table": "BadLanguage", "entries": {"k": {"ch": "错"}}})");
    Write("BadText", R"({"table": "BadText", "entries": {"k": {"zh": 5}}})");
    struct Case {
        std::function<void()> call;
        std::vector<std::string> mentions;
    };
    const Case cases[] = {
        {[&] { l10n.GetString("BeginScenceTable", "BeginScence_GameTips_9"); },
         {"BeginScenceTable", "BeginScence_GameTips_9", "no such entry"}},
        {[&] { l10n.GetString("NoTable", "k"); }, {"NoTable.json", "not found"}},
        {[&] { l10n.GetString("Broken", "k"); }, {"Broken.json", "malformed"}},
        {[&] { l10n.GetTable("Renamed"); }, {"Renamed.json", "'Other'"}},
        {[&] { l10n.GetTable("BadLanguage"); }, {"BadLanguage.json", "entries.k.ch", "unknown language"}},
        {[&] { l10n.GetTable("BadText"); }, {"BadText.json", "entries.k.zh", "expected a string"}},
    };
    for (const Case& c : cases) {
        const std::string e = ErrorOf(c.call);
        for (const std::string& m : c.mentions) EXPECT_NE(e.find(m), std::string::npos) << m << " in: " << e;
    }
    // An entry without the selected language's text.
    EXPECT_EQ(l10n.GetString("BeginScenceTable", "Only_Chinese"), "仅中文");
    // There is no fallback to Chinese: the same key that just worked becomes an error naming the
    // key and the language.
    l10n.SelectLanguage("en");
    const std::string e = ErrorOf([&] { l10n.GetString("BeginScenceTable", "Only_Chinese"); });
    EXPECT_NE(e.find("Only_Chinese"), std::string::npos) << e;
    EXPECT_NE(e.find("'en'"), std::string::npos) << e;
}

TEST_F(LocalizationFixture, LocalizedStringFollowsLanguageAndArguments) {
    std::vector<std::string> seen;
    {
        // Lives in its own scope so that the checks after it can see its destructor unhook from
        // the language event.
        LocalizedString des(l10n, "BeginScenceTable", "Difficulty_Des");
        des.SetArguments({"50"});
        const int id = des.AddChangeListener([&](const std::string& text) { seen.push_back(text); });
        EXPECT_EQ(seen, (std::vector<std::string>{"每关奖励50金币"}));  // filled at once
        // New arguments and the refresh together add one text, not two; the language change then
        // adds the third with the arguments kept.
        des.SetArguments({"100"});
        des.RefreshString();
        l10n.SelectLanguage("en");
        EXPECT_EQ(seen, (std::vector<std::string>{"每关奖励50金币", "每关奖励100金币", "100 coins per stage"}));
        des.RemoveChangeListener(id);
        l10n.SelectLanguage("zh");
        EXPECT_EQ(seen.size(), 3u);
        EXPECT_EQ(l10n.onLanguageChanged().size(), 0u);  // unhooked when its last listener left

        // Adding a listener again hooks the object up once more and delivers the current text at
        // once, which is the fourth entry counted after the scope.
        des.AddChangeListener([&](const std::string& text) { seen.push_back(text); });
        EXPECT_EQ(l10n.onLanguageChanged().size(), 1u);
    }
    EXPECT_EQ(l10n.onLanguageChanged().size(), 0u);  // unhooked when destroyed
    l10n.SelectLanguage("en");
    EXPECT_EQ(seen.size(), 4u);

    LocalizedString bad(l10n, "BeginScenceTable", "Nope");
    // The first listener triggers the lookup, so a bad key shows up here and not in the
    // constructor. The failed call must leave no hook behind.
    EXPECT_THROW(bad.AddChangeListener([](const std::string&) {}), EngineError);
    EXPECT_EQ(l10n.onLanguageChanged().size(), 0u);
}

TEST(Localization, TablesComeFromTheDataRootByDefault) {
    const auto root = std::filesystem::temp_directory_path() / ("lanebattle-l10n-root-" + std::to_string(::getpid()));
    std::filesystem::create_directories(root / "Localization");
    std::ofstream(root / "Localization" / "MenuTable.json")
        << R"({"table": "MenuTable", "entries": {"Start": {"zh": "开始", "en": "Start"}}})";
    const std::string previous = Files::DataRoot();
    // Set before the Localization below is built, so its default folder resolves to Localization
    // under this root.
    Files::SetDataRoot(root.string());
    Localization l10n;
    l10n.SelectLanguage(1);
    EXPECT_EQ(l10n.GetString("MenuTable", "Start"), "Start");
    Files::SetDataRoot(previous);
    std::filesystem::remove_all(root);
}

TEST(Localization, EveryShippedTableHasBothLanguagesAndValidPlaceholders) {
    const auto folder = std::filesystem::path(Files::DataRoot()) / "Localization";
    ASSERT_TRUE(std::filesystem::is_directory(folder)) << folder;
    Localization l10n(folder.string());
    // Ten arguments cover {0} to {9}; a shipped text with a higher number would fail the
    // formatting check.
    const std::vector<std::string> manyArgs(10, "1");
    int tables = 0;
    for (const auto& file : std::filesystem::directory_iterator(folder)) {
        if (file.path().extension() != ".json") continue;
        ++tables;
        const StringTable& table = l10n.GetTable(file.path().stem().string());
        for (const auto& [key, texts] : table.entries)
            for (const std::string& language : l10n.availableLanguages()) {
                auto text = texts.find(language);
                ASSERT_NE(text, texts.end()) << table.file << ": " << key << " has no '" << language << "' text";
                EXPECT_NO_THROW(Localization::Format(text->second, manyArgs)) << table.file << ": " << key;
            }
    }
    // With no tables the loop checks nothing and would pass, so at least one is required.
    EXPECT_GT(tables, 0);
    EXPECT_TRUE(l10n.GetTable("BeginScenceTable").Has("BeginScence_GameTips_0"));  // the loading tips
}
