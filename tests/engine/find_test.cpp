// Finding objects by name, path and tag: active objects only, and the tag index kept up.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/runtime/runtime.h"
#include "hook_probe.h"

namespace coretest {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Roots: A (active) > B;  C (inactive) > D;  E (active) > F (inactive).
// Tagged "Enemy": B, D, E, F.
class FindTest : public CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        a = make("A");
        b = make("B", a);
        c = make("C");
        d = make("D", c);
        e = make("E");
        f = make("F", e);
        for (GameObject* go : {b, d, e, f}) go->setTag("Enemy");
        c->SetActive(false);
        f->SetActive(false);
    }
    GameObject *a = nullptr, *b = nullptr, *c = nullptr, *d = nullptr, *e = nullptr, *f = nullptr;
};

TEST_F(FindTest, ByNameAndPathSeeActiveObjectsOnly) {
    const struct {
        const char* query;
        GameObject* expected;
    } cases[] = {
        {"A", a},        {"B", b},       {"A/B", b},        {"C", nullptr},      {"D", nullptr},
        {"C/D", nullptr}, {"F", nullptr}, {"E/F", nullptr},  {"B/A", nullptr},    {"Nope", nullptr},
        {"A/Nope", nullptr}, {"", nullptr},
    };
    for (const auto& k : cases) EXPECT_EQ(GameObject::Find(k.query), k.expected) << k.query;
    // The path lookup of the engine sees inactive objects too.
    EXPECT_EQ(rt().world.findByPath("C/D"), d);
    EXPECT_EQ(rt().world.findByPath("E/F"), f);
    EXPECT_EQ(a->transform().Find("B"), &b->transform());
    EXPECT_EQ(c->transform().Find("D"), &d->transform());
    EXPECT_EQ(d->path(), "C/D");

    c->SetActive(true);
    EXPECT_EQ(GameObject::Find("D"), d);
    EXPECT_EQ(GameObject::Find("C/D"), d);
}

TEST_F(FindTest, ByTagSeesActiveObjectsInCreationOrder) {
    EXPECT_THAT(GameObject::FindGameObjectsWithTag("Enemy"), ElementsAre(b, e));
    EXPECT_EQ(GameObject::FindWithTag("Enemy"), b);
    EXPECT_THAT(GameObject::FindGameObjectsWithTag("Player"), IsEmpty());
    EXPECT_EQ(GameObject::FindWithTag("Player"), nullptr);

    c->SetActive(true);
    f->SetActive(true);
    std::vector<GameObject*> out{a, a, a};  // the caller's list is replaced, not appended to
    GameObject::FindGameObjectsWithTag("Enemy", out);
    EXPECT_THAT(out, ElementsAre(b, d, e, f));

    // Deactivating an ancestor hides its whole subtree.
    e->SetActive(false);
    EXPECT_THAT(GameObject::FindGameObjectsWithTag("Enemy"), ElementsAre(b, d));
}

TEST_F(FindTest, RetagAndRenameReindex) {
    e->setTag("Player");
    EXPECT_THAT(GameObject::FindGameObjectsWithTag("Enemy"), ElementsAre(b));
    EXPECT_EQ(GameObject::FindWithTag("Player"), e);
    EXPECT_EQ(e->tag(), "Player");

    // Tagged back, an old object takes its place by creation order, not at the end.
    GameObject* late = make("Late");
    late->setTag("Enemy");
    e->setTag("Enemy");
    EXPECT_THAT(GameObject::FindGameObjectsWithTag("Enemy"), ElementsAre(b, e, late));

    a->setName("Renamed");
    EXPECT_EQ(GameObject::Find("A"), nullptr);
    EXPECT_EQ(GameObject::Find("Renamed"), a);
    EXPECT_EQ(GameObject::Find("Renamed/B"), b);
    EXPECT_EQ(b->path(), "Renamed/B");
}

TEST_F(FindTest, DuplicateNamesGiveTheFirstActive) {
    GameObject* first = make("Twin");
    GameObject* second = make("Twin");
    EXPECT_EQ(GameObject::Find("Twin"), first);
    first->SetActive(false);
    EXPECT_EQ(GameObject::Find("Twin"), second);
    first->SetActive(true);
    second->setName("Other");
    second->setName("Twin");
    EXPECT_EQ(GameObject::Find("Twin"), first);
    // Two roots of one name: the path goes through whichever holds the rest of it.
    GameObject* inner = make("Inner", second);
    EXPECT_EQ(GameObject::Find("Twin/Inner"), inner);
    // ... and through an active one only, even when an inactive one comes first.
    GameObject* hidden = make("Inner", first);
    EXPECT_EQ(GameObject::Find("Twin/Inner"), hidden);
    first->SetActive(false);
    EXPECT_EQ(GameObject::Find("Twin/Inner"), inner);
    first->SetActive(true);
    hidden->SetActive(false);
    EXPECT_EQ(GameObject::Find("Twin/Inner"), inner);
}

// One name's objects leaving and coming back at the front, the middle and the end of its
// list: the first active in creation order is always the one found.
TEST_F(FindTest, DuplicateNamesKeepCreationOrderWhereverOneLeaves) {
    GameObject* t1 = make("Twin");
    GameObject* t2 = make("Twin");
    GameObject* t3 = make("Twin");
    t2->setName("Away");
    t1->SetActive(false);
    EXPECT_EQ(GameObject::Find("Twin"), t3);
    t2->setName("Twin");  // back between the two
    EXPECT_EQ(GameObject::Find("Twin"), t2);
    GameObject::Destroy(t2);
    EXPECT_EQ(GameObject::Find("Twin"), t3);
    t1->SetActive(true);
    EXPECT_EQ(GameObject::Find("Twin"), t1);
    t3->setName("Away");
    t3->setName("Twin");  // back at the end
    GameObject::Destroy(t1);
    EXPECT_EQ(GameObject::Find("Twin"), t3);
    GameObject::Destroy(t3);
    step();
    EXPECT_EQ(GameObject::Find("Twin"), nullptr);
    GameObject* t4 = make("Twin");
    EXPECT_EQ(GameObject::Find("Twin"), t4);
    EXPECT_EQ(GameObject::Find("Away"), nullptr);
}

TEST_F(FindTest, DestroyedObjectsLeaveTheIndexAtOnce) {
    GameObject::Destroy(b);
    EXPECT_EQ(GameObject::Find("B"), nullptr);
    EXPECT_EQ(GameObject::Find("A/B"), nullptr);
    EXPECT_THAT(GameObject::FindGameObjectsWithTag("Enemy"), ElementsAre(e));
    // Renaming or retagging a doomed object must not bring it back.
    b->setName("B2");
    b->setTag("Enemy");
    EXPECT_EQ(GameObject::Find("B2"), nullptr);
    EXPECT_THAT(GameObject::FindGameObjectsWithTag("Enemy"), ElementsAre(e));
    step();
    EXPECT_THAT(GameObject::FindGameObjectsWithTag("Enemy"), ElementsAre(e));
}

// "Untagged" is every object's tag until it gets another: found like any tag, in creation
// order, active objects only, and left or rejoined by retagging.
TEST_F(FindTest, UntaggedIsATagLikeAnyOther) {
    EXPECT_THAT(GameObject::FindGameObjectsWithTag("Untagged"), ElementsAre(a));
    GameObject* late = make("Late");
    e->setTag("Untagged");
    c->SetActive(true);
    EXPECT_THAT(GameObject::FindGameObjectsWithTag("Untagged"), ElementsAre(a, c, e, late));
    EXPECT_EQ(e->tag(), "Untagged");
    a->setTag("Player");
    GameObject::Destroy(c);
    EXPECT_THAT(GameObject::FindGameObjectsWithTag("Untagged"), ElementsAre(e, late));
    EXPECT_EQ(GameObject::FindWithTag("Untagged"), e);
    EXPECT_EQ(GameObject::FindWithTag("Player"), a);
    step();
    e->SetActive(false);
    late->setTag("Enemy");
    EXPECT_THAT(GameObject::FindGameObjectsWithTag("Untagged"), IsEmpty());
    EXPECT_EQ(GameObject::FindWithTag("Untagged"), nullptr);
}

// Enough names to make the index grow many times over, long ones and near-twins among them:
// every name keeps its own objects, in creation order, through each growth, a rename and a
// reload of the same names.
TEST_F(FindTest, ManyNamesStayApartAsTheIndexGrows) {
    auto nameOf = [](int i) {
        switch (i % 4) {
            case 0: return "n" + std::to_string(i);
            case 1: return std::string("a rather long name that lives outside the string ") + std::to_string(i);
            case 2: return std::string(static_cast<std::size_t>(i % 7), 'x') + std::to_string(i / 7);
            default: return std::to_string(i) + " ";
        }
    };
    const int n = 5000;
    std::vector<GameObject*> firsts, seconds;
    for (int round = 0; round < 2; ++round) {
        firsts.clear();
        seconds.clear();
        for (int i = 0; i < n; ++i) firsts.push_back(make(nameOf(i)));
        for (int i = 0; i < n; i += 3) seconds.push_back(make(nameOf(i)));
        GameObject* empty = make("");
        for (int i = 0; i < n; ++i) ASSERT_EQ(GameObject::Find(nameOf(i)), firsts[static_cast<std::size_t>(i)]) << i;
        EXPECT_EQ(GameObject::Find(""), empty);
        EXPECT_EQ(GameObject::Find("n5001"), nullptr);
        // The first of a repeated name leaves: its twin made later is found.
        firsts[3]->setName("n999999");
        EXPECT_EQ(GameObject::Find(nameOf(3)), seconds[1]);
        EXPECT_EQ(GameObject::Find("n999999"), firsts[3]);
        firsts[3]->setName(nameOf(3));
        EXPECT_EQ(GameObject::Find(nameOf(3)), firsts[3]);
        rt().world.unloadScene();
        for (int i = 0; i < n; i += 97) EXPECT_EQ(GameObject::Find(nameOf(i)), nullptr) << i;
        EXPECT_EQ(GameObject::Find("n999999"), nullptr);
    }
}

}  // namespace
}  // namespace coretest
