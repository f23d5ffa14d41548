#pragma once
// Reflection: each component type registers its scene fields and bound operations once, in
// one function beside its definition:
//
//   void Gamecontroller::reflect(TypeBuilder<Gamecontroller>& t) {
//       t.field("GreenScene", &Gamecontroller::GreenScene);
//       t.op("pausebtn", &Gamecontroller::pausebtn);
//   }
//   registry.add<Gamecontroller>("Gamecontroller", &Gamecontroller::reflect);
//
// The scene loader and the button bindings use only this registry. Class-wide fields that
// carry state between scenes register here too, by "Class.field".

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/assets.h"
#include "platform/math.h"
#include "platform/object.h"

enum class FieldKind {
    Bool,
    Int,
    Float,
    String,
    Vector2,
    Vector3,
    Color,
    ObjectRef,     // Ref<GameObject>: scene path
    TransformRef,  // Ref<Transform>: scene path
    ComponentRef,  // Ref<T>: scene path of an object carrying a T
    Material,      // const Material*: asset name
    AudioClip,     // const AudioClip*: asset name
    Bindings,      // BindingList: operations called by a button or pointer event
    List,          // std::vector of one of the kinds above
    Enum,          // an enum: one of the names it registered, as a string
};

const char* fieldKindName(FieldKind kind);

enum class ArgKind { None, Int, Float, String, Bool };

const char* argKindName(ArgKind kind);

struct OpArg {
    ArgKind kind = ArgKind::None;
    int32_t i = 0;
    float f = 0;
    bool b = false;
    std::string s;
};

// One bound call: the operation `op` of the component of type `component` on `target`.
struct Binding {
    Ref<GameObject> target;
    std::string component;
    std::string op;
    OpArg arg;
};
using BindingList = std::vector<Binding>;

// Calls every binding in order. A target that is gone or lacks the component is skipped
// with a warning in the log, as a missing scene object is.
void invokeBindings(const BindingList& bindings);

struct FieldInfo {
    std::string name;
    FieldKind kind = FieldKind::Int;
    FieldKind elementKind = FieldKind::Int;  // for List
    std::type_index refType = typeid(void);  // for ComponentRef, in messages
    // Float, Int and vector fields (each part): the smallest value a scene may give (above
    // it only, when minExclusive). A scene with a smaller one is refused at load.
    double minValue = -INFINITY;
    bool minExclusive = false;
    // ...and the largest (atMost).
    double maxValue = INFINITY;
    std::function<void*(Component*)> address;
    // ComponentRef: the wanted component on an object, or null; and whether a component
    // is of the wanted type.
    std::function<Component*(GameObject*)> findComponent;
    std::function<bool(const Component*)> accepts;
    // Ref kinds: stores a handle to `target` (already of the right type) at `slot`.
    std::function<void(void* slot, Object* target)> assignRef;
    // Ref kinds: what the handle at `slot` names now, or null.
    std::function<Object*(const void* slot)> readRef;
    // List: resizes the vector and gives the address of an element.
    std::function<void(void* list, std::size_t n)> resize;
    std::function<void*(void* list, std::size_t i)> element;
    std::function<std::size_t(const void* list)> size;
    // Other checks at scene load: of every number (each part of a vector) and of a string.
    // An empty answer accepts the value; anything else is why it is refused.
    std::function<std::string(double)> checkNumber;
    std::function<std::string(const std::string&)> checkText;
    // Enum: the scene names of its values, by value (0, 1, ...), and the store of one.
    std::vector<std::string> enumNames;
    std::function<void(void* slot, int32_t value)> assignEnum;
    std::function<int32_t(const void* slot)> readEnum;
};

struct OpInfo {
    std::string name;
    ArgKind arg = ArgKind::None;
    std::function<void(Component*, const OpArg&)> call;
};

struct ComponentType {
    std::string name;
    std::type_index type = typeid(void);
    uint32_t hooks = 0;
    std::function<std::unique_ptr<Component>()> create;
    std::vector<FieldInfo> fields;
    std::vector<OpInfo> ops;

    const FieldInfo* field(std::string_view n) const;
    const OpInfo* op(std::string_view n) const;
    // Makes a component of this type with its type info set; not yet part of any object.
    std::unique_ptr<Component> instantiate() const;
};

struct StaticField {
    std::string key;  // "Class.field"
    FieldKind kind = FieldKind::Int;  // Bool, Int or Float
    void* address = nullptr;
};

namespace reflect_detail {
template <class>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {
    using Target = T;
};
template <class>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {
    using Element = T;
};

// Fills kind and the ref helpers for a value of type M.
template <class M>
void describe(FieldInfo& f, FieldKind& kind) {
    if constexpr (std::is_same_v<M, bool>) {
        kind = FieldKind::Bool;
    } else if constexpr (std::is_same_v<M, int32_t>) {
        kind = FieldKind::Int;
    } else if constexpr (requires { typename M::ReflectedAs; }) {
        // A number wrapped for its setter, stored as the plain value it wraps.
        static_assert(std::is_same_v<typename M::ReflectedAs, int32_t> && sizeof(M) == sizeof(int32_t) &&
                      std::is_standard_layout_v<M>);
        kind = FieldKind::Int;
    } else if constexpr (std::is_same_v<M, float>) {
        kind = FieldKind::Float;
    } else if constexpr (std::is_same_v<M, std::string>) {
        kind = FieldKind::String;
    } else if constexpr (std::is_same_v<M, Vector2>) {
        kind = FieldKind::Vector2;
    } else if constexpr (std::is_same_v<M, Vector3>) {
        kind = FieldKind::Vector3;
    } else if constexpr (std::is_same_v<M, Color>) {
        kind = FieldKind::Color;
    } else if constexpr (std::is_same_v<M, const Material*>) {
        kind = FieldKind::Material;
    } else if constexpr (std::is_same_v<M, const AudioClip*>) {
        kind = FieldKind::AudioClip;
    } else if constexpr (std::is_same_v<M, BindingList>) {
        kind = FieldKind::Bindings;
    } else if constexpr (IsRef<M>::value) {
        using T = typename IsRef<M>::Target;
        if constexpr (std::is_same_v<T, GameObject>) {
            kind = FieldKind::ObjectRef;
        } else if constexpr (std::is_same_v<T, Transform>) {
            kind = FieldKind::TransformRef;
        } else {
            static_assert(std::is_base_of_v<Component, T>, "Ref field of an unsupported type");
            kind = FieldKind::ComponentRef;
            f.refType = typeid(T);
            f.findComponent = [](GameObject* go) -> Component* { return go->GetComponent<T>(); };
            f.accepts = [](const Component* c) { return dynamic_cast<const T*>(c) != nullptr; };
        }
        f.assignRef = [](void* slot, Object* target) {
            *static_cast<Ref<T>*>(slot) = Ref<T>(static_cast<T*>(target));
        };
        f.readRef = [](const void* slot) -> Object* { return static_cast<const Ref<T>*>(slot)->get(); };
    } else {
        static_assert(sizeof(M) == 0, "field type not supported by the scene loader");
    }
}
}  // namespace reflect_detail

template <class T>
class TypeBuilder {
public:
    explicit TypeBuilder(ComponentType& type) : type_(type) {}

    // A scene field. Members of a base class of T are accepted too.
    template <class M, class C>
        requires std::is_base_of_v<C, T>
    TypeBuilder& field(const char* name, M C::*member) {
        FieldInfo f;
        f.name = name;
        f.address = [member](Component* c) -> void* { return &(static_cast<T*>(c)->*member); };
        // A BindingList is a vector too, but a field kind of its own.
        if constexpr (reflect_detail::IsVector<M>::value && !std::is_same_v<M, BindingList>) {
            using E = typename reflect_detail::IsVector<M>::Element;
            f.kind = FieldKind::List;
            reflect_detail::describe<E>(f, f.elementKind);
            f.resize = [](void* list, std::size_t n) { static_cast<M*>(list)->resize(n); };
            f.element = [](void* list, std::size_t i) -> void* { return &(*static_cast<M*>(list))[i]; };
            f.size = [](const void* list) { return static_cast<const M*>(list)->size(); };
        } else {
            reflect_detail::describe<M>(f, f.kind);
        }
        type_.fields.push_back(std::move(f));
        return *this;
    }

    // An enum field, named in scenes by `names` in the order of its values (0, 1, ...):
    // t.field("rolloffMode", &AudioSource::rolloffMode, {"linear", "logarithmic"}).
    // Any other name is refused at load.
    template <class E, class C>
        requires std::is_enum_v<E> && std::is_base_of_v<C, T>
    TypeBuilder& field(const char* name, E C::*member, std::vector<std::string> names) {
        FieldInfo f;
        f.name = name;
        f.kind = FieldKind::Enum;
        f.address = [member](Component* c) -> void* { return &(static_cast<T*>(c)->*member); };
        f.assignEnum = [](void* slot, int32_t v) { *static_cast<E*>(slot) = static_cast<E>(v); };
        f.readEnum = [](const void* slot) { return static_cast<int32_t>(*static_cast<const E*>(slot)); };
        f.checkText = [names](const std::string& v) {
            std::string list;
            for (const std::string& n : names) {
                if (n == v) return std::string();
                list += (list.empty() ? "\"" : ", \"") + n + "\"";
            }
            return "must be one of " + list + ", got \"" + v + "\"";
        };
        f.enumNames = std::move(names);
        type_.fields.push_back(std::move(f));
        return *this;
    }

    // Limits for the field registered last: t.field("speed", &NavMeshAgent::speed).atLeast(0).
    TypeBuilder& atLeast(double min) {
        type_.fields.back().minValue = min;
        type_.fields.back().minExclusive = false;
        return *this;
    }
    TypeBuilder& above(double min) {
        type_.fields.back().minValue = min;
        type_.fields.back().minExclusive = true;
        return *this;
    }
    TypeBuilder& atMost(double max) {
        type_.fields.back().maxValue = max;
        return *this;
    }
    // Any other check of the field registered last, on each number of its value (each part
    // of a vector) and on a string: an empty answer accepts, anything else is why not.
    TypeBuilder& checkNumber(std::function<std::string(double)> check) {
        type_.fields.back().checkNumber = std::move(check);
        return *this;
    }
    TypeBuilder& checkText(std::function<std::string(const std::string&)> check) {
        type_.fields.back().checkText = std::move(check);
        return *this;
    }

    // A bound operation, with no argument or one int, float, bool or string.
    template <class C>
        requires std::is_base_of_v<C, T>
    TypeBuilder& op(const char* name, void (C::*fn)()) {
        return add(name, ArgKind::None, [fn](Component* c, const OpArg&) { (static_cast<T*>(c)->*fn)(); });
    }
    template <class C>
        requires std::is_base_of_v<C, T>
    TypeBuilder& op(const char* name, void (C::*fn)(int32_t)) {
        return add(name, ArgKind::Int, [fn](Component* c, const OpArg& a) { (static_cast<T*>(c)->*fn)(a.i); });
    }
    template <class C>
        requires std::is_base_of_v<C, T>
    TypeBuilder& op(const char* name, void (C::*fn)(float)) {
        return add(name, ArgKind::Float, [fn](Component* c, const OpArg& a) { (static_cast<T*>(c)->*fn)(a.f); });
    }
    template <class C>
        requires std::is_base_of_v<C, T>
    TypeBuilder& op(const char* name, void (C::*fn)(bool)) {
        return add(name, ArgKind::Bool, [fn](Component* c, const OpArg& a) { (static_cast<T*>(c)->*fn)(a.b); });
    }
    template <class C>
        requires std::is_base_of_v<C, T>
    TypeBuilder& op(const char* name, void (C::*fn)(const std::string&)) {
        return add(name, ArgKind::String, [fn](Component* c, const OpArg& a) { (static_cast<T*>(c)->*fn)(a.s); });
    }

private:
    TypeBuilder& add(const char* name, ArgKind arg, std::function<void(Component*, const OpArg&)> call) {
        type_.ops.push_back(OpInfo{name, arg, std::move(call)});
        return *this;
    }
    ComponentType& type_;
};

class TypeRegistry {
public:
    static TypeRegistry& instance();

    template <class T>
    const ComponentType& add(std::string name, void (*reflectFn)(TypeBuilder<T>&) = nullptr) {
        static_assert(std::is_base_of_v<Component, T>, "only components register");
        auto type = std::make_unique<ComponentType>();
        type->name = std::move(name);
        type->type = typeid(T);
        type->hooks = componentHooks<T>();
        type->create = [] { return std::unique_ptr<Component>(std::make_unique<T>()); };
        if (reflectFn) {
            TypeBuilder<T> builder(*type);
            reflectFn(builder);
        }
        return adopt(std::move(type));
    }

    const ComponentType* find(std::string_view name) const;
    const ComponentType* find(std::type_index type) const;
    const std::vector<std::unique_ptr<ComponentType>>& types() const { return types_; }

    void addStatic(std::string key, bool* address);
    void addStatic(std::string key, int32_t* address);
    void addStatic(std::string key, float* address);
    const std::vector<StaticField>& statics() const { return statics_; }
    const StaticField* findStatic(std::string_view key) const;

private:
    const ComponentType& adopt(std::unique_ptr<ComponentType> type);
    std::vector<std::unique_ptr<ComponentType>> types_;
    // Every AddComponent asks by C++ type: a hash, not a walk comparing type names.
    std::unordered_map<std::type_index, const ComponentType*> byType_;
    std::vector<StaticField> statics_;
};
