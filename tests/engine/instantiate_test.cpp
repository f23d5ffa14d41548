// GameObject::Instantiate: a copy of a tree built through the reflection registry, with
// references into the tree pointing at the copy.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hook_probe.h"
#include "platform/object.h"
#include "platform/reflect.h"
#include "platform/ui.h"

namespace coretest {
namespace {

// Carries the kinds of field the copy has to handle: plain values, single references, a list of
// references and a binding list. reflect() names the fields that Instantiate carries over;
// soldier() fills them and the tests compare the copy against those values.
class CopyProbe : public Component {
public:
    int32_t count = 0;
    std::string title;
    Vector3 offset;
    Ref<GameObject> target;
    Ref<Transform> anchor;
    Ref<CopyProbe> peer;
    std::vector<Ref<Transform>> route;
    BindingList onClick;
    bool refsAtAwake = false;  // not a scene field: the copy works it out again

    // True only if all three references are in place when Awake runs. On the soldier itself they
    // are assigned after AddComponent has already called Awake, so the original has false and a
    // true in the copy can come only from its own Awake.
    void Awake() override { refsAtAwake = target && anchor && peer; }

    static void reflect(TypeBuilder<CopyProbe>& t) {
        t.field("count", &CopyProbe::count)
            .field("title", &CopyProbe::title)
            .field("offset", &CopyProbe::offset)
            .field("target", &CopyProbe::target)
            .field("anchor", &CopyProbe::anchor)
            .field("peer", &CopyProbe::peer)
            .field("route", &CopyProbe::route)
            .field("onClick", &CopyProbe::onClick);
    }
};

// A component the registry does not know.
class Unregistered : public Component {};

class InstantiateTest : public CoreTest {
protected:
    // The base fixture goes first, then the type joins the registry; without that Instantiate
    // would leave the CopyProbe out, as it does with Unregistered.
    void SetUp() override {
        CoreTest::SetUp();
        TypeRegistry::instance().add<CopyProbe>("CoreTestCopyProbe", &CopyProbe::reflect);
    }

    // "Soldier" (a CopyProbe) with children "Gun" (a CopyProbe and a hook probe) and "Body"
    // (inactive); the soldier's refs point into its tree and at the outside "Post".
    GameObject* soldier() {
        // Made outside the soldier's tree, so that anchor and route[1] have a target the copy must
        // keep, while target, peer and route[0] move to the copy.
        post_ = make("Post");
        GameObject* go = make("Soldier");
        go->setTag("Enemy");
        go->setLayer(13);
        go->transform().setLocalPosition({1, 2, 3});
        go->transform().setLocalEulerAngles({0, 90, 0});
        go->transform().setLocalScale({2, 2, 2});
        GameObject* gun = make("Gun", go);
        GameObject* body = make("Body", go);
        body->SetActive(false);
        auto* gunProbe = gun->AddComponent<CopyProbe>();
        gunProbe->count = 7;
        gun->AddComponent<HookProbe>();
        auto* p = go->AddComponent<CopyProbe>();
        p->count = 3;
        p->title = "rifleman";
        p->offset = {0, 1, 0};
        p->target = body;
        p->anchor = &post_->transform();
        p->peer = gunProbe;
        p->route = {&gun->transform(), &post_->transform()};
        p->onClick = {Binding{gun, "CoreTestHookProbe", "none", {}}};
        // Drops the Awake and OnEnable lines of the original Gun, which would look just like those
        // of the copy's Gun.
        takeLog();
        return go;
    }

    GameObject* post_ = nullptr;
};

TEST_F(InstantiateTest, CopiesTheTreeWithItsFieldsAndPointsInnerReferencesAtTheCopy) {
    GameObject* original = soldier();
    GameObject* holder = make("Holder");
    // The second argument becomes the copy's parent, and the name carries over unchanged, so the
    // path is Holder/Soldier.
    GameObject* copy = GameObject::Instantiate(original, &holder->transform());
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(copy, original);

    EXPECT_EQ(copy->path(), "Holder/Soldier");
    EXPECT_EQ(copy->tag(), "Enemy");
    EXPECT_EQ(copy->layer(), 13);
    EXPECT_EQ(copy->transform().localPosition(), (Vector3{1, 2, 3}));
    EXPECT_NEAR(copy->transform().localEulerAngles().y, 90, 1e-3f);
    EXPECT_EQ(copy->transform().localScale(), (Vector3{2, 2, 2}));
    ASSERT_EQ(copy->transform().childCount(), 2);
    GameObject* gun = copy->transform().GetChild(0)->gameObject();
    GameObject* body = copy->transform().GetChild(1)->gameObject();
    EXPECT_EQ(gun->name(), "Gun");
    EXPECT_FALSE(body->activeSelf());

    auto* p = copy->GetComponent<CopyProbe>();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->count, 3);
    EXPECT_EQ(p->title, "rifleman");
    EXPECT_EQ(p->offset, (Vector3{0, 1, 0}));
    EXPECT_EQ(p->target.get(), body) << "inside the tree: the copy's own";
    EXPECT_EQ(p->peer.get(), gun->GetComponent<CopyProbe>());
    EXPECT_EQ(p->anchor.get(), &post_->transform()) << "outside the tree: kept";
    ASSERT_EQ(p->route.size(), 2u);
    EXPECT_EQ(p->route[0].get(), &gun->transform());
    EXPECT_EQ(p->route[1].get(), &post_->transform());
    ASSERT_EQ(p->onClick.size(), 1u);
    EXPECT_EQ(p->onClick[0].target.get(), gun);
    EXPECT_TRUE(p->refsAtAwake) << "Awake comes after every field is in";
    EXPECT_EQ(gun->GetComponent<CopyProbe>()->count, 7);

    // The original is untouched.
    auto* o = original->GetComponent<CopyProbe>();
    // Guards against the opposite mistake, a copy that redirects the original's reference to the
    // new Body.
    EXPECT_EQ(o->target.get(), original->transform().GetChild(1)->gameObject());
    EXPECT_EQ(original->transform().childCount(), 2);
}

TEST_F(InstantiateTest, AnInactiveOriginalGivesACopyThatWakesOnlyWhenSwitchedOn) {
    GameObject* original = soldier();
    original->SetActive(false);
    // Switching the original off logged Gun.OnDisable. From here it stays inactive, so the Gun
    // lines below can only come from the copy.
    takeLog();
    GameObject* copy = GameObject::Instantiate(original);
    ASSERT_NE(copy, nullptr);
    EXPECT_FALSE(copy->activeSelf());
    EXPECT_TRUE(takeLog().empty()) << "nothing of the copy has woken";
    copy->SetActive(true);
    EXPECT_EQ(takeLog(), (std::vector<std::string>{"Gun.Awake", "Gun.OnEnable"}));
    step();
    EXPECT_EQ(takeFrameLog(), (std::vector<std::string>{"Gun.Start", "Gun.Update", "Gun.LateUpdate", "Gun.OnGUI"}));
}

TEST_F(InstantiateTest, AnActiveOriginalGivesALiveCopy) {
    GameObject* copy = GameObject::Instantiate(soldier());
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->activeInHierarchy());
    // Logged before any step(): the copy wakes inside Instantiate, and just its Gun shows up
    // because CopyProbe writes no log lines.
    EXPECT_EQ(takeLog(), (std::vector<std::string>{"Gun.Awake", "Gun.OnEnable"}));
    EXPECT_EQ(GameObject::FindGameObjectsWithTag("Enemy").size(), 2u);
}

TEST_F(InstantiateTest, MissingOriginalsAndUnregisteredComponents) {
    EXPECT_EQ(GameObject::Instantiate(nullptr), nullptr);
    GameObject* gone = make("Gone");
    // Destroy is enough without a step: though the object is only taken down at the end of the
    // frame, it no longer counts as an original to copy.
    GameObject::Destroy(gone);
    EXPECT_EQ(GameObject::Instantiate(gone), nullptr);

    GameObject* odd = make("Odd");
    odd->AddComponent<Unregistered>();
    odd->AddComponent<Text>()->text = "kept";
    GameObject* copy = GameObject::Instantiate(odd);
    ASSERT_NE(copy, nullptr);
    // An unknown type costs the copy that one component, not the whole call: Text is still copied
    // and a warning goes to the log.
    EXPECT_EQ(copy->GetComponent<Unregistered>(), nullptr);
    ASSERT_NE(copy->GetComponent<Text>(), nullptr);
    EXPECT_EQ(copy->GetComponent<Text>()->text, "kept");
    bool warned = false;
    for (const auto& line : rt().log.lines()) warned |= line.text.find("unregistered type") != std::string::npos;
    EXPECT_TRUE(warned);
}

}  // namespace
}  // namespace coretest
