// The platform's GameObject and Component, backed by the current runtime's world.
#include <algorithm>

#include "engine/core/core.h"
#include "platform/object.h"
#include "platform/reflect.h"

namespace {
// Looked up on each call and not cached, so every forwarding method below acts on whichever
// runtime is current at that moment.
engine::World& world() { return engine::Core::current().world; }
}  // namespace

GameObject::GameObject(std::string name) : name_(std::move(name)) {}
// The components go first, while the name and transform they may read are still whole.
GameObject::~GameObject() { components_.clear(); }

// Goes through the world because its objects are indexed by name: assigning name_ alone would
// leave this object linked under the old one.
void GameObject::setName(std::string name) { world().rename(this, std::move(name)); }
void GameObject::setTag(std::string tag) { world().retag(this, std::move(tag)); }
void GameObject::SetActive(bool active) { world().setActive(this, active); }

void GameObject::setLayer(int layer) {
    if (layer == layer_) return;
    layer_ = layer;
    transform_.noteChanged();  // a collider's layer is its broadphase group
}

std::string GameObject::path() const {
    std::string out;
    appendPath(out);
    return out;
}

// Recurses to the root before appending, so names come out top down in one shared buffer: C under
// B under A gives "A/B/C", and a root gives its bare name with no slash.
void GameObject::appendPath(std::string& out) const {
    if (const Transform* parent = transform_.parent()) {
        parent->gameObject()->appendPath(out);
        out += '/';
    }
    out += name_;
}

Component* GameObject::addComponentImpl(std::unique_ptr<Component> c, uint32_t hooks) {
    return world().addComponent(this, std::move(c), hooks);
}

GameObject* GameObject::Create(std::string name) { return world().createObject(std::move(name)); }
GameObject* GameObject::Find(std::string_view nameOrPath) { return world().find(nameOrPath); }

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view tag) {
    std::vector<GameObject*> out;
    world().findWithTag(tag, out);
    return out;
}

// Fills the caller's vector, which can spare a frequent caller the new vector that the overload
// above builds each time.
void GameObject::FindGameObjectsWithTag(std::string_view tag, std::vector<GameObject*>& out) {
    world().findWithTag(tag, out);
}

GameObject* GameObject::FindWithTag(std::string_view tag) { return world().findFirstWithTag(tag); }

void GameObject::Destroy(GameObject* object) { world().destroy(object); }
void GameObject::Destroy(Component* component) { world().destroy(component); }
GameObject* GameObject::Instantiate(const GameObject* original, Transform* parent) {
    return world().instantiate(original, parent);
}
void GameObject::DontDestroyOnLoad(GameObject* object) { world().dontDestroyOnLoad(object); }

Component::~Component() = default;

Transform& Component::transform() const { return owner_->transform(); }
const std::string& Component::name() const { return owner_->name(); }
void Component::setEnabled(bool enabled) { world().setComponentEnabled(this, enabled); }
bool Component::isActiveAndEnabled() const {
    return enabled_ && !destroyed_ && owner_ && owner_->activeInHierarchy();
}

// Returns an empty handle when refused. enabled_ is not checked, so a disabled component on an
// active object can still start a sequence.
SequenceHandle Component::startSequence(Sequence sequence) {
    // As in the engines we follow, an inactive object cannot run sequences.
    if (!owner_ || !owner_->activeInHierarchy() || destroyed_) return {};
    // Passing this records the owner by which stopAllSequences later finds the sequence.
    return engine::Core::current().scheduler.start(std::move(sequence), this);
}

void Component::stopSequence(SequenceHandle handle) {
    engine::Core::current().scheduler.stop(handle);
}

void Component::stopAllSequences() { engine::Core::current().scheduler.stopOwnedBy(this); }

namespace {
// Both parameters are taken by value so that they live in the coroutine's frame; a reference to
// the callback would dangle once invoke has returned.
Sequence delayedCall(std::function<void()> fn, float seconds) {
    co_await waitSeconds(seconds);
    fn();
}
}  // namespace

// The delayed call is an ordinary sequence of this component, so stopAllSequences covers it too,
// and an inactive object gets an empty handle.
SequenceHandle Component::invoke(std::function<void()> fn, float seconds) {
    return startSequence(delayedCall(std::move(fn), seconds));
}
