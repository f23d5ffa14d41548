// Start runs once, before the first Update, for components that can start; the frame's Start
// pass walks them in the order they were added, whenever they became able to start.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/runtime/runtime.h"
#include "hook_probe.h"

namespace coretest {
namespace {

using ::testing::ElementsAreArray;

// Lifecycle lines only, without the per-frame ones.
std::vector<std::string> lifecycle() {
    std::vector<std::string> out;
    for (std::string& line : takeLog()) {
        for (const char* hook : {".Awake", ".OnEnable", ".Start", ".OnDisable", ".OnDestroy"}) {
            if (line.ends_with(hook)) out.push_back(line);
        }
    }
    return out;
}

class StartListTest : public CoreTest {
public:  // the cases below reach the objects through the fixture
    // Added in this order: E (inactive), A, B, L (inactive).
    void SetUp() override {
        CoreTest::SetUp();
        e_ = make("E");
        e_->SetActive(false);
        e_->AddComponent<HookProbe>();
        a_ = probe("A");
        b_ = probe("B");
        l_ = make("L");
        l_->SetActive(false);
        l_->AddComponent<HookProbe>();
        takeLog();
    }
    GameObject* e_ = nullptr;
    GameObject* l_ = nullptr;
    HookProbe* a_ = nullptr;
    HookProbe* b_ = nullptr;
};

TEST_F(StartListTest, WhatAStartChangesFollowsTheOrderOfAdding) {
    struct Case {
        const char* what;
        std::function<void(StartListTest&)> inStartOfA;
        std::vector<std::string> frame1, frame2;
    };
    const Case cases[] = {
        {"activates an earlier and a later one: the later starts in this pass, the earlier next frame",
         [](StartListTest& t) {
             t.e_->SetActive(true);
             t.l_->SetActive(true);
         },
         {"A.Start", "E.Awake", "E.OnEnable", "L.Awake", "L.OnEnable", "B.Start", "L.Start"},
         {"E.Start"}},
        {"adds a component: it starts in this pass, last",
         [](StartListTest&) { GameObject::Create("N")->AddComponent<HookProbe>(); },
         {"A.Start", "N.Awake", "N.OnEnable", "B.Start", "N.Start"},
         {}},
        {"deactivates a later one: it waits for its next activation",
         [](StartListTest& t) { t.b_->gameObject()->SetActive(false); },
         {"A.Start", "B.OnDisable"},
         {}},
        {"disables then enables a later one in the same Start: it still starts in this pass",
         [](StartListTest& t) {
             t.b_->setEnabled(false);
             t.b_->setEnabled(true);
         },
         {"A.Start", "B.OnDisable", "B.OnEnable", "B.Start"},
         {}},
        {"destroys a later one: it never starts",
         [](StartListTest& t) { GameObject::Destroy(t.b_->gameObject()); },
         {"A.Start", "B.OnDisable", "B.OnDestroy"},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        a_->onStart = [&](HookProbe&) { c.inStartOfA(*this); };
        step();
        EXPECT_THAT(lifecycle(), ElementsAreArray(c.frame1));
        step();
        EXPECT_THAT(lifecycle(), ElementsAreArray(c.frame2));
    }
}

// Each way back to being able to start, after waiting or being turned away.
TEST_F(StartListTest, StartsOnceWhenItCanAtLast) {
    step();
    EXPECT_THAT(lifecycle(), ElementsAreArray({"A.Start", "B.Start"}));

    // Deactivated before its first frame, then back: one Start, at the next frame.
    HookProbe* late = probe("Late");
    late->gameObject()->SetActive(false);
    step(2);
    late->gameObject()->SetActive(true);
    step(2);
    EXPECT_THAT(lifecycle(), ElementsAreArray({"Late.OnDisable", "Late.OnEnable", "Late.Start"}));

    // Activated and deactivated again between two frames: nothing starts.
    e_->SetActive(true);
    e_->SetActive(false);
    step();
    EXPECT_THAT(lifecycle(), ElementsAreArray({"E.Awake", "E.OnEnable", "E.OnDisable"}));

    // Moved from under an inactive parent to an active one.
    GameObject* holder = make("Holder");
    holder->SetActive(false);
    GameObject* moved = make("Moved", holder);
    moved->AddComponent<HookProbe>();
    step();
    moved->transform().SetParent(nullptr);
    step();
    moved->transform().SetParent(&holder->transform());
    holder->SetActive(true);
    step();
    EXPECT_THAT(lifecycle(), ElementsAreArray({"Moved.Awake", "Moved.OnEnable", "Moved.Start", "Moved.OnDisable",
                                               "Moved.OnEnable"}));
}

}  // namespace
}  // namespace coretest
