#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/anim/Animator.h"
#include "engine/core/World.h"
#include "engine/render/Draw.h"
#include "engine/render/Renderers.h"
#include "engine/services/Files.h"

using namespace engine;
namespace fs = std::filesystem;

// The animator's tint and swing reach the sprite's draw command, turned the right way
// for a mirrored unit.
TEST(RenderPose, AnimatedTintAndTurnReachTheDrawCommand) {
    const std::string oldRoot = Files::DataRoot();
    const fs::path dir = fs::temp_directory_path() / ("lanebattle-pose-" + std::to_string(::getpid()));
    fs::create_directories(dir / "Animation");
    std::ofstream(dir / "Animation" / "swing.json") << R"({"states": [{"name": "atk", "length": 1, "loop": true,
        "tracks": [{"property": "color", "interpolation": "step", "keys": [[0, 1, 0.5, 0.25, 0.5]]},
                   {"property": "rotation", "interpolation": "step", "keys": [[0, 30]]}]}]})";
    Files::SetDataRoot(dir.string());
    {
        World world;
        auto& body = world.CreateObject("Troop");
        auto& sprite = body.AddComponent<SpriteRenderer>();
        sprite.image = "Art/Troop/001000001.png";
        sprite.color = {1, 1, 1, 1};
        body.AddComponent<Animator>().Load("Animation/swing");
        world.Step();

        struct Case { float rotationY; float expectedScreenTurn; };
        for (const Case c : {Case{0, -30}, Case{180, 30}}) {
            body.transform().SetLocalRotationY(c.rotationY);
            DrawList list;
            BuildDrawList(world, list);
            ASSERT_EQ(list.commands.size(), 1u);
            const DrawCommand& cmd = list.commands[0];
            EXPECT_FLOAT_EQ(cmd.color.g, 0.5f);
            EXPECT_FLOAT_EQ(cmd.color.b, 0.25f);
            EXPECT_FLOAT_EQ(cmd.color.a, 0.5f);
            EXPECT_FLOAT_EQ(cmd.rotationDegrees, c.expectedScreenTurn) << "rotationY " << c.rotationY;
        }
    }
    Files::SetDataRoot(oldRoot);
    fs::remove_all(dir);
}
