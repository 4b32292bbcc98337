// Our trigger system against Box2D 2.4's sensors on random scenes: the same objects,
// moved, resized, re-layered, switched off and destroyed, must give the same enter and
// exit reports, frame by frame. Box2D rounds its boxes by a skin of 0.01 units, so
// pairs within that distance of touching are left out of the comparison.
#include <gtest/gtest.h>

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <random>
#include <set>
#include <vector>

#include "engine/core/World.h"
#include "engine/physics/PhysicsSystem.h"

using namespace engine;

namespace {

using PairKey = std::pair<uint64_t, uint64_t>;
// std::minmax yields references to the two parameters, and the conversion to PairKey copies them
// before they go. KeyOf(7, 3) and KeyOf(3, 7) both give {3, 7}.
PairKey KeyOf(uint64_t a, uint64_t b) { return std::minmax(a, b); }

// What one frame reported, pair by pair.
struct FrameReports {
    // Sets, because both objects of a pair may report it: the two reports fall into one entry.
    std::set<PairKey> enters, exits;
};

// Hears the reports of the one area on its object.
struct Listener : Component {
    // Null outside a step. Run points it at the frame's reports and takes it away again before
    // they go out of scope.
    FrameReports* frame = nullptr;
    // The creation index of the area on this object. Box2D's fixtures carry the same number in
    // their user data, so keys from both sides can be compared.
    uint64_t area = 0;
    void OnTriggerEnter2D(TriggerArea& other) override {
        if (frame) frame->enters.insert(KeyOf(area, other.creationIndex()));
    }
    void OnTriggerExit2D(TriggerArea& other) override {
        if (frame) frame->exits.insert(KeyOf(area, other.creationIndex()));
    }
};

// Box2D's touching pairs, kept from its contact callbacks.
struct Contacts : b2ContactListener {
    std::set<PairKey> touching;
    static uint64_t IdOf(b2Fixture* f) { return static_cast<uint64_t>(f->GetUserData().pointer); }
    // Called from within b2World::Step. A pair already in the set would mean two begins without an
    // end between them, which fails the test.
    void BeginContact(b2Contact* c) override {
        EXPECT_TRUE(touching.insert(KeyOf(IdOf(c->GetFixtureA()), IdOf(c->GetFixtureB()))).second);
    }
    // Also called outside Step: destroying a fixture or body, or changing a body's type, ends its
    // touching contacts at once, so `touching` can shrink during Mirror.
    void EndContact(b2Contact* c) override {
        EXPECT_EQ(touching.erase(KeyOf(IdOf(c->GetFixtureA()), IdOf(c->GetFixtureB()))), 1u);
    }
};

// Box2D's own filter (the layers, as category and mask) and then our filter bits,
// which areas carry on top of their layers, kept by fixture.
struct BitsFilter : b2ContactFilter {
    std::map<uint64_t, std::pair<uint32_t, uint32_t>> bits;  // by area id: category, mask
    // Both directions must match. With (category 2, mask ~4) against (category 4, mask ~1), 2 & ~1
    // is nonzero but 4 & ~4 is 0, so the pair is refused. An id with no entry gets {0, 0} and
    // matches nothing; Mirror therefore fills the entry before it creates the fixture.
    bool ShouldCollide(b2Fixture* a, b2Fixture* b) override {
        if (!b2ContactFilter::ShouldCollide(a, b)) return false;
        const auto& p = bits[Contacts::IdOf(a)];
        const auto& q = bits[Contacts::IdOf(b)];
        return (p.first & q.second) != 0 && (q.first & p.second) != 0;
    }
};

// Distance between the two shapes' outlines (negative when they overlap).
float Gap(const WorldShape& a, const WorldShape& b) {
    if (a.kind == AreaShape::Circle && b.kind == AreaShape::Circle)
        return (a.centre - b.centre).Length() - a.radius - b.radius;
    if (a.kind == AreaShape::Box && b.kind == AreaShape::Box) {
        const float gx = std::abs(a.centre.x - b.centre.x) - a.halfSize.x - b.halfSize.x;
        const float gy = std::abs(a.centre.y - b.centre.y) - a.halfSize.y - b.halfSize.y;
        // Apart on both axes, so the nearest points are corners: gaps of 3 and 4 give 5.
        if (gx > 0 && gy > 0) return std::sqrt(gx * gx + gy * gy);
        // Otherwise the larger value decides. Gaps of -1 and 2 give 2, the distance between faces;
        // -0.5 and -2 give -0.5, the shallower overlap.
        return std::max(gx, gy);
    }
    const WorldShape& c = a.kind == AreaShape::Circle ? a : b;
    const WorldShape& box = a.kind == AreaShape::Circle ? b : a;
    // Clamping at 0 finds the distance from the circle's centre to the box. With half size 1 at
    // the origin and a circle of radius 0.5 at (3, 0), dx is 2, dy is 0 and the gap 1.5. A centre
    // inside the box gives -radius, however deep it lies.
    const float dx = std::max(std::abs(c.centre.x - box.centre.x) - box.halfSize.x, 0.0f);
    const float dy = std::max(std::abs(c.centre.y - box.centre.y) - box.halfSize.y, 0.0f);
    return std::sqrt(dx * dx + dy * dy) - c.radius;
}

// Runs one random scene in two worlds. Only ours moves things: the Box2D bodies have no velocity
// or gravity and are put in place by Mirror each frame, so its step does nothing but find
// contacts.
class Differential {
public:
    explicit Differential(uint32_t seed) : rng_(seed), b2world_(b2Vec2(0, 0)) {
        // Box2D updates a contact only while one of its bodies is awake. These bodies have no
        // velocity and would fall asleep, after which changes in touching would go unnoticed.
        b2world_.SetAllowSleeping(false);
        b2world_.SetContactListener(&contacts_);
        b2world_.SetContactFilter(&filter_);
        b2BodyDef def;
        // A default b2BodyDef is a static body at the origin, so on the ground local and world
        // coordinates are the same.
        ground_ = b2world_.CreateBody(&def);
        // One forbidden pair of layers, so that the layer changes in Act can break and make pairs.
        // Mirror reads the rule back through LayersCollide.
        world_.physics().SetLayerCollision(Layers::CharacterPrepare, Layers::Default, false);
        for (int i = 0; i < 14; ++i) Spawn();
    }

    // Each frame goes in a fixed order: change our scene, step it, copy the result to Box2D, step
    // that, compare. Frame 0 skips the changes and compares the scene as spawned.
    void Run(int frames) {
        // `ours` holds the pairs that our reports so far say are overlapping.
        std::set<PairKey> ours, ambiguousBefore;
        for (int frame = 0; frame < frames; ++frame) {
            if (frame > 0) Act();
            FrameReports reported;
            for (auto& a : areas_)
                if (a.listener) a.listener->frame = &reported;
            world_.Step();
            // Copied before Mirror, since the fixtures and bodies destroyed there end their
            // contacts immediately and those exits would otherwise be lost.
            const std::set<PairKey> box2dBefore = contacts_.touching;
            const std::set<PairKey> ambiguous = Mirror();
            b2world_.Step(world_.time().deltaTime, 1, 1);

            // Box2D's reports of the frame: the pairs that began and ended touching.
            FrameReports box2d;
            // Comparing the sets before and after, rather than counting callbacks, cancels
            // contacts that ended and began again within the frame, as happens when SetType drops
            // a body's contacts and the step makes them anew.
            for (auto& p : contacts_.touching)
                if (!box2dBefore.count(p)) box2d.enters.insert(p);
            for (auto& p : box2dBefore)
                if (!contacts_.touching.count(p)) box2d.exits.insert(p);
            // Reports go to the areas' objects: when neither object is active any more
            // (inactive or destroyed) the pair ends with nobody to tell.
            for (auto it = box2d.exits.begin(); it != box2d.exits.end();)
                if (!Hears(it->first) && !Hears(it->second)) {
                    // No exit report will come to remove this pair, so it is taken out of `ours`
                    // here; otherwise the overlap comparison below would still find it.
                    ours.erase(*it);
                    it = box2d.exits.erase(it);
                } else {
                    ++it;
                }

            // Last frame's near pairs are left out too. At a gap of 0.005 Box2D may already report
            // a box and a circle while we do not; if they overlap on the next frame, our enter
            // comes then and Box2D has none to match it.
            auto clear = [&](const std::set<PairKey>& s) {
                std::set<PairKey> out;
                for (auto& p : s)
                    if (!ambiguous.count(p) && !ambiguousBefore.count(p)) out.insert(p);
                return out;
            };
            EXPECT_EQ(clear(reported.enters), clear(box2d.enters)) << "enters, frame " << frame;
            EXPECT_EQ(clear(reported.exits), clear(box2d.exits)) << "exits, frame " << frame;
            // All reports go into `ours`, even those within the skin. Leaving those out would make
            // a later exit look like one without an enter.
            for (auto& p : reported.exits) {
                EXPECT_TRUE(ours.count(p)) << "exit without enter, frame " << frame;
                ours.erase(p);
            }
            for (auto& p : reported.enters) EXPECT_TRUE(ours.insert(p).second) << "second enter, frame " << frame;
            // Outside the skin both agree on what overlaps now.
            std::set<PairKey> a, b;
            // This compares a state and not a change, so only the pairs near touching in this
            // frame are left out.
            for (auto& p : ours)
                if (!ambiguous.count(p)) a.insert(p);
            for (auto& p : contacts_.touching)
                if (!ambiguous.count(p)) b.insert(p);
            EXPECT_EQ(a, b) << "overlaps, frame " << frame;

            compared += clear(reported.enters).size() + clear(reported.exits).size();
            // All of our reports less the compared ones: 5 enters and 3 exits with 6 of them clear
            // count as 2 skipped.
            skipped += reported.enters.size() + reported.exits.size() - clear(reported.enters).size() -
                       clear(reported.exits).size();
            ambiguousBefore = ambiguous;
            // `reported` ends with this iteration, and Act runs before the next one is set, so no
            // listener may keep the pointer.
            for (auto& a : areas_)
                if (a.area) a.listener->frame = nullptr;
            // One difference would carry over into the frames that follow, so the first bad frame
            // ends the run.
            if (::testing::Test::HasFailure()) return;
        }
    }

    size_t compared = 0, skipped = 0;

private:
    // Entries stay in roots_ after their object is destroyed: areas name their root by index, and
    // removing one would shift the others.
    struct Root {
        Ref<GameObject> object;
        Ref<Rigidbody2D> body;  // null: the areas are static
        b2Body* b2 = nullptr;   // null: the areas sit on the shared static ground
    };
    struct Area {
        Ref<GameObject> object;
        Ref<TriggerArea> area;
        Listener* listener = nullptr;  // valid while `area` is
        size_t root = 0;
        uint64_t id = 0;
        // Null while the area is absent from Box2D: not mirrored yet, switched off or destroyed.
        b2Fixture* fixture = nullptr;
        // The values last given to the fixture, kept so that Mirror refilters only on a change.
        uint16_t category = 0, mask = 0;
    };

    // Run asks this after Mirror has dropped the destroyed areas, so an id that is not found
    // counts as not hearing.
    bool Hears(uint64_t id) const {
        for (auto& a : areas_)
            if (a.id == id) return a.object && a.object->activeInHierarchy();
        return false;
    }

    float Uniform(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng_); }
    bool Chance(float p) { return Uniform(0, 1) < p; }
    // The distribution includes both ends, hence n - 1. n must not be 0, which would wrap around
    // to a huge upper bound.
    size_t Pick(size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(rng_); }

    // Makes a root with one to three areas below it. About 60% of roots get a dynamic body, 20% a
    // static one and 20% none. Fixtures are not made here but in the next Mirror, once our step
    // has run.
    void Spawn() {
        GameObject& root = world_.CreateObject("root");
        root.transform().SetLocalPosition({Uniform(-7, 7), Uniform(-1.5f, 1.5f)});
        const float scales[] = {1, 1, 0.5f, 1.5f};
        const float s = scales[Pick(4)];
        root.transform().SetLocalScale({s, s});
        // Half a turn about Y mirrors the children in x, which is why Mirror takes the absolute
        // value of the world factors.
        root.transform().SetLocalRotationY(Chance(0.5f) ? 180.0f : 0.0f);
        Root r{&root, nullptr, nullptr};
        const float kind = Uniform(0, 1);
        if (kind < 0.8f) {
            auto& body = root.AddComponent<Rigidbody2D>(kind < 0.6f ? BodyType::Dynamic : BodyType::Static);
            body.velocity = {Uniform(-3, 3), Uniform(-0.5f, 0.5f)};
            r.body = &body;
            b2BodyDef def;
            def.type = kind < 0.6f ? b2_dynamicBody : b2_staticBody;
            r.b2 = b2world_.CreateBody(&def);
        }
        // Must come before the areas are added, as they store roots_.size() - 1 as their root.
        roots_.push_back(r);
        const int children = 1 + static_cast<int>(Pick(3));
        for (int i = 0; i < children; ++i) {
            GameObject& child = world_.CreateObject("area", &root);
            child.transform().SetLocalPosition({Uniform(-0.6f, 0.6f), Uniform(-0.4f, 0.4f)});
            if (Chance(0.3f)) child.transform().SetLocalScale({Uniform(0.6f, 1.4f), Uniform(0.6f, 1.4f)});
            TriggerArea* area = nullptr;
            if (Chance(0.5f))
                area = &child.AddComponent<CircleArea>(Uniform(0.1f, 1.2f));
            else
                area = &child.AddComponent<BoxArea>(Vec2{Uniform(0.1f, 2), Uniform(0.1f, 2)});
            area->SetOffset({Uniform(-0.3f, 0.3f), Uniform(-0.3f, 0.3f)});
            if (Chance(0.4f)) RandomFilter(*area);
            auto& listener = child.AddComponent<Listener>();
            listener.area = area->creationIndex();
            areas_.push_back({&child, area, &listener, roots_.size() - 1, area->creationIndex(), nullptr, 0, 0});
        }
    }

    // Three categories; a mask that leaves out one of them.
    void RandomFilter(TriggerArea& area) { area.SetFilter(1u << Pick(3), ~(1u << Pick(3))); }

    // Random changes to our scene, before the step.
    void Act() {
        const int changes = static_cast<int>(Pick(4));
        for (int i = 0; i < changes; ++i) {
            // Spawning comes before the references below are taken, since it can reallocate both
            // vectors. It also keeps areas_ from being empty, which Pick needs.
            if (areas_.size() < 10) Spawn();
            const float what = Uniform(0, 1);
            Root& r = roots_[Pick(roots_.size())];
            Area& a = areas_[Pick(areas_.size())];
            // A branch whose object or body is missing falls through to the next that fits: at 0.1
            // with no body, the root is moved instead of getting a new velocity.
            if (what < 0.2f && r.body) {
                r.body->velocity = {Uniform(-3, 3), Uniform(-0.5f, 0.5f)};
            } else if (what < 0.3f && r.object) {
                r.object->transform().SetLocalPosition({Uniform(-7, 7), Uniform(-1.5f, 1.5f)});
            } else if (what < 0.5f && a.area) {
                if (auto* c = dynamic_cast<CircleArea*>(a.area.get()))
                    c->SetRadius(Uniform(0.1f, 1.2f));
                else
                    static_cast<BoxArea*>(a.area.get())->SetSize({Uniform(0.1f, 2), Uniform(0.1f, 2)});
                if (Chance(0.3f)) a.area->SetOffset({Uniform(-0.3f, 0.3f), Uniform(-0.3f, 0.3f)});
            } else if (what < 0.62f && a.object) {
                const int layers[] = {Layers::Default, Layers::Default, Layers::CharacterPrepare, Layers::BeyondBattle};
                a.object->SetLayer(layers[Pick(4)]);
            } else if (what < 0.66f && a.area) {
                // Either a new random filter or all bits set, which lets every category through
                // again.
                if (Chance(0.5f))
                    RandomFilter(*a.area);
                else
                    a.area->SetFilter(~0u, ~0u);
            } else if (what < 0.7f && a.object) {
                a.object->SetActive(!a.object->activeSelf());
            } else if (what < 0.75f && a.area) {
                a.area->SetEnabled(!a.area->enabled());
            } else if (what < 0.8f && r.object) {
                r.object->SetActive(!r.object->activeSelf());
            } else if (what < 0.85f && r.body) {
                r.body->bodyType = r.body->isDynamic() ? BodyType::Static : BodyType::Dynamic;
            } else if (what < 0.88f && r.body) {
                r.body->SetEnabled(!r.body->enabled());
            } else if (what < 0.92f && a.object) {
                world_.Destroy(*a.object);
            } else if (what < 0.93f && r.object) {
                world_.Destroy(*r.object);
            } else if (what < 0.98f) {
                // The last use of this round's `r` and `a`, which the push_backs in Spawn may
                // leave dangling.
                Spawn();
            }
        }
    }

    // Brings Box2D to our scene as it is after our step; returns the pairs within
    // the skin of touching.
    std::set<PairKey> Mirror() {
        struct Placed {
            uint64_t id;
            WorldShape shape;
            uint16_t category, mask;
            bool dynamic;
            const b2Body* body;
        };
        std::vector<Placed> placed;
        for (auto& a : areas_) {
            const Root& r = roots_[a.root];
            // `a.area` is tested first, as the later conditions go through the area and its
            // object. A disabled body takes all of its areas out.
            const bool present =
                a.area && a.area->enabled() && a.object->activeInHierarchy() && (!r.body || r.body->enabled());
            // Areas without a body share the static ground. They cannot pair with each other
            // there, as Box2D makes no contacts within one body.
            b2Body* body = r.b2 ? r.b2 : ground_;
            if (!present) {
                // If the root is gone and had its own Box2D body, DestroyBody below frees the
                // fixture with it. The ground outlives its roots, so there the fixture has to be
                // destroyed here.
                if (a.fixture && (r.object || !r.b2)) body->DestroyFixture(a.fixture);
                a.fixture = nullptr;
                continue;
            }
            // The shape from the transform, as the areas describe it.
            const Transform& t = a.object->transform();
            const Vec2 centre = t.TransformPoint(a.area->offset());
            const float fx = std::abs(t.WorldXFactor()), fy = std::abs(t.WorldYFactor());
            const Vec2 bodyAt = r.b2 ? r.object->transform().position() : Vec2{};
            // The Box2D body takes only the root's position, without rotation or scale, so a plain
            // difference is enough: centre (5, 1) with the root at (3, 0) gives (2, 1).
            const b2Vec2 local(centre.x - bodyAt.x, centre.y - bodyAt.y);
            WorldShape shape;
            b2CircleShape circle;
            b2PolygonShape box;
            if (auto* c = dynamic_cast<CircleArea*>(a.area.get())) {
                // A circle stays a circle under uneven scale and takes the larger factor: radius 1
                // with factors 0.5 and 1.5 becomes 1.5.
                shape = WorldShape::Circle(centre, c->radius() * std::max(fx, fy));
                circle.m_p = local;
                circle.m_radius = shape.radius;
            } else {
                const Vec2 size = static_cast<BoxArea*>(a.area.get())->size();
                shape = WorldShape::Box(centre, {size.x * 0.5f * fx, size.y * 0.5f * fy});
                box.SetAsBox(shape.halfSize.x, shape.halfSize.y, local, 0);
            }
            const int layer = a.object->layer();
            // Layer n becomes bit n, so layers must stay below 16 to fit Box2D's 16-bit filter.
            uint16_t mask = 0;
            for (int other : {Layers::Default, Layers::CharacterPrepare, Layers::BeyondBattle})
                if (world_.physics().LayersCollide(layer, other)) mask |= uint16_t(1u << other);
            const uint16_t category = uint16_t(1u << layer);
            auto& bits = filter_.bits[a.id];
            const std::pair<uint32_t, uint32_t> ours{a.area->categoryBits(), a.area->maskBits()};
            const bool bitsChanged = bits != ours;
            bits = ours;
            if (!a.fixture) {
                b2FixtureDef def;
                def.shape = shape.kind == AreaShape::Circle ? static_cast<b2Shape*>(&circle) : &box;
                // A sensor reports touching but pushes nothing, so the bodies stay where Mirror
                // puts them.
                def.isSensor = true;
                def.userData.pointer = static_cast<uintptr_t>(a.id);
                def.filter.categoryBits = category;
                def.filter.maskBits = mask;
                a.fixture = body->CreateFixture(&def);
            } else {
                // Resized in place: Box2D keeps the contact, as we keep the pair.
                if (shape.kind == AreaShape::Circle)
                    *static_cast<b2CircleShape*>(a.fixture->GetShape()) = circle;
                else
                    *static_cast<b2PolygonShape*>(a.fixture->GetShape()) = box;
                // SetFilterData refilters by itself. Our own bits lie outside Box2D's filter data,
                // so when only they change, Refilter must be called for existing contacts to be
                // asked about again.
                if (category != a.category || mask != a.mask) {
                    b2Filter filter;
                    filter.categoryBits = category;
                    filter.maskBits = mask;
                    a.fixture->SetFilterData(filter);
                } else if (bitsChanged) {
                    a.fixture->Refilter();
                }
            }
            a.category = category;
            a.mask = mask;
            const bool dynamic = r.body && r.body->isDynamic();
            placed.push_back({a.id, shape, category, mask, dynamic, body});
        }
        for (auto& r : roots_) {
            if (!r.b2) continue;
            if (!r.object) {
                b2world_.DestroyBody(r.b2);
                r.b2 = nullptr;
                // DestroyBody has freed the fixtures along with the body, so the areas' pointers
                // to them are cleared.
                for (auto& a : areas_)
                    if (&roots_[a.root] == &r) a.fixture = nullptr;
                continue;
            }
            const b2BodyType type = r.body->isDynamic() ? b2_dynamicBody : b2_staticBody;
            // A type change drops the body's contacts; the step that follows finds them again
            // where they still hold.
            if (r.b2->GetType() != type) r.b2->SetType(type);
            const Vec2 at = r.object->transform().position();
            // Besides moving the body, this refreshes the broad-phase boxes of its fixtures, which
            // overwriting the shapes in place did not do.
            r.b2->SetTransform(b2Vec2(at.x, at.y), 0);
        }
        // The ground does not move; the call is there to refresh its fixtures' broad-phase boxes
        // after shapes were changed in place.
        ground_->SetTransform(b2Vec2(0, 0), 0);
        std::erase_if(areas_, [](const Area& a) { return !a.area; });

        std::set<PairKey> ambiguous;
        for (size_t i = 0; i < placed.size(); ++i)
            for (size_t j = i + 1; j < placed.size(); ++j) {
                const Placed &p = placed[i], &q = placed[j];
                // The skin counts once for each box and not for circles. At a gap of 0.008, a box
                // and a circle are ambiguous while two circles are compared. The extra 0.001 on
                // either side allows for float rounding.
                const float skin = 0.01f * ((p.shape.kind == AreaShape::Box) + (q.shape.kind == AreaShape::Box));
                const float gap = Gap(p.shape, q.shape);
                if (gap >= -1e-3f && gap <= skin + 1e-3f) ambiguous.insert(KeyOf(p.id, q.id));
            }
        return ambiguous;
    }

    std::mt19937 rng_;
    World world_;
    b2World b2world_;
    b2Body* ground_ = nullptr;
    Contacts contacts_;
    BitsFilter filter_;
    // Declared after world_, so these references are destroyed before the world they refer to.
    std::vector<Root> roots_;
    std::vector<Area> areas_;
};

// Runs 20 scenes of 400 frames. A failing seed ends the test, and the trace names it so that the
// scene can be run again.
TEST(PhysicsDifferential, SameEnterAndExitReportsAsBox2DSensors) {
    size_t compared = 0, skipped = 0;
    for (uint32_t seed = 1; seed <= 20; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        Differential scene(seed);
        scene.Run(400);
        compared += scene.compared;
        skipped += scene.skipped;
        if (HasFailure()) return;
    }
    // The comparison must have had something to compare.
    EXPECT_GT(compared, 1000u);
    // Fewer than one skipped report for every four compared: with 2000 compared, 499 skipped pass
    // and 500 fail.
    EXPECT_LT(skipped * 4, compared) << "too many reports fell within the skin";
    std::printf("compared %zu enter/exit reports, %zu within the skin left out\n", compared, skipped);
}

}  // namespace
