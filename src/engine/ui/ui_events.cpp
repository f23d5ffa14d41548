#include "engine/ui/ui_events.h"

#include <algorithm>

#include "engine/core/core.h"
#include "engine/ui/input_state.h"
#include "platform/ui.h"

namespace engine {

UiEvents& UiEvents::current() { return Core::current().service<UiEvents>(); }

UiEvents* UiEvents::currentOrNull() { return currentService<UiEvents>(); }

namespace {

bool isRaycastTarget(const GameObject* go, Vector2 pos) {
    const RectTransform* rect = go->GetComponent<RectTransform>();
    if (!rect) return false;
    bool graphic = false;
    for (const auto& c : go->components()) {
        if (c->destroyed() || !c->enabled()) continue;
        if (const auto* image = dynamic_cast<const Image*>(c.get()); image && image->raycastTarget) graphic = true;
        if (const auto* text = dynamic_cast<const Text*>(c.get()); text && text->raycastTarget) graphic = true;
        if (graphic) break;
    }
    return graphic && rect->containsScreenPoint(pos);
}

// Topmost hit in the subtree of t: children last to first above the object itself.
GameObject* hitIn(const Transform* t, Vector2 pos) {
    GameObject* go = t->gameObject();
    if (!go->activeInHierarchy() || go->destroyed()) return nullptr;
    for (int i = t->childCount() - 1; i >= 0; --i) {
        if (GameObject* hit = hitIn(t->GetChild(i), pos)) return hit;
    }
    return isRaycastTarget(go, pos) ? go : nullptr;
}

bool hasHandler(const GameObject* go, uint32_t hook) {
    for (const auto& c : go->components()) {
        if ((c->hooks() & hook) && c->isActiveAndEnabled()) return true;
    }
    return false;
}

GameObject* handlerAbove(GameObject* hit, uint32_t hook) {
    for (Transform* t = hit ? &hit->transform() : nullptr; t; t = t->parent()) {
        if (hasHandler(t->gameObject(), hook)) return t->gameObject();
    }
    return nullptr;
}

// The first enabled Button at or above hit. A button that is not interactable still ends
// the search: it swallows the click rather than passing it to a button behind it.
Button* buttonAbove(GameObject* hit) {
    for (Transform* t = hit ? &hit->transform() : nullptr; t; t = t->parent()) {
        for (const auto& c : t->gameObject()->components()) {
            if (auto* b = dynamic_cast<Button*>(c.get()); b && b->isActiveAndEnabled()) return b;
        }
    }
    return nullptr;
}

// Calls fn on every active, enabled component of go that overrides the hook. Index loop:
// a handler may add components to its own object.
template <class Fn>
void sendTo(GameObject* go, uint32_t hook, Fn&& fn) {
    if (!go) return;
    for (std::size_t i = 0; i < go->components().size(); ++i) {
        Component* c = go->components()[i].get();
        if ((c->hooks() & hook) && c->isActiveAndEnabled()) fn(*c);
    }
}

}  // namespace

void UiEvents::pointerDown(Vector2 pos, int pointer) { queue(Kind::Down, pos, pointer, true); }
void UiEvents::pointerMove(Vector2 pos, int pointer) {
    queue(Kind::Move, pos, pointer, InputState::current().pointerHeld());
}
void UiEvents::pointerUp(Vector2 pos, int pointer) { queue(Kind::Up, pos, pointer, false); }

void UiEvents::queue(Kind kind, Vector2 pos, int pointer, bool held) {
    if (!valid(pointer)) return;
    queue_.push_back({kind, pos, pointer});
    // Set now rather than at delivery: the input state turns a press into "down this
    // frame" when the next frame begins, which is the frame that delivers it.
    if (pointer == 0) InputState::current().setPointer(pos, held);
}

void UiEvents::deliver() {
    delivering_.swap(queue_);
    for (const Action& a : delivering_) {
        Finger& f = fingers_[a.pointer];
        switch (a.kind) {
            case Kind::Down: press(f, a.pos, a.pointer); break;
            case Kind::Move: move(f, a.pos, a.pointer); break;
            case Kind::Up: release(f, a.pos, a.pointer); break;
        }
    }
    delivering_.clear();
}

GameObject* UiEvents::hitTest(Vector2 pos) const {
    const std::vector<Transform*>& roots = Core::current().world.roots();
    for (std::size_t i = roots.size(); i-- > 0;) {
        if (GameObject* hit = hitIn(roots[i], pos)) return hit;
    }
    return nullptr;
}

void UiEvents::addListener(PointerListener* listener) {
    if (listener && std::find(listeners_.begin(), listeners_.end(), listener) == listeners_.end()) {
        listeners_.push_back(listener);
    }
}

void UiEvents::removeListener(PointerListener* listener) { std::erase(listeners_, listener); }

void UiEvents::tell(PointerPhase phase, Vector2 pos, Vector2 delta, int pointer) {
    // Index loop: a listener may add or remove listeners.
    for (std::size_t i = 0; i < listeners_.size(); ++i) listeners_[i]->onPointer(phase, pos, delta, pointer);
}

void UiEvents::press(Finger& f, Vector2 pos, int pointer) {
    // A press while pressed means the release was lost (the window missed it): finish the
    // old gesture where the finger last was before starting the new one.
    if (f.pressed) release(f, f.last, pointer);
    f.pressed = true;
    f.dragging = false;
    f.last = pos;
    tell(PointerPhase::Down, pos, {0, 0}, pointer);
    GameObject* hit = hitTest(pos);
    GameObject* receiver = handlerAbove(hit, kHookPointer);
    f.pressTarget = receiver;
    f.clickTarget = buttonAbove(hit);
    f.dragTarget = handlerAbove(hit, kHookDrag);
    const PointerEvent e{pos, {0, 0}};
    sendTo(receiver, kHookPointer, [&](Component& c) { c.OnPointerDown(e); });
}

const Button* UiEvents::heldButton(int pointer) const {
    if (!valid(pointer)) return nullptr;
    const Finger& f = fingers_[pointer];
    const Button* b = f.clickTarget.get();
    if (!f.pressed || !b || !b->interactable || b != buttonAbove(hitTest(f.last))) return nullptr;
    return b;
}

void UiEvents::move(Finger& f, Vector2 pos, int pointer) {
    const Vector2 delta = pos - f.last;
    if (!f.pressed || delta == Vector2{}) {
        f.last = pos;
        return;
    }
    f.last = pos;
    tell(PointerPhase::Move, pos, delta, pointer);
    GameObject* target = f.dragTarget.get();
    if (!target) return;
    const PointerEvent e{pos, delta};
    if (!f.dragging) {
        f.dragging = true;
        sendTo(target, kHookDrag, [&](Component& c) { c.OnBeginDrag(e); });
    }
    sendTo(f.dragTarget.get(), kHookDrag, [&](Component& c) { c.OnDrag(e); });
}

void UiEvents::release(Finger& f, Vector2 pos, int pointer) {
    if (!f.pressed) {
        f.last = pos;
        return;
    }
    const PointerEvent e{pos, pos - f.last};
    f.pressed = false;
    f.last = pos;
    tell(PointerPhase::Up, pos, e.delta, pointer);
    sendTo(f.pressTarget.get(), kHookPointer, [&](Component& c) { c.OnPointerUp(e); });
    Button* pressedButton = f.clickTarget.get();
    if (pressedButton && pressedButton == buttonAbove(hitTest(pos)) && pressedButton->interactable) {
        invokeBindings(pressedButton->onClick);
    }
    if (f.dragging) {
        f.dragging = false;
        sendTo(f.dragTarget.get(), kHookDrag, [&](Component& c) { c.OnEndDrag(e); });
    }
    f.pressTarget = nullptr;
    f.clickTarget = nullptr;
    f.dragTarget = nullptr;
}

}  // namespace engine
