#include "app/options_apply.h"

#include "engine/runtime/runtime.h"
#include "platform/audio.h"
#include "platform/options.h"

void applyOptions(engine::Runtime&) {
    // Over the listener volume, which stays the sound switch's own.
    AudioListener::setMasterVolume(Options::get(Option::MasterVolume));
    AudioListener::setMixVolume(AudioMix::Music, Options::get(Option::MusicVolume));
    AudioListener::setMixVolume(AudioMix::Effects, Options::get(Option::EffectsVolume));
}
