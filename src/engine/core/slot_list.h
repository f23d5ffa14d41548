#pragma once
// A list that keeps its order and removes in O(1). Each entry holds its own slot number (a
// member of T named by Slot), so removal finds it at once and leaves a hole; holes are
// squeezed out, slots renumbered, once they are half the list or when a reader asks for the
// list whole. Unloading a scene of N objects thus costs O(N), not O(N^2).

#include <algorithm>
#include <cstdint>
#include <vector>

namespace engine {

template <class T, uint32_t T::*Slot>
class SlotList {
public:
    void push(T* p) {
        p->*Slot = static_cast<uint32_t>(items_.size());
        items_.push_back(p);
    }

    // False when p is not in this list.
    bool remove(T* p) {
        const uint32_t s = p->*Slot;
        if (s >= items_.size() || items_[s] != p) return false;
        items_[s] = nullptr;
        if (++holes_ * 2 > items_.size()) compact();
        return true;
    }

    // Inserts into a list kept sorted by `less`, after its equals. O(n): for rare moves.
    template <class Less>
    void insertSorted(T* p, Less less) {
        compact();
        auto at = std::upper_bound(items_.begin(), items_.end(), p, less);
        const auto from = static_cast<std::size_t>(at - items_.begin());
        items_.insert(at, p);
        for (std::size_t i = from; i < items_.size(); ++i) items_[i]->*Slot = static_cast<uint32_t>(i);
    }

    // In order; removed entries read as null.
    const std::vector<T*>& withHoles() const { return items_; }
    // In order, without holes.
    const std::vector<T*>& packed() {
        compact();
        return items_;
    }
    std::size_t size() const { return items_.size() - holes_; }
    bool empty() const { return size() == 0; }

private:
    void compact() {
        if (holes_ == 0) return;
        std::size_t kept = 0;
        for (T* p : items_) {
            if (!p) continue;
            p->*Slot = static_cast<uint32_t>(kept);
            items_[kept++] = p;
        }
        items_.resize(kept);
        holes_ = 0;
    }

    std::vector<T*> items_;
    std::size_t holes_ = 0;
};

}  // namespace engine
