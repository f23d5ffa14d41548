/*
 * Keeps the pad's focus on a button that a tap would reach. Both moving and pressing go through
 * focused(), which lists the pressable buttons afresh and picks a new one if the old is no longer
 * among them. A move then scores the centres from that same list, and a press sends a pointer down
 * and up through the UI.
 */
#include "app/pad_focus.h"

#include <cmath>
#include <limits>

#include "engine/runtime/runtime.h"
#include "platform/object.h"
#include "platform/ui.h"

namespace {

Vector2 unit(PadDirection d) {
    switch (d) {
        case PadDirection::Up: return {0, 1};
        case PadDirection::Down: return {0, -1};
        case PadDirection::Left: return {-1, 0};
        case PadDirection::Right: return {1, 0};
    }
    return {};
}

void collect(engine::Runtime& rt, Transform& t, std::vector<GameObject*>& out) {
    GameObject* go = t.gameObject();
    // An inactive object ends the walk for its whole subtree.
    if (!go || !go->activeInHierarchy()) return;
    if (const Button* b = go->GetComponent<Button>(); b && b->interactable && b->enabled()) {
        if (const auto* rect = go->GetComponent<RectTransform>()) {
            // On top where a finger would touch it: a panel over it takes the tap.
            const GameObject* hit = rt.ui.hitTest(rect->center());
            // The hit may be a label or image inside the button, which still counts as the button.
            if (hit && hit->transform().IsChildOf(t)) out.push_back(go);
        }
    }
    for (int i = 0; i < t.childCount(); ++i) collect(rt, *t.GetChild(i), out);
}

Vector2 centreOf(const GameObject* go) { return go->GetComponent<RectTransform>()->center(); }

}  // namespace

int nearestInDirection(Vector2 from, const std::vector<Vector2>& to, PadDirection direction) {
    const Vector2 u = unit(direction);
    int best = -1;
    float bestScore = std::numeric_limits<float>::max();
    for (std::size_t i = 0; i < to.size(); ++i) {
        const float dx = to[i].x - from.x, dy = to[i].y - from.y;
        const float along = dx * u.x + dy * u.y;
        const float side = std::fabs(dx * u.y - dy * u.x);
        // Within 60 degrees of the way asked, and one off to the side costs twice its offset.
        if (along <= 0.5f || side > along * 1.75f) continue;
        // Going right from (0,0), a button at (100,0) scores 100 and one at (60,30) scores 60 + 2
        // * 30 = 120, so the farther but straight one wins.
        const float score = along + 2 * side;
        if (score < bestScore) {
            bestScore = score;
            best = static_cast<int>(i);
        }
    }
    return best;
}

void PadFocus::pressable(engine::Runtime& rt, std::vector<GameObject*>& out) {
    out.clear();
    for (Transform* root : rt.world.roots()) collect(rt, *root, out);
}

GameObject* PadFocus::focused(engine::Runtime& rt) {
    pressable(rt, pressable_);
    const std::vector<GameObject*>& all = pressable_;
    GameObject* now = focused_.get();
    for (GameObject* go : all) {
        if (go == now) return now;
    }
    // Gone, covered or never set: the top-left-most, where a reader starts.
    GameObject* first = nullptr;
    for (GameObject* go : all) {
        const Vector2 c = centreOf(go);
        if (!first) {
            first = go;
            continue;
        }
        const Vector2 f = centreOf(first);
        // Height counts four times as much as leftness: (0,100) gives 100 and (200,140) gives 90,
        // so the left one wins although it is lower.
        if (c.y - c.x * 0.25f > f.y - f.x * 0.25f) first = go;
    }
    focused_ = first;
    return first;
}

bool PadFocus::move(engine::Runtime& rt, PadDirection direction) {
    GameObject* from = focused(rt);
    if (!from) return false;
    // focused() has just listed them.
    const std::vector<GameObject*>& all = pressable_;
    centres_.clear();
    // Same order as the button list, so the index found below picks the matching button.
    for (GameObject* go : all) centres_.push_back(centreOf(go));
    const int next = nearestInDirection(centreOf(from), centres_, direction);
    if (next < 0) return false;
    focused_ = all[static_cast<std::size_t>(next)];
    return true;
}

bool PadFocus::press(engine::Runtime& rt) {
    GameObject* go = focused(rt);
    if (!go) return false;
    const Vector2 c = centreOf(go);
    // focused() has just hit-tested this centre, so the tap lands on the button or something
    // inside it.
    rt.ui.pointerDown(c);
    rt.ui.pointerUp(c);
    return true;
}
