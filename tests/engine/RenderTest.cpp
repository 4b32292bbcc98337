/*
 * Checks what the world looks like as a list of draw commands: where the camera puts things, in
 * which order they come, and what is left out. Most tests build a few objects, call BuildDrawList
 * and compare the commands' names, rectangles and flags with numbers worked out by hand. Later
 * tests load renderers from JSON templates written to a temporary data root, and check that the
 * renderers the world keeps aside still draw in order after objects sleep, wake and die.
 */
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/Error.h"
#include "engine/core/World.h"
#include "engine/render/Draw.h"
#include "engine/render/Renderers.h"
#include "engine/services/Files.h"
#include "engine/ui/Widgets.h"

using namespace engine;

TEST(Camera, MapsWorldUnitsToReferencePixels) {
    struct Case {
        CameraView view;
        Vec2 world;
        Vec2 screen;
    };
    // The scale is 1080 pixels over the view height: 108 a unit at height 10, 54 at height 20. For
    // the tower, 960 - 7.5 * 108 = 150 and 540 + 1.2 * 108 = 669.6, the y sign turning because
    // screen y runs down.
    const Case cases[] = {
        {{{0, 0}, 10}, {0, 0}, {960, 540}},
        {{{0, 0}, 10}, {1, 0}, {1068, 540}},            // 108 pixels per unit
        {{{0, 0}, 10}, {0, 1}, {960, 432}},             // world up is screen up
        {{{0, 0}, 10}, {-7.5f, -1.2f}, {150, 669.6f}},  // the player's tower on the ground line
        {{{0, 0}, 10}, {0, 5}, {960, 0}},               // the top edge
        {{{2, 1}, 10}, {2, 1}, {960, 540}},             // centred on the camera
        {{{0, 0}, 20}, {1, 1}, {1014, 486}},            // a taller view: 54 pixels per unit
    };
    for (const Case& c : cases) {
        const Vec2 s = c.view.WorldToScreen(c.world);
        EXPECT_NEAR(s.x, c.screen.x, 1e-3f);
        EXPECT_NEAR(s.y, c.screen.y, 1e-3f);
        // The way back must undo the way there for every view in the table.
        const Vec2 back = c.view.ScreenToWorld(s);
        EXPECT_NEAR(back.x, c.world.x, 1e-4f);
        EXPECT_NEAR(back.y, c.world.y, 1e-4f);
    }
}

// With no camera the view is centred on the origin with height 10. The inactive camera is made
// first and has height 4, so picking it by mistake would show in both the centre and the height.
TEST(Camera, TheFirstActiveCameraIsTheMainView) {
    World world;
    EXPECT_EQ(Camera::MainView(world).center, (Vec2{0, 0}));
    EXPECT_EQ(Camera::MainView(world).height, 10.0f);
    GameObject& off = world.CreateObject("off");
    off.AddComponent<Camera>().height = 4;
    off.SetActive(false);
    GameObject& on = world.CreateObject("on");
    on.transform().SetPosition({3, -1});
    on.AddComponent<Camera>();
    EXPECT_EQ(Camera::MainView(world).center, (Vec2{3, -1}));
    EXPECT_EQ(Camera::MainView(world).height, 10.0f);

    // A sprite standing where the camera stands lands in the middle of the screen, so the draw
    // list uses the main view and not the default one.
    GameObject& sprite = world.CreateObject("sprite");
    sprite.transform().SetPosition({3, -1});
    sprite.AddComponent<SpriteRenderer>().image = "x.png";
    DrawList list;
    BuildDrawList(world, list);
    ASSERT_EQ(list.commands.size(), 1u);
    EXPECT_EQ(list.commands[0].rect.Center(), (Vec2{960, 540}));
}

namespace {

// One list serves every build in a test, so the expected names and counts hold only if
// BuildDrawList replaces the commands of the build before.
struct DrawFixture : ::testing::Test {
    World world;
    DrawList list;

    // The image name is also the object's name, which lets a test tell sprites apart by the names
    // that Drawn returns.
    SpriteRenderer& Sprite(const std::string& image, int order = 0, GameObject* parent = nullptr) {
        auto& s = world.CreateObject(image, parent).AddComponent<SpriteRenderer>();
        s.image = image;
        s.sortingOrder = order;
        return s;
    }
    // Rebuilds the list and names each command by its text or image, in drawing order. A plain
    // rectangle has no text of its own to go by, so tests with bars read the commands directly.
    std::vector<std::string> Drawn() {
        BuildDrawList(world, list);
        std::vector<std::string> out;
        for (const auto& c : list.commands) out.push_back(c.kind == DrawCommand::Kind::Text ? c.text : c.image);
        return out;
    }
};

using Names = std::vector<std::string>;

}  // namespace

// Sorting orders are compared within the world and among the canvases, but not across the two: the
// hud at -5 still follows the front sprite at 2. Equal orders fall back on creation for world
// renderers, which puts "mid" before the damage text.
TEST_F(DrawFixture, WorldBySortingOrderThenCreationThenCanvasesOnTop) {
    // The UI is made first and with a low order: it still draws over the world.
    GameObject& hud = world.CreateObject("hud");
    hud.AddComponent<Canvas>().sortingOrder = -5;
    world.CreateObject("icon", &hud).AddComponent<UIImage>().image = "hud.png";
    GameObject& popup = world.CreateObject("popup");
    popup.AddComponent<Canvas>().sortingOrder = 3;
    world.CreateObject("panel", &popup).AddComponent<UIImage>().image = "popup.png";
    GameObject& tips = world.CreateObject("tips");
    tips.AddComponent<Canvas>().sortingOrder = -5;  // same order as the hud, later in the hierarchy
    world.CreateObject("tip", &tips).AddComponent<UIImage>().image = "tip.png";

    Sprite("front", 2);
    Sprite("back1", 0);
    Sprite("mid", 1);
    Sprite("back2", 0);
    auto& text = world.CreateObject("damage").AddComponent<TextMesh>();
    text.text = "20 !!!";
    text.sortingOrder = 1;
    EXPECT_EQ(Drawn(), (Names{"back1", "back2", "mid", "20 !!!", "front", "hud.png", "tip.png", "popup.png"}));

    // Between canvases of equal order the place in the hierarchy decides, not the time of
    // creation, so moving the tips swaps the two.
    tips.SetSiblingIndex(0);  // now before the hud
    EXPECT_EQ(Drawn(), (Names{"back1", "back2", "mid", "20 !!!", "front", "tip.png", "hud.png", "popup.png"}));
}

TEST_F(DrawFixture, InactiveObjectsAndDisabledRenderersAreNotDrawn) {
    GameObject& unit = world.CreateObject("unit");
    Sprite("body", 0, &unit);
    SpriteRenderer& shadow = Sprite("shadow", 0, &unit);
    Sprite("tower");
    // Switching off one renderer hides that one alone, while switching off the unit below hides
    // the renderers of its children too.
    shadow.SetEnabled(false);
    EXPECT_EQ(Drawn(), (Names{"body", "tower"}));
    unit.SetActive(false);
    EXPECT_EQ(Drawn(), (Names{"tower"}));

    GameObject& canvas = world.CreateObject("canvas");
    canvas.AddComponent<Canvas>();
    GameObject& window = world.CreateObject("window", &canvas);
    window.AddComponent<UIImage>().image = "window.png";
    world.CreateObject("label", &window).AddComponent<UIText>().text = "设置";
    EXPECT_EQ(Drawn(), (Names{"tower", "window.png", "设置"}));
    window.SetActive(false);
    EXPECT_EQ(Drawn(), (Names{"tower"}));
    window.SetActive(true);
    // The window is active again here, so it is the disabled Canvas component alone that hides
    // everything beneath it.
    canvas.GetComponent<Canvas>()->SetEnabled(false);
    EXPECT_EQ(Drawn(), (Names{"tower"}));
}

TEST_F(DrawFixture, SpritesScaleWithTheirObjectAndMirrorWithIt) {
    // A unit container at 1/108: its children's local units are reference pixels.
    GameObject& troops = world.CreateObject("PlayerTroops");
    troops.transform().SetLocalScale({1.0f / 108, 1.0f / 108});
    GameObject& unit = world.CreateObject("001000001(Clone)", &troops);
    // The container's scale and the camera's 108 pixels a unit cancel out: -540 local is -5 units,
    // which is 540 pixels left of the centre. The size of 216 x 108 comes through unchanged in the
    // same way.
    unit.transform().SetLocalPosition({-540, -130});
    SpriteRenderer& body = Sprite("Art/Troop/001000001.png", 0, &unit);
    body.size = {216, 108};
    BuildDrawList(world, list);
    ASSERT_EQ(list.commands.size(), 1u);
    const DrawCommand& c = list.commands[0];
    EXPECT_NEAR(c.rect.w, 216, 1e-3);
    EXPECT_NEAR(c.rect.h, 108, 1e-3);
    EXPECT_NEAR(c.rect.Center().x, 960 - 540, 1e-3);
    EXPECT_NEAR(c.rect.Center().y, 540 + 130, 1e-3);
    EXPECT_FALSE(c.flipX);

    struct Case {
        float rotationY;
        bool flipX;
        bool drawnMirrored;
    };
    // A half turn and flipX each mirror the image, so it is drawn mirrored when exactly one of
    // them is set.
    const Case cases[] = {{0, false, false}, {180, false, true}, {0, true, true}, {180, true, false}};
    for (const Case& k : cases) {
        unit.transform().SetLocalRotationY(k.rotationY);
        body.flipX = k.flipX;
        BuildDrawList(world, list);
        EXPECT_EQ(list.commands[0].flipX, k.drawnMirrored) << "rotation " << k.rotationY << " flipX " << k.flipX;
    }
}

TEST_F(DrawFixture, AttackedMaterialPropertyFlashesOnlyThatSprite) {
    SpriteRenderer& hit = Sprite("hit");
    SpriteRenderer& other = Sprite("other");
    // A property that was not set reads as 0.
    EXPECT_EQ(hit.material().GetInt("attacked"), 0);
    hit.material().SetInt("attacked", 1);
    BuildDrawList(world, list);
    // Both sprites have order 0, so creation order makes "hit" command 0 and "other" command 1.
    EXPECT_TRUE(list.commands[0].flash);
    EXPECT_FALSE(list.commands[1].flash);
    EXPECT_EQ(other.material().GetInt("attacked"), 0);
    hit.material().SetInt("attacked", 0);
    BuildDrawList(world, list);
    EXPECT_FALSE(list.commands[0].flash);
}

namespace {
// The unit's white flash: "attacked" on for 0.1 s of game time.
struct Flasher : Component {
    Ref<SpriteRenderer> sprite;
    void Flash() { StartRoutine(Run(sprite)); }
    // The routine is static and takes the Ref by value, so its frame holds its own copy and does
    // not reach back into the component after the wait.
    static Routine Run(Ref<SpriteRenderer> s) {
        s->material().SetInt("attacked", 1);
        co_await Wait(0.1f);
        // The sprite may be destroyed during the wait, so the Ref is tested again before it is
        // used.
        if (s) s->material().SetInt("attacked", 0);
    }
};
}  // namespace

TEST_F(DrawFixture, FlashRoutineLastsATenthOfASecond) {
    SpriteRenderer& body = Sprite("body");
    auto& flasher = body.gameObject().AddComponent<Flasher>();
    flasher.sprite = &body;
    HeadlessDisplay display(world);
    flasher.Flash();
    std::vector<bool> flashed;
    for (int i = 0; i < 12; ++i) {
        display.Frame();
        ASSERT_EQ(display.last().commands.size(), 1u);
        flashed.push_back(display.last().commands[0].flash);
    }
    // On for the frames inside 0.1 s (six frames of 1/60 s), off from the frame after.
    for (int frame = 1; frame <= 5; ++frame) EXPECT_TRUE(flashed[frame - 1]) << frame;
    // Frames 6 and 7 are left unchecked: six steps of 1/60 s add up to the 0.1 s wait itself,
    // where float rounding can move the end by a frame. The frame numbers count from 1, hence the
    // index of frame - 1.
    for (int frame = 8; frame <= 12; ++frame) EXPECT_FALSE(flashed[frame - 1]) << frame;
    // Each display frame advances the world by exactly one frame.
    EXPECT_EQ(world.time().frameCount, 12u);
}

TEST_F(DrawFixture, DamageNumbersAndBarsOverAUnit) {
    GameObject& troops = world.CreateObject("EnemyTroops");
    troops.transform().SetLocalScale({1.0f / 108, 1.0f / 108});
    GameObject& body = world.CreateObject("Troop", &troops);
    body.transform().SetLocalRotationY(180);  // facing left: text and bars still read left to right
    auto& number = world.CreateObject("hurtText", &body).AddComponent<TextMesh>();
    number.text = "7.5";
    number.fontSize = 30;
    number.color = Color::Red();
    GameObject& barObject = world.CreateObject("hpBar", &body);
    barObject.transform().SetLocalPosition({0, 100});
    auto& bar = barObject.AddComponent<WorldBar>();
    bar.size = {100, 10};
    bar.maxValue = 200;

    struct Case {
        float value;
        float fillWidth;  // 0: no fill drawn
    };
    // The fill is value / maxValue held between 0 and 1, times the bar's 100 pixels: 50 / 200
    // gives 25, while 300 stays at 100 and -20 draws no fill.
    const Case cases[] = {{200, 100}, {50, 25}, {300, 100}, {0, 0}, {-20, 0}};
    for (const Case& c : cases) {
        bar.value = c.value;
        BuildDrawList(world, list);
        // The commands are the text, the bar's background and then the fill, which is left out
        // altogether when empty.
        ASSERT_EQ(list.commands.size(), c.fillWidth > 0 ? 3u : 2u) << c.value;
        EXPECT_EQ(list.commands[0].text, "7.5");
        EXPECT_EQ(list.commands[0].fontSize, 30);
        EXPECT_EQ(list.commands[0].color, Color::Red());
        EXPECT_FALSE(list.commands[0].flipX);
        const ScreenRect back = list.commands[1].rect;
        EXPECT_NEAR(back.w, 100, 1e-3);
        EXPECT_NEAR(back.Center().y, 540 - 100, 1e-3);
        if (c.fillWidth > 0) {
            EXPECT_NEAR(list.commands[2].rect.w, c.fillWidth, 1e-3) << c.value;
            // The left edge is the screen's left even though the parent is turned by 180 degrees.
            EXPECT_NEAR(list.commands[2].rect.x, back.x, 1e-3);  // filled from the left
        }
    }
    // A maximum of 0 counts as an empty bar.
    bar.maxValue = 0;
    EXPECT_EQ(bar.Fraction(), 0.0f);
    number.text.clear();
    BuildDrawList(world, list);
    EXPECT_EQ(list.commands[0].kind, DrawCommand::Kind::Rect);  // an empty text draws nothing
}

namespace {
// Points the data root at a folder of this process for as long as the object lives. The
// initializer of previous runs before the constructor body changes the root, so it holds the old
// value for the destructor to put back.
struct TempData {
    std::filesystem::path root;
    std::string previous = Files::DataRoot();
    TempData() {
        root = std::filesystem::temp_directory_path() / ("lanebattle-render-" + std::to_string(::getpid()));
        std::filesystem::create_directories(root / "Prefab");
        Files::SetDataRoot(root.string());
    }
    ~TempData() {
        Files::SetDataRoot(previous);
        std::filesystem::remove_all(root);
    }
    // The stream closes at the end of the statement, so the file is complete before a template is
    // loaded from it. The folder must exist already, and only Prefab is made above.
    void Write(const std::string& relative, const std::string& text) const { std::ofstream(root / relative) << text; }
};

// Gives the message of an EngineError as text to search. "no error" contains none of the words the
// tests look for, so a load that wrongly succeeds fails the check. Other exceptions pass through.
std::string ErrorOf(World& world, const std::string& path) {
    try {
        world.Instantiate(path);
    } catch (const EngineError& e) {
        return e.what();
    }
    return "no error";
}
}  // namespace

TEST(RenderTemplates, UnitTemplateCarriesSpriteBarsAndText) {
    TempData data;
    data.Write("Prefab/Unit.json", R"({"name": "001000001", "children": [{"name": "Troop", "components": [
        {"type": "SpriteRenderer", "image": "Art/Troop/001000001.png", "size": [180, 180], "color": [1, 1, 1, 0.5],
         "flipX": true, "sortingOrder": 4, "material": {"attacked": 0}}],
      "children": [
        {"name": "hpBar", "position": [0, 110], "components": [{"type": "WorldBar", "size": [120, 12], "value": 80,
          "maxValue": 100, "fillColor": [1, 0, 0, 1]}]},
        {"name": "shieldBar", "position": [0, 124], "components": [{"type": "WorldBar", "fillColor": [0.5, 0.5, 1]}]},
        {"name": "label", "components": [{"type": "TextMesh", "text": "10", "fontSize": 40, "align": "Left"}]}]}]})");
    // Each bad template has one mistake: a string where the material wants a number, an unknown
    // key, and an unknown alignment. The messages must name the culprit.
    data.Write("Prefab/BadMaterial.json",
               R"({"name": "x", "components": [{"type": "SpriteRenderer", "material": {"attacked": "yes"}}]})");
    data.Write("Prefab/BadKey.json", R"({"name": "x", "components": [{"type": "SpriteRenderer", "sortOrder": 1}]})");
    data.Write("Prefab/BadAlign.json", R"({"name": "x", "components": [{"type": "TextMesh", "align": "Middle"}]})");
    World world;
    // The path is given without its extension, and Find then takes paths relative to the object it
    // is called on.
    GameObject& unit = world.Instantiate("Prefab/Unit");
    const auto* sprite = unit.Find("Troop")->GetComponent<SpriteRenderer>();
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->image, "Art/Troop/001000001.png");
    EXPECT_EQ(sprite->size, (Vec2{180, 180}));
    EXPECT_EQ(sprite->color.a, 0.5f);
    EXPECT_TRUE(sprite->flipX);
    EXPECT_EQ(sprite->sortingOrder, 4);
    const auto* hp = unit.Find("Troop/hpBar")->GetComponent<WorldBar>();
    EXPECT_FLOAT_EQ(hp->Fraction(), 0.8f);
    EXPECT_EQ(hp->fillColor, Color::Red());
    // Three colour numbers are enough: alpha becomes 1.
    EXPECT_EQ(unit.Find("Troop/shieldBar")->GetComponent<WorldBar>()->fillColor, (Color{0.5f, 0.5f, 1, 1}));
    EXPECT_EQ(unit.Find("Troop/label")->GetComponent<TextMesh>()->align, TextAlign::Left);
    // Asking for the base class finds the derived renderer.
    EXPECT_NE(unit.Find("Troop")->GetComponent<Graphic>(), nullptr);  // what tweens fade

    const std::string material = ErrorOf(world, "Prefab/BadMaterial");
    EXPECT_NE(material.find("material.attacked"), std::string::npos) << material;
    const std::string key = ErrorOf(world, "Prefab/BadKey");
    EXPECT_NE(key.find("sortOrder"), std::string::npos) << key;
    EXPECT_NE(key.find("BadKey.json"), std::string::npos) << key;
    const std::string align = ErrorOf(world, "Prefab/BadAlign");
    EXPECT_NE(align.find("Middle"), std::string::npos) << align;
}

// The world's renderers are kept aside in creation order: one made early but woken
// late (its object switched on later), one switched off, one destroyed and one added
// in the middle of the frames must draw exactly as a walk over every component would.
TEST(RenderSystem, DrawsTheLiveRenderersInCreationOrder) {
    World world;
    // The return type is spelled out because a lambda would otherwise return a copy, and changes
    // to it would not reach the world.
    auto sprite = [&](const std::string& name, GameObject* parent = nullptr) -> SpriteRenderer& {
        GameObject& g = world.CreateObject(name, parent);
        auto& s = g.AddComponent<SpriteRenderer>();
        s.image = name;
        return s;
    };
    GameObject& sleeper = world.CreateObject("sleeper");
    sleeper.SetActive(false);
    // This renderer is made first, while its object is off, so it must stay out of the first list
    // and lead the second.
    sprite("late", &sleeper);
    sprite("a");
    SpriteRenderer& off = sprite("off");
    SpriteRenderer& doomed = sprite("doomed");
    SpriteRenderer& front = sprite("front");
    front.sortingOrder = 1;
    sprite("b");
    auto drawn = [&] {
        DrawList list;
        BuildDrawList(world, list);
        std::vector<std::string> images;
        for (const auto& c : list.commands) images.push_back(c.image);
        return images;
    };
    EXPECT_EQ(drawn(), (std::vector<std::string>{"a", "off", "doomed", "b", "front"}));
    off.SetEnabled(false);
    world.Destroy(doomed.gameObject());
    sleeper.SetActive(true);
    world.Step();
    sprite("c");
    EXPECT_EQ(drawn(), (std::vector<std::string>{"late", "a", "b", "c", "front"}));
    // Switched on again, it returns to its old place between "a" and "b" and does not go to the
    // end.
    off.SetEnabled(true);
    EXPECT_EQ(drawn(), (std::vector<std::string>{"late", "a", "off", "b", "c", "front"}));
    // Many come and go between two draws, as in a headless battle that is never drawn:
    // the gaps they leave are closed on the way, and the order holds.
    std::vector<GameObject*> crowd;
    for (int i = 0; i < 50; ++i) crowd.push_back(&sprite("x").gameObject());
    for (GameObject* g : crowd) world.Destroy(*g);
    world.Step();
    sprite("d");
    // Seven are left: late, a, off, b, c, d and front. The count is read before the next draw, so
    // neither the crowd nor the doomed sprite may wait for a draw to be dropped from it.
    EXPECT_EQ(world.render().rendererCount(), 7u);
    EXPECT_EQ(drawn(), (std::vector<std::string>{"late", "a", "off", "b", "c", "d", "front"}));
}
