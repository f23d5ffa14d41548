#pragma once
// Behaviour attached to a scene object. The engine calls the overridden hooks at fixed
// points of the frame:
//   Awake, OnEnable      when the component comes to life (scene load or first activation);
//                        OnEnable again at every later activation
//   Start                once, before its first Update
//   FixedUpdate          every physics step
//   Update, LateUpdate   every frame (LateUpdate after all Updates and sequences)
//   OnGUI                immediate-mode drawing and its events
//   OnDisable, OnDestroy when it stops being active, and when it goes away
// Hooks must be public so the engine can tell which ones a type overrides and call only those.

#include <cstdint>
#include <functional>
#include <string>
#include <type_traits>

#include "platform/handle.h"
#include "platform/math.h"
#include "platform/sequence.h"

namespace engine {
class World;
class SceneLoader;
class Scheduler;
}  // namespace engine

class GameObject;
class Transform;
struct ComponentType;
class Collider;

struct PointerEvent {
    Vector2 position;  // screen pixels, origin bottom-left
    Vector2 delta;     // movement since the previous event of this gesture
    int pointerId = 0;
};

enum ComponentHook : uint32_t {
    kHookStart = 1u << 0,
    kHookUpdate = 1u << 1,
    kHookFixedUpdate = 1u << 2,
    kHookLateUpdate = 1u << 3,
    kHookOnGUI = 1u << 4,
    kHookPointer = 1u << 5,
    kHookDrag = 1u << 6,
    kHookTrigger = 1u << 7,
};

class Component : public Object {
public:
    ~Component() override;

    GameObject* gameObject() const { return owner_; }
    Transform& transform() const;
    const std::string& name() const;
    const ComponentType* type() const { return type_; }

    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    bool isActiveAndEnabled() const;
    bool destroyed() const { return destroyed_; }
    // The ComponentHook bits of the hooks this component's type overrides.
    uint32_t hooks() const { return hooks_; }

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void FixedUpdate() {}
    virtual void LateUpdate() {}
    virtual void OnGUI() {}
    virtual void OnDrawGizmos() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

    // UI events routed by the event system to the topmost hit object (and up its parents
    // until some component handles them).
    virtual void OnPointerDown(const PointerEvent&) {}
    virtual void OnPointerUp(const PointerEvent&) {}
    virtual void OnBeginDrag(const PointerEvent&) {}
    virtual void OnDrag(const PointerEvent&) {}
    virtual void OnEndDrag(const PointerEvent&) {}
    // A body or walker capsule came into or left a trigger collider, as the last physics
    // step found: called on the components of both objects, with the collider of the other.
    virtual void OnTriggerEnter(Collider*) {}
    virtual void OnTriggerExit(Collider*) {}

    // Runs the sequence's first step now, up to its first wait; it then belongs to this
    // component and stops when the component's object is deactivated or destroyed.
    SequenceHandle startSequence(Sequence sequence);
    void stopSequence(SequenceHandle handle);
    void stopAllSequences();
    // Calls fn after `seconds` of scaled game time (a sequence, so it stops like one).
    SequenceHandle invoke(std::function<void()> fn, float seconds);

    template <class T>
    T* GetComponent() const;

private:
    friend class GameObject;
    friend class engine::World;
    friend class engine::SceneLoader;
    friend class engine::Scheduler;
    friend struct ComponentType;

    GameObject* owner_ = nullptr;
    const ComponentType* type_ = nullptr;
    uint32_t hooks_ = 0;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enabledCalled_ = false;  // OnEnable ran without a matching OnDisable
    bool destroyed_ = false;
    bool startQueued_ = false;    // in the world's list of components that may start now
    uint64_t addOrder_ = 0;       // Starts due in the same pass run in the order of adding
    uint32_t firstSequence_ = 0;  // the scheduler's list of the sequences this component owns
};

// Which hooks T overrides, told apart at compile time so the frame loop skips the rest.
template <class T>
constexpr uint32_t componentHooks() {
    uint32_t h = 0;
    if constexpr (!std::is_same_v<decltype(&T::Start), void (Component::*)()>) h |= kHookStart;
    if constexpr (!std::is_same_v<decltype(&T::Update), void (Component::*)()>) h |= kHookUpdate;
    if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>) h |= kHookFixedUpdate;
    if constexpr (!std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>) h |= kHookLateUpdate;
    if constexpr (!std::is_same_v<decltype(&T::OnGUI), void (Component::*)()>) h |= kHookOnGUI;
    if constexpr (!std::is_same_v<decltype(&T::OnPointerDown), void (Component::*)(const PointerEvent&)>
                  || !std::is_same_v<decltype(&T::OnPointerUp), void (Component::*)(const PointerEvent&)>)
        h |= kHookPointer;
    if constexpr (!std::is_same_v<decltype(&T::OnBeginDrag), void (Component::*)(const PointerEvent&)>
                  || !std::is_same_v<decltype(&T::OnDrag), void (Component::*)(const PointerEvent&)>
                  || !std::is_same_v<decltype(&T::OnEndDrag), void (Component::*)(const PointerEvent&)>)
        h |= kHookDrag;
    if constexpr (!std::is_same_v<decltype(&T::OnTriggerEnter), void (Component::*)(Collider*)>
                  || !std::is_same_v<decltype(&T::OnTriggerExit), void (Component::*)(Collider*)>)
        h |= kHookTrigger;
    return h;
}
