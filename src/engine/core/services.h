#pragma once
// The state that subsystems outside the core keep per running game (the scene manager, the
// physics world, the ad networks, the touch layer), found by type, so the core never names
// them. The runtime and the app's wiring add them; they go in the reverse order of adding.

#include <memory>
#include <typeinfo>
#include <utility>
#include <vector>

namespace engine {

class Services {
public:
    Services() = default;
    ~Services() { clear(); }
    Services(const Services&) = delete;
    Services& operator=(const Services&) = delete;

    // Makes the service of type T; null (and nothing made) when this holder has one already.
    template <class T, class... Args>
    T* emplace(Args&&... args) {
        if (find<T>()) return nullptr;
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = owned.get();
        entries_.push_back(Entry{&Key<T>::id, raw, [](void* p) { delete static_cast<T*>(p); }});
        owned.release();
        return raw;
    }

    // Lists an object that somebody else owns (a member of the runtime) as the service of
    // type T, so that subsystems find it by type without naming its owner; it is not
    // deleted here. False (and nothing listed) when this holder has one already.
    template <class T>
    bool attach(T& object) {
        if (find<T>()) return false;
        entries_.push_back(Entry{&Key<T>::id, &object, [](void*) {}});
        return true;
    }

    // The service of type T, or null.
    template <class T>
    T* find() const {
        for (const Entry& e : entries_) {
            if (e.key == &Key<T>::id) return static_cast<T*>(e.object);
        }
        return nullptr;
    }

    // The service of type T; a game without it is a wiring fault, reported and fatal.
    template <class T>
    T& get() const {
        if (T* found = find<T>()) return *found;
        missing(typeid(T).name());
    }

    void clear() {
        while (!entries_.empty()) {
            Entry e = entries_.back();
            entries_.pop_back();
            e.destroy(e.object);
        }
    }

private:
    template <class T>
    struct Key {
        static constexpr char id = 0;  // its address is the type's key
    };
    struct Entry {
        const void* key;
        void* object;
        void (*destroy)(void*);
    };
    [[noreturn]] static void missing(const char* type);

    std::vector<Entry> entries_;
};

}  // namespace engine
