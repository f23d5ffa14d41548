/*
 * Drives the UI with made-up pointer presses, moves and releases and checks which object reacts
 * and how. The fixture builds boxes and buttons at screen positions, the tests feed points to
 * rt().ui and run a frame with step(), and the results are read from probe components. Bindings
 * name a component and an operation as strings, so UiProbe must be registered under the name they
 * use before any of them is called. The later tests cover slider values, the corners of turned and
 * scaled boxes, and the same bindings loaded from scene text.
 */
#include "engine/ui/ui_events.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/scene_loader.h"
#include "platform/input.h"
#include "platform/ui.h"
#include "support/engine_fixture.h"

namespace {

// Records the operations that bindings call on it.
class UiProbe : public Component {
public:
    // In call order. Tests compare the whole list, so an extra or misplaced call fails them too.
    std::vector<std::string> calls;
    // The argument goes into the text, so a test sees that it arrived: 3 becomes "pressed 3".
    void pressed(int32_t n) { calls.push_back("pressed " + std::to_string(n)); }
    void released() { calls.push_back("released"); }
    void clicked() { calls.push_back("clicked"); }
    void changed() { calls.push_back("changed"); }

    // The strings here are what bindings look up, both those from bind() and those in scene text,
    // so a rename has to be made in all three places.
    static void reflect(TypeBuilder<UiProbe>& t) {
        t.op("pressed", &UiProbe::pressed);
        t.op("released", &UiProbe::released);
        t.op("clicked", &UiProbe::clicked);
        t.op("changed", &UiProbe::changed);
    }
};

// Records the drag events it receives.
class DragProbe : public Component {
public:
    struct Event {
        std::string kind;
        Vector2 position, delta;
    };
    std::vector<Event> events;
    // Position and delta are copied out, so the record does not depend on the event object after
    // the call.
    void OnBeginDrag(const PointerEvent& e) override { events.push_back({"begin", e.position, e.delta}); }
    void OnDrag(const PointerEvent& e) override { events.push_back({"drag", e.position, e.delta}); }
    void OnEndDrag(const PointerEvent& e) override { events.push_back({"end", e.position, e.delta}); }
};

// The component name is fixed and must match the one registered in SetUp. Without an argument the
// binding carries a default OpArg.
Binding bind(GameObject* target, const char* op, OpArg arg = {}) { return {target, "UiProbe", op, arg}; }

// The kind has to be set along with the value, as it tells which sort of argument this is.
OpArg intArg(int32_t i) {
    OpArg a;
    a.kind = ArgKind::Int;
    a.i = i;
    return a;
}

class UiEventsTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Must come before any binding is called or scene text naming "UiProbe" is loaded, since
        // both find the type by this name.
        TypeRegistry::instance().add<UiProbe>("UiProbe", &UiProbe::reflect);
        probeObject_ = make("Probe");
        probe_ = probeObject_->AddComponent<UiProbe>();
    }

    // A UI box: position is the pivot's screen position.
    GameObject* box(const std::string& name, Vector2 pos, Vector2 size, GameObject* parent = nullptr) {
        GameObject* go = make(name, parent);
        // Sets the world position, so a child's point is given in screen coordinates too and not
        // as an offset from its parent.
        go->transform().setPosition({pos.x, pos.y, 0});
        go->AddComponent<RectTransform>()->size = size;
        go->AddComponent<Image>();
        return go;
    }

    Button* button(const std::string& name, Vector2 pos, Vector2 size, GameObject* parent = nullptr) {
        Button* b = box(name, pos, size, parent)->AddComponent<Button>();
        // All buttons made here report to the same probe with the same word, so clicks() gives a
        // total and cannot tell which button was hit.
        b->onClick.push_back(bind(probeObject_, "clicked"));
        return b;
    }

    // Press and release both arrive before the one frame runs, so a tap has to work without a
    // frame in between.
    void tap(Vector2 pos) {
        rt().ui.pointerDown(pos);
        rt().ui.pointerUp(pos);
        step();
    }

    int clicks() const {
        int n = 0;
        for (const auto& c : probe_->calls) n += c == "clicked" ? 1 : 0;
        return n;
    }

    GameObject* probeObject_ = nullptr;
    UiProbe* probe_ = nullptr;
};

// Walks down a stack of boxes over one point, taking the top one out of play in a different way
// each time: inactive, not a raycast target, image disabled.
TEST_F(UiEventsTest, TopmostRaycastTargetTakesTheTap) {
    Button* target = button("Button", {100, 100}, {100, 50});
    // Made after the button and also a root, so it is drawn above it.
    GameObject* overlay = box("Overlay", {100, 100}, {400, 400});
    const Vector2 p{100, 100};

    EXPECT_EQ(rt().ui.hitTest(p), overlay);
    tap(p);
    EXPECT_EQ(clicks(), 0) << "an overlay drawn above the button blocks the tap";

    overlay->SetActive(false);
    EXPECT_EQ(rt().ui.hitTest(p), target->gameObject());
    tap(p);
    EXPECT_EQ(clicks(), 1);

    overlay->SetActive(true);
    overlay->GetComponent<Image>()->raycastTarget = false;
    EXPECT_EQ(rt().ui.hitTest(p), target->gameObject());
    overlay->GetComponent<Image>()->raycastTarget = true;
    overlay->GetComponent<Image>()->setEnabled(false);
    EXPECT_EQ(rt().ui.hitTest(p), target->gameObject()) << "a disabled image is no target";

    // Children draw above their parent; later siblings above earlier ones; outside is nothing.
    GameObject* child = box("Child", {100, 100}, {10, 10}, target->gameObject());
    GameObject* later = box("Later", {100, 100}, {10, 10}, target->gameObject());
    EXPECT_EQ(rt().ui.hitTest(p), later);
    later->SetActive(false);
    EXPECT_EQ(rt().ui.hitTest(p), child);
    // The button spans y 75 to 125 and the small boxes only 95 to 105, so this point misses both
    // children.
    EXPECT_EQ(rt().ui.hitTest({100, 120}), target->gameObject());
    // The overlay, 400 wide around x 100, still covers this point, so the check also shows that
    // its disabled image takes nothing.
    EXPECT_EQ(rt().ui.hitTest({0, 0}), nullptr);

    // A Text is a target too, unless it opts out.
    GameObject* label = make("Label");
    // The newest root lies on top. Once its text opts out, the hit falls through to Child, as
    // Later is still inactive.
    label->transform().setPosition({100, 100, 0});
    label->AddComponent<RectTransform>()->size = {20, 20};
    Text* text = label->AddComponent<Text>();
    EXPECT_EQ(rt().ui.hitTest(p), label);
    text->raycastTarget = false;
    EXPECT_EQ(rt().ui.hitTest(p), child);
}

TEST_F(UiEventsTest, ClickOnlyWhenReleasedOverThePressedButton) {
    Button* a = button("A", {100, 100}, {100, 100});
    button("B", {300, 100}, {100, 100});
    // A spans 50 to 150 on both axes, so onA2 is a different point on the same button.
    const Vector2 onA{100, 100}, onA2{130, 120}, onB{300, 100}, nowhere{600, 600};
    struct Case {
        const char* name;
        std::vector<Vector2> path;  // press at the first point, move through, release at the last
        int clicks;
    };
    const Case cases[] = {
        {"released where pressed", {onA, onA}, 1},
        {"released elsewhere on the same button", {onA, onA2}, 1},
        {"released off every button", {onA, nowhere}, 0},
        {"released on another button", {onA, onB}, 0},
        {"dragged off and back", {onA, nowhere, onA2}, 1},
        {"pressed off, released on", {nowhere, onA}, 0},
    };
    for (const Case& c : cases) {
        probe_->calls.clear();
        rt().ui.pointerDown(c.path.front());
        // Sends only the points between the first and the last. With two points there is no move
        // at all, and the release itself lands at the new place.
        for (std::size_t i = 1; i + 1 < c.path.size(); ++i) rt().ui.pointerMove(c.path[i]);
        rt().ui.pointerUp(c.path.back());
        step();
        EXPECT_EQ(clicks(), c.clicks) << c.name;
    }

    probe_->calls.clear();
    a->interactable = false;
    tap(onA);
    EXPECT_EQ(clicks(), 0) << "not interactable";
    // A non-interactable button swallows the click instead of passing it to a button behind.
    a->interactable = true;
    // Covers 90 to 110 on both axes: onA hits it, while onA2 passes it by and reaches A.
    Button* inner = button("Inner", {100, 100}, {20, 20}, a->gameObject());
    inner->interactable = false;
    tap(onA);
    EXPECT_EQ(clicks(), 0);
    tap(onA2);
    EXPECT_EQ(clicks(), 1);
}

// A press goes to the nearest object, from the hit one upwards, that handles it. That object then
// owns the pointer until the release, wherever the release happens.
TEST_F(UiEventsTest, PointerBindingsWithArgumentsGoToTheObjectThatTookThePress) {
    GameObject* pad = box("Pad", {200, 200}, {100, 100});
    auto* trigger = pad->AddComponent<EventTrigger>();
    trigger->pointerDown.push_back(bind(probeObject_, "pressed", intArg(3)));
    trigger->pointerUp.push_back(bind(probeObject_, "released"));
    box("Icon", {200, 200}, {20, 20}, pad);  // no handler of its own: the press walks up

    rt().ui.pointerDown({200, 200});
    step();
    EXPECT_EQ(probe_->calls, (std::vector<std::string>{"pressed 3"}));
    rt().ui.pointerUp({900, 900});  // lifted far away: the pressed object still gets the up
    step();
    EXPECT_EQ(probe_->calls, (std::vector<std::string>{"pressed 3", "released"}));

    // A button under the finger takes the press itself; the trigger above it sees nothing.
    probe_->calls.clear();
    // Same place and size as Icon but a later sibling, so it is on top. The search upwards ends at
    // it and does not reach Pad.
    button("Inner", {200, 200}, {20, 20}, pad);
    tap({200, 200});
    EXPECT_EQ(probe_->calls, (std::vector<std::string>{"clicked"}));
}

// The drag starts with the first real movement, and each delta counts from the previous pointer
// position, not from the press.
TEST_F(UiEventsTest, DragBeginDragEndWithPositionsAndDeltas) {
    GameObject* handle = box("Handle", {100, 100}, {50, 50});
    auto* drag = handle->AddComponent<DragProbe>();
    box("Grip", {100, 100}, {10, 10}, handle);  // pressed on a child: the drag goes to the parent

    rt().ui.pointerDown({100, 100});
    step();
    // The pointer also feeds the mouse state of Input, as button 0.
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_EQ(Input::mousePosition(), (Vector2{100, 100}));
    EXPECT_TRUE(drag->events.empty()) << "a press alone is no drag";

    // The first move gives two events, begin and drag, with the same position and delta.
    rt().ui.pointerMove({110, 105});
    step();
    EXPECT_FALSE(Input::GetMouseButtonDown(0)) << "the down edge lasts one frame";
    EXPECT_TRUE(Input::GetMouseButton(0));
    rt().ui.pointerMove({110, 105});  // went nowhere: no drag step
    rt().ui.pointerMove({130, 125});
    step();
    // The last stretch, from (130, 125) to (135, 125), comes with the end event as (5, 0) and not
    // as one more drag.
    rt().ui.pointerUp({135, 125});
    step();
    EXPECT_FALSE(Input::GetMouseButton(0));
    EXPECT_EQ(Input::mousePosition(), (Vector2{135, 125}));

    const std::vector<DragProbe::Event> want = {
        {"begin", {110, 105}, {10, 5}},
        {"drag", {110, 105}, {10, 5}},
        {"drag", {130, 125}, {20, 20}},
        {"end", {135, 125}, {5, 0}},
    };
    // Stops the test on a wrong count, as the loop below would otherwise index past the end of the
    // shorter list.
    ASSERT_EQ(drag->events.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(drag->events[i].kind, want[i].kind) << i;
        EXPECT_EQ(drag->events[i].position, want[i].position) << i;
        EXPECT_EQ(drag->events[i].delta, want[i].delta) << i;
    }

    // Moving without a press drags nothing.
    drag->events.clear();
    rt().ui.pointerMove({150, 150});
    step();
    EXPECT_TRUE(drag->events.empty());
}

TEST_F(UiEventsTest, SliderKeepsItsValueInRange) {
    GameObject* go = box("Slider", {200, 100}, {200, 20});
    auto* slider = go->AddComponent<Slider>();
    slider->minValue = 0.2f;
    slider->maxValue = 0.8f;
    slider->onValueChanged.push_back(bind(probeObject_, "changed"));
    struct Case {
        float set, read;
        bool fires;
    };
    // The cases run in order on one slider, each starting from the value the last one left.
    // Setting 0.9 fires nothing because it clamps to 0.8, which is already the value; only a
    // change of the clamped value calls the bindings.
    const Case cases[] = {{0.5f, 0.5f, true}, {0.5f, 0.5f, false}, {5.0f, 0.8f, true},
                          {0.9f, 0.8f, false}, {-1.0f, 0.2f, true}};
    for (const Case& c : cases) {
        probe_->calls.clear();
        slider->setValue(c.set);
        EXPECT_FLOAT_EQ(slider->value(), c.read) << c.set;
        EXPECT_EQ(probe_->calls.size(), c.fires ? 1u : 0u) << c.set;
    }

    // A stored value out of range (as a scene file may hold) reads back clamped, also after
    // the range moves.
    slider->storedValue = 3;
    EXPECT_FLOAT_EQ(slider->value(), 0.8f);
    slider->maxValue = 2;
    EXPECT_FLOAT_EQ(slider->value(), 2.0f);

    // A finger sets it from its x along the knob's span: the bar (x 100..300) less half its
    // height at each end, so the knob drawn at an end takes a press on its centre.
    slider->maxValue = 1.2f;
    probe_->calls.clear();
    // Half the height of 20 off each end leaves a knob span of x 110 to 290. (155 - 110) / 180 is
    // 0.25, and over the range 0.2 to 1.2 that gives 0.45.
    rt().ui.pointerDown({155, 100});
    step();
    EXPECT_FLOAT_EQ(slider->value(), 0.45f);
    // Past the end of the bar the value stops at the maximum. The release at the same point
    // changes nothing, so there are two calls in all: one for the press, one for the move.
    rt().ui.pointerMove({400, 100});
    rt().ui.pointerUp({400, 100});
    step();
    EXPECT_FLOAT_EQ(slider->value(), 1.2f);
    EXPECT_EQ(probe_->calls.size(), 2u);

    Image image;
    image.setFillAmount(1.5f);
    EXPECT_EQ(image.fillAmount(), 1.0f);
    // As with the slider, the stored field may hold anything and the read does the clamping.
    image.storedFillAmount = -2;
    EXPECT_EQ(image.fillAmount(), 0.0f);
}

// With the pivot at the top left, the box reaches right and down from (200, 100). The scale makes
// it 100 * 2 = 200 wide and 40 * 0.5 = 20 high, so y runs from 80 to 100.
TEST_F(UiEventsTest, WorldCornersFollowPivotScaleAndRotation) {
    GameObject* go = make("Panel");
    go->transform().setPosition({200, 100, 5});
    go->transform().setLocalScale({2, 0.5f, 1});
    auto* rect = go->AddComponent<RectTransform>();
    rect->size = {100, 40};
    rect->pivot = {0, 1};  // top-left

    Vector3 c[4];
    rect->GetWorldCorners(c);
    // The order is part of the contract: bottom left, top left, top right, bottom right, with y
    // pointing up.
    const Vector3 want[4] = {{200, 80, 5}, {200, 100, 5}, {400, 100, 5}, {400, 80, 5}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(c[i].x, want[i].x, 1e-3f) << i;
        EXPECT_NEAR(c[i].y, want[i].y, 1e-3f) << i;
        EXPECT_NEAR(c[i].z, want[i].z, 1e-3f) << i;
    }
    const Rect r = rect->screenRect();
    EXPECT_NEAR(r.x, 200, 1e-3f);
    EXPECT_NEAR(r.y, 80, 1e-3f);
    EXPECT_NEAR(r.width, 200, 1e-3f);
    EXPECT_NEAR(r.height, 20, 1e-3f);
    // The middle of the box, which here is not the pivot.
    EXPECT_NEAR(rect->center().x, 300, 1e-3f);
    EXPECT_NEAR(rect->center().y, 90, 1e-3f);

    // A quarter turn stands a wide bar upright; hit testing follows the turned shape.
    GameObject* bar = box("Bar", {500, 500}, {100, 20});
    bar->transform().setEulerAngles({0, 0, 90});
    const Rect b = bar->GetComponent<RectTransform>()->screenRect();
    // The 100 by 20 box now spans x 490 to 510 and y 450 to 550. Of the two points below, the
    // first is inside only because of the turn, and the second would be inside only without it.
    EXPECT_NEAR(b.x, 490, 1e-3f);
    EXPECT_NEAR(b.y, 450, 1e-3f);
    EXPECT_NEAR(b.width, 20, 1e-3f);
    EXPECT_NEAR(b.height, 100, 1e-3f);
    EXPECT_EQ(rt().ui.hitTest({500, 540}), bar);
    EXPECT_EQ(rt().ui.hitTest({540, 500}), nullptr);
    // Half a right angle: the bounds' corner is off the turned bar.
    bar->transform().setEulerAngles({0, 0, 45});
    const Rect d = bar->GetComponent<RectTransform>()->screenRect();
    // The bounds reach about 42.4 from the centre on each axis, so this point lies some 58.6 along
    // the bar, past its half length of 50.
    EXPECT_EQ(rt().ui.hitTest({d.x + 1, d.y + 1}), nullptr);
    EXPECT_EQ(rt().ui.hitTest({500, 500}), bar);
}

TEST_F(UiEventsTest, SceneFileButtonCallsItsBoundOperation) {
    // The fill amount of 7 and the slider value of 12 are out of range on purpose: loading accepts
    // them, and reading them back must clamp.
    const std::string text = R"({"objects": [
      {"name": "Logic", "components": [{"type": "UiProbe"}]},
      {"name": "Canvas", "children": [
        {"name": "Play", "position": [640, 360, 0], "components": [
          {"type": "RectTransform", "fields": {"size": [160, 60], "pivot": [0.5, 0.5]}},
          {"type": "Image", "fields": {"color": [1, 0, 0], "fillAmount": 7, "sprite": "btn"}},
          {"type": "Button", "fields": {"onClick": [{"target": "Logic", "component": "UiProbe", "op": "clicked"}]}},
          {"type": "EventTrigger", "fields": {
            "pointerDown": [{"target": "Logic", "component": "UiProbe", "op": "pressed", "arg": 4}]}}]},
        {"name": "Volume", "position": [640, 100, 0], "components": [
          {"type": "RectTransform", "fields": {"size": [200, 20]}},
          {"type": "Image"},
          {"type": "Slider", "fields": {"minValue": 0, "maxValue": 10, "value": 12}}]}]}]})";
    engine::SceneDesc desc;
    std::string error;
    // Stops here on a parse error and prints its text, since the rest needs a filled description.
    ASSERT_TRUE(engine::SceneLoader::parseText("ui.json", text, rt().assets, desc, &error)) << error;
    engine::SceneLoader::instantiate(desc, rt().world);

    GameObject* play = rt().world.findByPath("Canvas/Play");
    ASSERT_NE(play, nullptr);
    EXPECT_EQ(play->GetComponent<Image>()->fillAmount(), 1.0f);
    EXPECT_EQ(rt().world.findByPath("Canvas/Volume")->GetComponent<Slider>()->value(), 10.0f);

    tap(play->GetComponent<RectTransform>()->center());
    // The probe created by the scene, not the fixture's probe_, as the bindings name "Logic" as
    // their target.
    UiProbe* logic = rt().world.findByPath("Logic")->GetComponent<UiProbe>();
    // The button and the trigger sit on the same object here, so both react: the trigger on the
    // press, the button on the release. A button on a child would have kept the press from the
    // trigger.
    EXPECT_EQ(logic->calls, (std::vector<std::string>{"pressed 4", "clicked"}));
}

}  // namespace
