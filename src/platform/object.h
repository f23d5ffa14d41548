#pragma once
// Scene objects, transforms, components and the weak handles between them.
//
// Objects are owned by the engine's world. Game code keeps at most weak handles (Ref<T>)
// across frames: a handle reads as empty once its object or component is destroyed.
// Destruction takes effect at the end of the frame; the object is inactive at once.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/component.h"
#include "platform/handle.h"
#include "platform/math.h"
#include "platform/pooled.h"

class Transform final : public Object {
public:
    GameObject* gameObject() const { return owner_; }

    // World space. Reads are cached: only what moved since the last read is worked out again.
    Vector3 position() const {
        if (poseStale_) refreshPose();
        return worldPosition_;
    }
    void setPosition(Vector3 p);
    Quaternion rotation() const {
        if (poseStale_) refreshPose();
        return worldRotation_;
    }
    void setRotation(Quaternion q);
    Vector3 eulerAngles() const { return rotation().eulerAngles(); }
    void setEulerAngles(Vector3 e) { setRotation(Quaternion::Euler(e)); }
    Vector3 lossyScale() const {
        if (poseStale_) refreshPose();
        return worldScale_;
    }

    // Relative to the parent.
    Vector3 localPosition() const { return localPosition_; }
    void setLocalPosition(Vector3 p) {
        localPosition_ = p;
        markPoseStale();
    }
    Quaternion localRotation() const { return localRotation_; }
    void setLocalRotation(Quaternion q) {
        localRotation_ = q.normalized();
        markPoseStale(false);
    }
    Vector3 localEulerAngles() const { return localRotation_.eulerAngles(); }
    void setLocalEulerAngles(Vector3 e) {
        localRotation_ = Quaternion::Euler(e);
        markPoseStale(false);
    }
    Vector3 localScale() const { return localScale_; }
    void setLocalScale(Vector3 s) {
        localScale_ = s;
        markPoseStale(false);
    }

    Vector3 forward() const { return rotation() * Vector3::forward(); }
    Vector3 right() const { return rotation() * Vector3::right(); }
    Vector3 up() const { return rotation() * Vector3::up(); }

    Vector3 TransformPoint(Vector3 local) const;
    Vector3 InverseTransformPoint(Vector3 world) const;
    Vector3 TransformDirection(Vector3 local) const { return rotation() * local; }
    Vector3 InverseTransformDirection(Vector3 world) const;

    void LookAt(Vector3 worldPoint, Vector3 worldUp = Vector3::up());
    // Adds Euler degrees in local space (selfSpace) or world space.
    void Rotate(Vector3 eulerDegrees, bool selfSpace = true);
    void RotateAround(Vector3 point, Vector3 axis, float degrees);
    void Translate(Vector3 delta, bool selfSpace = true);

    Transform* parent() const { return parent_; }
    // Reparents; with worldPositionStays the world pose is kept. Null makes it a root.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int index) const;
    // Child by '/'-separated path of names below this transform, inactive ones included.
    Transform* Find(std::string_view path) const;
    Transform* root() const;
    // Whether this is `ancestor` or lies anywhere below it.
    bool IsChildOf(const Transform& ancestor) const {
        for (const Transform* t = this; t; t = t->parent_) {
            if (t == &ancestor) return true;
        }
        return false;
    }
    int GetSiblingIndex() const;

    // Goes up whenever the world position of some transform may have changed: a move, a new
    // parent, or a turn or rescale of a transform with children (a turn alone leaves the
    // turned transform where it is). A cache of positions is good while this is unchanged.
    static uint64_t positionEpoch();

private:
    friend class GameObject;
    friend class engine::World;
    explicit Transform(GameObject* owner) : owner_(owner) {}
    // Works out the world pose from the parent's (itself refreshed first when stale).
    void refreshPose() const;
    // After a local change or a new parent: this and every descendant read their pose
    // again. A stale transform's descendants are all stale already, so the walk stops there.
    // ownPositionMoves is false for a turn or rescale, which moves the descendants only.
    void markPoseStale(bool ownPositionMoves = true);
    void markSubtreeStale();
    // Puts a watched transform in the world's list of moved ones (once until it is taken).
    void noteChanged();

    GameObject* owner_;
    Transform* parent_ = nullptr;
    std::vector<Transform*, Pooled<Transform*>> children_;
    uint32_t rootSlot_ = 0;  // index in the world's roots while a root
    Vector3 localPosition_;
    Quaternion localRotation_;
    Vector3 localScale_ = Vector3::one();
    mutable bool poseStale_ = true;
    mutable Vector3 worldPosition_;
    mutable Quaternion worldRotation_;
    mutable Vector3 worldScale_ = Vector3::one();
    // Engine systems that follow this transform's moves (the physics world, for its
    // colliders), and whether it waits in the world's moved list. A watched transform that
    // is stale is always listed, so a move never goes unseen.
    uint16_t watchers_ = 0;
    bool movedListed_ = false;
};

class GameObject final : public Object {
public:
    ~GameObject() override;

    const std::string& name() const { return name_; }
    void setName(std::string name);
    const std::string& tag() const { return tag_; }
    void setTag(std::string tag);
    int layer() const { return layer_; }
    void setLayer(int layer);

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);
    // True from Destroy until the end of the frame, when the object goes away.
    bool destroyed() const { return destroyed_; }

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    using ComponentList = std::vector<std::unique_ptr<Component>, Pooled<std::unique_ptr<Component>>>;
    const ComponentList& components() const { return components_; }

    template <class T>
    T* GetComponent() const;
    // This object and its descendants, depth first; inactive ones only when asked.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    // This object and its ancestors, nearest first.
    template <class T>
    T* GetComponentInParent() const;
    template <class T>
    T* AddComponent();

    // '/'-separated path of names from its root, for messages and automation.
    std::string path() const;
    // The same path added to `out`, so a caller can keep one buffer.
    void appendPath(std::string& out) const;

    // A new active root object of the current scene.
    static GameObject* Create(std::string name);
    // The first active object with that name (or '/'-separated path from a root).
    static GameObject* Find(std::string_view nameOrPath);
    // Active objects with that tag, in creation order.
    static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);
    // Same, into a list the caller keeps, so a per-frame count allocates nothing.
    static void FindGameObjectsWithTag(std::string_view tag, std::vector<GameObject*>& out);
    static GameObject* FindWithTag(std::string_view tag);
    static void Destroy(GameObject* object);
    static void Destroy(Component* component);
    // A copy of `original` and its whole tree under `parent` (a root when null): names,
    // tags, layers, active flags, local poses, and every component of a registered type with
    // its scene fields. References into the copied tree point at the copy, others stay. The
    // copy comes to life at once where it is active; copy an inactive original to set it up
    // before its Awake. Null for a missing or destroyed original.
    static GameObject* Instantiate(const GameObject* original, Transform* parent = nullptr);
    // Keeps the (root) object alive across scene loads.
    static void DontDestroyOnLoad(GameObject* object);

private:
    friend class engine::World;
    friend class engine::NameIndex;
    friend class Transform;
    explicit GameObject(std::string name);
    Component* addComponentImpl(std::unique_ptr<Component> c, uint32_t hooks);

    // What the world's passes over a scene read of every object (flags, components, the
    // transform's links) comes first, in the object's first two cache lines, so a pass over a
    // big scene misses once or twice per object rather than at every end of it.
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool destroyed_ = false;
    bool survivesLoads_ = false;
    bool doomed_ = false;  // collected for release in this end of frame
    uint32_t nameEntry_ = 0;
    ComponentList components_;
    uint32_t tagSlot_ = 0;  // index in the world's list by tag
    uint32_t tagId_ = 0;    // the world's number for the tag; 0 is "Untagged"
    Transform transform_{this};
    // The world's index by name: the neighbours of the same name, and (above) the name's
    // entry (its index plus one; 0 while not indexed).
    GameObject* namePrev_ = nullptr;
    GameObject* nameNext_ = nullptr;
    uint64_t creationOrder_ = 0;
    std::string name_;
    std::string tag_ = "Untagged";
};

// Switches a referenced object on or off. A reference to nothing is ignored: the game
// absorbs a missing scene object.
inline void setActive(const Ref<GameObject>& go, bool active) {
    if (GameObject* g = go.get()) g->SetActive(active);
}

template <class T>
T* Component::GetComponent() const {
    return owner_ ? owner_->GetComponent<T>() : nullptr;
}

template <class T>
T* GameObject::GetComponent() const {
    for (const auto& c : components_) {
        if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed()) return t;
    }
    return nullptr;
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (Transform* child : transform_.children_) {
        if (T* t = child->gameObject()->GetComponentInChildren<T>(includeInactive)) return t;
    }
    return nullptr;
}

template <class T>
T* GameObject::GetComponentInParent() const {
    for (const Transform* t = &transform_; t; t = t->parent()) {
        if (T* c = t->gameObject()->template GetComponent<T>()) return c;
    }
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    auto visit = [&](auto& self, const GameObject* go) -> void {
        if (!includeInactive && !go->activeInHierarchy_) return;
        for (const auto& c : go->components_) {
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed()) out.push_back(t);
        }
        for (Transform* child : go->transform_.children_) self(self, child->gameObject());
    };
    visit(visit, this);
    return out;
}

template <class T>
T* GameObject::AddComponent() {
    static_assert(std::is_base_of_v<Component, T>, "AddComponent needs a Component type");
    return static_cast<T*>(addComponentImpl(std::make_unique<T>(), componentHooks<T>()));
}
