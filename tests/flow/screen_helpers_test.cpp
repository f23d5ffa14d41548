// The small screen helpers: pulse, sound toggle and settings, and the "Play Audio" label.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/ui/gui_state.h"
#include "flow/click.h"
#include "flow/popup.h"
#include "platform/audio.h"
#include "platform/gui.h"
#include "platform/input.h"
#include "platform/prefs.h"
#include "platform/time.h"
#include "screen_fixture.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;  // the fixture's fixed frame time

class PopupTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        GameObject* go = make("PlayButton");
        go->transform().setLocalScale({2, 2, 2});
        popup_ = go->AddComponent<Popup>();
        popup_->waitTime = 0.25f;
    }
    Vector3 scale() { return popup_->transform().localScale(); }
    // The largest change of the x scale from one frame to the next over a second.
    float largestFrameStep() {
        float largest = 0;
        for (int i = 0; i < 60; ++i) {
            const float before = scale().x;
            step();
            largest = std::max(largest, std::abs(scale().x - before));
        }
        return largest;
    }
    Popup* popup_ = nullptr;
};

TEST_F(PopupTest, ScaleTwoPulsesBetweenItsBoundsAtItsSpeed) {
    EXPECT_FLOAT_EQ(popup_->maxSize, 2.1f);
    EXPECT_FLOAT_EQ(popup_->minSize, 1.9f);
    EXPECT_FLOAT_EQ(popup_->growFactor, 2.1f);

    step();
    // 2 * 2.1 / 60 gives 0.07 per frame, so the scale goes 2, 2.07, 2.14 and passes the upper
    // bound of 2.1 by 0.04, less than one step.
    const float perStep = 2 * 2.1f * kDt;  // 4.2 scale units per second on every axis
    EXPECT_NEAR(scale().x - 2, perStep, 1e-5f);
    EXPECT_FLOAT_EQ(scale().y, scale().x);
    EXPECT_FLOAT_EQ(scale().z, scale().x);

    float hi = scale().x, lo = scale().x;
    int turns = 0;
    bool growing = true;
    float last = scale().x;
    for (int i = 0; i < 5 * 60; ++i) {
        step();
        const float x = scale().x;
        hi = std::max(hi, x);
        lo = std::min(lo, x);
        // A turn is counted when the movement reverses. Frames at rest have x equal to last and
        // match neither condition, so a pause is not taken for a turn.
        if ((growing && x < last) || (!growing && x > last)) {
            growing = !growing;
            ++turns;
        }
        last = x;
    }
    // Each phase may pass its bound by less than one step.
    EXPECT_GE(hi, 2.1f);
    EXPECT_LT(hi, 2.1f + perStep);
    EXPECT_LE(lo, 1.9f);
    EXPECT_GT(lo, 1.9f - perStep);
    EXPECT_GE(turns, 4);  // a phase plus its rest lasts well under a second
}

TEST_F(PopupTest, StandsStillAtTimeScaleZeroAndGoesOnAfterwards) {
    step(5);
    Time::setTimeScale(0);
    // Read with no step since the clock was stopped, so all 120 following frames must leave
    // exactly this value.
    const Vector3 frozen = scale();
    step(120);
    EXPECT_EQ(scale(), frozen);
    Time::setTimeScale(1);
    step(60);
    EXPECT_NE(scale(), frozen);
}

TEST_F(PopupTest, PulsesAgainAfterItsObjectWasSwitchedOffAndOn) {
    step(5);
    popup_->gameObject()->SetActive(false);
    step(30);
    const Vector3 stopped = scale();
    popup_->gameObject()->SetActive(true);
    step(30);
    EXPECT_NE(scale(), stopped);
    // One pulse, not two stacked on each other: no frame moves by more than one step.
    EXPECT_NEAR(largestFrameStep(), 2 * 2.1f * kDt, 1e-5f);
}

TEST_F(PopupTest, OnlyItsComponentSwitchedOffAndOnStillPulsesOnce) {
    // Switching the component off leaves its pulse running; switching it on again must not
    // start a second one beside it.
    step(5);
    for (int i = 0; i < 3; ++i) {
        popup_->setEnabled(false);
        step();
        popup_->setEnabled(true);
        step();
    }
    EXPECT_NEAR(largestFrameStep(), 2 * 2.1f * kDt, 1e-5f);
}

// Enters the start menu by way of Boot, because the banner checks need the ad networks that Boot
// starts.
class SettingsTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        // Stored before Boot is loaded, so the value is already there when that scene starts.
        PlayerPrefs::SetInt("permission", 1);
        load("Boot");  // starts the ad networks
        load("Startmenu");
        step();
    }
    static constexpr const char* kPanel = "Canvas/settingPanel";
    static constexpr const char* kSound = "Canvas/settingPanel/ToggleMusic/sound";
    static constexpr const char* kMute = "Canvas/settingPanel/ToggleMusic/mute";
};

TEST_F(SettingsTest, SettingsOpenOverTheMenuAndBackReturnsToIt) {
    tap("Canvas/Menu/buttons/setting");
    EXPECT_TRUE(shown(kPanel));
    EXPECT_FALSE(shown("Canvas/Menu"));
    EXPECT_TRUE(shown("Canvas/Back"));
    EXPECT_TRUE(bottomLeftShown());

    tap("Canvas/Back/Backtomenu");
    EXPECT_TRUE(shown("Canvas/Menu"));
    EXPECT_FALSE(shown(kPanel));
    EXPECT_FALSE(shown("Canvas/Back"));
    // Reads the backdrop's own switch. The panel above it is off by now, so shown() would be false
    // whatever state the backdrop was in.
    EXPECT_FALSE(at("Canvas/settingPanel/BG")->activeSelf());
    // bottomLeftShown() is also false when no live banner exists at that corner, so a hidden
    // banner and a destroyed one both pass.
    EXPECT_FALSE(bottomLeftShown());

    // Opened again, the panel has its dim backdrop again.
    tap("Canvas/Menu/buttons/setting");
    EXPECT_TRUE(shown("Canvas/settingPanel/BG"));
}

TEST_F(SettingsTest, ThePlayButtonPulsesAgainAfterTheSettingsAndTheExitPanel) {
    constexpr const char* kPlay = "Canvas/Menu/buttons/play";
    // Compares the button's scale at the two ends of 30 frames, half a second. The call itself
    // advances the game by that much.
    auto moves = [&] {
        const float x = at(kPlay)->transform().localScale().x;
        step(30);
        return at(kPlay)->transform().localScale().x != x;
    };
    ASSERT_TRUE(moves());
    tap("Canvas/Menu/buttons/setting");
    tap("Canvas/Back/Backtomenu");
    // Opening the settings switches off Canvas/Menu and the button under it, so the pulse has to
    // start again once the menu is back.
    EXPECT_TRUE(moves());
    tap("Canvas/Menu/buttons/exited");
    step();
    tap("Canvas/exitPanel/no");
    EXPECT_TRUE(moves());
}

TEST_F(SettingsTest, BackKeyInTheSettingsStillAsksAndNoReturnsToThem) {
    tap("Canvas/Menu/buttons/setting");
    // The key is down for exactly one frame and released before the next, so the exit panel gets a
    // single press.
    rt().input.setKey(KeyCode::Escape, true);
    step();
    rt().input.setKey(KeyCode::Escape, false);
    EXPECT_TRUE(shown("Canvas/exitPanel"));
    // One click in all, counting both the tap on the settings button and the back key.
    EXPECT_EQ(clicks(), 1);

    tap("Canvas/exitPanel/no");
    EXPECT_FALSE(shown("Canvas/exitPanel"));
    EXPECT_TRUE(shown(kPanel));
    EXPECT_FALSE(rt().quitRequested());
}

// Only the mute object tells the two states apart: it is on at volume 0 and off at volume 1, while
// the sound object stays on throughout.
TEST_F(SettingsTest, SoundToggleTwiceReturnsTheVolumeAndKeepsTheSoundIndicator) {
    tap("Canvas/Menu/buttons/setting");
    ASSERT_EQ(AudioListener::volume(), 1);

    tap("Canvas/settingPanel/ToggleMusic");
    EXPECT_EQ(AudioListener::volume(), 0);
    EXPECT_TRUE(shown(kMute));
    EXPECT_TRUE(shown(kSound));

    tap("Canvas/settingPanel/ToggleMusic");
    EXPECT_EQ(AudioListener::volume(), 1);
    EXPECT_FALSE(shown(kMute));
    EXPECT_TRUE(shown(kSound));

    // A volume the toggle did not set is left alone.
    AudioListener::setVolume(0.5f);
    tap("Canvas/settingPanel/ToggleMusic");
    EXPECT_EQ(AudioListener::volume(), 0.5f);
}

TEST_F(ScreenTest, AClickWithoutItsSourceObjectOrClipPlaysNothing) {
    const AudioClip click{"click", 0.1f, ""};
    GameObject* source = make("Click");
    source->AddComponent<AudioSource>();
    playClick(nullptr, &click);  // no "Click" object in the scene
    playClick(source, nullptr);  // a screen without its clip
    EXPECT_EQ(rt().audio.count("click"), 0);
    playClick(source, &click);
    EXPECT_EQ(rt().audio.count("click"), 1);
}

TEST_F(ScreenTest, PlayAudioLabelPlaysItsSoundOnlyWhenPressedInside) {
    load("Startmenu");
    step();
    // The labels come from the frame just stepped, so the scene needs one step after loading
    // before there is anything to read.
    const auto labels = engine::guiState().labels();
    ASSERT_EQ(labels.size(), 1u);
    EXPECT_EQ(labels[0].text, "Play Audio");
    EXPECT_EQ(labels[0].rect.x, 20);
    EXPECT_EQ(labels[0].rect.y, 20);
    EXPECT_EQ(labels[0].rect.width, 100);
    EXPECT_EQ(labels[0].rect.height, 20);

    struct Case {
        // The label's rectangle counts y down from the top of a 720-pixel canvas: 720 - 20 = 700
        // is its upper edge and 720 - 40 = 680 its lower one. So y 705 misses above, y 650 misses
        // below and x 130 misses to the right.
        Vector2 screen;  // canvas pixels, y up: the label spans x 20..120, y 680..700
        bool plays;
    };
    const Case cases[] = {
        {{70, 690}, true}, {{21, 699}, true}, {{70, 650}, false}, {{70, 705}, false}, {{130, 690}, false},
    };
    for (const Case& c : cases) {
        // The count runs on through the whole test, so each tap is judged by the difference it
        // makes.
        const int before = rt().audio.count("gunshot");
        tapAt(c.screen);
        EXPECT_EQ(rt().audio.count("gunshot") - before, c.plays ? 1 : 0) << c.screen.x << ", " << c.screen.y;
    }
    // Held without a new press: nothing more.
    const int before = rt().audio.count("gunshot");
    // No pointer-up follows, so the finger stays down for all three frames and only the first may
    // start the sound.
    rt().ui.pointerDown({70, 690});
    step(3);
    EXPECT_EQ(rt().audio.count("gunshot") - before, 1);
}

// The drawing step sees each frame's labels only, however many the last frame drew.
TEST_F(ScreenTest, LabelsLastOneFrame) {
    // No scene is loaded here, so the labels counted below are only those the test adds itself
    // between two steps.
    step();
    GUI::Label({0, 0, 300, 20}, "a caption longer than a short string");
    GUI::Label({0, 20, 300, 20}, "second");
    EXPECT_EQ(engine::guiState().labels().size(), 2u);

    step();
    EXPECT_TRUE(engine::guiState().labels().empty());
    GUI::Label({5, 40, 100, 20}, "third");
    const auto labels = engine::guiState().labels();
    // One label, not three: the two from the previous frame are gone, and the text and y read back
    // are those of the new one.
    ASSERT_EQ(labels.size(), 1u);
    EXPECT_EQ(labels[0].text, "third");
    EXPECT_EQ(labels[0].rect.y, 40);
}

}  // namespace
