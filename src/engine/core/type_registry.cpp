/*
 * Keeps the table of component types and named static variables, and uses it to run bindings. A
 * type enters through adopt() and is then found by name or by C++ type. invokeBindings() goes from
 * a binding's component name to its ComponentType, from there to the operation, and finally to a
 * live component on the target object. The lookups by string are linear scans that return null
 * when nothing matches.
 */
#include <string>

#include "platform/log.h"
#include "platform/reflect.h"

const char* fieldKindName(FieldKind kind) {
    switch (kind) {
        case FieldKind::Bool: return "booleans";
        case FieldKind::Int: return "integers";
        case FieldKind::Float: return "numbers";
        case FieldKind::String: return "strings";
        case FieldKind::Vector2: return "[x, y] pairs";
        case FieldKind::Vector3: return "[x, y, z] vectors";
        case FieldKind::Color: return "colours";
        case FieldKind::ObjectRef:
        case FieldKind::TransformRef:
        case FieldKind::ComponentRef: return "object paths";
        case FieldKind::Material: return "material names";
        case FieldKind::AudioClip: return "audio clip names";
        case FieldKind::Bindings: return "bindings";
        case FieldKind::List: return "lists";
        case FieldKind::Enum: return "names";
    }
    // Reached only by a value outside the cases above, since the switch has no default.
    return "values";
}

const char* argKindName(ArgKind kind) {
    switch (kind) {
        case ArgKind::None: return "no argument";
        case ArgKind::Int: return "an integer";
        case ArgKind::Float: return "a number";
        case ArgKind::String: return "a string";
        case ArgKind::Bool: return "a boolean";
    }
    return "no argument";
}

const FieldInfo* ComponentType::field(std::string_view n) const {
    for (const auto& f : fields) {
        if (f.name == n) return &f;
    }
    return nullptr;
}

const OpInfo* ComponentType::op(std::string_view n) const {
    for (const auto& o : ops) {
        if (o.name == n) return &o;
    }
    return nullptr;
}

std::unique_ptr<Component> ComponentType::instantiate() const {
    auto c = create();
    // With type_ already set, World::addComponent skips its own lookup by typeid.
    c->type_ = this;
    return c;
}

TypeRegistry& TypeRegistry::instance() {
    static TypeRegistry registry;
    return registry;
}

const ComponentType& TypeRegistry::adopt(std::unique_ptr<ComponentType> type) {
    // Registering twice (several test fixtures, say) keeps the first.
    if (const ComponentType* existing = find(type->name)) return *existing;
    // emplace leaves an existing entry alone: one C++ type adopted as "A" and then "B" is found
    // under both names, but its type_index still gives "A". The raw pointer stays valid after the
    // move below, because only ownership changes hands.
    byType_.emplace(type->type, type.get());  // the first name of a type is the one it answers to
    types_.push_back(std::move(type));
    return *types_.back();
}

const ComponentType* TypeRegistry::find(std::string_view name) const {
    for (const auto& t : types_) {
        if (t->name == name) return t.get();
    }
    return nullptr;
}

const ComponentType* TypeRegistry::find(std::type_index type) const {
    const auto it = byType_.find(type);
    return it == byType_.end() ? nullptr : it->second;
}

// The overload chosen by the pointer's type sets the FieldKind. Only the address is kept, so the
// variable must outlive its entry; a key already present keeps its first address.
void TypeRegistry::addStatic(std::string key, bool* address) {
    if (!findStatic(key)) statics_.push_back({std::move(key), FieldKind::Bool, address});
}
void TypeRegistry::addStatic(std::string key, int32_t* address) {
    if (!findStatic(key)) statics_.push_back({std::move(key), FieldKind::Int, address});
}
void TypeRegistry::addStatic(std::string key, float* address) {
    if (!findStatic(key)) statics_.push_back({std::move(key), FieldKind::Float, address});
}

const StaticField* TypeRegistry::findStatic(std::string_view key) const {
    for (const auto& s : statics_) {
        if (s.key == key) return &s;
    }
    return nullptr;
}

void invokeBindings(const BindingList& bindings) {
    for (const Binding& b : bindings) {
        GameObject* target = b.target.get();
        if (!target) {
            Debug::LogWarning("binding " + b.component + "." + b.op + ": its target object is gone");
            continue;
        }
        const ComponentType* type = TypeRegistry::instance().find(b.component);
        const OpInfo* op = type ? type->op(b.op) : nullptr;
        Component* comp = nullptr;
        for (const auto& c : target->components()) {
            // The first live component of exactly this type takes the call, even if it is
            // disabled. A destroyed one can still be in the list, as World removes it only at the
            // flush.
            if (c->type() == type && !c->destroyed()) {
                comp = c.get();
                break;
            }
        }
        // An unknown component name leaves op null, so it ends here too, and the remaining
        // bindings still run.
        if (!op || !comp) {
            Debug::LogWarning("binding " + b.component + "." + b.op + ": \"" + target->path() + "\" has no such component or operation");
            continue;
        }
        op->call(comp, b.arg);
    }
}
