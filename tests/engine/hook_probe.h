#pragma once
// A component that writes every hook it receives into one shared log ("Name.Hook"), so a
// test can read back the order of a frame, plus a fixture that clears the log per test.
// Optional callbacks let a test act from inside a hook, where game code would.

#include <functional>
#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/object.h"
#include "platform/reflect.h"
#include "platform/sequence.h"
#include "platform/time.h"
#include "support/engine_fixture.h"

namespace coretest {

inline std::vector<std::string>& hookLog() {
    static std::vector<std::string> log;
    return log;
}
inline void note(std::string line) { hookLog().push_back(std::move(line)); }
// The lines written since the last call.
inline std::vector<std::string> takeLog() {
    std::vector<std::string> out;
    out.swap(hookLog());
    return out;
}

// Same, without the physics-step lines, for tests about other parts of the frame.
inline std::vector<std::string> takeFrameLog() {
    std::vector<std::string> out;
    for (auto& line : takeLog()) {
        if (!line.ends_with(".FixedUpdate")) out.push_back(std::move(line));
    }
    return out;
}

class HookProbe : public Component {
public:
    using Callback = std::function<void(HookProbe&)>;
    Callback onAwake, onEnable, onStart, onUpdate, onFixedUpdate, onLateUpdate, onDisable, onDestroy;
    int counter = 0;  // state a test can watch survive loads

    void Awake() override { hit("Awake", onAwake); }
    void OnEnable() override { hit("OnEnable", onEnable); }
    void Start() override { hit("Start", onStart); }
    void FixedUpdate() override { hit("FixedUpdate", onFixedUpdate); }
    void Update() override { hit("Update", onUpdate); }
    void LateUpdate() override { hit("LateUpdate", onLateUpdate); }
    void OnGUI() override { hit("OnGUI", {}); }
    void OnDisable() override { hit("OnDisable", onDisable); }
    void OnDestroy() override { hit("OnDestroy", onDestroy); }

    static void reflect(TypeBuilder<HookProbe>& t) { t.field("counter", &HookProbe::counter); }

private:
    void hit(const char* hook, const Callback& fn) {
        note(name() + "." + hook);
        if (fn) fn(*this);
    }
};

// Sequences that note a line at each resumption.
inline Sequence noteEveryFrame(std::string line) {
    for (;;) {
        co_await nextFrame();
        note(line);
    }
}
inline Sequence noteEveryPhysicsStep(std::string line) {
    for (;;) {
        co_await nextPhysicsStep();
        note(line);
    }
}

class CoreTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        TypeRegistry::instance().add<HookProbe>("CoreTestHookProbe", &HookProbe::reflect);
        hookLog().clear();
    }
    void TearDown() override {
        EngineTest::TearDown();
        hookLog().clear();
    }
    // An object carrying a probe, its Awake and OnEnable already logged (and dropped).
    HookProbe* probe(const std::string& name, GameObject* parent = nullptr) {
        auto* p = make(name, parent)->AddComponent<HookProbe>();
        takeLog();
        return p;
    }
};

}  // namespace coretest
