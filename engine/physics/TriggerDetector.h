#pragma once
#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "engine/physics/Shapes.h"

namespace engine {

// The overlap finder behind PhysicsSystem, free of objects and components: proxies
// with a world shape, a body, a layer and an order key go in; Detect() reports how
// the overlapping pairs changed since the previous Detect.
//
// The lane is long and flat, and a unit's sight covers most of it, so a crowd keeps
// thousands of pairs overlapping frame after frame. The work of a frame follows what
// changed, not how many pairs there are:
// - Sweep and prune along x, incremental: the low and high ends of every proxy's x
//   interval are kept in one sorted list. Each Detect moves the ends of the proxies
//   that changed by insertion from where they stand (little moves between frames),
//   and only where two ends swap places does a pair begin or stop overlapping on x.
//   The pairs overlapping on x that pass the body and layer filters (body, layer,
//   category and mask bits) are the candidates; they persist from frame to frame.
// - A candidate gets the y-interval and exact shape tests when it begins, and again
//   only when its two proxies have moved (or resized) by more than the distance that
//   test found to the nearest change: a sight circle reaching far past a hit box is not
//   looked at again until one of them has walked that far. A proxy that has stood
//   still for a while keeps those distances with its pairs rather than in a heap.
// - Proxies that appear, change body, layer or filter bits or (de)activate are
//   matched against the others by one sweep of the sorted list, over the stretch
//   their intervals cover. Filter bits that only narrow need no sweep: the pairs
//   that no longer meet end.
// - Only the proxies whose input changed since the last Detect are looked at: a
//   standing crowd costs nothing but the comparison in Update.
// Enter and exit reports come from these changes; stay reports from the persistent
// pairs, only for pairs one of whose proxies asks for them.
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
        bool stays = true;     // its lasting pairs are reported as Stay
        // What the proxy is and what it pairs with, as Box2D's filter bits: two proxies
        // pair only where each one's category meets the other's mask.
        uint32_t categoryBits = ~0u, maskBits = ~0u;

        bool operator==(const Proxy&) const = default;
    };

    enum class Report : uint8_t { Enter, Stay, Exit };
    struct Event {
        Report kind;
        uint8_t tag;    // the pair's tag (0 on Enter; for Exit the tag it had)
        Handle a, b;    // order(a) < order(b)
        uint32_t pair;  // the pair (for tag and SetTag) on Enter and Stay; kNone for Exit
    };
    // An overlapping pair of one proxy, as PairsOf lists them.
    struct PairOf {
        uint32_t pair;
        Handle a, b;  // order(a) < order(b)
        uint8_t tag;
    };

    TriggerDetector();

    // `order` ranks the proxy in reports: pairs come out sorted by the orders of
    // their two proxies, lower first. Orders must be unique.
    Handle Add(uint32_t order, const Proxy& proxy);
    // The proxy's input for the next Detect; the same input again costs nothing there.
    void Update(Handle handle, const Proxy& proxy) {
        if (proxies_[handle] == proxy) return;
        proxies_[handle] = proxy;
        Queue(handle);
    }
    const Proxy& proxy(Handle handle) const { return proxies_[handle]; }
    uint32_t order(Handle handle) const { return slots_[handle].order; }
    // The proxy's pairs exit at the next Detect. The handle stays reserved until the
    // Detect after that, so the exit reports still name it unambiguously.
    void Remove(Handle handle);
    size_t size() const { return live_; }

    // Symmetric layer matrix; every layer collides with every layer at first.
    void SetLayerCollision(int a, int b, bool collide);
    bool LayersCollide(int a, int b) const;

    // Finds this step's reports, sorted by the two proxies' orders: Enter for new
    // pairs, Stay for lasting ones (where either proxy asks for stays), Exit for pairs
    // that ended (moved apart, removed, deactivated, filtered out by layer or body).
    std::span<const Event> Detect();
    std::span<const Event> events() const { return events_; }

    // The pairs overlapping as of the last Detect.
    size_t pairCount() const { return overlapping_; }
    // A pair's tag is the caller's, kept from Detect to Detect while the pair lasts.
    uint8_t tag(uint32_t pair) const { return pairs_[pair].tag; }
    void SetTag(uint32_t pair, uint8_t tag) { pairs_[pair].tag = tag; }
    // The proxy's overlapping pairs as of the last Detect, in report order.
    std::vector<PairOf> PairsOf(Handle handle) const;
    // The same into `out` (cleared first), whose storage can be kept for the next call.
    void PairsOf(Handle handle, std::vector<PairOf>& out) const;

private:
    // Another proxy a candidate pair links to, kept sorted by that proxy's order.
    struct Link {
        uint32_t order;
        uint32_t pair;
    };
    // When the proxy's accumulated motion passes `at`, the pair needs its tests again
    // (unless the pair was tested since: its generation moved on).
    struct Deadline {
        double at;
        uint32_t pair, generation;
    };
    struct Slot {
        // As of the last Detect; the hot part first.
        WorldShape shape;
        float minY = 0, maxY = 0;
        double motion = 0;                          // everything it has moved and resized, summed
        double magnitude = 0;                       // |centre x| + |centre y| + extents: for rounding
        uint32_t movedAt = 0;                       // the Detect it last moved or resized in
        uint32_t body = 0, category = 0, mask = 0;  // category and mask: of its layer
        uint32_t categoryBits = ~0u, maskBits = ~0u;
        uint32_t order = 0;
        bool valid = false;  // active on a layer that meets something
        bool dynamic = false;
        bool rematch = true;       // to be matched against all the others (new, new body or layer)
        bool retestLinks = false;  // and its pairs tested again (a new kind of shape)
        // To be matched and without pairs as Match's sweep begins: none of its pairs can
        // exist yet, and its links are gathered in any order and sorted once at the end.
        bool fresh = false;
        bool stays = true;
        bool alive = false;
        bool queued = false;                      // in dirty_: its proxy changed since the last Detect
        bool placed = false;                      // its two ends are in ends_ (from its first Detect on)
        uint32_t staysAbove = 0;                  // candidates with a higher-ordered proxy that asks for stays
        std::vector<Link> links;                  // its candidate pairs
        std::vector<Deadline> deadlines;          // a four-way min-heap on `at`, kept while it moves
        uint32_t openAt = 0, openAtMatching = 0;  // its places in Match's open lists
    };
    struct Span {
        float minX = 0, maxX = 0;
    };
    struct PairSlot {
        Handle a = kNone, b = kNone;  // order(a) < order(b)
        uint32_t generation = 0;
        uint32_t changed = 0;   // the Detect that last entered or exited it
        double at[2] = {0, 0};  // its deadlines on a's and on b's motion, as its last test set them
        uint8_t tag = 0;
        bool overlapping = false;
    };
    struct Endpoint {
        float value;
        uint32_t bits;  // handle << 1 | 1 for a high end
    };
    // A pair's change this Detect: its key and its report in changeEvents_. Gather makes
    // and sorts these small records, not the reports.
    struct Change {
        uint64_t key;
        uint32_t event;
    };

    static bool Before(const Endpoint& a, const Endpoint& b) {
        // Lows before highs at equal values: touching intervals overlap.
        return a.value < b.value || (a.value == b.value && (a.bits & 1) < (b.bits & 1));
    }
    static bool Meet(const Slot& p, const Slot& q) {
        if ((p.mask & q.category) == 0) return false;       // layers apart
        if (p.body != 0 && p.body == q.body) return false;  // one body
        if (!p.dynamic && !q.dynamic) return false;         // two static bodies
        return (p.categoryBits & q.maskBits) != 0 && (q.categoryBits & p.maskBits) != 0;
    }
    bool OverlapX(Handle p, Handle q) const {
        return spans_[p].minX <= spans_[q].maxX && spans_[q].minX <= spans_[p].maxX;
    }
    // A pair's change this Detect; Gather gives it its key.
    void Changed(const Event& event) { changeEvents_.push_back(event); }
    void Queue(Handle h) {
        if (!slots_[h].queued) {
            slots_[h].queued = true;
            dirty_.push_back(h);
        }
    }
    void Refresh();
    void Sort(bool bulk);
    void MoveEnd(uint32_t at, float value, bool right, bool track);  // right: its value grew
    void Cross(Handle p, Handle q);
    void PlaceNewEnds();
    void DropRetiredEnds();
    void NumberEnds();  // endAt_ from ends_
    void EndUnmet();
    void Match(const std::vector<Handle>& matching);
    void Retest();
    void Gather(bool wantStays);

    uint32_t FindPair(Handle p, Handle q) const;
    void AddPair(Handle p, Handle q);
    // `leaving`: a proxy that goes, whose own list of links is dropped whole afterwards.
    void RemovePair(uint32_t pair, Handle leaving = kNone);
    void Test(uint32_t pair);
    void DropStaleDeadlines(Slot& slot);
    // A proxy that has not moved for this many Detects rests: it keeps no deadline heap.
    static constexpr uint32_t kRestingDetects = 16;
    bool Resting(const Slot& slot) const { return detects_ > slot.movedAt + kRestingDetects; }
    void Wake(Handle h);
    void Unlink(Handle h, uint32_t partnerOrder);

    std::vector<Proxy> proxies_;   // by handle, as given; taken up at the next Detect
    std::vector<Slot> slots_;      // by handle
    std::vector<Span> spans_;      // by handle: the x interval as of the last Detect
    std::vector<PairSlot> pairs_;  // by pair index; free ones listed in freePairs_
    std::vector<uint32_t> freePairs_;
    std::vector<Endpoint> ends_;     // every placed proxy's two ends, sorted (Before)
    std::vector<Endpoint> newEnds_;  // the ends of this Detect's new proxies, before they join ends_
    std::vector<uint32_t> endAt_;    // by end (Endpoint::bits): its place in ends_
    std::vector<Handle> free_, retired_, retiredEarlier_;
    std::vector<Handle> byOrder_;  // live handles by order
    std::vector<Handle> dirty_;    // changed since the last Detect (Queue)
    std::vector<Handle> moved_, matching_, openMatching_;
    std::vector<Handle> narrowed_;                     // changed filter bits only to pair with fewer
    std::array<std::vector<Handle>, kLayers> openOn_;  // Match's open proxies, by layer
    std::vector<Change> changes_;
    std::vector<Event> changeEvents_;
    std::vector<Event> events_;
    std::array<uint32_t, kLayers> masks_;
    size_t live_ = 0, overlapping_ = 0;
    size_t staysWanted_ = 0;  // valid proxies that ask for stays
    uint32_t detects_ = 0;
    bool masksChanged_ = false;
};

}  // namespace engine
