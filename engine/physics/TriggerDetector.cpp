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
    sorted_.push_back({kFar, kFar, kFar, kFar, handle});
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
        removedSinceDetect_ = false;
    }
}

bool TriggerDetector::MayPair(const Proxy& p, const Proxy& q) const {
    if (p.body != 0 && p.body == q.body) return false;
    if (!p.dynamic && !q.dynamic) return false;
    return LayersCollide(p.layer, q.layer);
}

const std::vector<TriggerDetector::Event>& TriggerDetector::Detect() {
    RecycleHandles();

    // Refresh the x and y intervals; inactive proxies sink to the end.
    for (Entry& e : sorted_) {
        const Proxy& p = proxies_[e.handle].proxy;
        if (!p.active || !ValidLayer(p.layer) || masks_[p.layer] == 0) {
            e.minX = e.maxX = e.minY = e.maxY = kFar;
            continue;
        }
        const Vec2 ext = p.shape.Extents();
        e.minX = p.shape.centre.x - ext.x;
        e.maxX = p.shape.centre.x + ext.x;
        e.minY = p.shape.centre.y - ext.y;
        e.maxY = p.shape.centre.y + ext.y;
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

    // Sweep.
    found_.clear();
    const size_t n = sorted_.size();
    for (size_t i = 0; i < n; ++i) {
        const Entry& a = sorted_[i];
        if (a.minX == kFar) break;
        const Slot& sa = proxies_[a.handle];
        for (size_t j = i + 1; j < n && sorted_[j].minX <= a.maxX; ++j) {
            const Entry& b = sorted_[j];
            if (b.minY > a.maxY || a.minY > b.maxY) continue;
            const Slot& sb = proxies_[b.handle];
            if (!MayPair(sa.proxy, sb.proxy) || !Overlaps(sa.proxy.shape, sb.proxy.shape)) continue;
            if (sa.order < sb.order)
                found_.push_back({(uint64_t{sa.order} << 32) | sb.order, a.handle, b.handle, 0});
            else
                found_.push_back({(uint64_t{sb.order} << 32) | sa.order, b.handle, a.handle, 0});
        }
    }
    std::sort(found_.begin(), found_.end(), [](const Pair& x, const Pair& y) { return x.key < y.key; });

    // Compare with the previous step's pairs.
    events_.clear();
    merged_.clear();
    size_t p = 0, c = 0;
    while (p < pairs_.size() || c < found_.size()) {
        if (c == found_.size() || (p < pairs_.size() && pairs_[p].key < found_[c].key)) {
            const Pair& gone = pairs_[p++];
            events_.push_back({Report::Exit, gone.tag, gone.a, gone.b, kNone});
        } else if (p == pairs_.size() || found_[c].key < pairs_[p].key) {
            const Pair& fresh = found_[c++];
            events_.push_back({Report::Enter, 0, fresh.a, fresh.b, static_cast<uint32_t>(merged_.size())});
            merged_.push_back(fresh);
        } else {
            Pair kept = found_[c++];
            kept.tag = pairs_[p++].tag;
            events_.push_back({Report::Stay, kept.tag, kept.a, kept.b, static_cast<uint32_t>(merged_.size())});
            merged_.push_back(kept);
        }
    }
    pairs_.swap(merged_);
    return events_;
}

}  // namespace engine
