/*
 * Builds the game each test plays in and takes it down again. Set-up points the shared preference
 * store at a file in a new temporary folder before the runtime is built and its content loaded.
 * Tear-down goes the other way: the runtime first, then the store, then the folder.
 */
#include "support/engine_fixture.h"

#include <cstdlib>
#include <filesystem>

#include "app/register_all.h"
#include "app/subsystems.h"
#include "engine/prefs/prefs_store.h"

void EngineTest::SetUp() {
    registerAllTypes();
    std::string pattern = (std::filesystem::temp_directory_path() / "commando-test-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    // mkdtemp writes the real name over the X's in `pattern`, so the path is kept only after the
    // call has succeeded.
    tempDir_ = pattern;
    engine::prefs().close();
    auto opened = engine::prefs().open(tempDir_ + "/prefs.sqlite3");
    ASSERT_TRUE(opened.ok) << opened.message;

    engine::RuntimeConfig config;
    config.contentDir = GAME_CONTENT_DIR;
    runtime_ = std::make_unique<engine::Runtime>(config);
    installSubsystems(*runtime_);
    std::string error;
    ASSERT_TRUE(runtime_->loadContent(&error)) << error;
}

void EngineTest::TearDown() {
    runtime_.reset();
    engine::prefs().close();
    std::error_code ec;
    // Still empty when set-up failed before the folder was made. The error code keeps a failed
    // removal from throwing.
    if (!tempDir_.empty()) std::filesystem::remove_all(tempDir_, ec);
}

GameObject* EngineTest::make(const std::string& name, GameObject* parent) {
    return runtime_->world.createObject(name, parent ? &parent->transform() : nullptr);
}

void EngineTest::load(const std::string& scene) {
    std::string error;
    ASSERT_TRUE(runtime_->scenes.loadNow(scene, &error)) << error;
}
