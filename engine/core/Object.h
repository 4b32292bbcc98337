#pragma once
#include <memory>
#include <type_traits>

namespace engine {

// Base of everything a handle can point at. The shared flag outlives the object,
// so a Ref can tell that its target is gone without touching freed memory.
class Object {
public:
    Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() { *alive_ = false; }

    const std::shared_ptr<const bool>& AliveToken() const { return aliveView_; }

private:
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    std::shared_ptr<const bool> aliveView_ = alive_;
};

// A weak handle to an object or component: false once the target is destroyed
// (at the end of the frame in which Destroy was called). Equality is identity.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : ptr_(target) {
        if (target) alive_ = static_cast<const Object*>(target)->AliveToken();
    }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : Ref(other.get()) {}

    // A handle has its flag exactly when it has a target (a moved-from one keeps only
    // the address), so the flag alone answers: units test their lists' handles often.
    explicit operator bool() const { return alive_ && *alive_; }
    T* get() const { return *this ? ptr_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    // The raw address, also after destruction: for identity tests only.
    const void* address() const { return ptr_; }

    template <class U>
    bool operator==(const Ref<U>& o) const {
        return address() == o.address();
    }
    bool operator==(const T* p) const { return ptr_ == p; }

private:
    T* ptr_ = nullptr;
    std::shared_ptr<const bool> alive_;
};

template <class T>
bool IsAlive(const Ref<T>& r) {
    return static_cast<bool>(r);
}

}  // namespace engine
