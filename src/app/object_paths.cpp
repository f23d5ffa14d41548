/*
 * Resolves a path in three stages: malformed paths are refused, then the world's own lookup is
 * tried, and a bare name it misses is searched for through the whole hierarchy. Each null return
 * writes `error` first, so callers must pass a valid pointer.
 */
#include "app/object_paths.h"

#include "engine/core/world.h"

GameObject* resolveObjectPath(const engine::World& world, std::string_view path, std::string* error) {
    // "Canvas/" would otherwise name Canvas itself, and "Canvas//Panel" nothing at all.
    if (path.empty() || path.front() == '/' || path.back() == '/' || path.find("//") != std::string_view::npos) {
        *error = "\"" + std::string(path) + "\" has an empty name in it";
        return nullptr;
    }
    if (GameObject* go = world.findByPath(path)) return go;
    if (path.find('/') != std::string_view::npos) {
        *error = "no object at \"" + std::string(path) + "\"";
        return nullptr;
    }
    GameObject* found = nullptr;
    int count = 0;
    auto visit = [&](auto& self, Transform* t) -> void {
        GameObject* go = t->gameObject();
        // Returning here skips the children too, so nothing below a destroyed object can match.
        if (go->destroyed()) return;
        if (go->activeInHierarchy() && go->name() == path) {
            found = go;
            // The walk goes on after a match, because the count decides between success and the
            // two error texts.
            ++count;
        }
        for (int i = 0; i < t->childCount(); ++i) self(self, t->GetChild(i));
    };
    for (Transform* root : world.roots()) visit(visit, root);
    if (count == 1) return found;
    *error = count == 0 ? "no active object named \"" + std::string(path) + "\""
                        : "\"" + std::string(path) + "\" names " + std::to_string(count) +
                              " active objects; give its path from a root";
    return nullptr;
}
