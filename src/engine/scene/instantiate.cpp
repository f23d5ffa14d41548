// Copies of object trees (GameObject::Instantiate), made through the reflection registry the
// scene loader uses, so a copy holds what a scene file could have said about the original.
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/core.h"
#include "engine/core/world.h"
#include "platform/log.h"
#include "platform/reflect.h"

namespace engine {

namespace {

using CopyMap = std::unordered_map<const Object*, Object*>;

// A target inside the copied tree is swapped for its copy. Anything else, null included, is not in
// the map and stays shared with the original.
Object* remap(const CopyMap& copies, Object* target) {
    auto it = copies.find(target);
    return it == copies.end() ? target : it->second;
}

// The kind is passed apart from the field because a list calls this again for its elements, with
// elementKind and the same FieldInfo.
void copyValue(const FieldInfo& f, FieldKind kind, const void* from, void* to, const CopyMap& copies) {
    switch (kind) {
        case FieldKind::Bool: *static_cast<bool*>(to) = *static_cast<const bool*>(from); break;
        case FieldKind::Int: *static_cast<int32_t*>(to) = *static_cast<const int32_t*>(from); break;
        case FieldKind::Float: *static_cast<float*>(to) = *static_cast<const float*>(from); break;
        case FieldKind::String: *static_cast<std::string*>(to) = *static_cast<const std::string*>(from); break;
        case FieldKind::Vector2: *static_cast<Vector2*>(to) = *static_cast<const Vector2*>(from); break;
        case FieldKind::Vector3: *static_cast<Vector3*>(to) = *static_cast<const Vector3*>(from); break;
        case FieldKind::Color: *static_cast<Color*>(to) = *static_cast<const Color*>(from); break;
        case FieldKind::Material:
            *static_cast<const Material**>(to) = *static_cast<const Material* const*>(from);
            break;
        case FieldKind::AudioClip:
            *static_cast<const AudioClip**>(to) = *static_cast<const AudioClip* const*>(from);
            break;
        case FieldKind::ObjectRef:
        case FieldKind::TransformRef:
        case FieldKind::ComponentRef: f.assignRef(to, remap(copies, f.readRef(from))); break;
        case FieldKind::Bindings: {
            auto& out = *static_cast<BindingList*>(to);
            out = *static_cast<const BindingList*>(from);
            // The list was copied whole, so only the targets need changing; component, operation
            // and argument stay as they were.
            for (Binding& b : out) b.target = Ref<GameObject>(static_cast<GameObject*>(remap(copies, b.target.get())));
            break;
        }
        case FieldKind::Enum: f.assignEnum(to, f.readEnum(from)); break;
        case FieldKind::List: {
            const std::size_t n = f.size(from);
            // Sized before the loop so that every element written below has a place.
            f.resize(to, n);
            // element() takes a mutable list; the source is only read through it.
            void* source = const_cast<void*>(from);
            for (std::size_t i = 0; i < n; ++i) copyValue(f, f.elementKind, f.element(source, i), f.element(to, i), copies);
            break;
        }
    }
}

}  // namespace

// Works in two passes: the first builds the whole tree and records each original with its copy,
// the second copies the fields. A field may refer to an object that is built later, so its copy
// has to be known before the field is written. The result is null when there is no original, or
// when the original or the parent is destroyed.
GameObject* World::instantiate(const GameObject* original, Transform* parent) {
    if (!original || original->destroyed_) return nullptr;
    if (parent && parent->gameObject()->destroyed_) return nullptr;
    CopyMap copies;
    std::vector<std::pair<const Component*, Component*>> made;
    bool skipped = false;

    // Built as a scene is: no Awake or OnEnable until every field, references included, is in.
    ++batch_;
    auto build = [&](auto& self, const GameObject* from, Transform* under) -> GameObject* {
        GameObject* go = createObject(from->name_, under);
        // The object and its transform are recorded separately, since a field may refer to either
        // one.
        copies[from] = go;
        copies[&from->transform_] = &go->transform_;
        if (from->tag_ != go->tag_) retag(go, from->tag_);
        go->layer_ = from->layer_;
        go->transform_.setLocalPosition(from->transform_.localPosition());
        go->transform_.setLocalRotation(from->transform_.localRotation());
        go->transform_.setLocalScale(from->transform_.localScale());
        // Takes over the object's own flag, not whether its parents leave it active.
        if (!from->activeSelf_) setActive(go, false);
        for (const auto& c : from->components_) {
            if (c->destroyed_) continue;
            // Without a type there is nothing to create the copy with and no field list to read.
            // The flag gives one warning at the end, however many components are left out.
            if (!c->type_) {
                skipped = true;
                continue;
            }
            Component* copy = addComponent(go, c->type_->instantiate(), c->type_->hooks);
            if (!c->enabled_) setComponentEnabled(copy, false);
            copies[c.get()] = copy;
            // Only noted here; the fields wait until `copies` is complete.
            made.emplace_back(c.get(), copy);
        }
        // By index: the original's tree does not change while it is copied, but stay safe.
        for (std::size_t i = 0; i < from->transform_.children_.size(); ++i) {
            self(self, from->transform_.children_[i]->gameObject(), &go->transform_);
        }
        return go;
    };
    GameObject* root = build(build, original, parent);
    // The cast is needed because address() takes a mutable component; the original is only read.
    for (const auto& [from, to] : made) {
        for (const FieldInfo& f : from->type_->fields) {
            copyValue(f, f.kind, f.address(const_cast<Component*>(from)), f.address(to), copies);
        }
    }
    --batch_;
    if (skipped) {
        Debug::LogWarning("Instantiate: \"" + original->path() +
                          "\" holds a component of an unregistered type; the copy has none of it");
    }
    // Inside an outer batch the copy is not activated here: if batch_ was 1 on entry, it goes to 2
    // and back to 1.
    if (batch_ == 0) activateTree(root);
    return root;
}

}  // namespace engine
