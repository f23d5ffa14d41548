#include "app/options_apply.h"

#include "app/frame_rate_display.h"
#include "app/gamepad_input.h"
#include "engine/runtime/runtime.h"
#include "platform/audio.h"
#include "platform/options.h"

void applyOptions(engine::Runtime& rt) {
    // Over the listener volume, which stays the sound switch's own.
    AudioListener::setMasterVolume(Options::get(Option::MasterVolume));
    AudioListener::setMixVolume(AudioMix::Music, Options::get(Option::MusicVolume));
    AudioListener::setMixVolume(AudioMix::Effects, Options::get(Option::EffectsVolume));
    // The window's own services; headless runs have neither.
    if (auto* pad = rt.services().find<GamepadInput>()) {
        pad->setLookSensitivity(Options::get(Option::GamepadLookSpeed));
        pad->setVibration(Options::on(Option::Vibration));
    }
    if (auto* fps = rt.services().find<FrameRateDisplay>()) fps->setOptionShown(Options::on(Option::ShowFps));
}
