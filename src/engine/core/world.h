#pragma once
// The world owns every scene object and drives the component lifecycle.
//
// Components that override a per-frame hook sit in that hook's list; the frame loop walks
// only those lists. Destroyed objects are inactive at once and go away in flushDestroyed()
// at the end of the frame. While a scene is being built (beginBatch/endBatch) components
// get no Awake or OnEnable until the whole tree and its references are in place.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "engine/core/name_index.h"
#include "engine/core/slot_list.h"
#include "platform/object.h"

namespace engine {

struct StringHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
};

class World {
public:
    World() = default;
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // A new object under `parent` (a root when null). Its activeInHierarchy follows at once.
    GameObject* createObject(std::string name, Transform* parent = nullptr);
    Component* addComponent(GameObject* go, std::unique_ptr<Component> c, uint32_t hooks);

    void setActive(GameObject* go, bool active);
    void setComponentEnabled(Component* c, bool enabled);
    void destroy(GameObject* go);
    // GameObject::Instantiate: the copy is built as a scene is, then comes to life.
    GameObject* instantiate(const GameObject* original, Transform* parent);
    void destroy(Component* c);
    void dontDestroyOnLoad(GameObject* go);
    void setParent(Transform* child, Transform* parent);

    void rename(GameObject* go, std::string name);
    void retag(GameObject* go, std::string tag);

    GameObject* find(std::string_view nameOrPath) const;
    // Active objects with the tag, in creation order; `out` is cleared first.
    void findWithTag(std::string_view tag, std::vector<GameObject*>& out) const;
    // The first of them, without a list (enemies look for the player every step).
    GameObject* findFirstWithTag(std::string_view tag) const;
    // Object at a '/'-separated path from a root, active or not.
    GameObject* findByPath(std::string_view path) const;
    // In order: creation, or the moment an object became a root.
    const std::vector<Transform*>& roots() const { return roots_.packed(); }

    // Scene building.
    void beginBatch() { ++batch_; }
    void endBatch();

    // Frame phases.
    void runStarts();
    void runFixedUpdates();
    void runUpdates();
    void runLateUpdates();
    void runGUI();
    void flushDestroyed();
    // Destroys every object that does not survive scene loads, at once.
    void unloadScene();
    // Destroys everything, survivors included.
    void destroyAll();

    std::size_t objectCount() const { return objects_.size(); }

    // Moved-transform tracking for the physics world, so a step with thousands of still
    // colliders looks at none of them. A watched transform is listed when its pose, scale
    // or layer changes; takeMoved() hands over the listed ones still alive, refreshed,
    // in the order they moved, and empties the list.
    void watch(Transform* t);
    void unwatch(Transform* t);
    void noteMoved(Transform* t);
    void takeMoved(std::vector<Transform*>& out);

private:
    void propagateActive(GameObject* go, bool activeInHierarchy);
    // Awake and OnEnable for the active part of a tree built in a batch, in hierarchy order.
    void activateTree(GameObject* go);
    void activateComponents(GameObject* go);
    void deactivateComponents(GameObject* go);
    void activateComponent(Component* c);
    void deactivateComponent(Component* c);
    void markDestroyed(GameObject* go);
    void unindex(GameObject* go);
    // The tag's number, made on first use; 0 for "Untagged".
    uint32_t tagId(std::string_view tag);
    // The tag's number, or -1 when no object ever had it.
    int64_t findTagId(std::string_view tag) const;
    void releaseObject(GameObject* go);
    // Puts c in the start list when it could start now (enabled, awake, active, not started).
    void queueStart(Component* c);
    static bool byAddOrder(const Component* a, const Component* b);
    static bool byCreation(const GameObject* a, const GameObject* b);
    template <class Fn>
    void runList(std::vector<Component*>& list, Fn&& fn);

    using TagList = SlotList<GameObject, &GameObject::tagSlot_>;

    std::vector<std::unique_ptr<GameObject>> objects_;
    mutable SlotList<Transform, &Transform::rootSlot_> roots_;  // packed when read
    NameIndex byName_;
    // Tags are numbered once, so an object is indexed by its tag's number, not by hashing
    // the string. "Untagged" is number 0 and has no list: most objects carry it, and they are
    // found by walking the objects, which lie in creation order already.
    std::vector<TagList> tagLists_{TagList{}};  // by number; 0 stays empty
    std::unordered_map<std::string, uint32_t, StringHash, std::equal_to<>> tagIds_;
    // Components that may start now, and only those: a component joins when it becomes
    // enabled and active after its Awake, and leaves when started or found unable to start
    // (it joins again on its next activation). Sorted by addOrder_ when a pass begins.
    std::vector<Component*> startQueue_;
    std::vector<Component*> startDeferred_;  // joined during a pass behind the one starting
    bool startQueueUnsorted_ = false;          // a component joined behind a later-added one
    bool inStartPass_ = false;
    std::size_t startPassIndex_ = 0;
    uint64_t startPassOrder_ = 0;
    uint64_t nextAddOrder_ = 1;
    std::vector<Component*> updates_, fixedUpdates_, lateUpdates_, guis_;
    std::vector<HandleId> moved_;
    std::vector<GameObject*> destroyQueue_;
    std::vector<GameObject*> markStack_;  // markDestroyed's objects still to visit
    // Every object marked destroyed since the last flush, in the order marked. While no tree
    // has changed under a marked object since, nor a destruction began inside another's
    // hooks, this is the flush's walk of the destroyed trees in its very order.
    std::vector<GameObject*> marked_;
    std::size_t markedTaken_ = 0;  // the marks a round of this flush has taken
    bool marksInOrder_ = true;
    bool collectedOnce_ = false;  // a round of this flush walked the trees
    struct FlushLists {
        std::vector<GameObject*> doomed, queue;
        std::vector<Component*> components;
        std::vector<Transform*> deadRoots, parents;
    };
    FlushLists flushLists_;  // flushDestroyed's, kept for their room
    bool inFlush_ = false;
    const std::type_info* lastTypeInfo_ = nullptr;  // addComponent's last type looked up
    const ComponentType* lastType_ = nullptr;
    std::size_t lastTypeCount_ = 0;  // the registry's types when it answered
    std::vector<Component*> destroyComponentQueue_;
    bool listsDirty_ = false;
    int batch_ = 0;
    uint64_t nextCreationOrder_ = 1;
};

}  // namespace engine
