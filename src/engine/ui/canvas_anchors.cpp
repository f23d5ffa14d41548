/*
 * Fits UI laid out for the reference resolution to a canvas of another size. canvasGrowth gives
 * the difference, and place walks down from a root and applies anchorMove to the first rect on
 * each branch. The result is added to the current position and size, so applying the same growth
 * twice moves everything twice.
 */
#include "engine/ui/canvas_anchors.h"

#include "engine/core/core.h"
#include "platform/ui.h"

namespace engine {

Vector2 canvasGrowth(const Core& core) {
    const Canvas& c = core.canvas();
    return {c.width - static_cast<float>(core.config().referenceWidth),
            c.height - static_cast<float>(core.config().referenceHeight)};
}

bool isTopLevelRect(const RectTransform& rect) {
    for (const Transform* t = rect.transform().parent(); t; t = t->parent()) {
        if (t->gameObject()->GetComponent<RectTransform>()) return false;
    }
    return true;
}

AnchorMove anchorMove(const RectTransform& rect, Vector2 growth) {
    const Vector2 lo = rect.anchorMin, hi = rect.anchorMax;
    // The left edge moves by lo's share, the right by hi's; the pivot in between.
    const Vector2 stretch{(hi.x - lo.x) * growth.x, (hi.y - lo.y) * growth.y};
    // With anchors 0 to 1, pivot 0.5 and growth 200, stretch is 200 and the pivot moves 0 + 200 *
    // 0.5 = 100.
    const Vector2 move{lo.x * growth.x + stretch.x * rect.pivot.x, lo.y * growth.y + stretch.y * rect.pivot.y};
    const Vector3 scale = rect.transform().lossyScale();
    // Dividing by the world scale turns stretch into the rect's own units: 200 at scale 2 adds
    // 100. A zero scale adds nothing, which avoids the division.
    const Vector2 size{scale.x != 0 ? stretch.x / scale.x : 0, scale.y != 0 ? stretch.y / scale.y : 0};
    return {move, size};
}

namespace {

void place(Transform& t, Vector2 growth) {
    if (auto* rect = t.gameObject()->GetComponent<RectTransform>()) {
        const AnchorMove m = anchorMove(*rect, growth);
        if (m.position.x != 0 || m.position.y != 0) {
            const Vector3 p = t.position();
            t.setPosition({p.x + m.position.x, p.y + m.position.y, p.z});
        }
        rect->size = {rect->size.x + m.size.x, rect->size.y + m.size.y};
        return;  // what lies under it moves with it
    }
    for (int i = 0; i < t.childCount(); ++i) place(*t.GetChild(i), growth);
}

}  // namespace

void anchorTree(Transform& root, Vector2 growth) {
    if (growth.x == 0 && growth.y == 0) return;
    place(root, growth);
}

void anchorWorld(World& world, Vector2 growth) {
    if (growth.x == 0 && growth.y == 0) return;
    for (Transform* root : world.roots()) place(*root, growth);
}

}  // namespace engine
