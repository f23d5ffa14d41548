/*
 * Walks a parsed scene depth first and stops at the first value that breaks a rule, so at most one
 * message is written. Each object has its transform checked first, then the fields of its
 * components, then its children. The helpers return the reason as text, an empty string meaning
 * that nothing is wrong, and checkObject puts the file, object path, component and field in front
 * of it.
 */
#include "engine/scene/field_limits.h"

#include <cmath>
#include <sstream>
#include <utility>

#include "engine/scene/world_bound.h"

namespace engine {

namespace {

// Why `v` breaks the field's limit or checks, or "" when it keeps them. Vectors and lists
// are checked part by part.
std::string why(const FieldInfo& f, const nlohmann::json& v) {
    // Every part is held to the same FieldInfo, and a list of vectors recurses twice. A Color is
    // not named here, so its array matches no branch below and passes.
    if (v.is_array() && (f.kind == FieldKind::Vector2 || f.kind == FieldKind::Vector3 || f.kind == FieldKind::List)) {
        for (const auto& part : v) {
            if (std::string w = why(f, part); !w.empty()) return w;
        }
        return {};
    }
    if (v.is_number()) {
        const double x = v.get<double>();
        // An infinite minValue means no lower limit. The comparisons are negated so that a NaN
        // fails too. With an exclusive minimum of 0, the value 0 gives "must be above 0, got 0".
        if (std::isfinite(f.minValue) && (f.minExclusive ? !(x > f.minValue) : !(x >= f.minValue))) {
            std::ostringstream msg;
            msg << "must be " << (f.minExclusive ? "above " : "at least ") << f.minValue << ", got " << v.dump();
            return msg.str();
        }
        if (x > f.maxValue) {
            std::ostringstream msg;
            msg << "must be at most " << f.maxValue << ", got " << v.dump();
            return msg.str();
        }
        // The field's own check runs only on numbers that are already within the limits.
        if (f.checkNumber) return f.checkNumber(x);
    }
    if (v.is_string() && f.checkText) return f.checkText(v.get<std::string>());
    return {};
}

// Searches the whole subtree, so a zero scale on a parent is caught even when the collider sits on
// a grandchild.
bool holdsCollider(const ObjectDesc& o) {
    for (const ComponentDesc& c : o.components) {
        const std::string& type = c.type->name;
        // Matches by the end of the name: "BoxCollider" has 11 characters, so the comparison
        // starts at 3. The size test keeps the subtraction from wrapping on shorter names.
        if (type == "CharacterController" || (type.size() >= 8 && type.compare(type.size() - 8, 8, "Collider") == 0)) {
            return true;
        }
    }
    for (const ObjectDesc& child : o.children) {
        if (holdsCollider(child)) return true;
    }
    return false;
}

std::string vec(Vector3 v) {
    std::ostringstream s;
    s << "[" << v.x << ", " << v.y << ", " << v.z << "]";
    return s.str();
}

// The transform's own limits: within the world bound, and no collider flattened to nothing.
std::string transformWhy(const ObjectDesc& o) {
    for (const auto& [name, v] : {std::pair{"position", o.position}, std::pair{"scale", o.scale}}) {
        for (float x : {v.x, v.y, v.z}) {
            // Negated so that NaN is refused as well; a value exactly on the bound passes.
            if (!(std::abs(x) <= kWorldBound)) {
                std::ostringstream msg;
                msg << "\"" << name << "\" " << vec(v) << " is beyond the world bound of " << kWorldBound << " m";
                return msg.str();
            }
        }
    }
    if ((o.scale.x == 0 || o.scale.y == 0 || o.scale.z == 0) && holdsCollider(o)) {
        return "\"scale\" " + vec(o.scale) + " flattens a collider to nothing";
    }
    return {};
}

bool checkObject(const SceneDesc& desc, const ObjectDesc& o, const std::string& parent, std::string* error) {
    const std::string path = parent.empty() ? o.name : parent + "/" + o.name;
    if (std::string w = transformWhy(o); !w.empty()) {
        if (error) *error = desc.file + ": object \"" + path + "\": " + w;
        return false;
    }
    for (const ComponentDesc& c : o.components) {
        for (const auto& [f, v] : c.fields) {
            if (!f) continue;
            const std::string w = why(*f, v);
            if (w.empty()) continue;
            if (error) {
                *error = desc.file + ": object \"" + path + "\": component \"" + c.type->name + "\": field \"" + f->name +
                         "\": " + w;
            }
            return false;
        }
    }
    for (const ObjectDesc& child : o.children) {
        if (!checkObject(desc, child, path, error)) return false;
    }
    return true;
}

}  // namespace

bool checkFieldLimits(const SceneDesc& desc, std::string* error) {
    for (const ObjectDesc& root : desc.roots) {
        if (!checkObject(desc, root, "", error)) return false;
    }
    return true;
}

}  // namespace engine
