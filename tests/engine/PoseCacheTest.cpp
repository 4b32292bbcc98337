// The world pose a transform keeps between changes is always the one worked out afresh
// from the local values up the tree, whatever moved, turned, scaled or changed parents,
// and whichever poses were asked for in between.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "engine/core/World.h"

using namespace engine;

namespace {

// Worked out from the root down with no kept values, as the fold of the local maps.
WorldPose Fresh(const GameObject& g) {
    std::vector<const GameObject*> chain;
    for (const GameObject* p = &g; p; p = p->parent()) chain.push_back(p);
    WorldPose pose;
    for (size_t k = chain.size(); k-- > 0;) {
        const Transform& t = chain[k]->transform();
        const float r = std::fmod(std::fabs(t.localRotationY()), 360.0f);
        const float mirror = std::fabs(r - 180.0f) < 90.0f ? -1.0f : 1.0f;
        if (k == chain.size() - 1) {
            pose = {t.localPosition(), t.localScale().x * mirror, t.localScale().y};
        } else {
            pose = {pose.ToWorld(t.localPosition()), pose.xFactor * (t.localScale().x * mirror),
                    pose.yFactor * t.localScale().y};
        }
    }
    return pose;
}

bool SameBits(float a, float b) { return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b); }

// The world rotation as the sum of the turns from the object up, brought into [0, 360).
float FreshRotation(const GameObject& g) {
    float r = g.transform().localRotationY();
    for (const GameObject* p = g.parent(); p; p = p->parent()) r += p->transform().localRotationY();
    r = std::fmod(r, 360.0f);
    return r < 0 ? r + 360.0f : r;
}

::testing::AssertionResult MatchesFresh(const GameObject& g) {
    const WorldPose kept = g.transform().worldPose();
    const WorldPose fresh = Fresh(g);
    const Vec2 position = g.transform().position();
    if (SameBits(kept.position.x, fresh.position.x) && SameBits(kept.position.y, fresh.position.y) &&
        SameBits(kept.xFactor, fresh.xFactor) && SameBits(kept.yFactor, fresh.yFactor) &&
        SameBits(position.x, fresh.position.x) && SameBits(position.y, fresh.position.y) &&
        SameBits(g.transform().WorldXFactor(), fresh.xFactor) &&
        SameBits(g.transform().WorldYFactor(), fresh.yFactor) && SameBits(g.transform().rotationY(), FreshRotation(g)))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << g.name << ": kept (" << kept.position.x << ", " << kept.position.y << ") x"
                                         << kept.xFactor << " y" << kept.yFactor << ", fresh (" << fresh.position.x
                                         << ", " << fresh.position.y << ") x" << fresh.xFactor << " y" << fresh.yFactor
                                         << ", turned " << g.transform().rotationY() << " for " << FreshRotation(g);
}

}  // namespace

TEST(PoseCache, KeptPosesFollowEveryChangeUpAndDownTheTree) {
    World world;
    std::mt19937 rng(20240611);
    const auto pick = [&](size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(rng); };
    const auto value = [&] { return std::uniform_real_distribution<float>(-3.0f, 3.0f)(rng); };
    std::vector<GameObject*> objects;
    for (int i = 0; i < 16; ++i) {
        GameObject* parent = objects.empty() || pick(4) == 0 ? nullptr : objects[pick(objects.size())];
        objects.push_back(&world.CreateObject("g" + std::to_string(i), parent));
    }
    int destroyed = 0;
    for (int step = 0; step < 4000; ++step) {
        GameObject& g = *objects[pick(objects.size())];
        Transform& t = g.transform();
        switch (pick(9)) {
            case 0:
                t.SetLocalPosition({value(), value()});
                break;
            case 1:
                t.SetLocalScale({pick(5) == 0 ? -value() : value(), value()});
                break;
            case 2:
                t.SetLocalRotationY(pick(2) ? 180.0f : 0.0f);
                break;
            case 3:
                t.SetPosition({value(), value()});
                break;
            case 4:
                t.SetRotationY(pick(2) ? 180.0f : 0.0f);
                break;
            case 5:
                t.SetLocalPosition(t.localPosition());
                break;  // the same value again
            case 6:
            case 7: {
                GameObject* to = pick(5) == 0 ? nullptr : objects[pick(objects.size())];
                bool cycle = false;
                for (GameObject* p = to; p; p = p->parent()) cycle = cycle || p == &g;
                if (!cycle) g.SetParent(to, pick(2) == 0);
                break;
            }
            case 8:
                if (g.parent() && g.childCount() == 0) {  // a leaf goes and a new object comes
                    std::erase(objects, &g);
                    world.Destroy(g);
                    world.Step();
                    ++destroyed;
                    GameObject* parent = objects[pick(objects.size())];
                    objects.push_back(&world.CreateObject("n" + std::to_string(step), parent));
                }
                break;
        }
        // Ask for a few poses and turns, so that some are kept and some are not when the next change comes.
        for (int k = 0; k < 3; ++k) (void)objects[pick(objects.size())]->transform().position();
        (void)objects[pick(objects.size())]->transform().rotationY();
        if (step % 50 == 0) {
            for (const GameObject* o : objects) ASSERT_TRUE(MatchesFresh(*o)) << "after step " << step;
        }
    }
    for (const GameObject* o : objects) EXPECT_TRUE(MatchesFresh(*o));
    EXPECT_GT(destroyed, 0);
}

// A pose asked for before a change deep up the tree is not the one given after it.
TEST(PoseCache, AChangeFarUpTheTreeReachesTheLeaves) {
    World world;
    GameObject& root = world.CreateObject("root");
    GameObject& mid = world.CreateObject("mid", &root);
    GameObject& leaf = world.CreateObject("leaf", &mid);
    GameObject& other = world.CreateObject("other");
    leaf.transform().SetLocalPosition({1, 0});
    EXPECT_EQ(leaf.transform().position(), (Vec2{1, 0}));

    root.transform().SetLocalPosition({10, 0});
    EXPECT_EQ(leaf.transform().position(), (Vec2{11, 0}));
    root.transform().SetLocalRotationY(180);
    EXPECT_EQ(leaf.transform().position(), (Vec2{9, 0}));
    EXPECT_LT(leaf.transform().WorldXFactor(), 0);
    mid.transform().SetLocalScale({2, 3});
    EXPECT_EQ(leaf.transform().position(), (Vec2{8, 0}));

    other.transform().SetLocalPosition({0, 5});
    (void)other.transform().position();
    mid.SetParent(&other);  // keeps its local values under a new parent
    EXPECT_EQ(leaf.transform().position(), (Vec2{2, 5}));
    EXPECT_GT(leaf.transform().WorldXFactor(), 0);
    mid.SetParent(&root, true);  // keeps where it stands in the world, mirrored again
    EXPECT_EQ(mid.transform().position(), (Vec2{0, 5}));
    EXPECT_EQ(leaf.transform().position(), (Vec2{-2, 5}));
    root.transform().SetLocalPosition({0, 0});
    EXPECT_EQ(leaf.transform().position(), (Vec2{-12, 5}));
}
