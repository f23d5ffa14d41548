/*
 * Turns the text of a scene file into a SceneDesc, and a SceneDesc into live objects. The text
 * becomes a JSON tree, Parser checks it and fills the description, and the field limits are
 * checked last. References are only collected while the tree is read and are resolved once it is
 * complete. Builder relies on those checks: it creates all objects and components first and writes
 * their fields second, inside one batch of the world. So instantiate needs a description that
 * parseText accepted, and the assets it was checked against must still be the current ones.
 */
#include "engine/scene/scene_loader.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

#include "engine/core/content_file.h"
#include "engine/core/core.h"
#include "engine/core/world.h"
#include "engine/scene/assets_db.h"
#include "engine/scene/field_limits.h"
#include "engine/scene/json_reader.h"
#include "engine/ui/canvas_anchors.h"

namespace engine {

namespace {

using nlohmann::json;

// Far beyond any real scene (the deepest today has 5 levels of objects), and shallow enough
// that walking, copying and destroying the tree recursively cannot exhaust the stack.
constexpr int kMaxObjectDepth = 100;
// Each object level takes two JSON levels (the object and its "children"), plus its fields.
constexpr std::size_t kMaxJsonDepth = 2 * kMaxObjectDepth + 16;

// The words follow "got " in messages, so they carry their own article. Signed and unsigned
// integers are one kind to the reader of a message.
const char* jsonTypeName(const json& j) {
    switch (j.type()) {
        case json::value_t::null: return "null";
        case json::value_t::boolean: return "a boolean";
        case json::value_t::number_integer:
        case json::value_t::number_unsigned: return "an integer";
        case json::value_t::number_float: return "a number";
        case json::value_t::string: return "a string";
        case json::value_t::array: return "an array";
        case json::value_t::object: return "an object";
        default: return "something else";
    }
}

// A number that a float holds without turning into infinity.
bool isFloat(const json& v) {
    // Compared as a double, because the conversion to float would already have lost the value:
    // 1e39 is a valid double but lies above the largest float, about 3.4e38.
    return v.is_number() && std::abs(v.get<double>()) <= std::numeric_limits<float>::max();
}

// An integer that an int32_t holds; a huge unsigned one must not wrap round into range.
bool isInt32(const json& v) {
    // The library stores non-negative integers as unsigned, so they are compared as such:
    // 2147483647 passes and 4294967295 is refused, where a plain conversion would have given -1.
    // Negative values reach the second test.
    if (v.is_number_unsigned()) return v.get<uint64_t>() <= static_cast<uint64_t>(INT32_MAX);
    return v.is_number_integer() && v.get<int64_t>() >= INT32_MIN && v.get<int64_t>() <= INT32_MAX;
}

// Both size limits are inclusive. Once this holds, callers may index up to minSize and read every
// element as a float without further checks.
bool isNumberArray(const json& j, std::size_t minSize, std::size_t maxSize) {
    if (!j.is_array() || j.size() < minSize || j.size() > maxSize) return false;
    for (const auto& v : j) {
        if (!isFloat(v)) return false;
    }
    return true;
}

// With two siblings of the same name the first one in file order is found.
const ObjectDesc* findIn(const std::vector<ObjectDesc>& list, std::string_view name) {
    for (const auto& o : list) {
        if (o.name == name) return &o;
    }
    return nullptr;
}

// Paths start at the roots: "yard/gate/handle" looks for yard among the roots, gate among its
// children and handle among those of gate. An empty path finds nothing, since parsed names are
// never empty. The result points into the scene's vectors, so it holds only while they do not
// change.
const ObjectDesc* resolvePath(const SceneDesc& scene, std::string_view path) {
    const std::vector<ObjectDesc>* level = &scene.roots;
    const ObjectDesc* found = nullptr;
    while (true) {
        const std::size_t slash = path.find('/');
        found = findIn(*level, path.substr(0, slash));
        if (!found || slash == std::string_view::npos) return found;
        level = &found->children;
        path = path.substr(slash + 1);
    }
}

// A reference to check once the whole tree is known.
struct PendingRef {
    // Prepared when the reference is read, because the check happens later, when the place in the
    // file is no longer at hand.
    std::string where;  // object path, component, field
    FieldKind kind;
    const FieldInfo* field;
    std::string path;
    // Points into the JSON tree, which has to outlive the check.
    const json* binding = nullptr;  // for Bindings
};

// Each step returns false as soon as fail has written a message, and its callers pass that
// straight up, so the first fault ends the parse. An instance serves one run, since refs_ is not
// cleared between runs.
class Parser {
public:
    Parser(const std::string& file, const AssetsDb& assets, SceneDesc& out) : file_(file), assets_(assets), out_(out) {}

    bool run(const json& root, std::string* error) {
        out_.file = file_;
        if (!root.is_object()) return fail(error, "the file must hold a JSON object");
        // Unknown keys are refused at every level, so that a misspelt one is not silently ignored.
        // A "name" is allowed here but not stored.
        for (auto& [key, v] : root.items()) {
            if (key != "sky" && key != "objects" && key != "name") return fail(error, "unknown key \"" + key + "\"");
        }
        if (root.contains("sky") && !root["sky"].is_null()) {
            if (!root["sky"].is_string()) return fail(error, "\"sky\" must be a material name");
            // The description keeps the pointer, not the name, which ties it to the assets it was
            // parsed with.
            out_.sky = assets_.material(root["sky"].get<std::string>());
            if (!out_.sky) return fail(error, "\"sky\": unknown material \"" + root["sky"].get<std::string>() + "\"");
        }
        if (!root.contains("objects") || !root["objects"].is_array()) {
            return fail(error, "\"objects\" must be an array of objects");
        }
        for (const auto& o : root["objects"]) {
            ObjectDesc d;
            if (!parseObject(o, "", 1, d, error)) return false;
            // The vector may move its elements as it grows. That does no harm here, because refs_
            // holds paths and no pointers to objects.
            out_.roots.push_back(std::move(d));
        }
        // Only now are all roots in place, so a reference may name an object that comes later in
        // the file.
        return checkRefs(error);
    }

private:
    bool fail(std::string* error, const std::string& msg) {
        if (error) *error = file_ + ": " + msg;
        return false;
    }

    bool parseObject(const json& j, const std::string& parentPath, int depth, ObjectDesc& d, std::string* error) {
        if (!j.is_object()) return fail(error, "object under \"" + parentPath + "\": must be a JSON object");
        // Read ahead of the loop because the path built from it is part of the later messages, and
        // because the library goes through keys in sorted order, where "children" and "components"
        // come before "name".
        if (!j.contains("name") || !j["name"].is_string() || j["name"].get<std::string>().empty()) {
            return fail(error, "object under \"" + (parentPath.empty() ? std::string("/") : parentPath) +
                                   "\": \"name\" must be a non-empty string");
        }
        d.name = j["name"].get<std::string>();
        // resolvePath splits at '/', so an object with such a name could not be found by any
        // reference.
        if (d.name.find('/') != std::string::npos) return fail(error, "object \"" + d.name + "\": a name cannot hold '/'");
        const std::string path = parentPath.empty() ? d.name : parentPath + "/" + d.name;
        const std::string where = "object \"" + path + "\"";
        for (auto& [key, v] : j.items()) {
            if (key == "name") continue;
            if (key == "tag") {
                if (!v.is_string()) return fail(error, where + ": \"tag\" must be a string, got " + jsonTypeName(v));
                d.tag = v.get<std::string>();
            } else if (key == "layer") {
                // isInt32 comes first so that the conversions after it cannot wrap: 4294967301
                // would otherwise turn into 5 and pass as a layer.
                if (!isInt32(v) || v.get<int>() < 0 || v.get<int>() > 31) {
                    return fail(error, where + ": \"layer\" must be an integer from 0 to 31");
                }
                d.layer = v.get<int>();
            } else if (key == "active") {
                if (!v.is_boolean()) return fail(error, where + ": \"active\" must be a boolean, got " + jsonTypeName(v));
                d.active = v.get<bool>();
            } else if (key == "position" || key == "rotation" || key == "scale") {
                // The exact size and the float range are settled here, so the three reads below
                // need no checks.
                if (!isNumberArray(v, 3, 3)) return fail(error, where + ": \"" + key + "\" must be [x, y, z]");
                const Vector3 vec(v[0].get<float>(), v[1].get<float>(), v[2].get<float>());
                (key == "position" ? d.position : key == "rotation" ? d.rotation : d.scale) = vec;
            } else if (key == "components") {
                if (!v.is_array()) return fail(error, where + ": \"components\" must be an array");
                for (const auto& c : v) {
                    ComponentDesc cd;
                    if (!parseComponent(c, path, cd, error)) return false;
                    d.components.push_back(std::move(cd));
                }
            } else if (key == "children") {
                if (!v.is_array()) return fail(error, where + ": \"children\" must be an array");
                // Roots have depth 1, and an empty list is still accepted at the limit. An object
                // at depth 100 sits at JSON level 201, under the limit of 216, so one level too
                // many is reported here with the object's path. Much deeper nesting is already
                // refused by readJson.
                if (!v.empty() && depth >= kMaxObjectDepth) {
                    return fail(error, where + ": \"children\" nested deeper than " + std::to_string(kMaxObjectDepth) +
                                           " levels of objects");
                }
                for (const auto& c : v) {
                    ObjectDesc child;
                    if (!parseObject(c, path, depth + 1, child, error)) return false;
                    d.children.push_back(std::move(child));
                }
            } else {
                return fail(error, where + ": unknown key \"" + key + "\"");
            }
        }
        return true;
    }

    bool parseComponent(const json& j, const std::string& path, ComponentDesc& cd, std::string* error) {
        const std::string where = "object \"" + path + "\"";
        if (!j.is_object() || !j.contains("type") || !j["type"].is_string()) {
            return fail(error, where + ": a component needs a \"type\" name");
        }
        const std::string typeName = j["type"].get<std::string>();
        // The registry's entry is kept in the description, and Builder later creates the component
        // from it.
        cd.type = TypeRegistry::instance().find(typeName);
        if (!cd.type) return fail(error, where + ": unknown component \"" + typeName + "\"");
        const std::string cwhere = where + ": component \"" + typeName + "\"";
        for (auto& [key, v] : j.items()) {
            if (key == "type") continue;
            if (key == "enabled") {
                if (!v.is_boolean()) return fail(error, cwhere + ": \"enabled\" must be a boolean");
                cd.enabled = v.get<bool>();
            } else if (key == "fields") {
                if (!v.is_object()) return fail(error, cwhere + ": \"fields\" must be an object");
                for (auto& [fname, fv] : v.items()) {
                    const FieldInfo* f = cd.type->field(fname);
                    if (!f) return fail(error, cwhere + ": unknown field \"" + fname + "\"");
                    const std::string fwhere = cwhere + ": field \"" + fname + "\"";
                    if (f->kind == FieldKind::List) {
                        if (!fv.is_array()) {
                            return fail(error, fwhere + ": expected a list of " + fieldKindName(f->elementKind) +
                                                   ", got " + jsonTypeName(fv));
                        }
                        // Elements are checked one by one against elementKind, and the index is
                        // added to the place, so a message can name "[2]" rather than the whole
                        // list.
                        for (std::size_t i = 0; i < fv.size(); ++i) {
                            if (!checkValue(*f, f->elementKind, fv[i], fwhere + "[" + std::to_string(i) + "]", error)) {
                                return false;
                            }
                        }
                    } else if (!checkValue(*f, f->kind, fv, fwhere, error)) {
                        return false;
                    }
                    // The value stays JSON here and is converted only in Builder::write, so one
                    // description can fill the components of many builds.
                    cd.fields.emplace_back(f, fv);
                }
            } else {
                return fail(error, cwhere + ": unknown key \"" + key + "\"");
            }
        }
        return true;
    }

    // Checks the form of one value without storing it. The kind comes separately from the field
    // because list elements are checked by elementKind. References are put aside in refs_, since
    // their targets may not have been read yet.
    bool checkValue(const FieldInfo& f, FieldKind kind, const json& v, const std::string& where, std::string* error) {
        auto wrong = [&](const char* expected) {
            return fail(error, where + ": wrong type: expected " + std::string(expected) + ", got " + jsonTypeName(v));
        };
        switch (kind) {
            case FieldKind::Bool: return v.is_boolean() || wrong("a boolean");
            case FieldKind::Int:
                // Type and range give different messages: 2.0 is not an integer at all, while
                // 3000000000 is one that does not fit in 32 bits.
                if (!v.is_number_integer()) return wrong("an integer");
                if (!isInt32(v)) return fail(error, where + ": integer out of the 32-bit range");
                return true;
            case FieldKind::Float:
                if (!v.is_number()) return wrong("a number");
                if (!isFloat(v)) return fail(error, where + ": number out of the range of a float");
                return true;
            case FieldKind::String: return v.is_string() || wrong("a string");
            case FieldKind::Vector2: return isNumberArray(v, 2, 2) || wrong("[x, y]");
            case FieldKind::Vector3: return isNumberArray(v, 3, 3) || wrong("[x, y, z]");
            case FieldKind::Color: return isNumberArray(v, 3, 4) || wrong("[r, g, b] or [r, g, b, a]");
            case FieldKind::ObjectRef:
            case FieldKind::TransformRef:
            case FieldKind::ComponentRef:
                // Null is a valid empty reference and is not queued, so checkRefs sees only paths.
                if (v.is_null()) return true;
                if (!v.is_string()) return wrong("an object path or null");
                refs_.push_back({where, kind, &f, v.get<std::string>()});
                return true;
            case FieldKind::Material:
            case FieldKind::AudioClip: {
                if (v.is_null()) return true;
                if (!v.is_string()) return wrong("an asset name or null");
                const std::string name = v.get<std::string>();
                // Unlike object paths, asset names can be looked up at once, because the assets do
                // not depend on the rest of the scene.
                const bool known = kind == FieldKind::Material ? assets_.material(name) != nullptr : assets_.clip(name) != nullptr;
                if (!known) {
                    return fail(error, where + ": unknown " + (kind == FieldKind::Material ? "material" : "audio clip") +
                                           " \"" + name + "\"");
                }
                return true;
            }
            case FieldKind::Bindings:
                if (!v.is_array()) return wrong("a list of bindings");
                for (std::size_t i = 0; i < v.size(); ++i) {
                    const json& b = v[i];
                    const std::string bwhere = where + "[" + std::to_string(i) + "]";
                    // All three strings are required here because checkBinding and Builder::write
                    // read them without testing again.
                    if (!b.is_object() || !b.contains("target") || !b["target"].is_string() || !b.contains("component") ||
                        !b["component"].is_string() || !b.contains("op") || !b["op"].is_string()) {
                        return fail(error, bwhere + ": a binding needs \"target\", \"component\" and \"op\" strings");
                    }
                    for (auto& [key, x] : b.items()) {
                        if (key != "target" && key != "component" && key != "op" && key != "arg") {
                            return fail(error, bwhere + ": unknown key \"" + key + "\"");
                        }
                    }
                    // The address of the binding stays valid because the JSON tree is not changed
                    // during the run.
                    refs_.push_back({bwhere, kind, &f, b["target"].get<std::string>(), &b});
                }
                return true;
            case FieldKind::List: return fail(error, where + ": lists of lists are not supported");
            case FieldKind::Enum: return v.is_string() || wrong("a name");  // which names: the field's checks
        }
        return wrong("a value");
    }

    // Goes through the references in the order they were read and stops at the first bad one. For
    // object and transform references it is enough that the object exists; component references
    // and bindings are looked at further.
    bool checkRefs(std::string* error) {
        for (const PendingRef& r : refs_) {
            const ObjectDesc* target = resolvePath(out_, r.path);
            if (!target) return fail(error, r.where + ": dangling reference: no object at \"" + r.path + "\"");
            if (r.kind == FieldKind::ComponentRef) {
                if (!hasComponent(*target, r.field->accepts)) {
                    // Looked up only to name the wanted type in the message; the decision was made
                    // by `accepts`.
                    const ComponentType* want = TypeRegistry::instance().find(r.field->refType);
                    return fail(error, r.where + ": \"" + r.path + "\" has no " + (want ? want->name : "matching") +
                                           " component");
                }
            } else if (r.kind == FieldKind::Bindings) {
                if (!checkBinding(r, *target, error)) return false;
            }
        }
        return true;
    }

    bool hasComponent(const ObjectDesc& target, const std::function<bool(const Component*)>& accepts) {
        for (const auto& c : target.components) {
            // The field's own test decides what fits and takes an instance, not a type name, hence
            // the probe.
            if (accepts(probe(c.type))) return true;
        }
        return false;
    }

    // One throwaway instance per type, to ask it what it is.
    const Component* probe(const ComponentType* type) {
        // The first request for a type makes an empty slot that is filled below; later ones reuse
        // it. The instances belong to the parser, go away with it and are never added to a world.
        auto& slot = probes_[type];
        if (!slot) slot = type->create();
        return slot.get();
    }

    bool checkBinding(const PendingRef& r, const ObjectDesc& target, std::string* error) {
        const json& b = *r.binding;
        const std::string compName = b["component"].get<std::string>();
        const std::string opName = b["op"].get<std::string>();
        const ComponentType* type = TypeRegistry::instance().find(compName);
        if (!type) return fail(error, r.where + ": unknown component \"" + compName + "\"");
        bool present = false;
        // Compares registry entries, so the component must be of exactly the named type, unlike in
        // hasComponent.
        for (const auto& c : target.components) present = present || c.type == type;
        if (!present) return fail(error, r.where + ": \"" + r.path + "\" has no " + compName + " component");
        const OpInfo* op = type->op(opName);
        if (!op) return fail(error, r.where + ": " + compName + " has no operation \"" + opName + "\"");
        // An "arg" of null counts as no argument, which is right for ArgKind::None and wrong for
        // the other kinds.
        const bool hasArg = b.contains("arg") && !b["arg"].is_null();
        const json arg = hasArg ? b["arg"] : json();
        bool ok = true;
        // A whole number such as 3 is accepted for Float, but 3.0 is refused for Int, because
        // isInt32 takes only numbers stored as integers.
        switch (op->arg) {
            case ArgKind::None: ok = !hasArg; break;
            case ArgKind::Int: ok = hasArg && isInt32(arg); break;
            case ArgKind::Float: ok = hasArg && isFloat(arg); break;
            case ArgKind::Bool: ok = hasArg && arg.is_boolean(); break;
            case ArgKind::String: ok = hasArg && arg.is_string(); break;
        }
        if (!ok) {
            std::string got = hasArg ? jsonTypeName(arg) : "no argument";
            // Makes the message more exact: 3000000000 given to an Int operation would otherwise
            // be reported just as "an integer", which hides what is wrong with it.
            if (arg.is_number_integer() && !isInt32(arg)) got = "an integer out of the 32-bit range";
            if (arg.is_number() && !isFloat(arg)) got = "a number out of the range of a float";
            return fail(error, r.where + ": " + compName + "." + opName + " takes " + argKindName(op->arg) + ", got " + got);
        }
        return true;
    }

    // These are references, so the file name, the assets and the description must outlive the
    // parser.
    const std::string& file_;
    const AssetsDb& assets_;
    SceneDesc& out_;
    std::vector<PendingRef> refs_;
    std::map<const ComponentType*, std::unique_ptr<Component>> probes_;
};

// Instantiation.

struct Builder {
    World& world;
    const AssetsDb& assets;
    const SceneDesc& desc;
    // Keyed by the address of the description, so `desc` must not change between building and
    // writing.
    std::map<const ObjectDesc*, GameObject*> made;
    std::vector<std::pair<Component*, const ComponentDesc*>> toFill;

    // Creates an object before its children, which need its transform as their parent. No field is
    // written here: each component is put in toFill with the description its values will come
    // from.
    GameObject* build(const ObjectDesc& d, Transform* parent) {
        GameObject* go = world.createObject(d.name, parent);
        made[&d] = go;
        if (d.tag != "Untagged") world.retag(go, d.tag);
        go->setLayer(d.layer);
        go->transform().setLocalPosition(d.position);
        go->transform().setLocalEulerAngles(d.rotation);
        go->transform().setLocalScale(d.scale);
        if (!d.active) world.setActive(go, false);
        for (const auto& cd : d.components) {
            auto c = cd.type->instantiate();
            Component* raw = world.addComponent(go, std::move(c), cd.type->hooks);
            // Applied before the batch ends, so the component is already disabled when activation
            // comes.
            if (!cd.enabled) world.setComponentEnabled(raw, false);
            toFill.emplace_back(raw, &cd);
        }
        for (const auto& child : d.children) build(child, &go->transform());
        return go;
    }

    // Resolves the path in the description and then maps the result to the live object, so it
    // depends on every root having been built.
    GameObject* objectAt(const std::string& path) {
        const ObjectDesc* d = resolvePath(desc, path);
        auto it = d ? made.find(d) : made.end();
        return it == made.end() ? nullptr : it->second;
    }

    // Converts one checked value into the memory of a field. There are no type tests here: `v`
    // must have passed checkValue for the same kind, and `addr` must point to the type that the
    // kind stands for.
    void write(const FieldInfo& f, FieldKind kind, void* addr, const json& v) {
        switch (kind) {
            case FieldKind::Bool: *static_cast<bool*>(addr) = v.get<bool>(); break;
            case FieldKind::Int: *static_cast<int32_t*>(addr) = v.get<int32_t>(); break;
            case FieldKind::Float: *static_cast<float*>(addr) = v.get<float>(); break;
            case FieldKind::String: *static_cast<std::string*>(addr) = v.get<std::string>(); break;
            case FieldKind::Vector2: *static_cast<Vector2*>(addr) = {v[0].get<float>(), v[1].get<float>()}; break;
            case FieldKind::Vector3:
                *static_cast<Vector3*>(addr) = {v[0].get<float>(), v[1].get<float>(), v[2].get<float>()};
                break;
            // Alpha may be left out: [1, 0, 0] is written with an alpha of 1.
            case FieldKind::Color:
                *static_cast<Color*>(addr) = {v[0].get<float>(), v[1].get<float>(), v[2].get<float>(),
                                              v.size() == 4 ? v[3].get<float>() : 1.0f};
                break;
            case FieldKind::ObjectRef:
            case FieldKind::TransformRef:
            case FieldKind::ComponentRef: {
                if (v.is_null()) {
                    // Written even for null, so that a reference set by the component's
                    // constructor does not remain.
                    f.assignRef(addr, nullptr);
                    break;
                }
                GameObject* go = objectAt(v.get<std::string>());
                // The transform branch needs an object, which checkRefs ensured by resolving the
                // same path. A component reference names only the object; the field itself picks
                // the component on it.
                Object* target = kind == FieldKind::ObjectRef      ? static_cast<Object*>(go)
                                 : kind == FieldKind::TransformRef ? static_cast<Object*>(&go->transform())
                                                                   : static_cast<Object*>(f.findComponent(go));
                f.assignRef(addr, target);
                break;
            }
            case FieldKind::Material:
                *static_cast<const Material**>(addr) = v.is_null() ? nullptr : assets.material(v.get<std::string>());
                break;
            case FieldKind::AudioClip:
                *static_cast<const AudioClip**>(addr) = v.is_null() ? nullptr : assets.clip(v.get<std::string>());
                break;
            case FieldKind::Bindings: {
                auto& list = *static_cast<BindingList*>(addr);
                // Emptied first so that the result holds only the bindings from the file.
                list.clear();
                for (const auto& b : v) {
                    Binding out;
                    out.target = Ref<GameObject>(objectAt(b["target"].get<std::string>()));
                    out.component = b["component"].get<std::string>();
                    out.op = b["op"].get<std::string>();
                    const ComponentType* type = TypeRegistry::instance().find(out.component);
                    const OpInfo* op = type ? type->op(out.op) : nullptr;
                    // The kind comes from the operation and not from the JSON value, since a Float
                    // operation may be given a whole number.
                    out.arg.kind = op ? op->arg : ArgKind::None;
                    if (b.contains("arg") && !b["arg"].is_null()) {
                        const json& a = b["arg"];
                        // A whole number fills both i and f: an argument of 3 for a Float
                        // operation gives kind Float with f at 3.0, and i is 3 as well.
                        if (a.is_number_integer()) out.arg.i = a.get<int32_t>();
                        if (a.is_number()) out.arg.f = a.get<float>();
                        if (a.is_boolean()) out.arg.b = a.get<bool>();
                        if (a.is_string()) out.arg.s = a.get<std::string>();
                    }
                    list.push_back(std::move(out));
                }
                break;
            }
            case FieldKind::Enum: {
                const auto it = std::find(f.enumNames.begin(), f.enumNames.end(), v.get<std::string>());
                // The value of an enum is the position of its name in enumNames, so the third name
                // is written as 2. A name that is not in the list leaves the field as it was.
                if (it != f.enumNames.end()) f.assignEnum(addr, static_cast<int32_t>(it - f.enumNames.begin()));
                break;
            }
            case FieldKind::List:
                // Sized first so that every element has an address to write to; each one then goes
                // through this same method by elementKind.
                f.resize(addr, v.size());
                for (std::size_t i = 0; i < v.size(); ++i) write(f, f.elementKind, f.element(addr, i), v[i]);
                break;
        }
    }
};

}  // namespace

bool SceneLoader::read(const std::string& file, std::string& text, std::string* error) {
    std::string why;
    if (!readContentFile(file, text, &why)) {
        // The file name or the reason could hold control characters, which are escaped to keep the
        // message on one line.
        if (error) *error = oneLine(file + ": " + why);
        return false;
    }
    return true;
}

bool SceneLoader::parse(const std::string& file, const AssetsDb& assets, SceneDesc& out, std::string* error) {
    std::string text;
    // When the read fails, parseText is not called and the message from read stands.
    return read(file, text, error) && parseText(file, text, assets, out, error);
}

namespace {
// Names a fault found while reading the text the way the parser names its own: the object by
// its path, the component by its type, the field by its name.
std::string sceneLocation(const std::vector<JsonFrame>& frames) {
    // Follows the open containers from the outside in. With the frames {objects} [1] {components}
    // [0] {fields} {speed}, where the names are Player and Mover, the result is: object "Player":
    // component "Mover": field "speed": .
    std::string objectPath, component, key;
    bool inFields = false;
    for (std::size_t i = 0; i < frames.size(); ++i) {
        const JsonFrame& f = frames[i];
        if (f.isArray) continue;
        // An object in a list finds the list's key two frames up, because the array's own frame
        // lies between them and has no key.
        const std::string& listKey = i >= 2 && frames[i - 1].isArray ? frames[i - 2].key : std::string();
        if (listKey == "objects" || listKey == "children") {
            // The name may come after the fault in the text. The object's 0-based index in its
            // list then stands in for it, as in "#1".
            objectPath += (objectPath.empty() ? "" : "/") +
                          (f.name.empty() ? "#" + std::to_string(frames[i - 1].index) : f.name);
            component.clear();
            inFields = false;
        } else if (listKey == "components") {
            component = f.type.empty() ? "#" + std::to_string(frames[i - 1].index) : f.type;
        } else if (i >= 1 && !frames[i - 1].isArray && frames[i - 1].key == "fields") {
            inFields = true;
        }
        // Overwritten at each level, so the innermost key remains; arrays were skipped above and
        // leave it alone.
        key = f.key;
    }
    std::string out;
    if (!objectPath.empty()) out += "object \"" + objectPath + "\": ";
    if (!component.empty()) out += "component \"" + component + "\": ";
    if (!key.empty()) out += (inFields ? "field \"" : "\"") + key + "\": ";
    return out;
}
}  // namespace

namespace {
// Declared ahead so that parseText can come first and wrap it.
bool parseScene(const std::string& file, const std::string& text, const AssetsDb& assets, SceneDesc& out,
                std::string* error);
}  // namespace

bool SceneLoader::parseText(const std::string& file, const std::string& text, const AssetsDb& assets, SceneDesc& out,
                            std::string* error) {
    // All failures of parseScene come out through here, which is why the escaping is done once and
    // not where each message is made.
    if (parseScene(file, text, assets, out, error)) return true;
    // Names quoted from the file may hold line breaks; the message stays one line.
    if (error) *error = oneLine(*error);
    return false;
}

namespace {
bool parseScene(const std::string& file, const std::string& text, const AssetsDb& assets, SceneDesc& out,
                std::string* error) {
    json root;
    JsonFault fault;
    // The depth limit applies while the text is read, so the recursive steps that follow never
    // meet a deeper tree.
    if (!readJson(text, kMaxJsonDepth, root, fault)) {
        // Without a place for the message there is no need to scan the text for the line and
        // column.
        if (!error) return false;
        const std::string at = fault.lineAndColumn(text);
        switch (fault.kind) {
            case JsonFault::Kind::Syntax: *error = file + ": JSON syntax error at " + at; break;
            case JsonFault::Kind::NumberRange:
                *error = file + ": " + sceneLocation(fault.frames) + "number out of range at " + at;
                break;
            case JsonFault::Kind::TooDeep:
                *error = file + ": nested deeper than " + std::to_string(kMaxJsonDepth) + " levels at " + at;
                break;
            case JsonFault::Kind::NulByte: *error = file + ": NUL byte at " + at; break;
        }
        return false;
    }
    // Parser appends to the roots, so anything left from an earlier use of `out` has to go first.
    out = SceneDesc{};
    Parser p(file, assets, out);
    bool ok = false;
    try {
        // The limits that component types set on their fields are part of the file's checks.
        ok = p.run(root, error) && checkFieldLimits(out, error);
    } catch (const json::exception& e) {
        // Every value is checked before it is read; this keeps a missed check from ending the game.
        if (error) *error = file + ": unexpected value: " + e.what();
        // Falls through to the same clean-up as an ordinary failure.
        ok = false;
    }
    if (!ok) {
        // The parser may have filled in some roots before the fault; clearing them keeps a caller
        // from building half a scene.
        out = SceneDesc{};
        return false;
    }
    return true;
}
}  // namespace

// Needs a running game, since the assets come from AssetsDb::current. The description is only read
// and can be built again.
void SceneLoader::instantiate(const SceneDesc& desc, World& world) {
    Builder b{world, AssetsDb::current(), desc, {}, {}};
    // Holds back the waking of components until endBatch, so none of them runs while fields and
    // references are still unset.
    world.beginBatch();
    std::vector<GameObject*> roots;
    roots.reserve(desc.roots.size());
    // All roots are built before the first field is written, because a field in the first root may
    // refer to an object in the last.
    for (const auto& root : desc.roots) roots.push_back(b.build(root, nullptr));
    for (auto& [component, cd] : b.toFill) {
        for (const auto& [field, value] : cd->fields) {
            // The registry gives the field's place inside this instance, and write fills it
            // according to the field's kind.
            void* addr = field->address(component);
            b.write(*field, field->kind, addr, value);
        }
    }
    // Laid out for the reference screen; placed on this one before anything wakes.
    if (const Core* core = Core::currentOrNull()) {
        // The growth is the same for every root, so it is worked out once. Without a running core,
        // the positions stay as the file gives them.
        const Vector2 growth = canvasGrowth(*core);
        for (GameObject* root : roots) anchorTree(root->transform(), growth);
    }
    // Closes the batch only after fields and layout are done, so that waking components find both
    // in their final state.
    world.endBatch();
}

}  // namespace engine
