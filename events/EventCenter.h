#pragma once
// The battle-wide event bus. Units, managers and windows announce what happens
// (an attack timer fired, a unit was hurt or died, the battle started) and whoever
// cares listens. Everything runs on the main loop: a broadcast calls every listener
// before it returns.
//
//   EventCenter::AddListener<CharacterStateManager*>(EventType::DBAtk, this, &DBActionAPI::OnAtk);
//   EventCenter::AddListener<CharacterStateManager*>(EventType::TroopAtk, this, "OnTroopAtk",
//                                                    [this](CharacterStateManager* unit) { ... });
//   EventCenter::Broadcast<CharacterStateManager*>(EventType::DBAtk, unit);
//
// A listener is the pair (receiver, handler): the same method of the same receiver,
// or the same handler name for the same receiver, is the same listener.
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/core/Error.h"
#include "engine/core/Object.h"
#include "events/EventType.h"

namespace events {

// A misuse of the bus: a listener of another type than the kind's, or removing what
// was never added. The message is the game's own Chinese text.
class EventCenterError : public engine::EngineError {
public:
    using engine::EngineError::EngineError;
};

namespace detail {

// What a listener is, beside the receiver: a method, a handler name or a function.
struct HandlerKey {
    virtual ~HandlerKey() = default;
    virtual bool Equals(const HandlerKey& other) const = 0;
};

template <class K>
struct HandlerKeyOf final : HandlerKey {
    explicit HandlerKeyOf(K k) : key(std::move(k)) {}
    bool Equals(const HandlerKey& other) const override {
        const auto* same = dynamic_cast<const HandlerKeyOf*>(&other);
        return same && same->key == key;
    }
    K key;
};

// A readable name of an argument type: "CharacterStateManager", "float", "string".
std::string ReadableTypeName(const std::type_info& type);
template <class T>
std::string ArgumentName() {
    using Bare = std::remove_cvref_t<T>;
    if constexpr (std::is_same_v<Bare, std::string>)
        return "string";
    else if constexpr (std::is_same_v<Bare, float>)
        return "float";
    else if constexpr (std::is_same_v<Bare, double>)
        return "double";
    else if constexpr (std::is_same_v<Bare, int>)
        return "int";
    else if constexpr (std::is_same_v<Bare, bool>)
        return "bool";
    else
        return ReadableTypeName(typeid(Bare));
}

// One address per listener type, so a kind's type is checked without comparing names.
template <class... Args>
inline constexpr char kTypeTag = 0;

template <class R>
const void* ReceiverAddress(R* receiver) {
    if constexpr (std::is_polymorphic_v<R>)
        return dynamic_cast<const void*>(receiver);
    else
        return static_cast<const void*>(receiver);
}

}  // namespace detail

// A listener taking Args... ("Callback" with none, "Callback<T>" ... "Callback<T, U, V, W>").
template <class... Args>
class Callback {
public:
    static_assert(sizeof...(Args) <= 4, "a listener takes at most four arguments");
    using Function = std::function<void(Args...)>;

    // A method of a receiver. A receiver that is an engine object is no longer called
    // once it has been destroyed.
    template <class R, class C>
    Callback(R* receiver, void (C::*method)(Args...)) : Callback(receiver, Key(method)) {
        static_assert(std::is_base_of_v<C, R>, "the method must belong to the receiver");
        function_ = [receiver, method](Args... args) { (receiver->*method)(std::forward<Args>(args)...); };
    }
    template <class R, class C>
    Callback(R* receiver, void (C::*method)(Args...) const) : Callback(receiver, Key(method)) {
        static_assert(std::is_base_of_v<C, R>, "the method must belong to the receiver");
        function_ = [receiver, method](Args... args) { (receiver->*method)(std::forward<Args>(args)...); };
    }
    // Any callable, known by the receiver it acts for and a handler name. For removal
    // the function may be left empty: only the pair counts.
    template <class R>
    Callback(R* receiver, std::string handler, Function function = {}) : Callback(receiver, Key(std::move(handler))) {
        function_ = std::move(function);
    }
    // A free function; it is its own identity.
    explicit Callback(void (*function)(Args...)) : handler_(Key(function)), function_(function) {}

    void Invoke(Args... args) const {
        if (watched_ && !engine::Lives::Alive(life_)) return;
        if (function_) function_(std::forward<Args>(args)...);
    }

    bool operator==(const Callback& other) const {
        return receiver_ == other.receiver_ && handler_->Equals(*other.handler_);
    }
    const void* receiver() const { return receiver_; }

    static std::string TypeName() {
        if constexpr (sizeof...(Args) == 0) {
            return "Callback";
        } else {
            std::string name = "Callback<";
            bool first = true;
            ((name += (first ? "" : ", ") + detail::ArgumentName<Args>(), first = false), ...);
            return name + ">";
        }
    }

private:
    template <class K>
    static std::shared_ptr<const detail::HandlerKey> Key(K key) {
        return std::make_shared<detail::HandlerKeyOf<K>>(std::move(key));
    }
    template <class R>
    Callback(R* receiver, std::shared_ptr<const detail::HandlerKey> handler)
        : receiver_(detail::ReceiverAddress(receiver)), handler_(std::move(handler)) {
        if constexpr (std::is_base_of_v<engine::Object, R>)
            if (receiver) {
                life_ = static_cast<const engine::Object*>(receiver)->LifeStamp();
                watched_ = true;
            }
    }

    const void* receiver_ = nullptr;
    std::shared_ptr<const detail::HandlerKey> handler_;
    engine::Lives::Stamp life_;  // of a receiver that is an engine object (watched_)
    bool watched_ = false;
    Function function_;
};

class EventCenter {
public:
    // Appends a listener to the kind's list. The first listener of a kind fixes the
    // kind's listener type; a listener of another type is refused.
    template <class... Args>
    static void AddListener(EventType type, Callback<Args...> callback);
    template <class... Args, class R, class C>
    static void AddListener(EventType type, R* receiver, void (C::*method)(Args...)) {
        AddListener<Args...>(type, Callback<Args...>(receiver, method));
    }
    template <class... Args, class R, class C>
    static void AddListener(EventType type, R* receiver, void (C::*method)(Args...) const) {
        AddListener<Args...>(type, Callback<Args...>(receiver, method));
    }
    template <class... Args, class R, class F>
    static void AddListener(EventType type, R* receiver, std::string handler, F&& function) {
        AddListener<Args...>(type, Callback<Args...>(receiver, std::move(handler),
                                                     typename Callback<Args...>::Function(std::forward<F>(function))));
    }

    // Takes out the last registration equal to the given listener; the kind's entry goes
    // when its list is empty. Removing a listener that is not registered changes nothing.
    template <class... Args>
    static void RemoveListener(EventType type, const Callback<Args...>& callback);
    template <class... Args, class R, class C>
    static void RemoveListener(EventType type, R* receiver, void (C::*method)(Args...)) {
        RemoveListener<Args...>(type, Callback<Args...>(receiver, method));
    }
    template <class... Args, class R, class C>
    static void RemoveListener(EventType type, R* receiver, void (C::*method)(Args...) const) {
        RemoveListener<Args...>(type, Callback<Args...>(receiver, method));
    }
    template <class... Args, class R>
    static void RemoveListener(EventType type, R* receiver, std::string handler) {
        RemoveListener<Args...>(type, Callback<Args...>(receiver, std::move(handler)));
    }

    // Calls every listener of the kind in registration order. The argument types are
    // given explicitly (Broadcast<CharacterStateManager*>(...)), so a Spike* reaches the
    // listeners of CharacterStateManager*. Listeners added or removed during the call
    // take effect from the next broadcast.
    // (Many kinds are announced on every frame with nobody listening: that answer is
    // inline at the caller, and only a kind with listeners makes the call.)
    template <class... Args>
    static void Broadcast(EventType type, std::type_identity_t<Args>... args) {
        if (const Entry* entry = Find(type); entry && entry->count > 0) Deliver<Args...>(type, *entry, args...);
    }

    // Forgets every listener of every kind (before each scene change).
    static void ClearEventTable();

    // How many registrations the kind has (0 when it has no entry).
    static int ListenerCount(EventType type);
    static bool HasEntry(EventType type);

private:
    struct Entry {
        const void* typeTag = nullptr;
        // The listener type's readable name, worked out only for a message: units add
        // their listeners at every start-up, and the name is a demangled type.
        std::string (*typeName)() = nullptr;
        // An immutable list, replaced whole on every change: a broadcast keeps the
        // list it started with.
        std::shared_ptr<const void> listeners;
        int count = 0;
    };
    // Lives as long as the process; empty slots need no construction at run time.
    static std::array<std::optional<Entry>, kEventTypeCount> table_;
    // The kind's entry, or null; an unknown kind throws. Inline: asked on every broadcast.
    static Entry* Find(EventType type) {
        const auto index = static_cast<size_t>(type);
        if (index >= table_.size()) ThrowUnknownKind(type);
        auto& slot = table_[index];
        return slot ? &*slot : nullptr;
    }
    static Entry& FindOrCreate(EventType type);
    template <class... Args>
    [[gnu::noinline]] static void Deliver(EventType type, const Entry& entry, std::type_identity_t<Args>... args);
    static void Erase(EventType type);

    [[noreturn]] static void ThrowUnknownKind(EventType type);

    [[noreturn]] static void ThrowAddMismatch(EventType type, const std::string& registered);
    [[noreturn]] static void ThrowNoEntry(EventType type);
    [[noreturn]] static void ThrowNoListener(EventType type);
    [[noreturn]] static void ThrowRemoveMismatch(EventType type, const std::string& registered,
                                                 const std::string& given);
    [[noreturn]] static void ThrowBroadcastMismatch(EventType type);

    template <class... Args>
    using List = std::vector<Callback<Args...>>;
};

template <class... Args>
void EventCenter::AddListener(EventType type, Callback<Args...> callback) {
    Entry& entry = FindOrCreate(type);
    if (entry.count > 0 && entry.typeTag != &detail::kTypeTag<Args...>) ThrowAddMismatch(type, entry.typeName());
    auto next = std::make_shared<List<Args...>>();
    if (entry.count > 0) *next = *std::static_pointer_cast<const List<Args...>>(entry.listeners);
    next->push_back(std::move(callback));
    entry.typeTag = &detail::kTypeTag<Args...>;
    entry.typeName = &Callback<Args...>::TypeName;
    entry.count = static_cast<int>(next->size());
    entry.listeners = std::move(next);
}

template <class... Args>
void EventCenter::RemoveListener(EventType type, const Callback<Args...>& callback) {
    Entry* entry = Find(type);
    if (!entry) ThrowNoEntry(type);
    if (entry->count == 0) ThrowNoListener(type);
    if (entry->typeTag != &detail::kTypeTag<Args...>)
        ThrowRemoveMismatch(type, entry->typeName(), Callback<Args...>::TypeName());
    const auto& current = *std::static_pointer_cast<const List<Args...>>(entry->listeners);
    for (auto it = current.rbegin(); it != current.rend(); ++it) {
        if (!(*it == callback)) continue;
        auto next = std::make_shared<List<Args...>>(current);
        next->erase(next->begin() + (current.rend() - it - 1));
        if (next->empty()) {
            Erase(type);
            return;
        }
        entry->count = static_cast<int>(next->size());
        entry->listeners = std::move(next);
        return;
    }
}

template <class... Args>
void EventCenter::Deliver(EventType type, const Entry& entry, std::type_identity_t<Args>... args) {
    if (entry.typeTag != &detail::kTypeTag<Args...>) ThrowBroadcastMismatch(type);
    const auto snapshot = std::static_pointer_cast<const List<Args...>>(entry.listeners);
    for (const auto& listener : *snapshot) listener.Invoke(args...);
}

}  // namespace events
