#pragma once
// Weak handles: index plus generation into the engine's handle table, so a reference to a
// destroyed object or component simply reads as empty.

#include <cstdint>
#include <cstddef>
#include <new>
#include <type_traits>

namespace engine {
class World;
class NameIndex;
}  // namespace engine

// Index plus generation into the engine's handle table. Generation 0 is never live.
struct HandleId {
    uint32_t index = 0;
    uint32_t generation = 0;
    constexpr bool operator==(const HandleId&) const = default;
};

// Base of everything a handle can name.
class Object {
public:
    Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() = default;

    HandleId handle() const { return handle_; }

    // Objects and components come from the engine's pool of their own, packed by size in the
    // order they are made, so a scene's worth lies together and goes again without the
    // general heap's bookkeeping.
    static void* operator new(std::size_t size);
    static void operator delete(void* p, std::size_t size) noexcept;
    // Over-aligned types keep the general heap.
    static void* operator new(std::size_t size, std::align_val_t align) { return ::operator new(size, align); }
    static void operator delete(void* p, std::size_t, std::align_val_t align) noexcept {
        ::operator delete(p, align);  // the unsized form: clang builds without sized deallocation
    }

private:
    friend class engine::World;
    HandleId handle_;
};

namespace handles {
// The live object behind a handle, or null once it is gone.
Object* resolve(HandleId id);
// Counts every handle freed in this process: while it reads the same, every handle that
// resolved before still resolves to the same object, so a pointer taken then may be kept.
uint64_t removals();
}  // namespace handles

// Weak handle to an object, a transform or a component.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) : id_(p ? static_cast<const Object*>(p)->handle() : HandleId{}) {}
    template <class U>
        requires std::is_base_of_v<T, U>
    Ref(const Ref<U>& o) : Ref(o.get()) {}

    T* get() const {
        Object* o = handles::resolve(id_);
        return o ? static_cast<T*>(o) : nullptr;
    }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(const T* p) const { return get() == p; }
    HandleId id() const { return id_; }

private:
    HandleId id_;
};
