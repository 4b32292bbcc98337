#pragma once
#include <functional>
#include <utility>
#include <vector>

namespace engine {

// A list of callbacks (a button's click, a slider's change, a language switch).
// Invoke calls a snapshot, so a listener may add or remove listeners, itself included.
template <class... Args>
class Listeners {
public:
    using Callback = std::function<void(Args...)>;

    // Returns an id for RemoveListener.
    int AddListener(Callback callback) {
        entries_.push_back({nextId_, std::move(callback)});
        return nextId_++;
    }
    void RemoveListener(int id) {
        std::erase_if(entries_, [id](const Entry& e) { return e.id == id; });
    }
    void RemoveAllListeners() { entries_.clear(); }
    size_t size() const { return entries_.size(); }

    void Invoke(Args... args) const {
        const std::vector<Entry> snapshot = entries_;
        for (const Entry& e : snapshot)
            if (Contains(e.id)) e.callback(args...);
    }

private:
    struct Entry {
        int id;
        Callback callback;
    };
    bool Contains(int id) const {
        for (const Entry& e : entries_)
            if (e.id == id) return true;
        return false;
    }
    std::vector<Entry> entries_;
    int nextId_ = 1;
};

}  // namespace engine
