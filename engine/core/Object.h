#pragma once
#include <cstddef>
#include <cstdint>
#include <new>
#include <type_traits>

namespace engine {

// Whether an object still lives, answered without touching the object. Each object
// holds a slot of one table for its life, stamped with the slot's count; the count
// goes up when the object dies, so a handle that kept the old stamp sees the change
// even after the slot serves another object. (A shared flag per object did the same
// with an allocation for every object and component made, and a reference count
// changed on every copy of a handle, which the game makes all the time.)
// The game runs on one thread; so does the table.
class Lives {
public:
    struct Stamp {
        uint32_t slot = 0;
        uint32_t count = 0;  // slot 0 is never handed out: the empty stamp is never alive
    };
    static Stamp Take();
    static void Release(uint32_t slot);
    static bool Alive(Stamp s) { return counts_[s.slot] == s.count; }
    // Slots taken and not released, and slots worn out (never handed out again once their
    // count has run through every value): for tests.
    static size_t InUse();
    static size_t WornOut();
    // Test only: makes the slot's count that of a slot about to wear out.
    static void AgeForTest(uint32_t slot);

private:
    // The table's storage, kept up to date by Take; before the first object, a table of
    // the empty slot alone.
    static constexpr uint32_t kNone[1] = {UINT32_MAX};
    static inline const uint32_t* counts_ = kNone;
};

// Storage for what a battle makes and destroys by the thousand: objects, components and
// the lists of an object's children and components. A block given back waits, by its
// size, for the next of that size, rather than going back to the general heap (see
// Object.cpp). Blocks are aligned as the heap's are.
namespace Blocks {
void* Take(std::size_t size);
void Give(void* block, std::size_t size) noexcept;
}  // namespace Blocks

// The allocator of the lists objects keep, over Blocks.
template <class T>
struct BlockAllocator {
    static_assert(alignof(T) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__);
    using value_type = T;
    BlockAllocator() = default;
    template <class U>
    BlockAllocator(const BlockAllocator<U>&) {}
    T* allocate(std::size_t n) { return static_cast<T*>(Blocks::Take(n * sizeof(T))); }
    void deallocate(T* p, std::size_t n) noexcept { Blocks::Give(p, n * sizeof(T)); }
    friend bool operator==(const BlockAllocator&, const BlockAllocator&) { return true; }
};

// Base of everything a handle can point at.
class Object {
public:
    Object() : life_(Lives::Take()) {}
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() { Lives::Release(life_.slot); }

    Lives::Stamp LifeStamp() const { return life_; }

    // Objects and components live in Blocks; types aligned beyond the usual, in the heap.
    static void* operator new(std::size_t size) { return Blocks::Take(size); }
    static void operator delete(void* block, std::size_t size) noexcept { Blocks::Give(block, size); }
    static void* operator new(std::size_t size, std::align_val_t align) { return ::operator new(size, align); }
    static void operator delete(void* block, std::size_t /*size*/, std::align_val_t align) noexcept {
        ::operator delete(block, align);
    }

private:
    Lives::Stamp life_;
};

// A weak handle to an object or component: false once the target is destroyed
// (at the end of the frame in which Destroy was called). Equality is identity.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : ptr_(target) {
        if (target) life_ = static_cast<const Object*>(target)->LifeStamp();
    }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : Ref(other.get()) {}

    // A handle moved from keeps the address but no longer lives, as a moved-from handle
    // always has: code that hands its handle on must not find it still pointing.
    Ref(const Ref&) = default;
    Ref& operator=(const Ref&) = default;
    Ref(Ref&& other) noexcept : ptr_(other.ptr_), life_(other.life_) { other.life_ = {}; }
    Ref& operator=(Ref&& other) noexcept {
        ptr_ = other.ptr_;
        life_ = other.life_;
        if (&other != this) other.life_ = {};
        return *this;
    }

    explicit operator bool() const { return Lives::Alive(life_); }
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
    Lives::Stamp life_;
};

template <class T>
bool IsAlive(const Ref<T>& r) {
    return static_cast<bool>(r);
}

}  // namespace engine
