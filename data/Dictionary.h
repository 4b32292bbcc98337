#pragma once
#include <string>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "data/DataError.h"

namespace data {

// A dictionary that remembers insertion order: iteration visits entries in the order
// they were first added, so everything that walks one is reproducible.
// Add refuses a key that is already present; at() refuses a key that is absent.
template <class K, class V>
class Dictionary {
public:
    using Entry = std::pair<K, V>;

    // Adds a new entry; a key already present is an error naming the key.
    V& Add(const K& key, V value) {
        auto [it, inserted] = index_.try_emplace(key, entries_.size());
        if (!inserted) throw DataError("duplicate key \"" + KeyText(key) + "\"");
        entries_.emplace_back(key, std::move(value));
        return entries_.back().second;
    }
    // The value of a key; an absent key is an error naming the key.
    V& at(const K& key) {
        if (V* v = find(key)) return *v;
        throw DataError("missing key \"" + KeyText(key) + "\"");
    }
    const V& at(const K& key) const { return const_cast<Dictionary*>(this)->at(key); }
    // The value of a key, created with V{} the first time.
    V& operator[](const K& key) {
        if (V* v = find(key)) return *v;
        index_.emplace(key, entries_.size());
        entries_.emplace_back(key, V{});
        return entries_.back().second;
    }
    V* find(const K& key) {
        auto it = index_.find(key);
        return it == index_.end() ? nullptr : &entries_[it->second].second;
    }
    const V* find(const K& key) const { return const_cast<Dictionary*>(this)->find(key); }
    bool contains(const K& key) const { return index_.count(key) > 0; }

    size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    void clear() {
        entries_.clear();
        index_.clear();
    }
    auto begin() { return entries_.begin(); }
    auto end() { return entries_.end(); }
    auto begin() const { return entries_.begin(); }
    auto end() const { return entries_.end(); }

private:
    static std::string KeyText(const K& key) {
        if constexpr (std::is_convertible_v<K, std::string>)
            return key;
        else
            return std::to_string(key);
    }
    std::vector<Entry> entries_;
    std::unordered_map<K, size_t> index_;
};

}  // namespace data
