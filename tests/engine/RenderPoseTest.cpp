/*
 * Follows an animated tint, turn, offset and scale from a clip file to the sprite's draw command,
 * and checks how they combine with the unit's own mirroring. Two small clips go into a temporary
 * folder that becomes the data root. Each case then builds a new world, loads a clip, steps once,
 * turns the object and reads the one draw command. The old root is put back before the folder is
 * removed.
 */
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/World.h"
#include "engine/render/Draw.h"
#include "engine/render/Renderers.h"
#include "engine/services/Files.h"

using namespace engine;
namespace fs = std::filesystem;

// The animator's look reaches the sprite's draw command: tint, swing turned the right
// way for a mirrored unit, offset in the unit's own (mirrored) frame, drawn size
// scaled, and a negative animated x scale mirroring the image once more.
TEST(RenderPose, AnimatedLookReachesTheDrawCommand) {
    const std::string oldRoot = Files::DataRoot();
    const fs::path dir = fs::temp_directory_path() / ("lanebattle-pose-" + std::to_string(::getpid()));
    fs::create_directories(dir / "Animation");
    // The two clips differ only in the sign of the x scale. A single step key holds its value, so
    // the expected numbers do not depend on the clip's time.
    for (const char* sx : {"2", "-2"}) {
        std::ofstream(dir / "Animation" / ("swing" + std::string(sx) + ".json"))
            << R"({"states": [{"name": "atk", "length": 1, "loop": true, "tracks": [
                {"property": "color", "interpolation": "step", "keys": [[0, 1, 0.5, 0.25, 0.5]]},
                {"property": "rotation", "interpolation": "step", "keys": [[0, 30]]},
                {"property": "position", "interpolation": "step", "keys": [[0, 0.5, 0.25]]},
                {"property": "scale", "interpolation": "step", "keys": [[0, )"
            << sx << R"(, 0.5]]}]}]})";
    }
    Files::SetDataRoot(dir.string());
    {
        struct Case {
            const char* clip;
            float rotationY;
            bool flipX;
            float screenTurn;
            float centreX;  // world units; y is always 0.25
        };
        // Each mirror flips the turn's sign. With scale -2 and rotationY 180 the two cancel,
        // giving -30 and no flip, yet the offset is still -0.5: the object's turn mirrors it, the
        // animated scale does not.
        const Case cases[] = {
            {"Animation/swing2", 0, false, -30, 0.5f},
            {"Animation/swing2", 180, true, 30, -0.5f},
            {"Animation/swing-2", 0, true, 30, 0.5f},
            {"Animation/swing-2", 180, false, -30, -0.5f},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.clip) + " rotationY " + std::to_string(c.rotationY));
            World world;
            auto& body = world.CreateObject("Troop");
            auto& sprite = body.AddComponent<SpriteRenderer>();
            sprite.image = "Art/Troop/001000001.png";
            sprite.size = {1, 2};
            body.AddComponent<Animator>().Load(c.clip);
            world.Step();
            body.transform().SetLocalRotationY(c.rotationY);
            // The animated offset stays out of the transform and shows only in the drawn
            // rectangle.
            EXPECT_EQ(body.transform().localPosition(), Vec2(0, 0));
            EXPECT_EQ(sprite.IsMirrored(), c.flipX);

            DrawList list;
            BuildDrawList(world, list);
            ASSERT_EQ(list.commands.size(), 1u);
            const DrawCommand& cmd = list.commands[0];
            EXPECT_FLOAT_EQ(cmd.color.g, 0.5f);
            EXPECT_FLOAT_EQ(cmd.color.b, 0.25f);
            EXPECT_FLOAT_EQ(cmd.color.a, 0.5f);
            EXPECT_EQ(cmd.flipX, c.flipX);
            EXPECT_FLOAT_EQ(cmd.rotationDegrees, c.screenTurn);
            // The default camera: 108 reference pixels a unit, centred on the origin.
            EXPECT_NEAR(cmd.rect.Center().x, 960 + 108 * c.centreX, 1e-3f);
            EXPECT_NEAR(cmd.rect.Center().y, 540 - 108 * 0.25f, 1e-3f);
            // Size (1, 2) under scale (2 or -2, 0.5) covers 2 x 1 units; the minus sign ends up in
            // flipX, not in the width.
            EXPECT_NEAR(cmd.rect.w, 2 * 108, 1e-3f);
            EXPECT_NEAR(cmd.rect.h, 108, 1e-3f);
        }
    }
    Files::SetDataRoot(oldRoot);
    fs::remove_all(dir);
}
