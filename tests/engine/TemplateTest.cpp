#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Error.h"
#include "engine/core/Settings.h"
#include "engine/core/World.h"
#include "engine/services/Files.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

struct Speedy : Component {
    float speed = 0;
    std::string label;
    bool awokeWithChild = false;
    void Configure(const nlohmann::ordered_json& settings) override {
        SettingsReader r(settings);
        speed = r.Float("speed", 1);
        label = r.String("label", "");
        r.Finish();
    }
    void Awake() override { awokeWithChild = gameObject().childCount() > 0; }
};

// Reads "k0" .. "k69" and one long name: more settings than a reader keeps in its first word.
struct Wide : Component {
    float sum = 0;
    void Configure(const nlohmann::ordered_json& settings) override {
        SettingsReader r(settings);
        for (int k = 0; k < 70; ++k) sum += r.Float("k" + std::to_string(k), 0);
        sum += r.Float("aVeryLongSettingName", 0);
        r.Finish();
    }
};

// Points the data root at a temporary folder of templates for one test.
class TemplateTest : public ::testing::Test {
protected:
    void SetUp() override {
        ComponentRegistry::Register<Speedy>("Speedy");
        oldRoot_ = Files::DataRoot();
        dir_ = fs::temp_directory_path() / ("lanebattle-templates-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir_ / "Prefab");
        Files::SetDataRoot(dir_.string());
    }
    void TearDown() override {
        Files::SetDataRoot(oldRoot_);
        fs::remove_all(dir_);
    }
    void Write(const std::string& relative, const std::string& text) { std::ofstream(dir_ / relative) << text; }
    std::string ErrorOf(const std::string& path) {
        World world;
        try {
            world.Instantiate(path);
        } catch (const EngineError& e) {
            EXPECT_TRUE(world.roots().empty()) << "nothing half-built may stay behind";
            return e.what();
        }
        return "";
    }

    fs::path dir_;
    std::string oldRoot_;
};

}  // namespace

TEST_F(TemplateTest, BuildsNamedTreeWithSettingsAndClonesName) {
    Write("Prefab/unit.json", R"({"name": "001000001", "position": [3, 4],
        "components": [{"type": "Speedy", "speed": 2.5, "label": "root"}],
        "children": [{"name": "Troop", "layer": "BeyondBattle", "rotationY": 180, "scale": [2, 1],
                      "children": [{"name": "MttColider", "active": false}]}]})");
    World world;
    GameObject& unit = world.Instantiate("Prefab/unit");
    EXPECT_EQ(unit.name, "001000001(Clone)");
    EXPECT_EQ(unit.transform().position(), (Vec2{3, 4}));
    auto* speedy = unit.GetComponent<Speedy>();
    ASSERT_NE(speedy, nullptr);
    EXPECT_FLOAT_EQ(speedy->speed, 2.5f);
    EXPECT_EQ(speedy->label, "root");
    EXPECT_TRUE(speedy->awokeWithChild) << "Awake runs after the whole tree is built";
    GameObject* body = unit.Find("Troop");
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->name, "Troop");  // only the copy's root gets "(Clone)"
    EXPECT_EQ(body->layer(), Layers::BeyondBattle);
    EXPECT_FLOAT_EQ(body->transform().WorldXFactor(), -2.0f);
    GameObject* sight = unit.Find("Troop/MttColider");
    ASSERT_NE(sight, nullptr);
    EXPECT_FALSE(sight->activeSelf());

    // A second copy is independent.
    GameObject& other = world.Instantiate("Prefab/unit");
    EXPECT_NE(&other, &unit);
    EXPECT_EQ(world.roots().size(), 2u);
}

// A template file is read once; forgetting the templates reads the file again, and what
// was built from the old one stays as it was.
TEST_F(TemplateTest, ForgottenTemplatesAreReadAgain) {
    Write("Prefab/changing.json", R"({"name": "First", "components": [{"type": "Speedy", "speed": 1}]})");
    World world;
    GameObject& first = world.Instantiate("Prefab/changing");
    Write("Prefab/changing.json", R"({"name": "Second", "components": [{"type": "Speedy", "speed": 2}]})");
    EXPECT_EQ(world.Instantiate("Prefab/changing").name, "First(Clone)") << "kept from the first read";
    World::ForgetTemplates();
    GameObject& second = world.Instantiate("Prefab/changing");
    EXPECT_EQ(second.name, "Second(Clone)");
    EXPECT_FLOAT_EQ(second.GetComponent<Speedy>()->speed, 2);
    EXPECT_EQ(first.name, "First(Clone)");
    EXPECT_FLOAT_EQ(first.GetComponent<Speedy>()->speed, 1);
}

TEST_F(TemplateTest, BadTemplatesNameFileAndKey) {
    Write("Prefab/malformed.json", R"({"name": "x", )");
    Write("Prefab/unknowntype.json", R"({"name": "x", "components": [{"type": "NoSuchThing"}]})");
    Write("Prefab/badsetting.json", R"({"name": "x", "components": [{"type": "Speedy", "sped": 1}]})");
    Write("Prefab/badkey.json", R"({"name": "x", "children": [{"name": "c", "colour": 1}]})");
    Write("Prefab/noname.json", R"({"children": []})");
    Write("Prefab/badlayer.json", R"({"name": "x", "layer": "Nowhere"})");

    struct Case {
        std::string path, mustContain1, mustContain2;
    };
    const Case cases[] = {
        {"Prefab/missing", "missing.json", "not found"},
        {"Prefab/malformed", "malformed.json", "malformed"},
        {"Prefab/unknowntype", "components[0].type", "NoSuchThing"},
        {"Prefab/badsetting", "components[0]", "sped"},
        {"Prefab/badkey", "children[0].colour", "unknown key"},
        {"Prefab/noname", "root.name", "missing"},
        {"Prefab/badlayer", "root.layer", "Nowhere"},
    };
    for (const Case& c : cases) {
        const std::string error = ErrorOf(c.path);
        EXPECT_NE(error.find(c.mustContain1), std::string::npos) << c.path << ": " << error;
        EXPECT_NE(error.find(c.mustContain2), std::string::npos) << c.path << ": " << error;
    }
}

TEST_F(TemplateTest, EverySettingMustBeReadHoweverManyThereAre) {
    ComponentRegistry::Register<Wide>("Wide");
    const auto wide = [](const std::string& extraFirst, const std::string& extraLast) {
        std::string entry = R"({"type": "Wide")" + extraFirst;
        for (int k = 0; k < 70; ++k) entry += ", \"k" + std::to_string(k) + "\": " + std::to_string(k);
        return R"({"name": "w", "components": [)" + entry + R"(, "aVeryLongSettingName": 1000)" + extraLast + "}]}";
    };
    Write("Prefab/wide.json", wide("", ""));
    Write("Prefab/wideextra.json", wide("", R"(, "k70": 1)"));
    Write("Prefab/wideearly.json", wide(R"(, "kx": 1)", ""));
    {
        World world;
        for (int copy = 0; copy < 2; ++copy) {  // the second copy works from what the first worked out
            auto* w = world.Instantiate("Prefab/wide").GetComponent<Wide>();
            ASSERT_NE(w, nullptr);
            EXPECT_FLOAT_EQ(w->sum, 69 * 70 / 2 + 1000.0f);
        }
    }
    EXPECT_NE(ErrorOf("Prefab/wideextra").find("unknown setting 'k70'"), std::string::npos)
        << ErrorOf("Prefab/wideextra");
    EXPECT_NE(ErrorOf("Prefab/wideearly").find("unknown setting 'kx'"), std::string::npos)
        << ErrorOf("Prefab/wideearly");
}

// A type unknown to one copy may be registered before the next.
TEST_F(TemplateTest, ATypeRegisteredLateIsFoundByTheNextCopy) {
    Write("Prefab/late.json", R"({"name": "x", "components": [{"type": "LateComer"}]})");
    EXPECT_NE(ErrorOf("Prefab/late").find("unknown component type 'LateComer'"), std::string::npos);
    struct LateComer : Component {};
    ComponentRegistry::Register<LateComer>("LateComer");
    World world;
    EXPECT_NE(world.Instantiate("Prefab/late").GetComponent<LateComer>(), nullptr);
}

// The keys of an object act in the file's order, on every copy: a component set up before
// "position" sees the object where it was made, one set up after sees it moved.
TEST_F(TemplateTest, KeysActInTheFilesOrderOnEveryCopy) {
    struct Probe : Component {
        Vec2 seen{};
        void Configure(const nlohmann::ordered_json&) override { seen = transform().localPosition(); }
    };
    ComponentRegistry::Register<Probe>("Probe");
    Write("Prefab/ordered.json", R"({"name": "x", "components": [{"type": "Probe"}], "position": [1, 2],
        "children": [{"name": "c", "position": [3, 4], "components": [{"type": "Probe"}]}]})");
    World world;
    for (int copy = 0; copy < 2; ++copy) {
        GameObject& x = world.Instantiate("Prefab/ordered");
        EXPECT_EQ(x.GetComponent<Probe>()->seen, (Vec2{0, 0})) << "copy " << copy;
        EXPECT_EQ(x.transform().localPosition(), (Vec2{1, 2})) << "copy " << copy;
        EXPECT_EQ(x.Find("c")->GetComponent<Probe>()->seen, (Vec2{3, 4})) << "copy " << copy;
    }
}

// A copy that fails half-way is taken away from under its parent; the parent's other
// children, earlier good copies of the same name among them, stay.
TEST_F(TemplateTest, AFailedCopyLeavesItsParentsOtherChildren) {
    Write("Prefab/good.json", R"({"name": "x", "components": [{"type": "Speedy", "speed": 2}]})");
    Write("Prefab/bad.json", R"({"name": "x", "components": [{"type": "Speedy"}, {"type": "Speedy", "sped": 1}]})");
    World world;
    GameObject& parent = world.CreateObject("parent");
    GameObject& good = world.Instantiate("Prefab/good", &parent);
    for (int copy = 0; copy < 2; ++copy) {  // the second fails from what the first worked out
        EXPECT_THROW(world.Instantiate("Prefab/bad", &parent), EngineError) << "copy " << copy;
        ASSERT_EQ(parent.childCount(), 1) << "copy " << copy;
        EXPECT_EQ(parent.GetChild(0), &good);
        EXPECT_EQ(good.name, "x(Clone)");
    }
}

// Finish names the first entry nobody read, whatever the count of entries (below, at and
// past the 64 a reader marks in one word), and a key read twice counts once.
TEST(SettingsReaderTest, FinishNamesTheFirstUnreadEntry) {
    struct Case {
        int entries;
        std::vector<int> read;  // by number, "k<n>"; -1 reads every entry
        std::string unknown;    // "" when all were read
    };
    const Case cases[] = {
        {0, {}, ""},    {3, {0, 1, 2}, ""}, {3, {2, 1, 0, 0}, ""}, {3, {0, 0, 1}, "k2"}, {3, {1, 2}, "k0"},
        {63, {-1}, ""}, {64, {-1}, ""},     {65, {-1}, ""},        {64, {0}, "k1"},      {65, {64}, "k0"},
    };
    for (const Case& c : cases) {
        nlohmann::ordered_json settings = nlohmann::ordered_json::object();
        for (int k = 0; k < c.entries; ++k) settings["k" + std::to_string(k)] = k;
        std::vector<int> read = c.read;
        if (read == std::vector<int>{-1}) {
            read.clear();
            for (int k = 0; k < c.entries; ++k) read.push_back(k);
        }
        SettingsReader r(settings);
        for (int k : read) EXPECT_EQ(r.Int("k" + std::to_string(k), -1), k);
        std::string unknown;
        try {
            r.Finish();
        } catch (const EngineError& e) {
            unknown = e.what();
        }
        SCOPED_TRACE(std::to_string(c.entries) + " entries");
        if (c.unknown.empty())
            EXPECT_EQ(unknown, "");
        else
            EXPECT_EQ(unknown, "unknown setting '" + c.unknown + "'");
    }
}

// Text settings are read from the template's kept settings: each copy owns what it read,
// and a copy changing its own leaves the template and the other copies as they were.
TEST_F(TemplateTest, EachCopyOwnsTheTextItRead) {
    Write("Prefab/labelled.json",
          R"({"name": "x", "components": [{"type": "Speedy", "label": "a label longer than a short string"}]})");
    World world;
    auto& first = *world.Instantiate("Prefab/labelled").GetComponent<Speedy>();
    first.label += " and changed";
    auto& second = *world.Instantiate("Prefab/labelled").GetComponent<Speedy>();
    EXPECT_EQ(second.label, "a label longer than a short string");
    EXPECT_EQ(first.label, "a label longer than a short string and changed");
    second.label.clear();
    EXPECT_EQ(world.Instantiate("Prefab/labelled").GetComponent<Speedy>()->label, "a label longer than a short string");
}
