/*
 * Walks the scene's object tree depth first, an object's components before its children, and stops
 * at the first value that breaks its field's limit. That one value is the only one reported.
 */
#include "engine/field_limits.h"

#include <cmath>
#include <sstream>

namespace engine {

namespace {

// The comparisons are negated so that NaN counts as a break. With a minimum of 0, a value of 0
// breaks an exclusive limit and passes an inclusive one; non-numbers pass here.
bool breaks(const FieldInfo& f, const nlohmann::json& v) {
    if (!v.is_number()) return false;
    const double x = v.get<double>();
    return f.minExclusive ? !(x > f.minValue) : !(x >= f.minValue);
}

bool checkObject(const SceneDesc& desc, const ObjectDesc& o, const std::string& parent, std::string* error) {
    const std::string path = parent.empty() ? o.name : parent + "/" + o.name;
    for (const ComponentDesc& c : o.components) {
        for (const auto& [f, v] : c.fields) {
            // A minimum that is not finite means the field has no limit.
            if (!f || !std::isfinite(f->minValue)) continue;
            if (f->kind != FieldKind::Float && f->kind != FieldKind::Int) continue;
            if (!breaks(*f, v)) continue;
            if (error) {
                std::ostringstream msg;
                msg << desc.file << ": object \"" << path << "\": component \"" << c.type->name << "\": field \""
                    << f->name << "\": must be " << (f->minExclusive ? "above " : "at least ") << f->minValue
                    << ", got " << v.dump();
                *error = msg.str();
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
