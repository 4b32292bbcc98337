#pragma once
#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "engine/physics/Shapes.h"

namespace engine {

// The overlap finder behind PhysicsSystem, free of objects and components: proxies
// with a world shape, a body, a layer and an order key go in; Detect() finds the
// overlapping pairs by sweep and prune along x and reports how each pair changed
// since the previous Detect.
//
// The lane is long and flat, so the sweep axis is x: proxies are kept sorted by the
// low end of their x interval (insertion sort, since the order changes little between
// frames) and each proxy is tested against the following ones until their low end
// passes its high end. Survivors of the y-interval test get the exact shape test.
class TriggerDetector {
public:
    using Handle = uint32_t;
    static constexpr Handle kNone = ~0u;
    static constexpr int kLayers = 32;

    struct Proxy {
        WorldShape shape;
        uint32_t body = 0;     // proxies of the same non-zero body never pair
        bool dynamic = false;  // two proxies that are both not dynamic never pair
        int layer = 0;         // 0 .. kLayers-1; any other layer overlaps nothing
        bool active = true;    // an inactive proxy takes no part; its pairs exit
    };

    enum class Report : uint8_t { Enter, Stay, Exit };
    struct Event {
        Report kind;
        uint8_t tag;    // the pair's tag (0 on Enter; for Exit the tag it had)
        Handle a, b;    // order(a) < order(b)
        uint32_t pair;  // index into pairs() for Enter and Stay; kNone for Exit
    };
    // An overlapping pair; `key` is (order(a) << 32) | order(b). The tag is the
    // caller's, kept from Detect to Detect while the pair lasts.
    struct Pair {
        uint64_t key;
        Handle a, b;
        uint8_t tag;
    };

    TriggerDetector();

    // `order` ranks the proxy in reports: pairs come out sorted by the orders of
    // their two proxies, lower first. Orders must be unique.
    Handle Add(uint32_t order, const Proxy& proxy);
    void Update(Handle handle, const Proxy& proxy) { proxies_[handle].proxy = proxy; }
    const Proxy& proxy(Handle handle) const { return proxies_[handle].proxy; }
    Proxy& proxy(Handle handle) { return proxies_[handle].proxy; }  // edit in place
    uint32_t order(Handle handle) const { return proxies_[handle].order; }
    // The proxy's pairs exit at the next Detect. The handle stays reserved until the
    // Detect after that, so the exit reports still name it unambiguously.
    void Remove(Handle handle);
    size_t size() const { return live_; }

    // Symmetric layer matrix; every layer collides with every layer at first.
    void SetLayerCollision(int a, int b, bool collide);
    bool LayersCollide(int a, int b) const;

    // Finds this step's pairs and reports, sorted by pair key: Enter for new pairs,
    // Stay for lasting ones, Exit for pairs that ended (moved apart, removed,
    // deactivated, filtered out by layer or body).
    std::span<const Event> Detect();
    std::span<const Event> events() const { return {events_.data(), eventCount_}; }
    // The pairs found by the last Detect, sorted by key.
    std::span<const Pair> pairs() const { return {pairs_.data(), pairCount_}; }
    void SetTag(uint32_t pair, uint8_t tag) { pairs_[pair].tag = tag; }

private:
    struct Slot {
        Proxy proxy;
        uint32_t order = 0;
        bool alive = false;
    };
    // A proxy as the sweep sees it, refreshed each Detect.
    struct Entry {
        float minX = 0, maxX = 0, minY = 0, maxY = 0;
        WorldShape shape;
        uint32_t order = 0, body = 0;
        uint32_t category = 0, mask = 0;  // 1 << layer, and the layers it meets
        Handle handle = kNone;
        bool dynamic = false;
    };

    void RecycleHandles();

    std::vector<Slot> proxies_;
    std::vector<Entry> sorted_;  // every live proxy, by minX (inactive ones last)
    std::vector<Handle> free_, retired_, retiredEarlier_;
    std::vector<Handle> byOrder_;   // live handles by order
    std::vector<uint32_t> rank_;    // by handle: its place in byOrder_
    std::vector<uint32_t> bucket_;
    // Buffers only grow; the counts say how much of them holds this step's pairs
    // and reports.
    std::vector<Pair> pairs_, found_, ordered_, merged_;
    std::vector<Event> events_;
    size_t pairCount_ = 0, eventCount_ = 0;
    std::array<uint32_t, kLayers> masks_;
    size_t live_ = 0;
    bool removedSinceDetect_ = false;
    bool ranksDirty_ = false;
};

}  // namespace engine
