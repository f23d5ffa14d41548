// OpenAL Soft behind the audio sources, on its null output: what each play becomes on the
// device (gain from volume, listener volume and distance; pitch; looping), and voices that
// end with their source.

#include <gtest/gtest.h>

#include <cstdlib>

#include "front/openal_audio.h"
#include "platform/audio.h"
#include "platform/object.h"
#include "support/engine_fixture.h"

namespace {

// Plugs an OpenAlAudio into the runtime as its output, with a listener that no test moves and one
// source playing "click". Tests act on the source and then read the device back through voice().
class OpenAlAudioTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Set before open, because OpenAL Soft chooses its backend from the environment when it
        // initialises.
        setenv("ALSOFT_DRIVERS", "null", 1);
        std::string why;
        ASSERT_TRUE(audio_.open(&why)) << why;
        rt().audio.setOutput(&audio_);
        GameObject* ear = make("Main Camera");
        ear->AddComponent<AudioListener>();
        source_ = make("Speaker")->AddComponent<AudioSource>();
        source_->clip = rt().assets.clip("click");
        ASSERT_NE(source_->clip, nullptr);
    }
    void TearDown() override {
        // audio_ is a member and outlives this call, but the runtime must let go of the pointer
        // before its own teardown.
        rt().audio.setOutput(nullptr);
        EngineTest::TearDown();
    }

    struct Voice {
        bool exists = false;
        float gain = 0, pitch = 0;
        bool playing = false, looping = false;
    };
    // A snapshot taken at the time of the call, so each change needs a fresh one.
    Voice voice() {
        Voice v;
        v.exists = audio_.voiceOf(*source_, v.gain, v.pitch, v.playing, v.looping);
        return v;
    }

    front::OpenAlAudio audio_;
    AudioSource* source_ = nullptr;
};

TEST_F(OpenAlAudioTest, APlayIsHeardWithTheSourcesGainPitchAndLoop) {
    source_->volume = 0.5f;
    source_->pitch = 1.5f;
    source_->loop = true;
    // Read back without an update in between: Play itself starts the voice with the settings made
    // above.
    source_->Play();
    Voice v = voice();
    ASSERT_TRUE(v.exists);
    EXPECT_FLOAT_EQ(v.gain, 0.5f);
    EXPECT_FLOAT_EQ(v.pitch, 1.5f);
    EXPECT_TRUE(v.playing);
    EXPECT_TRUE(v.looping);
    EXPECT_EQ(audio_.stats().buffers, 1);

    // The music toggle's listener volume reaches the device with the next update.
    AudioListener::setVolume(0);
    audio_.update(rt());
    EXPECT_FLOAT_EQ(voice().gain, 0);
    EXPECT_TRUE(voice().playing) << "a loop plays on unheard";
    AudioListener::setVolume(1);
    audio_.update(rt());
    EXPECT_FLOAT_EQ(voice().gain, 0.5f) << "and is heard again";

    // Stop drops the voice at once, again without waiting for an update.
    source_->Stop();
    EXPECT_FALSE(voice().exists);
    EXPECT_EQ(audio_.stats().voices, 0);
}

TEST_F(OpenAlAudioTest, DistanceFadesA3DSourceLinearlyAsTheNullDeviceReportsIt) {
    source_->spatialBlend = 1;
    source_->minDistance = 1;
    source_->maxDistance = 11;
    struct Case {
        float distance, gain;
    };
    // Between the two distances the gain is (11 - d) / (11 - 1), so 6 m gives 5 / 10 = 0.5. Nearer
    // than 1 m it stays at 1, and beyond 11 m at 0.
    for (const Case c : {Case{0.5f, 1}, Case{6, 0.5f}, Case{11, 0}, Case{40, 0}}) {
        source_->transform().setPosition({c.distance, 0, 0});
        source_->Play();
        EXPECT_NEAR(voice().gain, c.gain, 1e-5f) << c.distance << " m";
        EXPECT_NEAR(voice().gain, rt().audio.plays().back().gain, 1e-5f) << "as the null device has it";
    }
    // Half 2D: half the level stays whatever the distance.
    source_->spatialBlend = 0.5f;
    // The source still stands at 40 m from the last case, where the 3D half gives 0: 0.5 * 1 + 0.5
    // * 0 = 0.5.
    source_->Play();
    EXPECT_NEAR(voice().gain, 0.5f, 1e-5f);
    // The source walks up to the listener while it sounds.
    source_->transform().setPosition({6, 0, 0});
    // No new Play here, so the update has to carry the move to the sounding voice: 0.5 * 1 + 0.5 *
    // 0.5 = 0.75.
    audio_.update(rt());
    EXPECT_NEAR(voice().gain, 0.75f, 1e-5f);
}

TEST_F(OpenAlAudioTest, AOneShotAtAPointIsHeardFromThereWhereverItsSourceGoes) {
    source_->minDistance = 1;
    source_->maxDistance = 11;  // 2D itself: the point's one-shot is 3D all the same
    // At 6 m the fade gives (11 - 6) / 10 = 0.5; a 2D play would give 1.
    source_->PlayOneShotAt(rt().assets.clip("gunshot"), {6, 0, 0});
    EXPECT_NEAR(voice().gain, 0.5f, 1e-5f);
    EXPECT_NEAR(rt().audio.plays().back().gain, 0.5f, 1e-5f) << "as the null device has it";
    EXPECT_EQ(rt().audio.plays().back().position, Vector3(6, 0, 0));
    // 30 m is past maxDistance, so a voice that followed its source would drop to 0.
    source_->transform().setPosition({-30, 0, 0});
    audio_.update(rt());
    EXPECT_NEAR(voice().gain, 0.5f, 1e-5f) << "the point stays where it was struck";
}

TEST_F(OpenAlAudioTest, OneShotsPlayBesideTheMainClipAndEndWithTheirSource) {
    source_->Play();
    source_->PlayOneShot(rt().assets.clip("gunshot"), 0.5f);
    source_->PlayOneShot(rt().assets.clip("gunshot"));
    // One main play and two one-shots make three voices, but only two clips, "click" and
    // "gunshot", hence two buffers.
    EXPECT_EQ(audio_.stats().voices, 3);
    EXPECT_EQ(audio_.stats().buffers, 2) << "a clip is loaded once";
    source_->Play();
    EXPECT_EQ(audio_.stats().voices, 3) << "a new main play replaces the old one, not the one-shots";

    GameObject::Destroy(source_->gameObject());
    // The step carries out the Destroy, and the update after it lets the output drop the voices of
    // the source that is gone.
    step();
    audio_.update(rt());
    EXPECT_EQ(audio_.stats().voices, 0);
}

TEST_F(OpenAlAudioTest, AClipWithoutAReadableFileIsSilentWithOneWarning) {
    AudioClip broken{"broken", 1, tempDir() + "/missing.wav"};
    source_->clip = &broken;
    source_->Play();
    // The second play of the same clip must add neither to failedClips nor to the log, which shows
    // that the failure is remembered.
    source_->Play();
    EXPECT_FALSE(voice().exists);
    EXPECT_EQ(audio_.stats().failedClips, 1);
    int warnings = 0;
    for (const auto& l : rt().log.take()) warnings += l.text.find("\"broken\" cannot be played") != std::string::npos;
    EXPECT_EQ(warnings, 1);
}

TEST_F(OpenAlAudioTest, SilencedTheVoicesPlayOnUnheardAndTheLogKeepsItsBooks) {
    source_->loop = true;
    source_->Play();
    rt().audio.setSilenced(true);
    // Silencing acts on the listener's gain and takes effect without an update. Unlike the
    // listener volume of the first test, it leaves the voice's own gain at 1.
    EXPECT_FLOAT_EQ(audio_.listenerGain(), 0);
    // Started while silenced, yet it must still be recorded: the loop and this one-shot make the
    // two plays expected below.
    source_->PlayOneShot(source_->clip);
    audio_.update(rt());
    const Voice v = voice();
    ASSERT_TRUE(v.exists);
    EXPECT_TRUE(v.playing) << "played on, unheard";
    EXPECT_FLOAT_EQ(v.gain, 1) << "the source's own gain is untouched";
    ASSERT_EQ(rt().audio.plays().size(), 2u);
    EXPECT_FLOAT_EQ(rt().audio.plays().back().gain, 1) << "recorded as ever";

    rt().audio.setSilenced(false);
    EXPECT_FLOAT_EQ(audio_.listenerGain(), 1);
    EXPECT_TRUE(voice().playing);
}

}  // namespace
