#include "engine/core/world.h"

#include <algorithm>

#include "engine/core/core.h"
#include "engine/core/prefetch.h"
#include "platform/log.h"
#include "platform/reflect.h"

namespace engine {

namespace {
template <class V, class T>
void eraseOne(V& v, T* p) {
    auto it = std::find(v.begin(), v.end(), p);
    if (it != v.end()) v.erase(it);
}
}  // namespace

// The runtime empties the world (destroyAll) before it goes; what is left here is freed
// without lifecycle calls.
World::~World() = default;

void World::watch(Transform* t) {
    if (t->watchers_++ == 0) {
        t->position();  // fresh now, so its next change lists it
        t->movedListed_ = false;
    }
}

void World::unwatch(Transform* t) {
    if (t->watchers_ > 0) --t->watchers_;
}

void World::noteMoved(Transform* t) { moved_.push_back(t->handle()); }

void World::takeMoved(std::vector<Transform*>& out) {
    out.clear();
    HandleTable& handles = Core::current().handles;
    for (HandleId id : moved_) {
        auto* t = static_cast<Transform*>(handles.resolve(id));
        if (!t || !t->movedListed_) continue;
        t->movedListed_ = false;
        t->position();  // refreshed: its next move lists it again
        out.push_back(t);
    }
    moved_.clear();
}

GameObject* World::createObject(std::string name, Transform* parent) {
    const uint64_t nameHash = byName_.prepare(name);
    auto owned = std::unique_ptr<GameObject>(new GameObject(std::move(name)));
    GameObject* go = owned.get();
    HandleTable& handles = Core::current().handles;
    go->handle_ = handles.add(go);
    go->transform_.handle_ = handles.add(&go->transform_);
    go->creationOrder_ = nextCreationOrder_++;
    objects_.push_back(std::move(owned));
    byName_.add(go, nameHash);  // a new object is "Untagged": in no tag list
    if (parent) {
        if (parent->gameObject()->destroyed_) marksInOrder_ = false;  // goes with it, unmarked
        go->transform_.parent_ = parent;
        parent->children_.push_back(&go->transform_);
        go->activeInHierarchy_ = parent->gameObject()->activeInHierarchy_;
    } else {
        roots_.push(&go->transform_);
        go->activeInHierarchy_ = true;
    }
    return go;
}

Component* World::addComponent(GameObject* go, std::unique_ptr<Component> owned, uint32_t hooks) {
    Component* c = owned.get();
    c->owner_ = go;
    c->hooks_ = hooks;
    if (!c->type_) {
        // A scene adds many components of one type in a row: the last answer stands while
        // no type has registered since (types are never unregistered), without hashing the
        // type's name again.
        const std::type_info& info = typeid(*c);
        const TypeRegistry& registry = TypeRegistry::instance();
        if (&info != lastTypeInfo_ || registry.types().size() != lastTypeCount_) {
            lastType_ = registry.find(std::type_index(info));
            lastTypeInfo_ = &info;
            lastTypeCount_ = registry.types().size();
        }
        c->type_ = lastType_;
    }
    go->components_.push_back(std::move(owned));
    if (go->destroyed_) {
        // Added to a dying object (from an OnDestroy, say): it goes with it, unseen.
        c->destroyed_ = true;
        return c;
    }
    c->handle_ = Core::current().handles.add(c);
    if (hooks & kHookUpdate) updates_.push_back(c);
    if (hooks & kHookFixedUpdate) fixedUpdates_.push_back(c);
    if (hooks & kHookLateUpdate) lateUpdates_.push_back(c);
    if (hooks & kHookOnGUI) guis_.push_back(c);
    c->addOrder_ = nextAddOrder_++;
    if (batch_ == 0 && go->activeInHierarchy_ && !go->destroyed_) activateComponent(c);
    return c;
}

void World::endBatch() {
    if (--batch_ > 0) return;
    // Awake and OnEnable for everything the load made, in hierarchy order.
    const std::vector<Transform*> roots = roots_.packed();
    for (std::size_t i = 0; i < roots.size(); ++i) {
        prefetch::transformsAhead(roots, i);
        activateTree(roots[i]->gameObject());
    }
}

void World::activateTree(GameObject* go) {
    if (!go->activeInHierarchy_ || go->destroyed_) return;
    prefetch::children(go->transform_.children_);
    activateComponents(go);
    for (std::size_t i = 0; i < go->transform_.children_.size(); ++i) {
        activateTree(go->transform_.children_[i]->gameObject());
    }
}

void World::activateComponent(Component* c) {
    if (c->destroyed_) return;
    if (!c->awoken_) {
        c->awoken_ = true;
        c->Awake();
    }
    if (c->enabled_ && !c->enabledCalled_ && c->owner_->activeInHierarchy_ && !c->destroyed_) {
        c->enabledCalled_ = true;
        c->OnEnable();
    }
    // Every way to become able to start (activation, enabling, a scene's end of building)
    // passes here, so the start list needs no scan for components that woke elsewhere.
    queueStart(c);
}

void World::queueStart(Component* c) {
    if (c->startQueued_ || c->started_ || c->destroyed_ || !c->awoken_ || !c->enabled_ ||
        !c->owner_->activeInHierarchy_) {
        return;
    }
    c->startQueued_ = true;
    if (!inStartPass_) {
        if (!startQueue_.empty() && byAddOrder(c, startQueue_.back())) startQueueUnsorted_ = true;
        startQueue_.push_back(c);
        return;
    }
    // During a pass, as in one walk over every component in the order of adding: one added
    // after the component starting now still starts in this pass, in its place; an earlier
    // one waits for the next frame.
    if (c->addOrder_ < startPassOrder_) {
        startDeferred_.push_back(c);
        return;
    }
    auto at = std::upper_bound(startQueue_.begin() + static_cast<std::ptrdiff_t>(startPassIndex_ + 1),
                               startQueue_.end(), c, byAddOrder);
    startQueue_.insert(at, c);
}

void World::deactivateComponent(Component* c) {
    if (c->enabledCalled_) {
        c->enabledCalled_ = false;
        c->OnDisable();
    }
    Core::current().scheduler.stopOwnedBy(c);
}

void World::activateComponents(GameObject* go) {
    // Index loop: a hook may add components to its own object.
    for (std::size_t i = 0; i < go->components_.size(); ++i) {
        if (!go->activeInHierarchy_) return;
        activateComponent(go->components_[i].get());
    }
}

void World::deactivateComponents(GameObject* go) {
    for (std::size_t i = 0; i < go->components_.size(); ++i) deactivateComponent(go->components_[i].get());
}

void World::setActive(GameObject* go, bool active) {
    if (go->destroyed_ || go->activeSelf_ == active) return;
    go->activeSelf_ = active;
    Transform* parent = go->transform_.parent_;
    const bool parentActive = !parent || parent->gameObject()->activeInHierarchy_;
    propagateActive(go, parentActive && active);
}

void World::propagateActive(GameObject* go, bool activeInHierarchy) {
    if (go->activeInHierarchy_ == activeInHierarchy || go->destroyed_) return;
    go->activeInHierarchy_ = activeInHierarchy;
    if (batch_ == 0) {
        if (activeInHierarchy) {
            activateComponents(go);
        } else {
            deactivateComponents(go);
        }
    }
    const auto children = go->transform_.children_;
    for (Transform* child : children) {
        GameObject* cgo = child->gameObject();
        // A hook may have changed this object's state again meanwhile; follow what holds now.
        propagateActive(cgo, go->activeInHierarchy_ && cgo->activeSelf_);
    }
}

void World::setComponentEnabled(Component* c, bool enabled) {
    if (c->destroyed_ || c->enabled_ == enabled) return;
    c->enabled_ = enabled;
    if (batch_ > 0 || !c->owner_->activeInHierarchy_) return;
    if (enabled) {
        activateComponent(c);
    } else if (c->enabledCalled_) {
        c->enabledCalled_ = false;
        c->OnDisable();
    }
}

void World::markDestroyed(GameObject* go) {
    // Depth first through one stack for every call, so a subtree costs no copy of each
    // object's children. An OnDisable that destroys another object comes back here and works
    // above this call's part of the stack, finishing before this call goes on, as a
    // recursion would; each object's children are taken once its own hooks have run.
    const std::size_t base = markStack_.size();
    // Destroyed from a hook of another destruction: queued before the one marking it.
    if (base != 0) marksInOrder_ = false;
    markStack_.push_back(go);
    while (markStack_.size() > base) {
        GameObject* g = markStack_.back();
        markStack_.pop_back();
        if (g->destroyed_) continue;
        prefetch::children(g->transform_.children_);
        if (g->activeInHierarchy_) {
            g->activeInHierarchy_ = false;
            deactivateComponents(g);
        }
        g->destroyed_ = true;
        marked_.push_back(g);
        for (auto& c : g->components_) c->destroyed_ = true;
        unindex(g);
        const auto& children = g->transform_.children_;
        for (auto it = children.rbegin(); it != children.rend(); ++it) markStack_.push_back((*it)->gameObject());
    }
}

void World::unindex(GameObject* go) {
    byName_.remove(go);
    if (go->tagId_ != 0) tagLists_[go->tagId_].remove(go);
}

namespace {
constexpr std::string_view kUntagged = "Untagged";
}  // namespace

uint32_t World::tagId(std::string_view tag) {
    if (tag == kUntagged) return 0;
    if (auto it = tagIds_.find(tag); it != tagIds_.end()) return it->second;
    const auto id = static_cast<uint32_t>(tagLists_.size());
    tagLists_.emplace_back();
    tagIds_.emplace(std::string(tag), id);
    return id;
}

int64_t World::findTagId(std::string_view tag) const {
    if (tag == kUntagged) return 0;
    auto it = tagIds_.find(tag);
    return it == tagIds_.end() ? int64_t{-1} : int64_t{it->second};
}

void World::destroy(GameObject* go) {
    if (!go || go->destroyed_) return;
    markDestroyed(go);
    destroyQueue_.push_back(go);
    listsDirty_ = true;
}

void World::destroy(Component* c) {
    if (!c || c->destroyed_) return;
    if (c->owner_->activeInHierarchy_) deactivateComponent(c);
    c->destroyed_ = true;
    destroyComponentQueue_.push_back(c);
    listsDirty_ = true;
}

void World::dontDestroyOnLoad(GameObject* go) {
    if (!go) return;
    // Only a root survives on its own; like the engines we follow, a child takes its root along.
    Transform* root = go->transform_.root();
    root->gameObject()->survivesLoads_ = true;
}

void World::setParent(Transform* child, Transform* parent) {
    if (child->parent_ == parent) return;
    // A dying subtree is released as a whole at the end of the frame: nothing moves in or out.
    if (child->gameObject()->destroyed_ || (parent && parent->gameObject()->destroyed_)) return;
    for (Transform* p = parent; p; p = p->parent_) {
        if (p == child) return;  // would make a cycle
    }
    // A marked tree may have lost a child it took along.
    if (!marked_.empty()) marksInOrder_ = false;
    if (child->parent_) {
        eraseOne(child->parent_->children_, child);
    } else {
        roots_.remove(child);
    }
    child->parent_ = parent;
    if (parent) {
        parent->children_.push_back(child);
    } else {
        roots_.push(child);
    }
    child->markPoseStale();
    GameObject* go = child->gameObject();
    const bool parentActive = !parent || parent->gameObject()->activeInHierarchy_;
    propagateActive(go, parentActive && go->activeSelf_);
}

void World::rename(GameObject* go, std::string name) {
    if (!go->destroyed_) {
        byName_.remove(go);
    }
    go->name_ = std::move(name);
    if (!go->destroyed_) byName_.addByCreation(go);
}

void World::retag(GameObject* go, std::string tag) {
    if (!go->destroyed_ && go->tagId_ != 0) tagLists_[go->tagId_].remove(go);
    go->tag_ = std::move(tag);
    go->tagId_ = tagId(go->tag_);
    if (!go->destroyed_ && go->tagId_ != 0) tagLists_[go->tagId_].insertSorted(go, &World::byCreation);
}

GameObject* World::findByPath(std::string_view path) const {
    const std::size_t slash = path.find('/');
    const std::string_view rootName = path.substr(0, slash);
    for (Transform* root : roots_.withHoles()) {
        if (!root) continue;
        GameObject* go = root->gameObject();
        if (go->destroyed_ || go->name_ != rootName) continue;
        if (slash == std::string_view::npos) return go;
        if (Transform* t = root->Find(path.substr(slash + 1))) {
            if (!t->gameObject()->destroyed_) return t->gameObject();
        }
    }
    return nullptr;
}

namespace {
// The first active object at `path` below `t`, trying every active branch of a repeated name.
GameObject* findActiveBelow(const Transform* t, std::string_view path) {
    if (path.empty()) return t->gameObject();
    const std::size_t slash = path.find('/');
    const std::string_view name = path.substr(0, slash);
    const std::string_view rest = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    for (int i = 0; i < t->childCount(); ++i) {
        const Transform* c = t->GetChild(i);
        if (!c->gameObject()->activeInHierarchy() || c->gameObject()->name() != name) continue;
        if (GameObject* hit = findActiveBelow(c, rest)) return hit;
    }
    return nullptr;
}
}  // namespace

GameObject* World::find(std::string_view nameOrPath) const {
    if (const std::size_t slash = nameOrPath.find('/'); slash != std::string_view::npos) {
        // Active objects only, so an inactive twin earlier in the tree does not hide the path.
        const std::string_view rootName = nameOrPath.substr(0, slash);
        for (Transform* root : roots_.withHoles()) {
            if (!root) continue;
            GameObject* go = root->gameObject();
            if (!go->activeInHierarchy_ || go->name_ != rootName) continue;
            if (GameObject* hit = findActiveBelow(root, nameOrPath.substr(slash + 1))) return hit;
        }
        return nullptr;
    }
    for (GameObject* go = byName_.first(nameOrPath); go; go = NameIndex::next(go)) {
        if (go->activeInHierarchy_) return go;
    }
    return nullptr;
}

void World::findWithTag(std::string_view tag, std::vector<GameObject*>& out) const {
    out.clear();
    const int64_t id = findTagId(tag);
    if (id < 0) return;
    if (id == 0) {
        for (const auto& go : objects_) {
            if (go->tagId_ == 0 && go->activeInHierarchy_ && !go->destroyed_) out.push_back(go.get());
        }
        return;
    }
    for (GameObject* go : tagLists_[static_cast<std::size_t>(id)].withHoles()) {
        if (go && go->activeInHierarchy_) out.push_back(go);
    }
}

GameObject* World::findFirstWithTag(std::string_view tag) const {
    const int64_t id = findTagId(tag);
    if (id < 0) return nullptr;
    if (id == 0) {
        for (const auto& go : objects_) {
            if (go->tagId_ == 0 && go->activeInHierarchy_ && !go->destroyed_) return go.get();
        }
        return nullptr;
    }
    for (GameObject* go : tagLists_[static_cast<std::size_t>(id)].withHoles()) {
        if (go && go->activeInHierarchy_) return go;
    }
    return nullptr;
}

bool World::byAddOrder(const Component* a, const Component* b) { return a->addOrder_ < b->addOrder_; }
bool World::byCreation(const GameObject* a, const GameObject* b) { return a->creationOrder_ < b->creationOrder_; }

void World::runStarts() {
    if (startQueue_.empty()) return;
    // Usually in order already (a scene's components join as they are added), as noted
    // when they joined: a level's worth is neither sorted nor walked once more to check.
    if (startQueueUnsorted_) std::sort(startQueue_.begin(), startQueue_.end(), byAddOrder);
    startQueueUnsorted_ = false;
    // Start may make more components able to start; index loop on purpose (see queueStart).
    inStartPass_ = true;
    for (startPassIndex_ = 0; startPassIndex_ < startQueue_.size(); ++startPassIndex_) {
        prefetch::componentsAhead(startQueue_, startPassIndex_);
        Component* c = startQueue_[startPassIndex_];
        c->startQueued_ = false;
        startPassOrder_ = c->addOrder_;
        // Deactivated, disabled or destroyed since it joined: it joins again when it can.
        if (c->destroyed_ || !c->enabled_ || !c->owner_->activeInHierarchy_) continue;
        c->started_ = true;
        if (c->hooks_ & kHookStart) c->Start();
    }
    inStartPass_ = false;
    // Copied, not swapped: each list keeps its room, so a scene's worth of starts does not
    // grow the queue again from nothing every other load.
    startQueue_.assign(startDeferred_.begin(), startDeferred_.end());
    startDeferred_.clear();
    startQueueUnsorted_ = !startQueue_.empty();
}

template <class Fn>
void World::runList(std::vector<Component*>& list, Fn&& fn) {
    // Components added during the pass wait for their Start; destroyed ones leave at the end.
    const std::size_t n = list.size();
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = list[i];
        if (c->started_ && c->enabled_ && !c->destroyed_ && c->owner_->activeInHierarchy_) fn(c);
    }
}

void World::runFixedUpdates() {
    runList(fixedUpdates_, [](Component* c) { c->FixedUpdate(); });
}
void World::runUpdates() {
    runList(updates_, [](Component* c) { c->Update(); });
}
void World::runLateUpdates() {
    runList(lateUpdates_, [](Component* c) { c->LateUpdate(); });
}
void World::runGUI() {
    runList(guis_, [](Component* c) { c->OnGUI(); });
}

void World::releaseObject(GameObject* go) {
    HandleTable& handles = Core::current().handles;
    // Index loop: an OnDestroy may still add a component to its dying object.
    for (std::size_t i = 0; i < go->components_.size(); ++i) {
        Component* c = go->components_[i].get();
        if (c->awoken_) c->OnDestroy();
        // No sequence may outlive its owner, whatever state it was stopped in.
        Core::current().scheduler.stopOwnedBy(c);
        handles.remove(c->handle());
    }
    handles.remove(go->transform_.handle());
    handles.remove(go->handle());
}

void World::flushDestroyed() {
    if (!listsDirty_) return;
    listsDirty_ = false;
    HandleTable& handles = Core::current().handles;

    // OnDestroy may destroy more, so release in rounds until nothing is queued. Nothing is
    // freed before the last round: a later round must not meet a freed object or component.
    // The lists keep their room from one flush to the next (a scene's worth at an unload);
    // a flush from inside one (an OnDestroy that unloads) has lists of its own.
    FlushLists nested;
    FlushLists& lists = inFlush_ ? nested : flushLists_;
    const bool outer = !inFlush_;
    if (!outer) marksInOrder_ = false;  // the outer flush's marks are taken here too
    inFlush_ = true;
    std::vector<std::unique_ptr<Component>> deadComponents;
    std::vector<GameObject*>& doomed = lists.doomed;
    std::vector<Component*>& comps = lists.components;
    std::vector<GameObject*>& queue = lists.queue;
    std::vector<Transform*>& deadRoots = lists.deadRoots;
    std::vector<Transform*>& parents = lists.parents;
    doomed.clear();
    deadRoots.clear();
    parents.clear();
    while (!destroyQueue_.empty() || !destroyComponentQueue_.empty()) {
        // Single components first; their objects stay.
        comps.clear();
        comps.swap(destroyComponentQueue_);
        for (Component* c : comps) {
            if (c->owner_->destroyed_) continue;  // goes with its object below
            if (c->awoken_) c->OnDestroy();
            // No sequence may outlive its owner, whatever state it was stopped in.
            Core::current().scheduler.stopOwnedBy(c);
            handles.remove(c->handle());
            // Out of its object now, so the object's own release later cannot see it again.
            auto& cs = c->owner_->components_;
            auto it = std::find_if(cs.begin(), cs.end(),
                                   [c](const std::unique_ptr<Component>& p) { return p.get() == c; });
            if (it != cs.end()) {
                deadComponents.push_back(std::move(*it));
                cs.erase(it);
            }
        }

        // Whole objects with their subtrees.
        queue.clear();
        queue.swap(destroyQueue_);
        const std::size_t first = doomed.size();
        auto collect = [&](auto& self, GameObject* g) -> void {
            // A child may be queued itself and in its parent's subtree.
            if (g->doomed_) return;
            g->doomed_ = true;
            markDestroyed(g);  // a child attached after Destroy goes along too
            doomed.push_back(g);
            for (Transform* child : g->transform_.children_) self(self, child->gameObject());
        };
        if (marksInOrder_ && outer) {
            // The trees have not changed since they were marked, so the marks are already
            // the walk below, in its order: no second pass over a scene's worth of objects.
            doomed.insert(doomed.end(), marked_.begin() + static_cast<std::ptrdiff_t>(markedTaken_), marked_.end());
            markedTaken_ = marked_.size();
        } else {
            if (!collectedOnce_) {
                // The rounds taken from the marks did not flag their objects.
                for (std::size_t i = 0; i < first; ++i) doomed[i]->doomed_ = true;
                collectedOnce_ = true;
            }
            for (std::size_t i = 0; i < queue.size(); ++i) {
                prefetch::objectsAhead(queue, i);
                collect(collect, queue[i]);
            }
        }
        for (std::size_t i = first; i < doomed.size(); ++i) {
            prefetch::objectsAhead(doomed, i);
            GameObject* go = doomed[i];
            releaseObject(go);
            // Noted while the object is at hand; the lists change once every round is done.
            Transform& t = go->transform_;
            if (!t.parent_) {
                deadRoots.push_back(&t);
            } else if (!t.parent_->gameObject()->destroyed_) {
                parents.push_back(t.parent_);
            }
        }
    }

    // Out of the roots one by one, out of a surviving parent's children in one pass per parent
    // (a parent that went in a later round is freed below anyway).
    for (Transform* t : deadRoots) roots_.remove(t);
    std::sort(parents.begin(), parents.end());
    parents.erase(std::unique(parents.begin(), parents.end()), parents.end());
    for (Transform* p : parents) {
        std::erase_if(p->children_, [](const Transform* c) { return c->gameObject()->destroyed_; });
    }
    auto gone = [](Component* c) { return c->destroyed_; };
    for (auto* list : {&updates_, &fixedUpdates_, &lateUpdates_, &guis_, &startQueue_, &startDeferred_}) {
        list->erase(std::remove_if(list->begin(), list->end(), gone), list->end());
    }
    // Freed in the same pass that finds them, while each object is at hand: a scene's worth
    // walked twice would meet every object cold twice.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < objects_.size(); ++i) {
        prefetch::objectsAhead(objects_, i);
        auto& g = objects_[i];
        if (g->destroyed_) {
            g.reset();
        } else {
            objects_[kept++] = std::move(g);
        }
    }
    objects_.resize(kept);
    if (outer) {
        inFlush_ = false;
        marked_.clear();
        markedTaken_ = 0;
        marksInOrder_ = true;
        collectedOnce_ = false;
    }
}

void World::unloadScene() {
    const std::vector<Transform*> roots = roots_.packed();
    for (std::size_t i = 0; i < roots.size(); ++i) {
        prefetch::transformsAhead(roots, i);
        if (!roots[i]->gameObject()->survivesLoads_) destroy(roots[i]->gameObject());
    }
    flushDestroyed();
}

void World::destroyAll() {
    const std::vector<Transform*> roots = roots_.packed();
    for (Transform* t : roots) destroy(t->gameObject());
    flushDestroyed();
}

}  // namespace engine
