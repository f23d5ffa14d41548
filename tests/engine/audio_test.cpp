#include "platform/audio.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/scene_loader.h"
#include "platform/time.h"
#include "support/engine_fixture.h"

namespace {

class AudioTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        clip_ = rt().assets.addClip("beep", 0.5f);
        GameObject* parent = make("Menu");
        source_ = make("Click", parent)->AddComponent<AudioSource>();
    }

    const AudioClip* clip_ = nullptr;
    AudioSource* source_ = nullptr;
};

TEST_F(AudioTest, OneShotIsRecordedAndSoundsForItsLengthOverPitch) {
    step(3);
    source_->volume = 0.8f;
    source_->pitch = 2;
    AudioListener::setVolume(0.5f);
    source_->PlayOneShot(clip_, 0.5f);

    ASSERT_EQ(rt().audio.plays().size(), 1u);
    const engine::AudioPlay& p = rt().audio.plays()[0];
    EXPECT_EQ(p.frame, 3);
    EXPECT_EQ(p.path, "Menu/Click");
    EXPECT_EQ(p.clip, "beep");
    EXPECT_EQ(p.kind, "oneShot");
    EXPECT_FLOAT_EQ(p.volume, 0.4f);
    EXPECT_FLOAT_EQ(p.pitch, 2);
    EXPECT_FLOAT_EQ(p.listenerVolume, 0.5f);
    EXPECT_EQ(source_->clip, nullptr) << "a one-shot leaves the source's clip alone";

    // 0.5 s at pitch 2 lasts 0.25 s of unscaled time; a paused game does not hold it.
    Time::setTimeScale(0);
    step(14);  // 14/60 s later
    EXPECT_TRUE(source_->isPlaying());
    step(2);  // 16/60 s
    EXPECT_FALSE(source_->isPlaying());

    source_->PlayOneShot(nullptr);
    source_->gameObject()->SetActive(false);
    source_->PlayOneShot(clip_);
    EXPECT_EQ(rt().audio.plays().size(), 1u) << "no clip, or an inactive source, plays nothing";
}

TEST_F(AudioTest, PlayLoopStopAndPlayOnAwake) {
    source_->clip = clip_;
    source_->loop = true;
    source_->Play();
    step(60);
    EXPECT_TRUE(source_->isPlaying()) << "a looping clip plays on";
    source_->Stop();
    EXPECT_FALSE(source_->isPlaying());

    source_->setEnabled(false);
    source_->Play();
    EXPECT_FALSE(source_->isPlaying());
    EXPECT_EQ(rt().audio.count("beep"), 1);

    // playOnAwake plays at every enable; disabling silences the source.
    source_->playOnAwake = true;
    source_->setEnabled(true);
    EXPECT_TRUE(source_->isPlaying());
    source_->setEnabled(false);
    EXPECT_FALSE(source_->isPlaying());
    source_->setEnabled(true);
    EXPECT_EQ(rt().audio.count("beep"), 3);
    EXPECT_EQ(rt().audio.plays().back().kind, "play");

    // From a scene file: the clip by name, played as the scene comes to life.
    engine::SceneDesc desc;
    std::string error;
    ASSERT_TRUE(engine::SceneLoader::parseText("a.json", R"({"objects": [{"name": "Music", "components": [
        {"type": "AudioSource", "fields": {"clip": "click", "playOnAwake": true, "volume": 0.3}}]}]})",
                                               rt().assets, desc, &error))
        << error;
    engine::SceneLoader::instantiate(desc, rt().world);
    EXPECT_EQ(rt().audio.plays().back().path, "Music");
    EXPECT_EQ(rt().audio.plays().back().clip, "click");
    EXPECT_FLOAT_EQ(rt().audio.plays().back().volume, 0.3f);
}

TEST_F(AudioTest, ListenerVolumeStartsAtOneAndStaysInRange) {
    EXPECT_EQ(AudioListener::volume(), 1.0f);
    AudioListener::setVolume(0);
    EXPECT_EQ(AudioListener::volume(), 0.0f);
    AudioListener::setVolume(3);
    EXPECT_EQ(AudioListener::volume(), 1.0f);
    AudioListener::setVolume(-1);
    EXPECT_EQ(AudioListener::volume(), 0.0f);
}

}  // namespace
