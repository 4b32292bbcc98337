// GetComponent keeps its answers per object: they must follow every component that
// comes or goes, including while an object's components are being torn down.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/World.h"

using namespace engine;

namespace {

struct Shape : Component {};
struct Square : Shape {};
struct Circle : Shape {};
struct Other : Component {};
// A base that is not a component, as the pointer handlers are.
struct Tagged {
    virtual ~Tagged() = default;
};
struct TaggedPart : Component, Tagged {};
// Final classes are told by their exact type rather than by a cast.
struct Leaf final : Shape {};
struct SealedTagged final : Component, Tagged {};

// On its way out, writes down what its object still answers.
struct Witness : Component {
    std::vector<std::string>* log;
    explicit Witness(std::vector<std::string>* l) : log(l) {}
    ~Witness() override {
        const Shape* shape = gameObject().GetComponent<Shape>();
        const Witness* witness = gameObject().GetComponent<Witness>();
        log->push_back(std::string(shape ? (dynamic_cast<const Square*>(shape) ? "square" : "circle") : "no shape") +
                       "/" +
                       (witness == this ? "self"
                        : witness       ? "other witness"
                                        : "no witness"));
    }
};

}  // namespace

TEST(ComponentLookup, AnswersFollowComponentsComingAndGoing) {
    World world;
    GameObject& g = world.CreateObject("g");
    g.AddComponent<Other>();
    EXPECT_EQ(g.GetComponent<Shape>(), nullptr);
    EXPECT_EQ(g.GetComponent<Tagged>(), nullptr);

    Square& square = g.AddComponent<Square>();
    EXPECT_EQ(g.GetComponent<Shape>(), &square);
    EXPECT_EQ(g.GetComponent<Square>(), &square);
    EXPECT_EQ(g.GetComponent<Circle>(), nullptr);

    Circle& circle = g.AddComponent<Circle>();
    EXPECT_EQ(g.GetComponent<Shape>(), &square) << "the first in order";
    EXPECT_EQ(g.GetComponent<Circle>(), &circle);

    TaggedPart& tagged = g.AddComponent<TaggedPart>();
    EXPECT_EQ(g.GetComponent<Tagged>(), static_cast<Tagged*>(&tagged));

    // More types asked than answers kept: the older answers are worked out again.
    EXPECT_NE(g.GetComponent<Other>(), nullptr);
    EXPECT_EQ(g.GetComponent<Shape>(), &square);

    world.Destroy(square);
    world.Step();
    EXPECT_EQ(g.GetComponent<Shape>(), &circle);
    EXPECT_EQ(g.GetComponent<Square>(), nullptr);
    world.Destroy(tagged);
    world.Step();
    EXPECT_EQ(g.GetComponent<Tagged>(), nullptr);
    EXPECT_EQ(g.GetComponent<Circle>(), &circle);

    GameObject& child = world.CreateObject("child", &g);
    Square& deep = child.AddComponent<Square>();
    EXPECT_EQ(child.GetComponentInParent<Circle>(), &circle);
    EXPECT_EQ(g.GetComponentInChildren<Square>(), &deep);
}

TEST(ComponentLookup, ComponentsBeingTornDownAreNotGiven) {
    std::vector<std::string> log;
    {
        World world;
        GameObject& g = world.CreateObject("g");
        g.AddComponent<Square>();
        g.AddComponent<Witness>(&log);
        g.AddComponent<Circle>();
        g.AddComponent<Witness>(&log);
        (void)g.GetComponent<Witness>();
        (void)g.GetComponent<Shape>();
        world.Destroy(g);
        world.Step();  // newest first: the last witness, the circle, the first witness, the square
    }
    EXPECT_EQ(log, (std::vector<std::string>{"square/other witness", "square/no witness"}));
}

TEST(ComponentLookup, FinalTypesAreFoundByTheirExactType) {
    World world;
    GameObject& g = world.CreateObject("g");
    Circle& circle = g.AddComponent<Circle>();
    EXPECT_EQ(g.GetComponent<Leaf>(), nullptr);
    Leaf& leaf = g.AddComponent<Leaf>();
    SealedTagged& sealed = g.AddComponent<SealedTagged>();
    Leaf& second = g.AddComponent<Leaf>();
    EXPECT_EQ(g.GetComponent<Leaf>(), &leaf);
    EXPECT_EQ(g.GetComponent<SealedTagged>(), &sealed);
    EXPECT_EQ(g.GetComponent<Tagged>(), static_cast<Tagged*>(&sealed));
    EXPECT_EQ(g.GetComponent<Shape>(), &circle) << "a base still finds the first of its kinds";
    EXPECT_EQ(g.GetComponents<Leaf>(), (std::vector<Leaf*>{&leaf, &second}));

    GameObject& child = world.CreateObject("child", &g);
    GameObject& grandchild = world.CreateObject("grandchild", &child);
    SealedTagged& deep = grandchild.AddComponent<SealedTagged>();
    EXPECT_EQ(child.GetComponentInChildren<SealedTagged>(), &deep);
    EXPECT_EQ(grandchild.GetComponentInParent<Leaf>(), &leaf);
    std::vector<SealedTagged*> all;
    g.GetComponentsInChildren(all);
    EXPECT_EQ(all, (std::vector<SealedTagged*>{&sealed, &deep}));
    std::vector<Shape*> shapes;
    g.GetComponentsInChildren(shapes);
    EXPECT_EQ(shapes, (std::vector<Shape*>{&circle, &leaf, &second}));
}
