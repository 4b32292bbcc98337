#include "engine/physics/TriggerDetector.h"

#include <algorithm>
#include <limits>

#include "engine/core/Error.h"

namespace engine {

namespace {
constexpr float kFar = std::numeric_limits<float>::infinity();

bool ValidLayer(int layer) { return layer >= 0 && layer < TriggerDetector::kLayers; }
}  // namespace

TriggerDetector::TriggerDetector() { masks_.fill(~0u); }

TriggerDetector::Handle TriggerDetector::Add(uint32_t order, const Proxy& proxy) {
    Handle handle;
    if (!free_.empty()) {
        handle = free_.back();
        free_.pop_back();
    } else {
        handle = static_cast<Handle>(proxies_.size());
        proxies_.emplace_back();
    }
    proxies_[handle] = {proxy, order, true};
    Entry entry;
    entry.minX = entry.maxX = kFar;
    entry.handle = handle;
    sorted_.push_back(entry);
    // Orders mostly come in rising, so this is nearly always an append.
    auto at = byOrder_.end();
    while (at != byOrder_.begin() && proxies_[*(at - 1)].order > order) --at;
    byOrder_.insert(at, handle);
    ranksDirty_ = true;
    ++live_;
    return handle;
}

void TriggerDetector::Remove(Handle handle) {
    Slot& slot = proxies_.at(handle);
    if (!slot.alive) throw EngineError("TriggerDetector: proxy " + std::to_string(handle) + " removed twice");
    slot.alive = false;
    slot.proxy.active = false;
    retired_.push_back(handle);
    removedSinceDetect_ = true;
    --live_;
}

void TriggerDetector::SetLayerCollision(int a, int b, bool collide) {
    if (!ValidLayer(a) || !ValidLayer(b))
        throw EngineError("layer collision: layers must be 0.." + std::to_string(kLayers - 1) + ", got " +
                          std::to_string(a) + " and " + std::to_string(b));
    if (collide) {
        masks_[a] |= 1u << b;
        masks_[b] |= 1u << a;
    } else {
        masks_[a] &= ~(1u << b);
        masks_[b] &= ~(1u << a);
    }
}

bool TriggerDetector::LayersCollide(int a, int b) const {
    return ValidLayer(a) && ValidLayer(b) && ((masks_[a] >> b) & 1u);
}

void TriggerDetector::RecycleHandles() {
    // Handles removed before the previous Detect were named by its exit reports,
    // which have been delivered by now: they may be handed out again.
    free_.insert(free_.end(), retiredEarlier_.begin(), retiredEarlier_.end());
    retiredEarlier_.swap(retired_);
    retired_.clear();
    if (removedSinceDetect_) {
        std::erase_if(sorted_, [this](const Entry& e) { return !proxies_[e.handle].alive; });
        std::erase_if(byOrder_, [this](Handle h) { return !proxies_[h].alive; });
        ranksDirty_ = true;
        removedSinceDetect_ = false;
    }
}

std::span<const TriggerDetector::Event> TriggerDetector::Detect() {
    RecycleHandles();

    // Copy what the sweep needs into the entries, so it reads them in order;
    // inactive proxies sink to the end.
    for (Entry& e : sorted_) {
        const Slot& slot = proxies_[e.handle];
        const Proxy& p = slot.proxy;
        const uint32_t mask = ValidLayer(p.layer) ? masks_[p.layer] : 0;
        if (!p.active || mask == 0) {
            e.minX = e.maxX = kFar;
            continue;
        }
        const Vec2 ext = p.shape.Extents();
        e.minX = p.shape.centre.x - ext.x;
        e.maxX = p.shape.centre.x + ext.x;
        e.minY = p.shape.centre.y - ext.y;
        e.maxY = p.shape.centre.y + ext.y;
        e.shape = p.shape;
        e.order = slot.order;
        e.body = p.body;
        e.category = 1u << p.layer;
        e.mask = mask;
        e.dynamic = p.dynamic;
    }
    // Insertion sort by the low end of x: nearly linear when little moved.
    for (size_t i = 1; i < sorted_.size(); ++i) {
        if (!(sorted_[i].minX < sorted_[i - 1].minX)) continue;
        const Entry moving = sorted_[i];
        size_t j = i;
        while (j > 0 && moving.minX < sorted_[j - 1].minX) {
            sorted_[j] = sorted_[j - 1];
            --j;
        }
        sorted_[j] = moving;
    }

    // Sweep. The buffers only grow, so the hot loops write by index.
    size_t found = 0;
    const size_t n = sorted_.size();
    for (size_t i = 0; i < n; ++i) {
        const Entry& a = sorted_[i];
        if (a.minX == kFar) break;
        for (size_t j = i + 1; j < n && sorted_[j].minX <= a.maxX; ++j) {
            const Entry& b = sorted_[j];
            if (b.minY > a.maxY || a.minY > b.maxY) continue;
            if (a.body != 0 && a.body == b.body) continue;  // one body
            if (!a.dynamic && !b.dynamic) continue;         // two static bodies
            if (!(a.mask & b.category)) continue;           // layers apart
            if (!Overlaps(a.shape, b.shape)) continue;
            if (found == found_.size()) found_.resize(found_.size() * 2 + 64);
            if (a.order < b.order)
                found_[found++] = {(uint64_t{a.order} << 32) | b.order, a.handle, b.handle, 0};
            else
                found_[found++] = {(uint64_t{b.order} << 32) | a.order, b.handle, a.handle, 0};
        }
    }

    // Into key order without a comparison sort: bucket the pairs by the rank of their
    // lower proxy, then an insertion sort, which only moves pairs within a bucket.
    if (ranksDirty_) {
        rank_.resize(proxies_.size());
        for (size_t r = 0; r < byOrder_.size(); ++r) rank_[byOrder_[r]] = static_cast<uint32_t>(r);
        ranksDirty_ = false;
    }
    bucket_.assign(byOrder_.size() + 1, 0);
    for (size_t k = 0; k < found; ++k) ++bucket_[rank_[found_[k].a] + 1];
    for (size_t r = 1; r < bucket_.size(); ++r) bucket_[r] += bucket_[r - 1];
    if (ordered_.size() < found) ordered_.resize(found);
    for (size_t k = 0; k < found; ++k) ordered_[bucket_[rank_[found_[k].a]]++] = found_[k];
    for (size_t k = 1; k < found; ++k) {
        if (!(ordered_[k].key < ordered_[k - 1].key)) continue;
        const Pair moving = ordered_[k];
        size_t j = k;
        while (j > 0 && moving.key < ordered_[j - 1].key) {
            ordered_[j] = ordered_[j - 1];
            --j;
        }
        ordered_[j] = moving;
    }

    // Compare with the previous step's pairs.
    const size_t previous = pairCount_;
    if (events_.size() < previous + found) events_.resize(previous + found);
    if (merged_.size() < found) merged_.resize(found);
    size_t p = 0, c = 0, events = 0, kept = 0;
    while (p < previous || c < found) {
        if (c == found || (p < previous && pairs_[p].key < ordered_[c].key)) {
            const Pair& gone = pairs_[p++];
            events_[events++] = {Report::Exit, gone.tag, gone.a, gone.b, kNone};
        } else if (p == previous || ordered_[c].key < pairs_[p].key) {
            const Pair& fresh = ordered_[c++];
            events_[events++] = {Report::Enter, 0, fresh.a, fresh.b, static_cast<uint32_t>(kept)};
            merged_[kept++] = fresh;
        } else {
            Pair same = ordered_[c++];
            same.tag = pairs_[p++].tag;
            events_[events++] = {Report::Stay, same.tag, same.a, same.b, static_cast<uint32_t>(kept)};
            merged_[kept++] = same;
        }
    }
    eventCount_ = events;
    pairCount_ = kept;
    pairs_.swap(merged_);
    return {events_.data(), eventCount_};
}

}  // namespace engine
