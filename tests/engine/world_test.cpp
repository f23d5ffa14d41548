// Destruction at the end of the frame and the weak handles that outlive it.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/runtime/runtime.h"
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

// Both cases run the same body and expect the same log, so a kill from inside an Update and one
// between two steps must end alike.
class DestroyObjectTest : public CoreTest, public ::testing::WithParamInterface<DestroyCase> {};

TEST_P(DestroyObjectTest, InactiveAtOnceGoneAtTheEndOfTheFrame) {
    // The killer updates first, so the victim's own Update would come after the kill.
    HookProbe* killer = probe("Killer");
    HookProbe* victim = probe("Victim");
    HookProbe* child = probe("Child", victim->gameObject());
    victim->gameObject()->setTag("Enemy");
    child->gameObject()->setTag("Enemy");
    // One full frame runs and its log is thrown away, so the lines checked at the end come from
    // the destruction and not from start-up.
    step();
    takeLog();

    // The handles are taken while everything is alive, because after the final step the raw
    // pointers can no longer be followed. They cover an object, its child, a transform and a
    // component on each object, and all of them must go empty.
    const Ref<GameObject> goRef(victim->gameObject()), childRef(child->gameObject());
    const Ref<Transform> tRef(&victim->transform());
    const Ref<HookProbe> compRef(victim), childCompRef(child);
    // Each default is the opposite of what is expected later (99 tagged against 0, for instance),
    // so the test fails if kill never runs.
    struct Seen {
        bool active = true, found = true, childFound = true;
        std::size_t tagged = 99;
        bool refLive = false;
    } seen;
    // The state is read straight after Destroy, in the same frame, and only stored. The
    // expectations come after the step, when the victim itself can no longer be asked.
    auto kill = [&] {
        GameObject::Destroy(victim->gameObject());
        seen.active = victim->gameObject()->activeInHierarchy();
        seen.found = GameObject::Find("Victim") != nullptr;
        // The child is looked up by path and by bare name, since hiding it from one lookup alone
        // would not be enough.
        seen.childFound = GameObject::Find("Victim/Child") != nullptr || GameObject::Find("Child") != nullptr;
        seen.tagged = GameObject::FindGameObjectsWithTag("Enemy").size();
        seen.refLive = static_cast<bool>(goRef);
    };
    if (GetParam().fromUpdate) {
        killer->onUpdate = [&](HookProbe& self) {
            kill();
            // The hook clears itself once kill has returned, so it fires a single time.
            self.onUpdate = nullptr;
        };
        step();
    } else {
        kill();
        // Reading through the raw pointer still works here because the release waits for the step
        // below.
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
    // The killer lives on and logs its own frame, so its lines are dropped; rfind at position 0 is
    // a starts-with test. A victim Update after the kill would stay in the list and fail the
    // match.
    for (const auto& line : takeFrameLog()) {
        if (line.rfind("Killer.", 0) != 0) victims.push_back(line);
    }
    // The whole subtree is disabled before any of it gets OnDestroy, and in both passes the parent
    // comes before the child.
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
    // Destroying a component splits in two: OnDisable is logged inside the call, while OnDestroy
    // waits for the end of the next step. In between, GetComponent already passes over the dying
    // probe and returns the second one.
    GameObject::Destroy(p);
    EXPECT_THAT(takeLog(), ElementsAre("P.OnDisable"));
    EXPECT_EQ(p->gameObject()->GetComponent<HookProbe>(), other);
    step();
    EXPECT_FALSE(ref);
    EXPECT_EQ(other->gameObject()->components().size(), 1u);
    // Both probes log under the object's name, so a single set of frame lines shows that only the
    // survivor ran. OnDestroy follows OnGUI because the release closes the frame.
    EXPECT_THAT(takeFrameLog(), ElementsAre("P.Update", "P.LateUpdate", "P.OnGUI", "P.OnDestroy"));
}

TEST_F(WorldTest, OnDestroyOnlyForComponentsThatAwoke) {
    GameObject* go = make("Sleeper");
    // The object is made inactive before the probe is added, so the probe never awakes. With no
    // awakening there is neither an OnDisable nor an OnDestroy to log.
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
    // The id is copied as plain index and generation while the object lives, to be compared with
    // new handles once the old Ref is empty.
    const HandleId oldId = oldObject.id();
    GameObject::Destroy(p->gameObject());
    step();

    // Make objects until one lands on the freed slot.
    GameObject* reuser = nullptr;
    // The freed slot need not be the first one handed out again, so up to eight objects are made.
    // They all stay alive, which means each pass uses up further slots.
    for (int i = 0; i < 8 && !reuser; ++i) {
        GameObject* go = make("New");
        go->AddComponent<HookProbe>();
        if (go->handle().index == oldId.index) reuser = go;
    }
    ASSERT_NE(reuser, nullptr) << "freed handle slots should be reused";
    // The index is the same by the loop's condition, so the generation is what tells the old
    // handle from the new one. Without that difference the old Ref would resolve to the new
    // object.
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
    // A second probe on C lets the hook destroy one component while its object and the first probe
    // live on.
    auto* c2 = c->gameObject()->AddComponent<HookProbe>();
    step();
    takeLog();
    const Ref<GameObject> bRef(b->gameObject());
    const Ref<HookProbe> c2Ref(c2);
    // This hook runs while the release is already under way, so both Destroy calls add work to a
    // pass in progress, and the new probe joins an object that is on its way out.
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
        // The fragment ".OnD" matches OnDisable and OnDestroy but not OnGUI or the updates, which
        // leaves just the lines about endings.
        if (line.find(".OnD") != std::string::npos) ends.push_back(line);
    }
    // B and C are disabled inside A's OnDestroy, in call order. Their own OnDestroy calls follow
    // in the same step, the component on C ahead of object B. A has one line of each kind, so the
    // probe added to it late logged neither.
    EXPECT_THAT(ends, ElementsAre("A.OnDisable", "A.OnDestroy", "B.OnDisable", "C.OnDisable", "C.OnDestroy",
                                  "B.OnDestroy"));
    // One more frame shows that exactly one probe is left running on C.
    step();
    EXPECT_THAT(takeFrameLog(), ElementsAre("C.Update", "C.LateUpdate", "C.OnGUI"));
}

TEST_F(WorldTest, ChildDestroyedBeforeItsParentIsReleasedOnce) {
    HookProbe* parent = probe("Parent");
    HookProbe* child = probe("Child", parent->gameObject());
    // The child is marked first and then reached again through its parent. One OnDisable and one
    // OnDestroy each show that the second visit is skipped, and the child leads because it was
    // destroyed first.
    GameObject::Destroy(child->gameObject());
    GameObject::Destroy(parent->gameObject());
    step();
    EXPECT_THAT(takeFrameLog(), ElementsAre("Child.OnDisable", "Parent.OnDisable", "Child.OnDestroy", "Parent.OnDestroy"));
    EXPECT_EQ(rt().world.objectCount(), 0u);
    EXPECT_TRUE(rt().world.roots().empty());
}

// The end of frame releases what died in the order of its walk over the destroyed trees,
// however the trees changed since each Destroy: hooks that destroy more while a tree is
// being taken down, objects made under a dying parent, children moved out of a dying tree.
TEST_F(WorldTest, ReleaseOrderHoldsWhateverHooksDidMeanwhile) {
    HookProbe* root = probe("Root");
    HookProbe* c1 = probe("C1", root->gameObject());
    probe("C2", root->gameObject());
    HookProbe* other = probe("Other");
    step();
    takeLog();
    // Destroyed from the first child's OnDisable: queued, and so released, before Root.
    c1->onDisable = [&](HookProbe&) { GameObject::Destroy(other->gameObject()); };
    GameObject::Destroy(root->gameObject());
    step();
    std::vector<std::string> ends;
    for (const auto& line : takeLog()) {
        if (line.find(".OnDestroy") != std::string::npos) ends.push_back(line);
    }
    EXPECT_THAT(ends, ElementsAre("Other.OnDestroy", "Root.OnDestroy", "C1.OnDestroy", "C2.OnDestroy"));
    EXPECT_EQ(rt().world.objectCount(), 0u);

    // Made under a parent already dying: it goes with it, its handles with it.
    const std::size_t liveHandles = rt().handles.liveCount();
    HookProbe* parent = probe("Parent");
    step();
    takeLog();
    GameObject::Destroy(parent->gameObject());
    HookProbe* late = probe("Late", parent->gameObject());
    const Ref<HookProbe> lateRef(late);
    step();
    EXPECT_FALSE(lateRef);
    EXPECT_EQ(rt().world.objectCount(), 0u);
    EXPECT_EQ(rt().handles.liveCount(), liveHandles);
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
    // The two left are Keeper and Newcomer; Doomed took Child with it.
    EXPECT_EQ(rt().world.objectCount(), 2u);
}

TEST_F(WorldTest, DestroyingAChildKeepsTheParentsOtherChildren) {
    GameObject* parent = make("Parent");
    GameObject* a = make("A", parent);
    GameObject* b = make("B", parent);
    GameObject::Destroy(a);
    GameObject::Destroy(a);  // twice is harmless
    step();
    // This has to be an ASSERT, since GetChild(0) on the next line relies on there being a child.
    ASSERT_EQ(parent->transform().childCount(), 1);
    EXPECT_EQ(parent->transform().GetChild(0), &b->transform());
    EXPECT_EQ(GameObject::Find("Parent/B"), b);
}

// Removal leaves holes that are squeezed out later: whatever the mix of removals, moves and
// renames, the roots, the tag and name lists and the children keep their order.
TEST_F(WorldTest, RemovalsKeepTheOrderOfRootsTagsAndChildren) {
    // These vectors are a plain model of the expected order. Every change to the world below is
    // repeated on them by hand, and the two are compared at the end.
    std::vector<GameObject*> made, roots, tagged, children;  // made: in creation order
    GameObject* holder = make("Holder");
    roots.push_back(holder);
    for (int i = 0; i < 40; ++i) {
        GameObject* r = make("R");
        roots.push_back(r);
        made.push_back(r);
        if (i % 2 == 0) {
            r->setTag("Enemy");
            tagged.push_back(r);
        }
        children.push_back(make("C", holder));
        made.push_back(children.back());
    }
    // Every third root and every fourth child, in one frame.
    for (std::size_t i = 1; i < roots.size(); i += 3) GameObject::Destroy(roots[i]);
    // The root loop starts at 1 to spare the holder. It takes 14 of the 41 roots, and this one
    // takes 10 of the 40 children, leaving 27 and 30.
    for (std::size_t i = 0; i < children.size(); i += 4) GameObject::Destroy(children[i]);
    // The model is trimmed before the step because destroyed() is read through pointers that the
    // step invalidates.
    for (auto* list : {&roots, &tagged, &children}) std::erase_if(*list, [](GameObject* go) { return go->destroyed(); });
    step();

    // A child made a root goes last; a root moved under the holder goes last among its children.
    children[2]->transform().SetParent(nullptr);
    roots.push_back(children[2]);
    children.erase(children.begin() + 2);
    roots[3]->transform().SetParent(&holder->transform());
    children.push_back(roots[3]);
    roots.erase(roots.begin() + 3);
    // Retagged and renamed: back into the lists by creation order, not at the end.
    auto untagged = std::find_if(roots.begin() + 1, roots.end(), [](GameObject* go) { return go->tag() != "Enemy"; });
    // The search skips the holder and finds roots[1], the second "R" created, which has had no tag
    // so far.
    ASSERT_NE(untagged, roots.end());
    (*untagged)->setTag("Enemy");
    tagged.push_back(*untagged);
    // Some pointers in made belong to released objects by now; they are compared as addresses and
    // never followed.
    auto created = [&](GameObject* go) { return std::find(made.begin(), made.end(), go) - made.begin(); };
    // The retagged root stands at made[2] and the first tagged survivor at made[4], so it must
    // move to the front of the list. Appending it would leave it last.
    std::sort(tagged.begin(), tagged.end(), [&](GameObject* a, GameObject* b) { return created(a) < created(b); });
    // Renaming away and back takes the object out of the "R" names and puts it in again. Find("R")
    // below must still return it, as the earliest "R" left.
    roots[1]->setName("Renamed");
    roots[1]->setName("R");

    std::vector<GameObject*> seenRoots;
    for (Transform* t : rt().world.roots()) seenRoots.push_back(t->gameObject());
    EXPECT_EQ(seenRoots, roots);
    for (std::size_t i = 0; i < roots.size(); ++i) EXPECT_EQ(roots[i]->transform().GetSiblingIndex(), static_cast<int>(i));
    EXPECT_EQ(GameObject::FindGameObjectsWithTag("Enemy"), tagged);
    std::vector<GameObject*> seenChildren;
    for (int i = 0; i < holder->transform().childCount(); ++i) {
        seenChildren.push_back(holder->transform().GetChild(i)->gameObject());
    }
    EXPECT_EQ(seenChildren, children);
    EXPECT_EQ(GameObject::Find("R"), roots[1]);
    // The first child created was destroyed, so the path must lead to the next survivor and not to
    // a hole.
    EXPECT_EQ(GameObject::Find("Holder/C"), children[0]);

    // No step follows, so unloading has to empty the roots and the tag and name lookups by itself.
    rt().world.unloadScene();
    EXPECT_TRUE(rt().world.roots().empty());
    EXPECT_TRUE(GameObject::FindGameObjectsWithTag("Enemy").empty());
    EXPECT_EQ(GameObject::Find("R"), nullptr);
}

}  // namespace
}  // namespace coretest
