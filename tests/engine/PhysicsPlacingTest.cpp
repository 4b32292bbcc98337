// The physics step places only the areas something changed for. Played twice on the
// same random scenes, once placing every area at each step, once placing only what the
// objects and areas asked for, the detector must be given the very same proxies, bit
// for bit, and the same reports must be heard, frame after frame. Each proxy in play
// must also be what the area, its object and the objects above it say now.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdio>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/physics/PhysicsSystem.h"

using namespace engine;

namespace {

using Proxy = TriggerDetector::Proxy;

// Unlike ==, this tells -0 from +0 and finds a NaN equal to itself when the bits match. Act()
// sometimes gives an object an infinite scale, and infinity times zero is NaN, so plain float
// comparison could fail on proxies that are identical.
uint32_t Bits(float f) { return std::bit_cast<uint32_t>(f); }

// Equal field by field, floats by their bits (a shape that is not a number included).
bool SameProxy(const Proxy& p, const Proxy& q) {
    const WorldShape &a = p.shape, &b = q.shape;
    return a.kind == b.kind && Bits(a.centre.x) == Bits(b.centre.x) && Bits(a.centre.y) == Bits(b.centre.y) &&
           Bits(a.radius) == Bits(b.radius) && Bits(a.halfSize.x) == Bits(b.halfSize.x) &&
           Bits(a.halfSize.y) == Bits(b.halfSize.y) && p.body == q.body && p.dynamic == q.dynamic &&
           p.layer == q.layer && p.active == q.active && p.stays == q.stays && p.categoryBits == q.categoryBits &&
           p.maskBits == q.maskBits;
}

std::string Describe(const Proxy& p) {
    return "centre (" + std::to_string(p.shape.centre.x) + ", " + std::to_string(p.shape.centre.y) + ") extents (" +
           std::to_string(p.shape.Extents().x) + ", " + std::to_string(p.shape.Extents().y) + ") body " +
           std::to_string(p.body) + (p.dynamic ? " dynamic" : " static") + " layer " + std::to_string(p.layer) +
           (p.active ? " active" : " inactive") + (p.stays ? " stays" : "") + " bits " +
           std::to_string(p.categoryBits) + "/" + std::to_string(p.maskBits);
}

// One frame as the detector and the hearers saw it.
struct Frame {
    // Runs parallel to proxies: entry i of both belongs to the same area. The two plays are
    // matched on these indices, so an area must get the same index in both worlds.
    std::vector<uint64_t> areas;  // by creation index, the registered areas
    std::vector<Proxy> proxies;
    std::vector<std::string> heard;
};

class Scene;

// Hears reports; on some enters it changes the scene from inside the report, as the
// game's hooks do.
struct Hearer : Component {
    // Has to be set right after AddComponent, as both places in Spawn() do, because the hooks use
    // it without a null check.
    Scene* scene = nullptr;
    void OnTriggerEnter2D(TriggerArea& other) override;
    void OnTriggerStay2D(TriggerArea& other) override;
    void OnTriggerExit2D(TriggerArea& other) override;
};

// Does nothing: a component that comes and goes changes who hears an area's reports.
struct Extra : Component {};

class Scene {
public:
    // Two scenes with the same seed make the same draws only as long as their worlds behave alike.
    // Hooks draw from rng_ too, so one differing report shifts every later draw and the plays
    // drift apart from there.
    Scene(uint32_t seed, bool placeEveryArea) : rng_(seed) {
        world_.physics().SetPlaceEveryArea(placeEveryArea);
        world_.physics().SetLayerCollision(Layers::CharacterPrepare, Layers::Default, false);
        for (int i = 0; i < 8; ++i) Spawn();
    }

    std::vector<Frame> Run(int frames) {
        std::vector<Frame> out;
        for (int f = 0; f < frames; ++f) {
            // Cleared before the changes rather than after them, because Act() itself sets it when
            // it destroys a component.
            unsettled_ = false;
            // Gives 0 to 4 changes a frame, so some steps run with nothing changed from outside.
            const int changes = static_cast<int>(Pick(5));
            for (int i = 0; i < changes; ++i) Act();
            // Points into the newest element of out. The next emplace_back may move the frames, so
            // the pointer is taken afresh each time, and nothing is appended while Step() runs.
            heard_ = &out.emplace_back().heard;
            world_.Step();
            Frame& frame = out.back();
            // References go empty when their target is gone, which can happen during the step.
            // They are dropped before the loops below, which dereference every entry.
            std::erase_if(areas_, [](const Ref<TriggerArea>& a) { return !a; });
            std::erase_if(objects_, [](const Ref<GameObject>& g) { return !g; });
            // What hooks changed after the areas were placed, and components that went at
            // the end of the frame, show at the next step.
            if (!unsettled_) ExpectPlacedAsTheyStand();
            for (const auto& a : areas_)
                if (const Proxy* p = world_.physics().proxyOf(*a)) {
                    frame.areas.push_back(a->creationIndex());
                    frame.proxies.push_back(*p);
                }
        }
        // The frames now go to the caller. With a null pointer Heard() ignores whatever is
        // reported later.
        heard_ = nullptr;
        return out;
    }

    // Writes lines such as "enter 12 7": the kind, the creation index of the hearing component,
    // then that of the other area. Indices rather than pointers make the lines comparable between
    // two worlds.
    void Heard(const char* kind, const Component& self, const TriggerArea& other) {
        if (heard_)
            heard_->push_back(std::string(kind) + " " + std::to_string(self.creationIndex()) + " " +
                              std::to_string(other.creationIndex()));
    }
    // Marks the frame unsettled even if Act() ends up changing nothing; that only costs one check.
    void ChangeFromAHook() {
        if (!Chance(0.3f)) return;
        unsettled_ = true;
        Act();
    }

    size_t checked = 0;  // proxies held against the areas as they stand

private:
    // Every area in play as its object, the objects above it and its body say it is.
    void ExpectPlacedAsTheyStand() {
        for (const auto& a : areas_) {
            const Proxy* p = world_.physics().proxyOf(*a);
            if (!p) continue;
            const GameObject& g = a->gameObject();
            bool live = a->enabled();
            // One inactive or dying object anywhere up to the root takes the area out of play.
            for (const GameObject* up = &g; up; up = up->parent()) live &= up->activeSelf() && !up->IsDestroying();
            const Rigidbody2D* body = a->attachedRigidbody();
            // An area with no body stays live; one whose body is disabled does not.
            live &= !body || body->enabled();
            EXPECT_EQ(p->active, live) << "area " << a->creationIndex();
            // The remaining fields of an inactive proxy are not judged here, though SameProxy
            // still compares them between the two plays.
            if (!live) continue;
            ++checked;
            const WorldShape shape = a->worldShape();
            EXPECT_TRUE(Bits(p->shape.centre.x) == Bits(shape.centre.x) &&
                        Bits(p->shape.centre.y) == Bits(shape.centre.y) &&
                        Bits(p->shape.Extents().x) == Bits(shape.Extents().x) &&
                        Bits(p->shape.Extents().y) == Bits(shape.Extents().y))
                << "area " << a->creationIndex() << ": " << Describe(*p);
            EXPECT_EQ(p->body, body ? body->creationIndex() : 0u) << "area " << a->creationIndex();
            EXPECT_EQ(p->dynamic, body && body->isDynamic()) << "area " << a->creationIndex();
            EXPECT_EQ(p->layer, g.layer());
            EXPECT_EQ(p->categoryBits, a->categoryBits());
            EXPECT_EQ(p->maskBits, a->maskBits());
            // The area is itself a component, so a count of 1 means nobody else on the object
            // could hear a stay. Adding an Extra takes the count to 2 and turns this on, though
            // Extra hears nothing.
            EXPECT_EQ(p->stays, a->stayReports() && g.components().size() > 1);
        }
    }

    float Uniform(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng_); }
    bool Chance(float p) { return Uniform(0, 1) < p; }
    // Needs n of at least 1: for 0, n - 1 wraps round to the largest size_t. The pickers below
    // test for an empty list first.
    size_t Pick(size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(rng_); }
    Vec2 Somewhere() { return {Uniform(-6, 6), Uniform(-1.5f, 1.5f)}; }

    // Returns null when the list is empty or four picks in a row hit references that have gone
    // empty, so callers must check.
    GameObject* AnyObject() {
        for (int tries = 0; tries < 4 && !objects_.empty(); ++tries)
            if (GameObject* g = objects_[Pick(objects_.size())].get()) return g;
        return nullptr;
    }
    TriggerArea* AnyArea() {
        for (int tries = 0; tries < 4 && !areas_.empty(); ++tries)
            if (TriggerArea* a = areas_[Pick(areas_.size())].get()) return a;
        return nullptr;
    }

    void AddArea(GameObject& g) {
        TriggerArea* area = nullptr;
        if (Chance(0.5f))
            area = &g.AddComponent<CircleArea>(Uniform(0.1f, 1.2f));
        else
            area = &g.AddComponent<BoxArea>(Vec2{Uniform(0.1f, 2), Uniform(0.1f, 2)});
        if (Chance(0.5f)) area->SetOffset({Uniform(-0.3f, 0.3f), Uniform(-0.3f, 0.3f)});
        if (Chance(0.3f)) area->SetStayReports(false);
        areas_.emplace_back(area);
    }

    // A unit: a root, perhaps with a body, its children and grandchildren, some with
    // areas, some with a body of their own, some hearing.
    void Spawn() {
        // AnyObject() may find nothing, in which case the unit becomes a root after all. Units
        // under other units give areas several bodies above them.
        GameObject* parent = Chance(0.2f) ? AnyObject() : nullptr;
        GameObject& root = world_.CreateObject("unit", parent);
        root.transform().SetLocalPosition(Somewhere());
        if (Chance(0.3f)) root.transform().SetLocalRotationY(180);
        // About 49% of units get a dynamic body (0.7 * 0.7), 21% a static one and 30% none.
        if (Chance(0.7f))
            root.AddComponent<Rigidbody2D>(Chance(0.7f) ? BodyType::Dynamic : BodyType::Static,
                                           Vec2{Uniform(-3, 3), Uniform(-0.5f, 0.5f)});
        objects_.emplace_back(&root);
        const int children = static_cast<int>(Pick(4));
        for (int i = 0; i < children; ++i) {
            GameObject& child = world_.CreateObject("part", &root);
            child.transform().SetLocalPosition({Uniform(-0.6f, 0.6f), Uniform(-0.4f, 0.4f)});
            if (Chance(0.3f)) child.transform().SetLocalScale({Uniform(0.5f, 1.5f), Uniform(0.5f, 1.5f)});
            objects_.emplace_back(&child);
            if (Chance(0.7f)) AddArea(child);
            if (Chance(0.6f)) child.AddComponent<Hearer>().scene = this;
            if (Chance(0.3f)) {
                GameObject& grandchild = world_.CreateObject("piece", &child);
                grandchild.transform().SetLocalPosition({Uniform(-0.3f, 0.3f), 0});
                objects_.emplace_back(&grandchild);
                AddArea(grandchild);
                if (Chance(0.5f)) grandchild.AddComponent<Hearer>().scene = this;
            }
        }
        // Added after the children's areas, so creation order does not follow the hierarchy from
        // the top down.
        if (Chance(0.4f)) AddArea(root);
    }

    // One random change of what areas are placed from.
    void Act() {
        GameObject* g = AnyObject();
        TriggerArea* a = AnyArea();
        // The limits below are cumulative: a branch's chance is its limit less the one before,
        // 0.05 for scaling (0.2 - 0.15). A missing target falls through to a later branch: 0.1
        // with no object but an area toggles that area. From 0.97 up nothing changes.
        const float what = Uniform(0, 1);
        if (what < 0.15f && g) {
            // Children move a tenth as far, at most 0.6 by 0.15, so they stay near their parent.
            g->transform().SetLocalPosition(Somewhere() * (g->parent() ? 0.1f : 1.0f));
        } else if (what < 0.2f && g) {
            // One scale in twenty is infinite, to bring in shapes that are infinite or not a
            // number.
            const float s = Chance(0.05f) ? std::numeric_limits<float>::infinity() : Uniform(0.5f, 1.5f);
            g->transform().SetLocalScale({Chance(0.2f) ? -s : s, s});
        } else if (what < 0.24f && g) {
            g->transform().SetLocalRotationY(g->transform().localRotationY() == 0 ? 180.0f : 0.0f);
        } else if (what < 0.3f && g) {
            GameObject* to = Chance(0.3f) ? nullptr : AnyObject();
            bool cycle = false;
            // Walks up from the new parent. Meeting g means it is g itself or something below it,
            // and attaching there would close a loop. A null parent skips the walk and makes g a
            // root.
            for (GameObject* p = to; p; p = p->parent()) cycle |= p == g;
            if (!cycle) g->SetParent(to, Chance(0.5f));
        } else if (what < 0.36f && g) {
            g->SetActive(!g->activeSelf());
        } else if (what < 0.41f && a) {
            a->SetEnabled(!a->enabled());
        } else if (what < 0.46f && g) {
            if (auto* body = g->GetComponent<Rigidbody2D>()) {
                if (Chance(0.5f))
                    body->SetEnabled(!body->enabled());
                else
                    body->bodyType = body->isDynamic() ? BodyType::Static : BodyType::Dynamic;
            } else {
                g->AddComponent<Rigidbody2D>(BodyType::Dynamic, Vec2{Uniform(-3, 3), 0});
            }
        } else if (what < 0.5f && g) {
            if (auto* body = g->GetComponent<Rigidbody2D>()) {
                // The body is still there when the areas are placed but gone by the time they are
                // checked, hence the mark.
                world_.Destroy(*body);
                unsettled_ = true;
            }
        } else if (what < 0.56f && g) {
            // Default is listed twice, so half the draws pick it and a quarter each pick the other
            // two.
            const int layers[] = {Layers::Default, Layers::Default, Layers::CharacterPrepare, Layers::BeyondBattle};
            g->SetLayer(layers[Pick(4)]);
        } else if (what < 0.6f && a) {
            // The category is one of bits 0 to 2, and the mask is either full or lacks one of
            // those bits. A draw of 1 for both gives category 2 and mask ~2.
            a->SetFilter(1u << Pick(3), Chance(0.5f) ? ~0u : ~(1u << Pick(3)));
        } else if (what < 0.63f && a) {
            a->SetStayReports(!a->stayReports());
        } else if (what < 0.7f && a) {
            // AddArea() makes only circles and boxes, which is what the static_cast relies on; a
            // third kind of area needs its own branch here.
            if (auto* c = dynamic_cast<CircleArea*>(a))
                c->SetRadius(Uniform(0.1f, 1.2f));
            else
                static_cast<BoxArea*>(a)->SetSize({Uniform(0.1f, 2), Uniform(0.1f, 2)});
        } else if (what < 0.74f && a) {
            a->SetOffset({Uniform(-0.3f, 0.3f), Uniform(-0.3f, 0.3f)});
        } else if (what < 0.8f && g) {
            // When the coin fails, another Extra is added beside the first, so an object can carry
            // several.
            if (auto* extra = g->GetComponent<Extra>(); extra && Chance(0.5f)) {
                world_.Destroy(*extra);
                unsettled_ = true;
            } else {
                g->AddComponent<Extra>();
            }
        } else if (what < 0.84f && g) {
            AddArea(*g);
        } else if (what < 0.87f && a) {
            world_.Destroy(*a);
            unsettled_ = true;
        } else if (what < 0.92f && g) {
            // Leaves unsettled_ alone, unlike the component cases: the check already counts a
            // dying object as out of play.
            world_.Destroy(*g);
        } else if (what < 0.97f && objects_.size() < 60) {
            Spawn();
        }
    }

    std::mt19937 rng_;
    // Declared before the reference lists, so it is destroyed after them.
    World world_;
    std::vector<Ref<GameObject>> objects_;
    std::vector<Ref<TriggerArea>> areas_;
    std::vector<std::string>* heard_ = nullptr;
    bool unsettled_ = false;
};

// Records first, so the line stands whatever the change then does to the scene.
void Hearer::OnTriggerEnter2D(TriggerArea& other) {
    scene->Heard("enter", *this, other);
    scene->ChangeFromAHook();
}
void Hearer::OnTriggerStay2D(TriggerArea& other) { scene->Heard("stay", *this, other); }
void Hearer::OnTriggerExit2D(TriggerArea& other) { scene->Heard("exit", *this, other); }

TEST(PhysicsPlacing, PlacingOnlyWhatChangedGivesTheDetectorWhatPlacingEveryAreaGives) {
    size_t proxies = 0, reports = 0, inactive = 0, checked = 0;
    for (uint32_t seed = 1; seed <= 30; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        // Only the frames outlive this scene. The second one is named because its checked count is
        // read afterwards.
        const std::vector<Frame> every = Scene(seed, true).Run(300);
        Scene scene(seed, false);
        const std::vector<Frame> quick = scene.Run(300);
        checked += scene.checked;
        // The checks inside Run() are EXPECTs and do not stop it, so a failure there ends the test
        // before the frames are compared.
        if (HasFailure()) return;
        ASSERT_EQ(every.size(), quick.size());
        for (size_t f = 0; f < every.size(); ++f) {
            SCOPED_TRACE("frame " + std::to_string(f));
            // Must come before the proxies are compared: equal lists mean equal lengths and the
            // same area at each i.
            ASSERT_EQ(every[f].areas, quick[f].areas);
            for (size_t i = 0; i < every[f].proxies.size(); ++i)
                ASSERT_TRUE(SameProxy(every[f].proxies[i], quick[f].proxies[i]))
                    << "area " << every[f].areas[i] << ": every area placed gives " << Describe(every[f].proxies[i])
                    << ", placing what changed gives " << Describe(quick[f].proxies[i]);
            ASSERT_EQ(every[f].heard, quick[f].heard);
            proxies += every[f].proxies.size();
            reports += every[f].heard.size();
            for (const Proxy& p : every[f].proxies) inactive += !p.active;
        }
    }
    std::printf("%zu proxies compared (%zu inactive), %zu held against their areas, %zu reports\n", proxies, inactive,
                checked, reports);
    // The scenes must have had areas in and out of play, and reports to hear.
    EXPECT_GT(proxies, 100000u);
    // Asks that over a tenth of the proxies be inactive; multiplying avoids the rounding of an
    // integer division.
    EXPECT_GT(inactive * 10, proxies);
    EXPECT_GT(reports, 10000u);
    // Over a quarter must have been checked against their areas. Inactive proxies and unsettled
    // frames are not counted, so this shows the skips left enough to judge by.
    EXPECT_GT(checked * 4, proxies);
}

}  // namespace
