/*
 * Fills and serves the current game's list of gizmo shapes. record() empties the list and walks
 * the world's active objects. A gizmo that calls DebugDraw::line or sphere reaches the same list,
 * looked up as a service of the current Core. When that service is absent or switched off, the
 * drawing calls do nothing.
 */
#include "engine/render/debug_draw.h"

#include "engine/core/core.h"
#include "engine/core/world.h"
#include "platform/object.h"

namespace engine {

namespace {
void visit(GameObject& go) {
    if (!go.activeInHierarchy()) return;
    // By index: a gizmo that adds a component must not invalidate the walk.
    for (std::size_t i = 0; i < go.components().size(); ++i) {
        Component* c = go.components()[i].get();
        if (c->enabled() && !c->destroyed()) c->OnDrawGizmos();
    }
    Transform& t = go.transform();
    for (int i = 0; i < t.childCount(); ++i) visit(*t.GetChild(i)->gameObject());
}

DebugDrawList* store() { return Core::current().services().find<DebugDrawList>(); }
}  // namespace

void DebugDrawList::record(World& world) {
    if (!enabled) return;
    clear();
    const std::vector<Transform*> roots = world.roots();  // a copy: gizmos may create objects
    for (Transform* root : roots) visit(*root->gameObject());
}

}  // namespace engine

namespace DebugDraw {

bool enabled() {
    const engine::DebugDrawList* s = engine::store();
    return s && s->enabled;
}

void setEnabled(bool on) {
    if (engine::DebugDrawList* s = engine::store()) {
        s->enabled = on;
        // record() returns before its own clear while switched off, so the last recorded shapes
        // would stay visible in lines() and spheres() without this one.
        if (!on) s->clear();
    }
}

void line(Vector3 from, Vector3 to, Color color) {
    engine::DebugDrawList* s = engine::store();
    if (s && s->enabled) s->lines.push_back({from, to, color});
}

void sphere(Vector3 center, float radius, Color color) {
    engine::DebugDrawList* s = engine::store();
    if (s && s->enabled) s->spheres.push_back({center, radius, color});
}

const std::vector<Line>& lines() {
    // Static, so the reference returned without a store stays valid after the call.
    static const std::vector<Line> kNone;
    const engine::DebugDrawList* s = engine::store();
    return s ? s->lines : kNone;
}

const std::vector<Sphere>& spheres() {
    static const std::vector<Sphere> kNone;
    const engine::DebugDrawList* s = engine::store();
    return s ? s->spheres : kNone;
}

}  // namespace DebugDraw
