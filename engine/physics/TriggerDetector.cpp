#include "engine/physics/TriggerDetector.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <tuple>

#include "engine/core/Error.h"

namespace engine {

namespace {
constexpr float kFar = std::numeric_limits<float>::infinity();

bool ValidLayer(int layer) { return layer >= 0 && layer < TriggerDetector::kLayers; }

// How far the exact test is from changing its answer, in double: positive by how much
// the shapes overlap, negative by how far apart they are. Moving either shape's centre
// or growing either's extents by d changes it by at most d.
double ExactSlack(const WorldShape& a, const WorldShape& b) {
    const double dx = double(a.centre.x) - b.centre.x, dy = double(a.centre.y) - b.centre.y;
    if (a.kind == AreaShape::Box && b.kind == AreaShape::Box)
        return std::min(double(a.halfSize.x) + b.halfSize.x - std::abs(dx),
                        double(a.halfSize.y) + b.halfSize.y - std::abs(dy));
    if (a.kind == AreaShape::Circle && b.kind == AreaShape::Circle)
        return double(a.radius) + b.radius - std::hypot(dx, dy);
    const WorldShape& circle = a.kind == AreaShape::Circle ? a : b;
    const WorldShape& box = a.kind == AreaShape::Circle ? b : a;
    const double bx = box.centre.x, by = box.centre.y, hx = box.halfSize.x, hy = box.halfSize.y;
    const double nx = std::clamp(double(circle.centre.x), bx - hx, bx + hx);
    const double ny = std::clamp(double(circle.centre.y), by - hy, by + hy);
    return double(circle.radius) - std::hypot(circle.centre.x - nx, circle.centre.y - ny);
}

// Deadline heaps with the earliest on top, four children to a node: half as deep as
// a binary heap, and the children of a node lie side by side in memory.
template <class D>
void SiftDown(std::vector<D>& heap, size_t i, D item) {
    const size_t n = heap.size();
    for (;;) {
        const size_t first = 4 * i + 1;
        if (first >= n) break;
        size_t best = first;
        if (first + 4 <= n) {
            // Most nodes have all four children: the earliest of them (the first of equals)
            // without a loop.
            const size_t low = heap[first + 1].at < heap[first].at ? first + 1 : first;
            const size_t high = heap[first + 3].at < heap[first + 2].at ? first + 3 : first + 2;
            best = heap[high].at < heap[low].at ? high : low;
        } else {
            for (size_t k = first + 1; k < n; ++k)
                if (heap[k].at < heap[best].at) best = k;
        }
        if (!(heap[best].at < item.at)) break;
        heap[i] = heap[best];
        i = best;
    }
    heap[i] = item;
}

template <class D>
void HeapPush(std::vector<D>& heap, D item) {
    size_t i = heap.size();
    heap.push_back(item);
    while (i > 0) {
        const size_t parent = (i - 1) / 4;
        if (!(item.at < heap[parent].at)) break;
        heap[i] = heap[parent];
        i = parent;
    }
    heap[i] = item;
}

template <class D>
void HeapPop(std::vector<D>& heap) {
    const D last = heap.back();
    heap.pop_back();
    if (!heap.empty()) SiftDown(heap, 0, last);
}

template <class D>
void HeapMake(std::vector<D>& heap) {
    if (heap.size() < 2) return;
    for (size_t i = (heap.size() - 2) / 4 + 1; i-- > 0;) SiftDown(heap, i, heap[i]);
}

}  // namespace

TriggerDetector::TriggerDetector() { masks_.fill(~0u); }

TriggerDetector::Handle TriggerDetector::Add(uint32_t order, const Proxy& proxy) {
    Handle handle;
    if (!free_.empty()) {
        handle = free_.back();
        free_.pop_back();
    } else {
        handle = static_cast<Handle>(slots_.size());
        // Room for the pairs of an area in a crowd from the start: their lists would
        // otherwise grow step by step in the middle of the battle's first frames.
        Slot& fresh = slots_.emplace_back();
        fresh.links.reserve(16);
        fresh.deadlines.reserve(32);
        proxies_.emplace_back();
        spans_.emplace_back();
    }
    proxies_[handle] = proxy;
    Slot& slot = slots_[handle];
    slot.order = order;
    slot.alive = true;
    slot.rematch = true;
    slot.valid = false;
    slot.stays = proxy.stays;
    slot.motion = 0;
    slot.movedAt = detects_ + 1;  // awake for its first Detects
    slot.staysAbove = 0;
    // Its ends join the sorted list at the next Detect, where its shape is known.
    slot.placed = false;
    if (endAt_.size() < 2 * slots_.size()) endAt_.resize(2 * slots_.size());
    Queue(handle);
    // Orders mostly come in rising, so this is nearly always an append.
    auto at = byOrder_.end();
    while (at != byOrder_.begin() && slots_[*(at - 1)].order > order) --at;
    byOrder_.insert(at, handle);
    ++live_;
    return handle;
}

void TriggerDetector::Remove(Handle handle) {
    if (handle >= slots_.size() || !slots_[handle].alive)
        throw EngineError("TriggerDetector: proxy " + std::to_string(handle) + " removed twice");
    Slot& slot = slots_[handle];
    slot.alive = false;
    proxies_[handle].active = false;
    retired_.push_back(handle);
    --live_;
}

void TriggerDetector::SetLayerCollision(int a, int b, bool collide) {
    if (!ValidLayer(a) || !ValidLayer(b))
        throw EngineError("layer collision: layers must be 0.." + std::to_string(kLayers - 1) + ", got " +
                          std::to_string(a) + " and " + std::to_string(b));
    const auto before = masks_;
    if (collide) {
        masks_[a] |= 1u << b;
        masks_[b] |= 1u << a;
    } else {
        masks_[a] &= ~(1u << b);
        masks_[b] &= ~(1u << a);
    }
    masksChanged_ |= masks_ != before;
}

bool TriggerDetector::LayersCollide(int a, int b) const {
    return ValidLayer(a) && ValidLayer(b) && ((masks_[a] >> b) & 1u);
}

std::vector<TriggerDetector::PairOf> TriggerDetector::PairsOf(Handle handle) const {
    std::vector<PairOf> out;
    PairsOf(handle, out);
    return out;
}

void TriggerDetector::PairsOf(Handle handle, std::vector<PairOf>& out) const {
    out.clear();
    for (const Link& link : slots_[handle].links) {
        const PairSlot& pair = pairs_[link.pair];
        if (pair.overlapping) out.push_back({link.pair, pair.a, pair.b, pair.tag});
    }
}

// ---- the candidate pairs ----

uint32_t TriggerDetector::FindPair(Handle p, Handle q) const {
    const Slot& sp = slots_[p];
    const Slot& sq = slots_[q];
    const bool pShorter = sp.links.size() <= sq.links.size();
    const auto& links = pShorter ? sp.links : sq.links;
    const uint32_t order = pShorter ? sq.order : sp.order;
    const auto it =
        std::lower_bound(links.begin(), links.end(), order, [](const Link& l, uint32_t o) { return l.order < o; });
    return it != links.end() && it->order == order ? it->pair : kNone;
}

void TriggerDetector::AddPair(Handle p, Handle q) {
    Slot* sp = &slots_[p];
    Slot* sq = &slots_[q];
    if (sp->order > sq->order) {
        std::swap(p, q);
        std::swap(sp, sq);
    }
    uint32_t index;
    if (!freePairs_.empty()) {
        index = freePairs_.back();
        freePairs_.pop_back();
    } else {
        index = static_cast<uint32_t>(pairs_.size());
        pairs_.emplace_back();
    }
    PairSlot& pair = pairs_[index];
    pair.a = p;
    pair.b = q;
    pair.tag = 0;
    pair.overlapping = false;
    for (const auto& [s, order] : {std::pair{sp, sq->order}, std::pair{sq, sp->order}}) {
        auto& links = s->links;
        // A proxy that has just come has the highest order: its partners mostly append.
        if (s->fresh || links.empty() || links.back().order < order)
            links.push_back(Link{order, index});
        else
            links.insert(std::lower_bound(links.begin(), links.end(), order,
                                          [](const Link& l, uint32_t o) { return l.order < o; }),
                         Link{order, index});
    }
    if (sq->stays) ++sp->staysAbove;
    Test(index);
}

void TriggerDetector::Unlink(Handle h, uint32_t partnerOrder) {
    auto& links = slots_[h].links;
    const auto it = std::lower_bound(links.begin(), links.end(), partnerOrder,
                                     [](const Link& l, uint32_t o) { return l.order < o; });
    links.erase(it);
}

void TriggerDetector::RemovePair(uint32_t index, Handle leaving) {
    PairSlot& pair = pairs_[index];
    if (pair.overlapping) {
        --overlapping_;
        Changed({Report::Exit, pair.tag, pair.a, pair.b, kNone});
    }
    if (pair.a != leaving) Unlink(pair.a, slots_[pair.b].order);
    if (pair.b != leaving) Unlink(pair.b, slots_[pair.a].order);
    if (slots_[pair.b].stays) --slots_[pair.a].staysAbove;
    ++pair.generation;
    pair.overlapping = false;
    pair.a = pair.b = kNone;
    freePairs_.push_back(index);
}

// The y intervals, then the exact test, as a plain sweep would decide; and from how
// near the answer is to changing, when the pair must be looked at again.
void TriggerDetector::Test(uint32_t index) {
    PairSlot& pair = pairs_[index];
    Slot& a = slots_[pair.a];
    Slot& b = slots_[pair.b];
    const bool yApart = b.minY > a.maxY || a.minY > b.maxY;
    const double slack = ExactSlack(a.shape, b.shape);
    // A little for the rounding of the float tests at these magnitudes. Further than that
    // from the edge, the exact slack gives the float test's answer; near it, or for
    // shapes so large that their squares overflow a float, the float test is made.
    const double rounding = 1e-5 * (1.0 + a.magnitude + b.magnitude);
    const bool clear = std::abs(slack) > rounding && rounding < 1e13;
    const bool overlapping = !yApart && (clear ? slack > 0 : Overlaps(a.shape, b.shape));
    const double ySlack = std::min(double(a.maxY) - b.minY, double(b.maxY) - a.minY);
    // Overlapping: until either test can fail. Apart: until every failing one can pass.
    double margin = overlapping ? std::min(ySlack, slack) : std::max(yApart ? -ySlack : 0.0, -slack);
    margin -= rounding;
    if (!(margin > 0)) margin = 0;  // also NaN from infinite shapes

    if (overlapping != pair.overlapping) {
        pair.overlapping = overlapping;
        pair.changed = detects_;
        if (overlapping) {
            ++overlapping_;
            Changed({Report::Enter, 0, pair.a, pair.b, index});
        } else {
            --overlapping_;
            Changed({Report::Exit, pair.tag, pair.a, pair.b, kNone});
        }
        pair.tag = 0;
    }
    const uint32_t generation = ++pair.generation;
    // Each side may use up its share of the margin before the pair is tested again.
    // Mostly one walks past another that stands: the walker gets most of the margin,
    // and the one standing, which keeps no heap, only tests its pairs again soon once
    // it walks off.
    const bool aRests = Resting(a), bRests = Resting(b);
    const double aShare = aRests == bRests ? 0.5 : aRests ? 0.125 : 0.875;
    pair.at[0] = a.motion + margin * aShare;
    pair.at[1] = b.motion + margin * (1 - aShare);
    for (const auto& [slot, rests, at] : {std::tuple{&a, aRests, pair.at[0]}, std::tuple{&b, bRests, pair.at[1]}}) {
        if (rests) continue;
        // Deadlines of pairs tested since, or gone, pile up on a proxy that moves little:
        // drop them now and then.
        if (slot->deadlines.size() > 2 * slot->links.size() + 16) DropStaleDeadlines(*slot);
        HeapPush(slot->deadlines, Deadline{at, index, generation});
    }
}

void TriggerDetector::DropStaleDeadlines(Slot& slot) {
    std::erase_if(slot.deadlines, [this](const Deadline& d) { return pairs_[d.pair].generation != d.generation; });
    HeapMake(slot.deadlines);
}

// Most areas stand still most of the time (towers, ground effects, a crowd held up),
// while their partners walk and are tested again and again: a resting proxy keeps no
// heap, and its deadlines stay with the pairs until it moves again. Then its heap is
// built anew from its pairs' deadlines.
void TriggerDetector::Wake(Handle h) {
    Slot& slot = slots_[h];
    slot.deadlines.clear();
    for (const Link& link : slot.links) {
        const PairSlot& pair = pairs_[link.pair];
        slot.deadlines.push_back({pair.at[pair.a == h ? 0 : 1], link.pair, pair.generation});
    }
    HeapMake(slot.deadlines);
}

// ---- the step ----

std::span<const TriggerDetector::Event> TriggerDetector::Detect() {
    ++detects_;
    changes_.clear();
    changeEvents_.clear();
    events_.clear();

    // Proxies removed since the last Detect: their pairs exit, their ends go.
    if (!retired_.empty()) {
        for (Handle h : retired_) {
            Slot& slot = slots_[h];
            // From the last link down; its own list goes in one go.
            for (size_t k = slot.links.size(); k-- > 0;) RemovePair(slot.links[k].pair, h);
            slot.links.clear();
            slot.deadlines.clear();
            slot.staysAbove = 0;
            if (slot.valid && slot.stays) --staysWanted_;
            slot.valid = false;
        }
        DropRetiredEnds();
        std::erase_if(byOrder_, [this](Handle h) { return !slots_[h].alive; });
    }
    // Handles removed before the previous Detect were named by its exit reports,
    // which have been delivered by now: they may be handed out again.
    free_.insert(free_.end(), retiredEarlier_.begin(), retiredEarlier_.end());
    retiredEarlier_.swap(retired_);
    retired_.clear();

    // A new layer matrix may change every pair.
    if (masksChanged_)
        for (Handle h : byOrder_) Queue(h);
    Refresh();
    // Many to match (the first frame, a new layer matrix): one sweep matches them all,
    // so every pair is looked at anew and the ends may be sorted in one go.
    const bool bulk = matching_.size() * 4 > live_;
    if (bulk) {
        for (Handle h : byOrder_) slots_[h].rematch = true;
        matching_ = byOrder_;
    }
    if (!dirty_.empty()) Sort(bulk);  // nothing moved, nothing to sort
    dirty_.clear();
    EndUnmet();
    Match(matching_);
    Retest();
    Gather(staysWanted_ > 0);
    return events_;
}

// Takes up the new shape, body and layer of each proxy that changed: how far it
// moved, and whether it must be matched against the others anew. They come in the
// order they changed in: each pair changes at most once in a Detect and Gather sorts
// the changes, so the reports do not depend on the order the steps take them in.
void TriggerDetector::Refresh() {
    std::vector<Handle>& matching = matching_;
    matching.clear();
    moved_.clear();
    narrowed_.clear();
    for (Handle h : dirty_) {
        Slot& s = slots_[h];
        s.queued = false;  // nothing queues a proxy again while Detect runs
        if (!s.alive) continue;
        const Proxy& p = proxies_[h];
        const Vec2 ext = p.shape.Extents();
        float minX = p.shape.centre.x - ext.x, maxX = p.shape.centre.x + ext.x;
        const float minY = p.shape.centre.y - ext.y, maxY = p.shape.centre.y + ext.y;
        // How far it moved and resized: the deadlines of its pairs run on this.
        auto takeMotion = [&] {
            const Vec2 old = s.shape.Extents();
            const double motion = std::abs(double(p.shape.centre.x) - s.shape.centre.x) +
                                  std::abs(double(p.shape.centre.y) - s.shape.centre.y) +
                                  std::abs(double(ext.x) - old.x) + std::abs(double(ext.y) - old.y);
            if (motion > 0) {
                if (Resting(s)) Wake(h);
                s.movedAt = detects_;
                s.motion += motion;
                if (!s.deadlines.empty()) moved_.push_back(h);
            }
        };
        auto takeShape = [&] {
            s.shape = p.shape;
            s.magnitude = double(std::abs(p.shape.centre.x)) + std::abs(p.shape.centre.y) + ext.x + ext.y;
            spans_[h] = {minX, maxX};
            s.minY = minY;
            s.maxY = maxY;
        };
        // Mostly an area has only moved: it stays valid, with its layer, body, filter
        // bits and stays as they were, and only its shape is taken up.
        if (s.valid && !s.rematch && !masksChanged_ && p.active && p.stays == s.stays && p.body == s.body &&
            p.dynamic == s.dynamic && ValidLayer(p.layer) && (1u << p.layer) == s.category &&
            p.categoryBits == s.categoryBits && p.maskBits == s.maskBits && minX <= maxX && minY <= maxY) {
            // A new kind of shape may change an overlap without any motion.
            s.retestLinks = s.rematch = p.shape.kind != s.shape.kind;
            takeMotion();
            if (s.rematch) matching.push_back(h);
            takeShape();
            continue;
        }
        if (s.valid && s.stays) --staysWanted_;
        const bool layerOk = ValidLayer(p.layer);
        const uint32_t mask = layerOk ? masks_[p.layer] : 0;
        const uint32_t category = layerOk ? 1u << p.layer : 0;
        bool valid = p.active && mask != 0;
        if (!(minX <= maxX) || !(minY <= maxY)) {  // not a number: overlaps nothing
            valid = false;
            minX = maxX = kFar;
        }
        if (p.stays != s.stays) {
            // Its lower partners count it among the partners asking for stays, or no more.
            for (const Link& link : s.links)
                if (link.order < s.order) {
                    uint32_t& above = slots_[pairs_[link.pair].a].staysAbove;
                    above = p.stays ? above + 1 : above - 1;
                }
            s.stays = p.stays;
        }
        if (!s.rematch) {
            // Its motion below keeps its pairs' deadlines good, unless the shape became
            // another kind: that may change an overlap without any motion.
            s.retestLinks = p.shape.kind != s.shape.kind || valid != s.valid;
            // Filter bits that only narrow (an area that stops caring for some others) can
            // end pairs, never begin one: the proxy needs no matching, only a look at its
            // pairs.
            const bool refiltered = p.categoryBits != s.categoryBits || p.maskBits != s.maskBits;
            const bool narrowed =
                refiltered && (p.categoryBits & ~s.categoryBits) == 0 && (p.maskBits & ~s.maskBits) == 0;
            s.rematch = masksChanged_ || s.retestLinks ||
                        (valid && (p.body != s.body || p.dynamic != s.dynamic || category != s.category ||
                                   mask != s.mask || (refiltered && !narrowed)));
            if (valid && narrowed && !s.rematch) narrowed_.push_back(h);
            takeMotion();
        }
        if (s.rematch) matching.push_back(h);
        if (valid && s.stays) ++staysWanted_;
        takeShape();
        s.valid = valid;
        s.body = p.body;
        s.dynamic = p.dynamic;
        s.category = category;
        s.mask = mask;
        s.categoryBits = p.categoryBits;
        s.maskBits = p.maskBits;
    }
    masksChanged_ = false;
}

void TriggerDetector::NumberEnds() {
    for (size_t i = 0; i < ends_.size(); ++i) endAt_[ends_[i].bits] = static_cast<uint32_t>(i);
}

// The ends of the proxies removed since the last Detect leave the list; only the part
// of the list from the leftmost of them on closes up.
void TriggerDetector::DropRetiredEnds() {
    size_t from = ends_.size();
    for (Handle h : retired_) {
        Slot& slot = slots_[h];
        if (!slot.placed) continue;
        from = std::min<size_t>(from, std::min(endAt_[h << 1], endAt_[h << 1 | 1]));
        slot.placed = false;
    }
    size_t kept = from;
    for (size_t i = from; i < ends_.size(); ++i) {
        const Endpoint e = ends_[i];
        if (!slots_[e.bits >> 1].alive) continue;
        ends_[kept] = e;
        endAt_[e.bits] = static_cast<uint32_t>(kept++);
    }
    ends_.resize(kept);
}

// The ends of the proxies that changed take up their new values one at a time, each
// moving by insertion from where it stands: everything else in the list is in order
// meanwhile, since an end that has not had its turn still holds its old value. A
// proxy's first ends join by one merge. Proxies to be matched anew are left to Match.
void TriggerDetector::Sort(bool bulk) {
    if (bulk) {
        for (Handle h : byOrder_) {
            Slot& s = slots_[h];
            if (s.placed) continue;
            s.placed = true;
            ends_.push_back({0, h << 1});
            ends_.push_back({0, h << 1 | 1});
        }
        for (Endpoint& e : ends_) {
            const Span& span = spans_[e.bits >> 1];
            e.value = (e.bits & 1) ? span.maxX : span.minX;
        }
        std::sort(ends_.begin(), ends_.end(), Before);
        NumberEnds();
        return;
    }
    newEnds_.clear();
    for (Handle h : dirty_) {
        Slot& s = slots_[h];
        if (!s.alive) continue;
        const Span span = spans_[h];
        if (!s.placed) {
            s.placed = true;
            newEnds_.push_back({span.minX, h << 1});
            newEnds_.push_back({span.maxX, h << 1 | 1});
            continue;
        }
        const bool track = s.valid && !s.rematch;
        // Most steps an end stays between its neighbours and only takes up its value.
        // An end that went right can only pass ends to its right, and one that went left
        // only ends to its left.
        auto move = [&](uint32_t at, float value) {
            Endpoint moved = ends_[at];
            const float old = moved.value;
            moved.value = value;
            if (value > old ? at + 1 < ends_.size() && Before(ends_[at + 1], moved)
                            : value < old && at > 0 && Before(moved, ends_[at - 1]))
                MoveEnd(at, value, value > old, track);
            else
                ends_[at].value = value;
        };
        move(endAt_[h << 1], span.minX);
        move(endAt_[h << 1 | 1], span.maxX);
    }
    if (!newEnds_.empty()) PlaceNewEnds();
}

// Where an end passes an end of the other kind, the two intervals may have begun or
// stopped overlapping on x. Another proxy's end may still have to move and pass this
// one again, so the pair is made to agree with the intervals as they will stand.
void TriggerDetector::MoveEnd(uint32_t at, float value, bool right, bool track) {
    Endpoint moving = ends_[at];
    moving.value = value;
    const Handle mh = moving.bits >> 1;
    size_t i = at;
    auto pass = [&](size_t from) {
        const Endpoint passed = ends_[from];
        ends_[i] = passed;
        endAt_[passed.bits] = static_cast<uint32_t>(i);
        i = from;
        if (track && ((moving.bits ^ passed.bits) & 1)) Cross(mh, passed.bits >> 1);
    };
    if (right)
        while (i + 1 < ends_.size() && Before(ends_[i + 1], moving)) pass(i + 1);
    else
        while (i > 0 && Before(moving, ends_[i - 1])) pass(i - 1);
    ends_[i] = moving;
    endAt_[moving.bits] = static_cast<uint32_t>(i);
}

void TriggerDetector::Cross(Handle p, Handle q) {
    const Slot& qs = slots_[q];
    if (p == q || !qs.valid || qs.rematch) return;
    if (OverlapX(p, q)) {
        if (Meet(slots_[p], qs) && FindPair(p, q) == kNone) AddPair(p, q);
    } else if (Meet(slots_[p], qs)) {  // only proxies that meet have a pair to end
        if (const uint32_t pair = FindPair(p, q); pair != kNone) RemovePair(pair);
    }
}

// The new ends, sorted, merge into the list from its far end: only the part right of
// the leftmost new end moves.
void TriggerDetector::PlaceNewEnds() {
    std::sort(newEnds_.begin(), newEnds_.end(), Before);
    size_t old = ends_.size(), fresh = newEnds_.size(), out = old + fresh;
    ends_.resize(out);
    while (fresh > 0) {
        // Equal ends: the new one after the old, as an insertion from the far end would.
        if (old > 0 && Before(newEnds_[fresh - 1], ends_[old - 1]))
            ends_[--out] = ends_[--old];
        else
            ends_[--out] = newEnds_[--fresh];
        endAt_[ends_[out].bits] = static_cast<uint32_t>(out);
    }
}

// The pairs of the proxies whose filter bits narrowed that no longer meet end. Before
// the retests: a pair that ends here is not tested.
void TriggerDetector::EndUnmet() {
    for (Handle h : narrowed_) {
        const Slot& s = slots_[h];
        for (size_t k = s.links.size(); k-- > 0;) {
            const uint32_t index = s.links[k].pair;
            const PairSlot& pair = pairs_[index];
            if (!Meet(s, slots_[pair.a == h ? pair.b : pair.a])) RemovePair(index);
        }
    }
}

// The proxies to be matched anew: their candidates that no longer overlap on x or no
// longer meet go; then one sweep along the sorted ends pairs each of them with every
// proxy whose interval it overlaps.
void TriggerDetector::Match(const std::vector<Handle>& matching) {
    if (matching.empty()) return;
    for (Handle h : matching) {
        Slot& s = slots_[h];
        for (size_t k = s.links.size(); k-- > 0;) {
            const uint32_t index = s.links[k].pair;
            const PairSlot& pair = pairs_[index];
            const Handle o = pair.a == h ? pair.b : pair.a;
            const Slot& other = slots_[o];
            if (!s.valid || !other.valid || !OverlapX(h, o) || !Meet(s, other))
                RemovePair(index);
            else if (s.retestLinks)
                Test(index);
        }
        s.fresh = s.links.empty();
    }
    // Every new pair lies between the leftmost low end and the rightmost high end of
    // the proxies to be matched: the sweep runs there only.
    size_t first = ends_.size(), last = 0;
    for (Handle h : matching)
        if (slots_[h].valid) {
            first = std::min<size_t>(first, endAt_[h << 1]);
            last = std::max<size_t>(last, endAt_[h << 1 | 1]);
        }
    // Open: the proxies whose low end the sweep has passed and whose high end it has not,
    // by layer, so that a proxy to be matched looks only at the layers it meets (most of
    // the open ones are on others). Where the sweep begins, the open ones are those whose
    // ends lie on either side of that place.
    uint32_t openLayers = 0;  // the layers with open proxies
    for (auto& open : openOn_) open.clear();
    openMatching_.clear();
    auto open = [&](Handle h, Slot& s) {
        auto& list = openOn_[std::countr_zero(s.category)];
        s.openAt = static_cast<uint32_t>(list.size());
        list.push_back(h);
        openLayers |= s.category;
    };
    auto close = [&](const Slot& s) {
        auto& list = openOn_[std::countr_zero(s.category)];
        slots_[list.back()].openAt = s.openAt;
        list[s.openAt] = list.back();
        list.pop_back();
        if (list.empty()) openLayers &= ~s.category;
    };
    for (size_t i = 0; i < first; ++i) {
        const uint32_t bits = ends_[i].bits;
        if ((bits & 1) || endAt_[bits | 1] < first) continue;
        Slot& s = slots_[bits >> 1];
        if (s.valid) open(bits >> 1, s);
    }
    for (size_t i = first; i <= last && i < ends_.size(); ++i) {
        const Endpoint& e = ends_[i];
        const Handle h = e.bits >> 1;
        Slot& s = slots_[h];
        if (!s.valid) continue;
        if (e.bits & 1) {
            close(s);
            if (s.rematch) {
                slots_[openMatching_.back()].openAtMatching = s.openAtMatching;
                openMatching_[s.openAtMatching] = openMatching_.back();
                openMatching_.pop_back();
            }
            continue;
        }
        auto pairWith = [&](Handle o) {
            const Slot& os = slots_[o];
            if (Meet(s, os) && (s.fresh || os.fresh || FindPair(h, o) == kNone)) AddPair(h, o);
        };
        if (s.rematch) {
            for (uint32_t layers = s.mask & openLayers; layers != 0; layers &= layers - 1)
                for (Handle o : openOn_[std::countr_zero(layers)]) pairWith(o);
        } else {
            for (Handle o : openMatching_) pairWith(o);
        }
        open(h, s);
        if (s.rematch) {
            s.openAtMatching = static_cast<uint32_t>(openMatching_.size());
            openMatching_.push_back(h);
        }
    }
    for (Handle h : matching) {
        Slot& s = slots_[h];
        s.rematch = s.retestLinks = false;
        if (!s.fresh) continue;
        s.fresh = false;
        std::sort(s.links.begin(), s.links.end(), [](const Link& x, const Link& y) { return x.order < y.order; });
    }
}

// The pairs of proxies that moved past a deadline get their tests again.
void TriggerDetector::Retest() {
    for (Handle h : moved_) {
        Slot& s = slots_[h];
        while (!s.deadlines.empty() && s.deadlines.front().at < s.motion) {
            const Deadline d = s.deadlines.front();
            HeapPop(s.deadlines);
            if (pairs_[d.pair].generation == d.generation) Test(d.pair);
        }
    }
}

// The changes in key order, with the stays of the lasting pairs in between.
void TriggerDetector::Gather(bool wantStays) {
    // Every change's key from its two proxies' orders (a removed proxy keeps its order
    // until its handle is given out again, two Detects on).
    changes_.resize(changeEvents_.size());
    for (size_t i = 0; i < changeEvents_.size(); ++i) {
        const Event& e = changeEvents_[i];
        changes_[i] = {(uint64_t{slots_[e.a].order} << 32) | slots_[e.b].order, static_cast<uint32_t>(i)};
    }
    std::sort(changes_.begin(), changes_.end(), [](const Change& x, const Change& y) { return x.key < y.key; });
    size_t c = 0;
    if (wantStays) {
        for (Handle h : byOrder_) {
            const Slot& s = slots_[h];
            if (!s.valid || (!s.stays && s.staysAbove == 0)) continue;
            auto it = std::lower_bound(s.links.begin(), s.links.end(), s.order,
                                       [](const Link& l, uint32_t o) { return l.order < o; });
            for (; it != s.links.end(); ++it) {
                const PairSlot& pair = pairs_[it->pair];
                if (!pair.overlapping || pair.changed == detects_) continue;
                if (!s.stays && !slots_[pair.b].stays) continue;
                const uint64_t key = (uint64_t{s.order} << 32) | it->order;
                while (c < changes_.size() && changes_[c].key < key)
                    events_.push_back(changeEvents_[changes_[c++].event]);
                events_.push_back({Report::Stay, pair.tag, pair.a, pair.b, it->pair});
            }
        }
    }
    // The changes after the last stay (all of them, where no stays are wanted) in one go.
    size_t out = events_.size();
    events_.resize(out + (changes_.size() - c));
    for (; c < changes_.size(); ++c) events_[out++] = changeEvents_[changes_[c].event];
}

}  // namespace engine
