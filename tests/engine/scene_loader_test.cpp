// Scene files: each broken input gives one message naming the file, the object path and
// the field; a good file fills every field kind and its references reach the built objects.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/runtime/runtime.h"
#include "engine/scene/scene_loader.h"
#include "hook_probe.h"

namespace coretest {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using namespace std::string_literals;

// Carries one member for each kind of value a scene file can put in a component: plain values,
// vectors, a colour, references, assets, lists and bindings. The same class is also the target of
// the bindings, so a test can see from its members which operation ran and with what argument.
class FieldProbe : public Component {
public:
    bool flag = false;
    int32_t count = 0;
    float speed = 0;
    std::string title;
    Vector2 size;
    Vector3 offset;
    Color tint;
    // The three single references cover three ways to resolve an object path: to the object
    // itself, to its transform, and to a component of a given type on it. All three are written in
    // the file as the same kind of path string.
    Ref<GameObject> target;
    Ref<Transform> anchor;
    Ref<HookProbe> peer;
    // Asset pointers are written as names in the file. The tests compare them with the pointers
    // that rt().assets hands out for the same names, so the probe only points at assets and does
    // not own them.
    const Material* sky = nullptr;
    const AudioClip* clip = nullptr;
    std::vector<int32_t> numbers;
    std::vector<Ref<GameObject>> targets;
    std::vector<const AudioClip*> clips;
    std::vector<Ref<HookProbe>> peers;
    BindingList onClick;
    // What the references looked like when Awake ran.
    bool refsSetAtAwake = false;

    // Records whether all three single references were already set at the moment Awake ran.
    // Checking them after loading would not show this, since a late fix-up would look the same by
    // then.
    void Awake() override { refsSetAtAwake = target && anchor && peer; }

    // The operations cover each argument kind the tests bind: none here, then an integer, a float,
    // a string and a boolean. ping adds to count instead of setting it, so a call shows up as a
    // change from the loaded value.
    void ping() { ++count; }
    void setCount(int32_t n) { count = n; }
    void setSpeed(float s) { speed = s; }
    void setTitle(const std::string& s) { title = s; }
    void setFlag(bool b) { flag = b; }

    // Ties the names used in scene files to members and methods. A field or operation left out
    // here is unknown to the loader, and a good scene that uses it would be refused, so a new
    // member needs its line here as well as its declaration.
    static void reflect(TypeBuilder<FieldProbe>& t) {
        t.field("flag", &FieldProbe::flag);
        t.field("count", &FieldProbe::count);
        t.field("speed", &FieldProbe::speed);
        t.field("title", &FieldProbe::title);
        t.field("size", &FieldProbe::size);
        t.field("offset", &FieldProbe::offset);
        t.field("tint", &FieldProbe::tint);
        t.field("target", &FieldProbe::target);
        t.field("anchor", &FieldProbe::anchor);
        t.field("peer", &FieldProbe::peer);
        t.field("sky", &FieldProbe::sky);
        t.field("clip", &FieldProbe::clip);
        t.field("numbers", &FieldProbe::numbers);
        t.field("targets", &FieldProbe::targets);
        t.field("clips", &FieldProbe::clips);
        t.field("peers", &FieldProbe::peers);
        t.field("onClick", &FieldProbe::onClick);
        t.op("ping", &FieldProbe::ping);
        t.op("setCount", &FieldProbe::setCount);
        t.op("setSpeed", &FieldProbe::setSpeed);
        t.op("setTitle", &FieldProbe::setTitle);
        t.op("setFlag", &FieldProbe::setFlag);
    }
};

class SceneLoaderTest : public CoreTest {
protected:
    // Registration has to come before any parse, because the loader refuses component names it
    // does not know. The name given here is the "type" string in the scenes, and it differs from
    // the C++ class name.
    void SetUp() override {
        CoreTest::SetUp();
        TypeRegistry::instance().add<FieldProbe>("CoreTestFieldProbe", &FieldProbe::reflect);
    }
    // The first argument is only the name that messages must carry; the scene itself comes from
    // the text argument. BadSceneTest looks for this same name in every error, so the two must
    // change together.
    bool parse(const std::string& text, engine::SceneDesc& desc, std::string& error) {
        return engine::SceneLoader::parseText("scenes/Test.json", text, rt().assets, desc, &error);
    }
};

// Root "Root" with child "Holder" (the field probe) and "Plain" (no components).
std::string holderScene(const std::string& fields, const std::string& extraComponents = "") {
    return R"({"objects": [{"name": "Root", "children": [
        {"name": "Holder", "components": [{"type": "CoreTestFieldProbe", "fields": )" +
           fields + "}" + extraComponents + R"(]},
        {"name": "Plain"},
        {"name": "Probed", "components": [{"type": "CoreTestHookProbe"}]}]}]})";
}

// `open` + `count` times `in` + as many `out` + `close`.
std::string nested(const std::string& open, const std::string& in, const std::string& out, int count,
                   const std::string& close) {
    // With open "{", in "[", out "]", count 2 and close "}" the result is "{[[]]}". The closing
    // parts all follow the opening ones, so the text is balanced and depth is the only thing wrong
    // with it.
    std::string s = open;
    for (int i = 0; i < count; ++i) s += in;
    for (int i = 0; i < count; ++i) s += out;
    return s + close;
}

// One refused input together with the pieces of text its message has to contain. The pieces are
// looked for separately, so their order in the message is not checked.
struct BadCase {
    // Also becomes the last part of the test's name, so it must be unique in the table and use
    // only characters that GoogleTest accepts in names, without spaces or dashes.
    const char* what;
    // A std::string and not a C string, because the NulByte case has a zero byte in the middle.
    // Its literal carries the s suffix for the same reason: without it the text would end at that
    // byte and be a valid scene.
    std::string text;
    std::vector<std::string> mentions;  // beside the file name
};

// Joins the fixture that registers the probe with GoogleTest's parameter support, so each table
// row runs as its own test with a fresh SetUp.
class BadSceneTest : public SceneLoaderTest, public ::testing::WithParamInterface<BadCase> {};

TEST_P(BadSceneTest, RefusedWithOneClearMessage) {
    const BadCase& c = GetParam();
    engine::SceneDesc desc;
    std::string error;
    // These are EXPECT and not ASSERT checks, so one run of a failing case shows every missing
    // piece of the message at once.
    EXPECT_FALSE(parse(c.text, desc, error));
    EXPECT_THAT(error, HasSubstr("scenes/Test.json"));
    for (const auto& m : c.mentions) EXPECT_THAT(error, HasSubstr(m));
    EXPECT_EQ(error.find('\n'), std::string::npos) << "one line: " << error;
    // A refused file must not leave a partly filled description behind that a caller could go on
    // to instantiate.
    EXPECT_THAT(desc.roots, IsEmpty());
}

// The quotes are part of the text searched for, so a message that names only the parent "Root", or
// a longer path below Holder, does not match.
const std::string kAt = "\"Root/Holder\"";
const std::string kComp = "\"CoreTestFieldProbe\"";

// Several inputs sit on an exact edge. 4294967301 is 2^32 + 5, so cutting it to 32 bits would give
// the valid layer 5. 1e300 fits a double but not a float, while 1e400 fits neither and fails
// earlier, in the JSON library. Columns count from 1: in Syntax, column 18 is the brace after the
// trailing comma, and in PositionPastADouble, column 74 is where 1e400 starts. "#1" is the second
// root, counted from 0. The 101 nested objects make 204 levels of brackets, yet must still be
// reported as too many objects.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadSceneTest,
    ::testing::Values(
        BadCase{"Syntax", "{\n  \"objects\": [\n    {\"name\": \"A\",}\n  ]\n}", {"syntax error", "line 3, column 18"}},
        BadCase{"SyntaxAtEnd", "{\"objects\": [", {"syntax error", "line 1"}},
        BadCase{"NotAnObject", "[1, 2]", {"JSON object"}},
        BadCase{"NoObjects", "{\"sky\": \"skybox17\"}", {"\"objects\""}},
        BadCase{"UnknownSky", "{\"sky\": \"nope\", \"objects\": []}", {"sky", "nope"}},
        BadCase{"UnknownTopKey", "{\"objects\": [], \"extra\": 1}", {"extra"}},
        BadCase{"NamelessChild", R"({"objects": [{"name": "Root", "children": [{"tag": "x"}]}]})", {"Root", "name"}},
        BadCase{"UnknownObjectKey", R"({"objects": [{"name": "Root", "children": [{"name": "K", "colour": 1}]}]})",
                {"\"Root/K\"", "colour"}},
        BadCase{"BadLayer", R"({"objects": [{"name": "Root", "layer": 40}]})", {"\"Root\"", "layer"}},
        BadCase{"BadActive", R"({"objects": [{"name": "Root", "active": 1}]})", {"\"Root\"", "active"}},
        BadCase{"BadPosition", R"({"objects": [{"name": "Root", "position": [1, 2]}]})", {"\"Root\"", "position"}},
        BadCase{"UnknownComponent",
                R"({"objects": [{"name": "Root", "children": [{"name": "Holder", "components": [{"type": "Nope"}]}]}]})",
                {kAt, "unknown component", "Nope"}},
        BadCase{"UnknownField", holderScene(R"({"speeed": 1})"), {kAt, kComp, "unknown field", "speeed"}},
        BadCase{"IntGetsFloat", holderScene(R"({"count": 1.5})"), {kAt, kComp, "\"count\"", "an integer"}},
        BadCase{"IntOutOfRange", holderScene(R"({"count": 3000000000})"), {kAt, "\"count\"", "range"}},
        // Past int64: read as a signed number it would wrap round to -1.
        BadCase{"IntHugeUnsigned", holderScene(R"({"count": 18446744073709551615})"), {kAt, "\"count\"", "range"}},
        BadCase{"FloatOutOfRange", holderScene(R"({"speed": 1e300})"), {kAt, "\"speed\"", "range"}},
        BadCase{"LayerWrapsRound", R"({"objects": [{"name": "Root", "layer": 4294967301}]})", {"\"Root\"", "layer"}},
        BadCase{"BoolGetsNumber", holderScene(R"({"flag": 1})"), {kAt, "\"flag\"", "a boolean"}},
        BadCase{"FloatGetsString", holderScene(R"({"speed": "fast"})"), {kAt, "\"speed\"", "a number"}},
        BadCase{"StringGetsNumber", holderScene(R"({"title": 3})"), {kAt, "\"title\"", "a string"}},
        BadCase{"Vector3Short", holderScene(R"({"offset": [1, 2]})"), {kAt, "\"offset\"", "[x, y, z]"}},
        BadCase{"ColorLong", holderScene(R"({"tint": [1, 2, 3, 4, 5]})"), {kAt, "\"tint\""}},
        BadCase{"ListGetsScalar", holderScene(R"({"numbers": 4})"), {kAt, "\"numbers\"", "list"}},
        BadCase{"ListElement", holderScene(R"({"numbers": [1, "x"]})"), {kAt, "\"numbers\"[1]", "an integer"}},
        BadCase{"RefGetsNumber", holderScene(R"({"target": 5})"), {kAt, "\"target\"", "object path"}},
        BadCase{"DanglingObjectRef", holderScene(R"({"target": "Root/Nope"})"), {kAt, "\"target\"", "Root/Nope"}},
        BadCase{"DanglingListRef", holderScene(R"({"targets": ["Root", "Gone"]})"), {kAt, "\"targets\"[1]", "Gone"}},
        BadCase{"DanglingTransformRef", holderScene(R"({"anchor": "Root/Plain/Deeper"})"),
                {kAt, "\"anchor\"", "Root/Plain/Deeper"}},
        BadCase{"ComponentRefLacking", holderScene(R"({"peer": "Root/Plain"})"),
                {kAt, "\"peer\"", "Root/Plain", "CoreTestHookProbe"}},
        BadCase{"ComponentRefListLacking", holderScene(R"({"peers": ["Root/Probed", "Root/Plain"]})"),
                {kAt, "\"peers\"[1]", "Root/Plain", "CoreTestHookProbe"}},
        BadCase{"UnknownMaterial", holderScene(R"({"sky": "nope"})"), {kAt, "\"sky\"", "material", "nope"}},
        BadCase{"UnknownClipInList", holderScene(R"({"clips": ["click", "nope"]})"),
                {kAt, "\"clips\"[1]", "audio clip", "nope"}},
        BadCase{"BindingNotAnObject", holderScene(R"({"onClick": ["x"]})"), {kAt, "\"onClick\"[0]"}},
        BadCase{"BindingUnknownKey",
                holderScene(R"({"onClick": [{"target": "Root/Holder", "component": "CoreTestFieldProbe",
                                           "op": "ping", "when": 1}]})"),
                {kAt, "\"onClick\"[0]", "when"}},
        BadCase{"BindingDanglingTarget",
                holderScene(R"({"onClick": [{"target": "Root/Nope", "component": "CoreTestFieldProbe", "op": "ping"}]})"),
                {kAt, "\"onClick\"[0]", "Root/Nope"}},
        BadCase{"BindingUnknownComponent",
                holderScene(R"({"onClick": [{"target": "Root/Holder", "component": "Nope", "op": "ping"}]})"),
                {kAt, "\"onClick\"[0]", "Nope"}},
        BadCase{"BindingTargetLacksComponent",
                holderScene(R"({"onClick": [{"target": "Root/Plain", "component": "CoreTestFieldProbe", "op": "ping"}]})"),
                {kAt, "\"onClick\"[0]", "Root/Plain"}},
        BadCase{"BindingUnknownOp",
                holderScene(R"({"onClick": [{"target": "Root/Holder", "component": "CoreTestFieldProbe", "op": "pong"}]})"),
                {kAt, "\"onClick\"[0]", "pong"}},
        BadCase{"BindingArgWrongKind",
                holderScene(R"({"onClick": [{"target": "Root/Holder", "component": "CoreTestFieldProbe",
                                           "op": "setCount", "arg": "x"}]})"),
                {kAt, "\"onClick\"[0]", "setCount", "an integer", "a string"}},
        BadCase{"BindingArgOutOfRange",
                holderScene(R"({"onClick": [{"target": "Root/Holder", "component": "CoreTestFieldProbe",
                                           "op": "setCount", "arg": 18446744073709551615}]})"),
                {kAt, "\"onClick\"[0]", "setCount", "out of the 32-bit range"}},
        BadCase{"BindingArgMissing",
                holderScene(R"({"onClick": [{"target": "Root/Holder", "component": "CoreTestFieldProbe",
                                           "op": "setFlag"}]})"),
                {kAt, "\"onClick\"[0]", "setFlag", "a boolean", "no argument"}},
        BadCase{"BindingArgUnwanted",
                holderScene(R"({"onClick": [{"target": "Root/Holder", "component": "CoreTestFieldProbe",
                                           "op": "ping", "arg": 3}]})"),
                {kAt, "\"onClick\"[0]", "ping", "no argument"}},
        BadCase{"BadEnabled", holderScene("{}", R"(, {"type": "CoreTestHookProbe", "enabled": "yes"})"),
                {kAt, "CoreTestHookProbe", "enabled"}},
        // Past the range of a double the JSON library itself refuses the number.
        BadCase{"FieldPastADouble", holderScene(R"({"speed": -1e400})"),
                {"object \"Root/Holder\": component \"CoreTestFieldProbe\": field \"speed\": number out of range",
                 "line 2"}},
        BadCase{"ListElementPastADouble", holderScene(R"({"numbers": [1, 2, 1e999]})"),
                {kAt, kComp, "field \"numbers\"", "number out of range"}},
        BadCase{"PositionPastADouble", R"({"objects": [{"name": "Root", "children": [{"name": "K", "position": [0, 1e400, 0]}]}]})",
                {"object \"Root/K\": \"position\": number out of range", "line 1, column 74"}},
        BadCase{"UnnamedObjectPastADouble", R"({"objects": [{"name": "Root"}, {"layer": 1e400}]})",
                {"object \"#1\": \"layer\": number out of range"}},
        // A line break in a quoted name is written as an escape: the message stays one line.
        BadCase{"LineBreakInNames", R"({"objects": [{"name": "Ro\not", "children": [{"name": "K", "col\nour": 1}]}]})",
                {"\"Ro\\not/K\"", "col\\nour"}},
        BadCase{"NulByte", "{\"objects\": []}\0{\"x\": 1}"s, {"NUL byte", "line 1, column 16"}},
        BadCase{"JsonTooDeep", nested("{\"objects\": [", "{\"name\": \"a\", \"children\": [", "]}", 60000, "]}"),
                {"nested deeper than", "line 1"}},
        BadCase{"FieldTooDeep", holderScene("{\"numbers\": " + nested("", "[", "]", 300, "") + "}"),
                {"nested deeper than"}},
        BadCase{"ObjectTreeTooDeep", nested("{\"objects\": [", "{\"name\": \"a\", \"children\": [", "]}", 101, "]}"),
                {"object \"a/a/a", "nested deeper than 100 levels of objects"}}),
    [](const auto& info) { return std::string(info.param.what); });

// Shared by two tests whose expected numbers come from this text, so an edit here touches both.
// Holder sets every field of the probe and refers to Peer and Tip, which come later in the file,
// so references cannot be resolved in a single pass from top to bottom. Four of the five bindings
// act on Peer and the last on Holder itself. Peer's own probe covers the four-number colour and
// null for a reference and an asset.
const char* kGoodScene = R"({
  "sky": "skybox17",
  "objects": [
    {"name": "Root", "tag": "Respawn", "layer": 5, "position": [1, 2, 3], "rotation": [0, 90, 0], "scale": [2, 2, 2],
     "children": [
       {"name": "Holder", "components": [{"type": "CoreTestFieldProbe", "fields": {
          "flag": true, "count": -7, "speed": 2.5, "title": "Hello", "size": [3, 4], "offset": [1, -2, 3.5],
          "tint": [0.1, 0.2, 0.3], "target": "Root/Peer", "anchor": "Root/Peer/Tip", "peer": "Root/Peer",
          "sky": "skybox15", "clip": "click", "numbers": [1, 2, 3], "targets": ["Root", "Root/Peer/Tip"],
          "clips": ["click", "gunshot"], "peers": ["Root/Peer", null],
          "onClick": [
            {"target": "Root/Peer", "component": "CoreTestFieldProbe", "op": "setCount", "arg": 42},
            {"target": "Root/Peer", "component": "CoreTestFieldProbe", "op": "setSpeed", "arg": 3},
            {"target": "Root/Peer", "component": "CoreTestFieldProbe", "op": "setTitle", "arg": "bound"},
            {"target": "Root/Peer", "component": "CoreTestFieldProbe", "op": "setFlag", "arg": true},
            {"target": "Root/Holder", "component": "CoreTestFieldProbe", "op": "ping", "arg": null}]}}]},
       {"name": "Peer", "components": [{"type": "CoreTestHookProbe"}, {"type": "CoreTestFieldProbe",
          "fields": {"tint": [1, 1, 1, 0.5], "target": null, "sky": null}}],
        "children": [{"name": "Tip", "position": [0, 0, 1]}]}
     ]}
  ]
})";

TEST_F(SceneLoaderTest, GoodFileFillsEveryFieldKind) {
    engine::SceneDesc desc;
    std::string error;
    // Stops the test on failure, since everything below depends on the objects this description
    // builds; the loader's message is printed as the reason.
    ASSERT_TRUE(parse(kGoodScene, desc, error)) << error;
    EXPECT_EQ(desc.sky, rt().assets.material("skybox17"));
    engine::SceneLoader::instantiate(desc, rt().world);

    GameObject* root = GameObject::Find("Root");
    GameObject* peer = GameObject::Find("Root/Peer");
    GameObject* tip = GameObject::Find("Root/Peer/Tip");
    ASSERT_TRUE(root && peer && tip);
    EXPECT_EQ(root->tag(), "Respawn");
    EXPECT_EQ(root->layer(), 5);
    // Only x is needed to catch a lost step: without Root's scale it would be 2, and without
    // Root's rotation it would be 1. Peer gives no transform of its own and so adds nothing.
    EXPECT_NEAR(tip->transform().position().x, 3, 1e-4f);  // (0,0,1) scaled by 2, turned to +X, plus (1,2,3)

    auto* h = GameObject::Find("Root/Holder")->GetComponent<FieldProbe>();
    ASSERT_NE(h, nullptr);
    EXPECT_TRUE(h->flag);
    EXPECT_EQ(h->count, -7);
    EXPECT_FLOAT_EQ(h->speed, 2.5f);
    EXPECT_EQ(h->title, "Hello");
    EXPECT_EQ(h->size, Vector2(3, 4));
    EXPECT_EQ(h->offset, Vector3(1, -2, 3.5f));
    // The file gives three numbers here, so alpha takes the value 1. Peer's tint below has all
    // four.
    EXPECT_EQ(h->tint, Color(0.1f, 0.2f, 0.3f, 1));
    EXPECT_EQ(h->target.get(), peer);
    // The path in the file names the object Tip, and the loader turns it into that object's
    // transform because of the type of the field.
    EXPECT_EQ(h->anchor.get(), &tip->transform());
    EXPECT_EQ(h->peer.get(), peer->GetComponent<HookProbe>());
    EXPECT_EQ(h->sky, rt().assets.material("skybox15"));
    EXPECT_EQ(h->clip, rt().assets.clip("click"));
    EXPECT_THAT(h->numbers, ElementsAre(1, 2, 3));
    ASSERT_EQ(h->targets.size(), 2u);
    EXPECT_EQ(h->targets[0].get(), root);
    EXPECT_EQ(h->targets[1].get(), tip);
    EXPECT_THAT(h->clips, ElementsAre(rt().assets.clip("click"), rt().assets.clip("gunshot")));
    ASSERT_EQ(h->peers.size(), 2u);
    EXPECT_EQ(h->peers[0].get(), peer->GetComponent<HookProbe>());
    // A null in a list keeps its place as an empty reference; the size check above shows that it
    // is not dropped.
    EXPECT_FALSE(h->peers[1]);
    // Awake wrote this flag during instantiate. Holder comes before Peer in the file, so it also
    // shows that Peer and Tip existed before Holder's Awake ran.
    EXPECT_TRUE(h->refsSetAtAwake) << "references are in place before any Awake";

    auto* p = peer->GetComponent<FieldProbe>();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->tint, Color(1, 1, 1, 0.5f));
    // Null is accepted for single references and assets and leaves them empty, unlike a path or
    // name that cannot be found, which refuses the whole file.
    EXPECT_FALSE(p->target);
    EXPECT_EQ(p->sky, nullptr);

    ASSERT_EQ(h->onClick.size(), 5u);
    invokeBindings(h->onClick);
    // Values on Peer's probe, not Holder's: each binding acts on the target it names, not on the
    // component that holds the list.
    EXPECT_EQ(p->count, 42);
    EXPECT_FLOAT_EQ(p->speed, 3.0f);  // an integer literal is a fine float argument
    EXPECT_EQ(p->title, "bound");
    EXPECT_TRUE(p->flag);
    // Loaded as -7 and raised once by ping. The file gives that binding "arg": null, which counts
    // as no argument, whereas BindingArgUnwanted shows that a real value is refused.
    EXPECT_EQ(h->count, -6);
}

// The loader refuses a binding whose target is missing from the file, so a target can only be
// missing later, once the scene runs. This removes Peer after loading and expects its bindings to
// be passed over without stopping the rest of the list.
TEST_F(SceneLoaderTest, BindingToAVanishedTargetIsSkippedWithAWarning) {
    engine::SceneDesc desc;
    std::string error;
    ASSERT_TRUE(parse(kGoodScene, desc, error)) << error;
    engine::SceneLoader::instantiate(desc, rt().world);
    auto* h = GameObject::Find("Root/Holder")->GetComponent<FieldProbe>();
    GameObject::Destroy(GameObject::Find("Root/Peer"));
    // Lets the world carry out the destruction before the bindings are invoked.
    step();
    // Throws away whatever was logged so far, so that the lines counted below come from
    // invokeBindings alone.
    rt().log.take();
    invokeBindings(h->onClick);
    EXPECT_EQ(h->count, -6);  // the last binding, on Holder itself, still ran
    const auto lines = rt().log.take();
    // One line for each of the four bindings on Peer. They come in list order, so the first is
    // about setCount; the ping on Holder logs nothing.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0].level, engine::LogLevel::Warning);
    EXPECT_THAT(lines[0].text, HasSubstr("setCount"));
}

// Follows the order of lifecycle calls through three stages: right after instantiate, after one
// step, and after an inactive branch is switched on. B has two probes, the second disabled, to
// separate a disabled component from an inactive object.
TEST_F(SceneLoaderTest, AllAwakeAndOnEnableBeforeAnyStartAndInactiveWait) {
    const char* text = R"({"objects": [
      {"name": "A", "components": [{"type": "CoreTestHookProbe"}],
       "children": [{"name": "A1", "components": [{"type": "CoreTestHookProbe"}]}]},
      {"name": "Off", "active": false, "components": [{"type": "CoreTestHookProbe"}],
       "children": [{"name": "OffChild", "components": [{"type": "CoreTestHookProbe"}]}]},
      {"name": "B", "components": [{"type": "CoreTestHookProbe", "fields": {"counter": 3}},
                                   {"type": "CoreTestHookProbe", "enabled": false}]}]})";
    engine::SceneDesc desc;
    std::string error;
    ASSERT_TRUE(parse(text, desc, error)) << error;
    engine::SceneLoader::instantiate(desc, rt().world);
    // Each component gets Awake and then OnEnable before the next one's turn, parents before
    // children and roots in file order. The last entry is B's second probe: a disabled component
    // still gets Awake but no OnEnable. Nothing appears for Off or OffChild.
    EXPECT_THAT(takeLog(), ElementsAre("A.Awake", "A.OnEnable", "A1.Awake", "A1.OnEnable", "B.Awake", "B.OnEnable",
                                       "B.Awake"));
    // GetComponent returns the first of B's two probes, the one whose fields set counter to 3.
    EXPECT_EQ(rt().world.findByPath("B")->GetComponent<HookProbe>()->counter, 3);
    step();
    std::vector<std::string> starts;
    for (const auto& line : takeLog()) {
        // Keeps the Start lines and drops other lines the step may log. Any line that mentions Off
        // is kept as well, so a call that reached the inactive branch would break the match below.
        if (line.find(".Start") != std::string::npos || line.find("Off") != std::string::npos) starts.push_back(line);
    }
    // B appears once although it has two probes, so the disabled one gets no Start.
    EXPECT_THAT(starts, ElementsAre("A.Start", "A1.Start", "B.Start"));

    GameObject* off = rt().world.findByPath("Off");
    ASSERT_NE(off, nullptr);
    EXPECT_FALSE(off->activeSelf());
    // OffChild has no "active" key of its own in the file; it is inactive because its parent is.
    EXPECT_FALSE(rt().world.findByPath("Off/OffChild")->activeInHierarchy());
    // The Awake calls held back at load happen inside this call, parent first. No step runs before
    // the log is read, so putting them off to the next step would fail the check.
    off->SetActive(true);
    EXPECT_THAT(takeLog(), ElementsAre("Off.Awake", "Off.OnEnable", "OffChild.Awake", "OffChild.OnEnable"));
}

}  // namespace
}  // namespace coretest
