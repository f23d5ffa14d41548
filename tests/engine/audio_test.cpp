#include "platform/audio.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/scene/scene_loader.h"
#include "platform/time.h"
#include "support/engine_fixture.h"

namespace {

class AudioTest : public EngineTest {
protected:
    // The base set-up has to run first, because the clip and the objects are created in the
    // runtime it prepares.
    void SetUp() override {
        EngineTest::SetUp();
        clip_ = rt().assets.addClip("beep", 0.5f);
        GameObject* parent = make("Menu");
        source_ = make("Click", parent)->AddComponent<AudioSource>();
    }

    // Both pointers are borrowed from the runtime's assets and world; the fixture does not free
    // them.
    const AudioClip* clip_ = nullptr;
    AudioSource* source_ = nullptr;
};

TEST_F(AudioTest, OneShotIsRecordedAndSoundsForItsLengthOverPitch) {
    step(3);
    source_->volume = 0.8f;
    source_->pitch = 2;
    AudioListener::setVolume(0.5f);
    // The scale multiplies the source's volume, 0.8 * 0.5 = 0.4, while the listener's volume is
    // recorded in a field of its own and not mixed into that figure.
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
    // The two checks bracket the end at 0.25 s: 14 frames are about 0.233 s, and two more make
    // about 0.267 s.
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
    // Sixty frames are one second, twice the clip's length, so without the loop the source would
    // have fallen silent.
    step(60);
    EXPECT_TRUE(source_->isPlaying()) << "a looping clip plays on";
    source_->Stop();
    EXPECT_FALSE(source_->isPlaying());

    source_->setEnabled(false);
    // Play on a disabled source is dropped without an entry, which is why the count is still 1.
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
    // One explicit Play and two enables make three; the disable between them adds no entry.
    EXPECT_EQ(rt().audio.count("beep"), 3);
    EXPECT_EQ(rt().audio.plays().back().kind, "play");

    // From a scene file: the clip by name, played as the scene comes to life.
    engine::SceneDesc desc;
    std::string error;
    ASSERT_TRUE(engine::SceneLoader::parseText("a.json", R"({"objects": [{"name": "Music", "components": [
        {"type": "AudioSource", "fields": {"clip": "click", "playOnAwake": true, "volume": 0.3}}]}]})",
                                               rt().assets, desc, &error))
        << error;
    // No frame is stepped before the checks: the play must already be recorded when instantiate
    // returns.
    engine::SceneLoader::instantiate(desc, rt().world);
    EXPECT_EQ(rt().audio.plays().back().path, "Music");
    EXPECT_EQ(rt().audio.plays().back().clip, "click");
    EXPECT_FLOAT_EQ(rt().audio.plays().back().volume, 0.3f);
}

// The roll-off mode by name in a scene: the two the engine has, nothing else.
TEST_F(AudioTest, SceneRolloffModeIsLinearOrLogarithmic) {
    // The caller passes the fields as a complete JSON object, braces included, and this wraps them
    // in a scene with a single object named "Horn".
    auto parse = [this](const std::string& fields, engine::SceneDesc& desc, std::string& error) {
        return engine::SceneLoader::parseText(
            "a.json", R"({"objects": [{"name": "Horn", "components": [{"type": "AudioSource", "fields": )" + fields + "}]}]}",
            rt().assets, desc, &error);
    };
    for (auto [name, mode] : {std::pair{"linear", AudioRolloffMode::Linear}, std::pair{"logarithmic", AudioRolloffMode::Logarithmic}}) {
        engine::SceneDesc desc;
        std::string error;
        ASSERT_TRUE(parse(std::string(R"({"rolloffMode": ")") + name + "\"}", desc, error)) << error;
        engine::SceneLoader::instantiate(desc, rt().world);
        GameObject* horn = rt().world.find("Horn");
        EXPECT_EQ(horn->GetComponent<AudioSource>()->rolloffMode, mode) << name;
        GameObject::Destroy(horn);
        // The frame lets the destroyed horn go before the next pass, which looks its own up by the
        // same name.
        step();
    }
    // Names are matched exactly, capitals included, and a number is turned down for its type. Only
    // the end of each message is listed; the check below puts the file, object, component and
    // field in front.
    const struct {
        const char* value;
        const char* error;
    } refused[] = {
        {R"("inverse")", R"(must be one of "linear", "logarithmic", got "inverse")"},
        {R"("Linear")", R"(must be one of "linear", "logarithmic", got "Linear")"},
        {"1", "wrong type: expected a name, got an integer"},
    };
    for (const auto& c : refused) {
        engine::SceneDesc desc;
        std::string error;
        EXPECT_FALSE(parse(std::string(R"({"rolloffMode": )") + c.value + "}", desc, error)) << c.value;
        EXPECT_EQ(error, std::string(R"(a.json: object "Horn": component "AudioSource": field "rolloffMode": )") + c.error);
    }
}

// Values outside 0 to 1 are clamped, not refused: 3 becomes 1 and -1 becomes 0.
TEST_F(AudioTest, ListenerVolumeStartsAtOneAndStaysInRange) {
    EXPECT_EQ(AudioListener::volume(), 1.0f);
    AudioListener::setVolume(0);
    EXPECT_EQ(AudioListener::volume(), 0.0f);
    AudioListener::setVolume(3);
    EXPECT_EQ(AudioListener::volume(), 1.0f);
    AudioListener::setVolume(-1);
    EXPECT_EQ(AudioListener::volume(), 0.0f);
}

// A 3D source between min and max distance fades in a straight line; spatialBlend mixes
// that with the undistanced 2D level.
TEST_F(AudioTest, GainAtTheListenerFollowsDistanceAndSpatialBlend) {
    GameObject* ear = make("Main Camera");
    ear->transform().setPosition({0, 0, -10});
    ear->AddComponent<AudioListener>();
    source_->minDistance = 2;
    source_->maxDistance = 12;
    source_->volume = 0.5f;
    struct Case {
        float distance, blend, gain;
    } cases[] = {
        {1, 1, 0.5f},          // inside minDistance: full volume
        {2, 1, 0.5f},          // at minDistance
        {7, 1, 0.25f},         // halfway
        {12, 1, 0},            // at maxDistance
        {40, 1, 0},            // beyond
        {7, 0.5f, 0.375f},     // half 2D, half 3D
        {40, 0, 0.5f},         // 2D ignores distance
    };
    // The fade is (max - distance) / (max - min), so 7 gives (12 - 7) / 10 = 0.5, and with volume
    // 0.5 a gain of 0.25. At blend 0.5 the factor is halfway between 1 and 0.5, or 0.75, which
    // gives 0.375.
    for (const Case& c : cases) {
        source_->spatialBlend = c.blend;
        source_->transform().setPosition({0, 0, -10 + c.distance});
        source_->PlayOneShot(clip_);
        const engine::AudioPlay& p = rt().audio.plays().back();
        EXPECT_NEAR(p.gain, c.gain, 1e-6f) << "distance " << c.distance << ", blend " << c.blend;
        EXPECT_FLOAT_EQ(p.position.z, -10 + c.distance);
        EXPECT_FLOAT_EQ(p.spatialBlend, c.blend);
    }

    // The listener volume scales everything; without a listener the origin hears.
    AudioListener::setVolume(0.5f);
    source_->spatialBlend = 1;
    source_->transform().setPosition({0, 0, -3});  // 7 from the camera
    // The scale of 2 lifts the volume to 1, the distance of 7 halves it and the listener halves it
    // again: 0.25.
    source_->PlayOneShot(clip_, 2);
    EXPECT_NEAR(rt().audio.plays().back().gain, 0.25f, 1e-6f);
    ear->SetActive(false);
    // With the camera inactive, its listener no longer counts. The fade from the origin is (12 -
    // 3) / 10 = 0.9, times the listener volume of 0.5.
    source_->PlayOneShot(clip_, 2);  // 3 from the origin: between 2 and 12
    EXPECT_NEAR(rt().audio.plays().back().gain, 0.5f * 0.9f, 1e-6f);

    // Logarithmic roll-off never reaches zero: min / distance, held beyond max.
    source_->rolloffMode = AudioRolloffMode::Logarithmic;
    // Inside the minimum distance the level is held at 1. At 8 it is 2 / 8, and at 100 it stays at
    // the value for 12, where the linear mode would give 0.
    EXPECT_FLOAT_EQ(source_->rolloff(1), 1);
    EXPECT_FLOAT_EQ(source_->rolloff(8), 0.25f);
    EXPECT_FLOAT_EQ(source_->rolloff(100), 2.0f / 12);
}

// The player's master volume and the source's mix scale what is heard on top of the listener
// volume, each clamped, and a scene names the mix.
TEST_F(AudioTest, MasterAndMixVolumesScaleTheRecordedGain) {
    AudioSource* music = make("Music")->AddComponent<AudioSource>();
    music->mix = AudioMix::Music;
    EXPECT_EQ(source_->mix, AudioMix::Effects) << "what a source is unless told";
    AudioListener::setVolume(0.5f);
    AudioListener::setMasterVolume(0.8f);
    AudioListener::setMixVolume(AudioMix::Music, 0.25f);
    AudioListener::setMixVolume(AudioMix::Effects, 3);  // clamped to 1
    source_->PlayOneShot(clip_);
    EXPECT_NEAR(rt().audio.plays().back().gain, 0.5f * 0.8f, 1e-6f);
    EXPECT_FLOAT_EQ(rt().audio.plays().back().listenerVolume, 0.5f) << "the listener volume is recorded as set";
    music->PlayOneShot(clip_);
    EXPECT_NEAR(rt().audio.plays().back().gain, 0.5f * 0.8f * 0.25f, 1e-6f);
    // A one-shot held at a point (an impact, a blast) answers to the same volumes.
    music->PlayOneShotAt(clip_, AudioListener::position());
    EXPECT_NEAR(rt().audio.plays().back().gain, 0.5f * 0.8f * 0.25f, 1e-6f) << "at the listener, no distance";
    AudioListener::setMasterVolume(-1);
    music->PlayOneShot(clip_);
    EXPECT_EQ(rt().audio.plays().back().gain, 0.0f);

    engine::SceneDesc desc;
    std::string error;
    ASSERT_TRUE(engine::SceneLoader::parseText(
        "a.json", R"({"objects": [{"name": "Loop", "components": [{"type": "AudioSource", "fields": {"mix": "music"}}]}]})",
        rt().assets, desc, &error))
        << error;
    engine::SceneLoader::instantiate(desc, rt().world);
    EXPECT_EQ(rt().world.find("Loop")->GetComponent<AudioSource>()->mix, AudioMix::Music);
    EXPECT_FALSE(engine::SceneLoader::parseText(
        "b.json", R"({"objects": [{"name": "Loop", "components": [{"type": "AudioSource", "fields": {"mix": "voice"}}]}]})",
        rt().assets, desc, &error));
    EXPECT_NE(error.find(R"(must be one of "effects", "music", got "voice")"), std::string::npos) << error;
}

// Path and position are those at the moment of playing: the source was moved under another parent,
// so its entry names "Enemy/Click" and holds the world position, (5, 0, 0) plus the local (0, 1,
// 0).
TEST_F(AudioTest, PlayRecordsWhereItSoundsAndAtWhatPitch) {
    GameObject* enemy = make("Enemy");
    enemy->transform().setPosition({5, 0, 0});
    source_->transform().SetParent(&enemy->transform(), false);
    source_->transform().setLocalPosition({0, 1, 0});
    source_->clip = clip_;
    source_->pitch = 0.75f;
    source_->Play();
    const engine::AudioPlay& p = rt().audio.plays().back();
    EXPECT_EQ(p.path, "Enemy/Click");
    EXPECT_EQ(p.kind, "play");
    EXPECT_FLOAT_EQ(p.pitch, 0.75f);
    EXPECT_FLOAT_EQ(p.position.x, 5);
    EXPECT_FLOAT_EQ(p.position.y, 1);
    EXPECT_FLOAT_EQ(p.gain, 1) << "a 2D source at full volume";
}

// The shipped clips are real WAV files whose headers give the lengths the game times by.
TEST_F(AudioTest, ContentClipsTakeTheirLengthFromTheWavHeader) {
    // Stops the test if the clip is absent, before the next line reads through the pointer.
    ASSERT_NE(rt().assets.clip("click"), nullptr);
    EXPECT_FLOAT_EQ(rt().assets.clip("click")->length, 0.12f);
    EXPECT_FLOAT_EQ(rt().assets.clip("footstep")->length, 0.3f);
    EXPECT_FLOAT_EQ(rt().assets.clip("gunshot")->length, 0.5f);
}

}  // namespace
