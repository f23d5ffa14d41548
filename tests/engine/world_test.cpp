// Destruction at the end of the frame and the weak handles that outlive it.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/runtime.h"
#include "hook_probe.h"

namespace coretest {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

using WorldTest = CoreTest;

struct DestroyCase {
    const char* what;
    bool fromUpdate;  // else between frames
};

class DestroyObjectTest : public CoreTest, public ::testing::WithParamInterface<DestroyCase> {};

TEST_P(DestroyObjectTest, InactiveAtOnceGoneAtTheEndOfTheFrame) {
    // The killer updates first, so the victim's own Update would come after the kill.
    HookProbe* killer = probe("Killer");
    HookProbe* victim = probe("Victim");
    HookProbe* child = probe("Child", victim->gameObject());
    victim->gameObject()->setTag("Enemy");
    child->gameObject()->setTag("Enemy");
    step();
    takeLog();

    const Ref<GameObject> goRef(victim->gameObject()), childRef(child->gameObject());
    const Ref<Transform> tRef(&victim->transform());
    const Ref<HookProbe> compRef(victim), childCompRef(child);
    struct Seen {
        bool active = true, found = true, childFound = true;
        std::size_t tagged = 99;
        bool refLive = false;
    } seen;
    auto kill = [&] {
        GameObject::Destroy(victim->gameObject());
        seen.active = victim->gameObject()->activeInHierarchy();
        seen.found = GameObject::Find("Victim") != nullptr;
        seen.childFound = GameObject::Find("Victim/Child") != nullptr || GameObject::Find("Child") != nullptr;
        seen.tagged = GameObject::FindGameObjectsWithTag("Enemy").size();
        seen.refLive = static_cast<bool>(goRef);
    };
    if (GetParam().fromUpdate) {
        killer->onUpdate = [&](HookProbe& self) {
            kill();
            self.onUpdate = nullptr;
        };
        step();
    } else {
        kill();
        EXPECT_TRUE(victim->gameObject()->destroyed());
        step();
    }
    EXPECT_FALSE(seen.active);
    EXPECT_FALSE(seen.found);
    EXPECT_FALSE(seen.childFound);
    EXPECT_EQ(seen.tagged, 0u);
    EXPECT_TRUE(seen.refLive) << "the object goes at the end of the frame, not before";

    EXPECT_FALSE(goRef);
    EXPECT_FALSE(childRef);
    EXPECT_FALSE(tRef);
    EXPECT_FALSE(compRef);
    EXPECT_FALSE(childCompRef);
    EXPECT_EQ(goRef.get(), nullptr);
    std::vector<std::string> victims;
    for (const auto& line : takeFrameLog()) {
        if (line.rfind("Killer.", 0) != 0) victims.push_back(line);
    }
    EXPECT_THAT(victims, ElementsAre("Victim.OnDisable", "Child.OnDisable", "Victim.OnDestroy", "Child.OnDestroy"));
}

INSTANTIATE_TEST_SUITE_P(Cases, DestroyObjectTest,
                         ::testing::Values(DestroyCase{"BetweenFrames", false}, DestroyCase{"FromUpdate", true}),
                         [](const auto& info) { return std::string(info.param.what); });

TEST_F(WorldTest, DestroyedComponentLeavesItsObject) {
    HookProbe* p = probe("P");
    auto* other = p->gameObject()->AddComponent<HookProbe>();
    step();
    takeLog();
    const Ref<HookProbe> ref(p);
    GameObject::Destroy(p);
    EXPECT_THAT(takeLog(), ElementsAre("P.OnDisable"));
    EXPECT_EQ(p->gameObject()->GetComponent<HookProbe>(), other);
    step();
    EXPECT_FALSE(ref);
    EXPECT_EQ(other->gameObject()->components().size(), 1u);
    EXPECT_THAT(takeFrameLog(), ElementsAre("P.Update", "P.LateUpdate", "P.OnGUI", "P.OnDestroy"));
}

TEST_F(WorldTest, OnDestroyOnlyForComponentsThatAwoke) {
    GameObject* go = make("Sleeper");
    go->SetActive(false);
    go->AddComponent<HookProbe>();
    GameObject::Destroy(go);
    step();
    EXPECT_THAT(takeLog(), IsEmpty());
}

TEST_F(WorldTest, ReusedSlotDoesNotResurrectAnOldRef) {
    HookProbe* p = probe("Old");
    const Ref<GameObject> oldObject(p->gameObject());
    const Ref<HookProbe> oldComponent(p);
    const HandleId oldId = oldObject.id();
    GameObject::Destroy(p->gameObject());
    step();

    // Make objects until one lands on the freed slot.
    GameObject* reuser = nullptr;
    for (int i = 0; i < 8 && !reuser; ++i) {
        GameObject* go = make("New");
        go->AddComponent<HookProbe>();
        if (go->handle().index == oldId.index) reuser = go;
    }
    ASSERT_NE(reuser, nullptr) << "freed handle slots should be reused";
    EXPECT_NE(reuser->handle().generation, oldId.generation);
    EXPECT_FALSE(oldObject);
    EXPECT_FALSE(oldComponent);
    EXPECT_EQ(Ref<GameObject>(reuser).get(), reuser);
    EXPECT_FALSE(Ref<GameObject>() == Ref<GameObject>(reuser));
}

// OnDestroy reaching out during the end-of-frame release: destroying another object and
// another object's component, and adding a component to its own dying object.
TEST_F(WorldTest, OnDestroyMayDestroyMore) {
    HookProbe* a = probe("A");
    HookProbe* b = probe("B");
    HookProbe* c = probe("C");
    auto* c2 = c->gameObject()->AddComponent<HookProbe>();
    step();
    takeLog();
    const Ref<GameObject> bRef(b->gameObject());
    const Ref<HookProbe> c2Ref(c2);
    a->onDestroy = [&](HookProbe& self) {
        GameObject::Destroy(bRef.get());
        GameObject::Destroy(c2);
        self.gameObject()->AddComponent<HookProbe>();
    };
    GameObject::Destroy(a->gameObject());
    step();
    EXPECT_FALSE(bRef);
    EXPECT_FALSE(c2Ref);
    EXPECT_EQ(rt().world.objectCount(), 1u);
    EXPECT_EQ(c->gameObject()->components().size(), 1u);
    std::vector<std::string> ends;
    for (const auto& line : takeLog()) {
        if (line.find(".OnD") != std::string::npos) ends.push_back(line);
    }
    EXPECT_THAT(ends, ElementsAre("A.OnDisable", "A.OnDestroy", "B.OnDisable", "C.OnDisable", "C.OnDestroy",
                                  "B.OnDestroy"));
    step();
    EXPECT_THAT(takeFrameLog(), ElementsAre("C.Update", "C.LateUpdate", "C.OnGUI"));
}

TEST_F(WorldTest, ChildDestroyedBeforeItsParentIsReleasedOnce) {
    HookProbe* parent = probe("Parent");
    HookProbe* child = probe("Child", parent->gameObject());
    GameObject::Destroy(child->gameObject());
    GameObject::Destroy(parent->gameObject());
    step();
    EXPECT_THAT(takeFrameLog(), ElementsAre("Child.OnDisable", "Parent.OnDisable", "Child.OnDestroy", "Parent.OnDestroy"));
    EXPECT_EQ(rt().world.objectCount(), 0u);
    EXPECT_TRUE(rt().world.roots().empty());
}

// A dying object stays in its dying subtree: moving it out, or moving a live object in,
// must neither save it nor leave anything dangling.
TEST_F(WorldTest, ReparentingAroundADyingObject) {
    GameObject* doomed = make("Doomed");
    GameObject* child = make("Child", doomed);
    GameObject* keeper = make("Keeper");
    GameObject* newcomer = make("Newcomer");
    const Ref<GameObject> childRef(child), newcomerRef(newcomer);
    GameObject::Destroy(doomed);
    child->transform().SetParent(&keeper->transform());
    newcomer->transform().SetParent(&doomed->transform());
    step();
    EXPECT_FALSE(childRef);
    EXPECT_EQ(keeper->transform().childCount(), 0);
    EXPECT_TRUE(newcomerRef);
    EXPECT_EQ(newcomer->transform().parent(), nullptr);
    EXPECT_EQ(GameObject::Find("Newcomer"), newcomer);
    EXPECT_EQ(rt().world.objectCount(), 2u);
}

TEST_F(WorldTest, DestroyingAChildKeepsTheParentsOtherChildren) {
    GameObject* parent = make("Parent");
    GameObject* a = make("A", parent);
    GameObject* b = make("B", parent);
    GameObject::Destroy(a);
    GameObject::Destroy(a);  // twice is harmless
    step();
    ASSERT_EQ(parent->transform().childCount(), 1);
    EXPECT_EQ(parent->transform().GetChild(0), &b->transform());
    EXPECT_EQ(GameObject::Find("Parent/B"), b);
}

}  // namespace
}  // namespace coretest
