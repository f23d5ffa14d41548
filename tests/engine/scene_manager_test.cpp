// Scene loads: at the end of the frame, survivors, reload, build indices and refusals.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/runtime/runtime.h"
#include "hook_probe.h"
#include "platform/scenes.h"

namespace coretest {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// A build of its own: Alpha, Beta, Gamma, two broken files and a missing one.
class SceneManagerTest : public CoreTest {
protected:
    // The test body runs only if this succeeds: a fatal failure in SetUp makes gtest skip it. Both
    // logs are drained at the end, so what a test reads was caused by the test itself.
    void SetUp() override {
        CoreTest::SetUp();
        const std::string dir = tempDir() + "/content";
        std::filesystem::create_directories(dir + "/scenes");
        // The order fixes the build indices the tests use: Alpha is 0, Beta 1, Gamma 2, and with
        // six entries 6 is the first index out of range. Missing is listed but no file is written
        // for it, so its refusal comes from the file and not from an unknown name.
        write(dir + "/build.json", R"({"scenes": ["Alpha", "Beta", "Gamma", "Broken", "Missing", "Huge"]})");
        write(dir + "/scenes/Alpha.json", R"({"objects": [
            {"name": "AlphaThing", "tag": "Enemy", "components": [{"type": "CoreTestHookProbe"}]}]})");
        write(dir + "/scenes/Beta.json", R"({"sky": "skybox15", "objects": [
            {"name": "BetaThing", "components": [{"type": "CoreTestHookProbe"}]}]})");
        write(dir + "/scenes/Gamma.json", R"({"sky": "skybox8", "objects": [{"name": "GammaThing"}]})");
        // Valid JSON, refused for its component type and not for its syntax.
        write(dir + "/scenes/Broken.json", "{\"objects\": [{\"name\": \"X\", \"components\": [{\"type\": \"Nope\"}]}]}");
        // Past the range of a double: the JSON library throws on it unless asked not to.
        write(dir + "/scenes/Huge.json", "{\"objects\": [{\"name\": \"X\", \"position\": [1e400, 0, 0]}]}");
        std::string error;
        ASSERT_TRUE(rt().scenes.loadBuildList(dir, &error)) << error;
        load("Alpha");
        takeLog();
        rt().log.take();
    }
    // Replaces the whole file. The temporary stream is closed at the end of the statement, so a
    // load made right after it reads the complete text.
    static void write(const std::string& path, const std::string& text) { std::ofstream(path) << text; }
    // Looks the object up on each call: the result is null once Alpha is unloaded and a different
    // probe after a reload. A test that compares before and after must keep its own pointer or
    // Ref.
    HookProbe* alpha() {
        GameObject* go = GameObject::Find("AlphaThing");
        return go ? go->GetComponent<HookProbe>() : nullptr;
    }
    // Takes the lines out of the log, including those after the match, so ask once for each batch
    // of errors.
    bool loggedError(const std::string& text) {
        for (const auto& line : rt().log.take()) {
            if (line.level == engine::LogLevel::Error && line.text.find(text) != std::string::npos) return true;
        }
        return false;
    }
};

TEST_F(SceneManagerTest, RequestTakesEffectAtTheEndOfTheFrame) {
    // Gets AlphaThing's Start out of the way, so that the next frame's log holds only what the
    // load adds.
    step();
    takeLog();
    bool valueSet = false;
    std::string sceneAfterRequest;
    // These begin at the values the test rejects, so a hook that never ran fails the expectations
    // below.
    bool oldSeenLate = false, newSeenLate = true;
    alpha()->onUpdate = [&](HookProbe&) {
        SceneManager::LoadScene("Beta");
        valueSet = true;  // the rest of the operation still runs
        sceneAfterRequest = SceneManager::activeSceneName();
    };
    // Runs later in the same frame as the request, when the old scene must still be whole and the
    // new one not yet built.
    alpha()->onLateUpdate = [&](HookProbe&) {
        oldSeenLate = GameObject::Find("AlphaThing") != nullptr;
        newSeenLate = GameObject::Find("BetaThing") != nullptr;
    };
    const Ref<GameObject> old(alpha()->gameObject());
    step();
    EXPECT_TRUE(valueSet);
    EXPECT_EQ(sceneAfterRequest, "Alpha");
    EXPECT_TRUE(oldSeenLate);
    EXPECT_FALSE(newSeenLate);
    EXPECT_EQ(SceneManager::activeSceneName(), "Beta");
    EXPECT_EQ(SceneManager::activeSceneBuildIndex(), 1);
    EXPECT_EQ(RenderSettings::skybox(), rt().assets.material("skybox15"));
    EXPECT_FALSE(old);
    EXPECT_EQ(GameObject::Find("AlphaThing"), nullptr);
    EXPECT_NE(GameObject::Find("BetaThing"), nullptr);
    // The old scene is fully torn down before the first object of the new one wakes, all after
    // OnGUI. Start is left for the next frame.
    EXPECT_THAT(takeFrameLog(), ElementsAre("AlphaThing.Update", "AlphaThing.LateUpdate", "AlphaThing.OnGUI",
                                       "AlphaThing.OnDisable", "AlphaThing.OnDestroy", "BetaThing.Awake",
                                       "BetaThing.OnEnable"));
    step();
    EXPECT_THAT(takeFrameLog(), ElementsAre("BetaThing.Start", "BetaThing.Update", "BetaThing.LateUpdate",
                                       "BetaThing.OnGUI"));
}

TEST_F(SceneManagerTest, SurvivorsKeepTheirComponentsAndState) {
    HookProbe* keeper = probe("Keeper");
    HookProbe* child = probe("KeeperChild", keeper->gameObject());
    keeper->counter = 5;
    child->counter = 6;
    // A running sequence has to outlive the loads too, not just the fields.
    SequenceHandle ticking = keeper->startSequence(noteEveryFrame("keeper.tick"));
    const Ref<GameObject> scenery(alpha()->gameObject());
    GameObject::DontDestroyOnLoad(child->gameObject());  // a child takes its root along
    step();

    // Three loads in a row show that the mark set by DontDestroyOnLoad is not used up by the first
    // one.
    for (const char* scene : {"Beta", "Alpha", "Beta"}) {
        SceneManager::LoadScene(scene);
        step();
        SCOPED_TRACE(scene);
        EXPECT_EQ(SceneManager::activeSceneName(), scene);
        // Comparing pointers shows that this is the same object and not a copy made for the new
        // scene.
        EXPECT_EQ(GameObject::Find("Keeper"), keeper->gameObject());
        EXPECT_EQ(GameObject::Find("Keeper/KeeperChild"), child->gameObject());
        EXPECT_EQ(keeper->gameObject()->GetComponent<HookProbe>(), keeper);
        EXPECT_EQ(keeper->counter, 5);
        EXPECT_EQ(child->counter, 6);
        EXPECT_TRUE(ticking.running());
    }
    EXPECT_FALSE(scenery);
    // Drops what the earlier frames noted, Keeper's own first Start among it. Only the next frame
    // is checked for a second Awake or Start.
    takeLog();
    step();
    const auto log = takeLog();
    EXPECT_THAT(log, Contains("keeper.tick"));
    for (const auto& line : log) {
        EXPECT_EQ(line.find("Keeper.Awake"), std::string::npos);
        EXPECT_EQ(line.find("Keeper.Start"), std::string::npos);
    }
}

TEST_F(SceneManagerTest, ReloadBuildsTheSceneAfresh) {
    step();
    HookProbe* before = alpha();
    before->counter = 9;
    const Ref<HookProbe> old(before);
    SceneManager::ReloadScene();
    step();
    EXPECT_FALSE(old);
    ASSERT_NE(alpha(), nullptr);
    // The counter tells a fresh probe from the old one, which held 9. Comparing addresses would
    // not do, as a new object may reuse freed memory.
    EXPECT_EQ(alpha()->counter, 0);
    EXPECT_EQ(SceneManager::activeSceneName(), "Alpha");
    // Exactly one match: the old Enemy is no longer found beside the new one.
    EXPECT_THAT(GameObject::FindGameObjectsWithTag("Enemy"), ElementsAre(alpha()->gameObject()));
}

TEST_F(SceneManagerTest, LoadByBuildIndex) {
    // Counts the entries of the build list, so the broken and missing files are included.
    EXPECT_EQ(SceneManager::sceneCountInBuildSettings(), 6);
    EXPECT_EQ(SceneManager::activeSceneBuildIndex(), 0);
    SceneManager::LoadScene(2);
    step();
    EXPECT_EQ(SceneManager::activeSceneName(), "Gamma");
    EXPECT_EQ(SceneManager::activeSceneBuildIndex(), 2);
    EXPECT_EQ(RenderSettings::skybox(), rt().assets.material("skybox8"));
    EXPECT_NE(GameObject::Find("GammaThing"), nullptr);
    // The last request of a frame wins.
    SceneManager::LoadScene("Beta");
    // A request by index replaces a pending one by name.
    SceneManager::LoadScene(0);
    step();
    EXPECT_EQ(SceneManager::activeSceneName(), "Alpha");
}

// A load builds from the description kept at the file's last load only while the file and the
// assets are as they were: an edit of the same length made at once is seen, a broken edit is
// refused (and refused again), and new assets make the file be checked against them.
TEST_F(SceneManagerTest, LoadsSeeTheFileAsItIsNow) {
    const std::string gamma = tempDir() + "/content/scenes/Gamma.json";
    std::string error;
    // loadNow does its work inside the call, so the results can be checked without stepping a
    // frame.
    ASSERT_TRUE(rt().scenes.loadNow("Gamma", &error)) << error;
    ASSERT_NE(GameObject::Find("GammaThing"), nullptr);

    write(gamma, R"({"sky": "skybox8", "objects": [{"name": "GammaThinG"}]})");
    ASSERT_TRUE(rt().scenes.loadNow("Gamma", &error)) << error;
    EXPECT_EQ(GameObject::Find("GammaThing"), nullptr);
    EXPECT_NE(GameObject::Find("GammaThinG"), nullptr);

    // Well-formed JSON with a name of the wrong type.
    write(gamma, R"({"sky": "skybox8", "objects": [{"name": 5}]})");
    // The second pass shows that a refused file is not taken as unchanged and accepted the next
    // time.
    for (int i = 0; i < 2; ++i) {
        error.clear();
        EXPECT_FALSE(rt().scenes.loadNow("Gamma", &error));
        EXPECT_THAT(error, HasSubstr("Gamma.json"));
        // A refused load leaves the scene that was there in place.
        EXPECT_NE(GameObject::Find("GammaThinG"), nullptr);
    }

    write(gamma, R"({"sky": "skybox8", "objects": [{"name": "GammaThing"}]})");
    ASSERT_TRUE(rt().scenes.loadNow("Gamma", &error)) << error;
    // The scene file stays the same between the two loads around this line; only the assets
    // change. The skybox below must match the material looked up after this point.
    ASSERT_TRUE(rt().assets.load(std::string(GAME_CONTENT_DIR) + "/assets.json", &error)) << error;
    ASSERT_TRUE(rt().scenes.loadNow("Gamma", &error)) << error;
    EXPECT_EQ(RenderSettings::skybox(), rt().assets.material("skybox8"));
    EXPECT_NE(GameObject::Find("GammaThing"), nullptr);

    // With the file gone, the description kept from the last load must not stand in for it.
    std::filesystem::remove(gamma);
    EXPECT_FALSE(rt().scenes.loadNow("Gamma", &error));
    EXPECT_THAT(error, HasSubstr("Gamma.json: cannot be read"));
}

// The first field also becomes the test's name, so it must be unique and hold only letters, digits
// and underscores. The request is a plain function pointer, so its lambda cannot capture.
struct RefusedCase {
    const char* what;
    void (*request)();
    const char* logged;  // in the error line
};

class RefusedLoadTest : public SceneManagerTest, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedLoadTest, ErrorLineAndNothingChanges) {
    step();
    HookProbe* before = alpha();
    before->counter = 4;
    takeLog();
    GetParam().request();
    // The request is handled at the end of the first frame; the second would show a change that
    // came late.
    step(2);
    EXPECT_TRUE(loggedError(GetParam().logged)) << GetParam().what;
    EXPECT_EQ(SceneManager::activeSceneName(), "Alpha");
    EXPECT_EQ(alpha(), before);
    EXPECT_EQ(before->counter, 4);
    for (const auto& line : takeLog()) EXPECT_EQ(line.find("OnDestroy"), std::string::npos) << line;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedLoadTest,
    ::testing::Values(RefusedCase{"UnknownName", [] { SceneManager::LoadScene("Nope"); }, "Nope"},
                      RefusedCase{"IndexTooHigh", [] { SceneManager::LoadScene(6); }, "6"},
                      RefusedCase{"NegativeIndex", [] { SceneManager::LoadScene(-1); }, "-1"},
                      RefusedCase{"BrokenFile", [] { SceneManager::LoadScene("Broken"); }, "Broken.json"},
                      RefusedCase{"MissingFile", [] { SceneManager::LoadScene("Missing"); }, "Missing.json"},
                      RefusedCase{"NumberPastADouble", [] { SceneManager::LoadScene("Huge"); },
                                  "Huge.json: object \"X\": \"position\": number out of range at line 1"}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(SceneManagerTest, TimeSinceLevelLoadStartsAgain) {
    step(90);
    EXPECT_NEAR(Time::timeSinceLevelLoad(), 1.5f, 1e-4f);
    float inUpdate = -1;
    SceneManager::LoadScene("Beta");
    step();
    EXPECT_FLOAT_EQ(Time::timeSinceLevelLoad(), 0.0f);
    // Only the time since the load is reset. The total runs on: 90 frames plus the one that loaded
    // make 91/60 s.
    EXPECT_NEAR(Time::time(), 91.0f / 60, 1e-4f);
    // The hook can be set only now, as BetaThing did not exist before the load.
    GameObject::Find("BetaThing")->GetComponent<HookProbe>()->onUpdate = [&](HookProbe&) {
        inUpdate = Time::timeSinceLevelLoad();
    };
    step();
    // The scene's first Update already sees one frame of time, 1/60 s and not 0.
    EXPECT_NEAR(inUpdate, 1.0f / 60, 1e-5f);
}

}  // namespace
}  // namespace coretest
