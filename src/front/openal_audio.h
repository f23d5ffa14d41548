#pragma once
// OpenAL Soft behind the audio sources: each play gets an OpenAL source that follows its
// AudioSource every frame, relative to the active listener. No OpenAL type appears here.
//
//   front::OpenAlAudio audio;
//   if (audio.open(&why)) { rt.audio.setOutput(&audio); ... each frame: audio.update(); }
//
// The gain is the engine's own (volume x listener volume x spatial blend of the linear
// roll-off, AudioSource::gainAtListener), so the window sounds as the null device reports;
// OpenAL only pans: a source sits in its direction from the listener, pulled to the
// middle as its spatial blend falls to 0. Doppler is off. Clips load on their first play.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_output.h"
#include "platform/handle.h"
#include "platform/math.h"

namespace engine {
class Runtime;
}

namespace front {

struct AudioStats {
    int voices = 0;    // OpenAL sources sounding now
    int buffers = 0;   // clips loaded
    int failedClips = 0;
};

class OpenAlAudio : public engine::AudioOutput {
public:
    OpenAlAudio();
    ~OpenAlAudio() override;
    OpenAlAudio(const OpenAlAudio&) = delete;
    OpenAlAudio& operator=(const OpenAlAudio&) = delete;

    // Opens the default device. False, with the reason, when there is none.
    bool open(std::string* error = nullptr);
    bool isOpen() const;
    // The device's name, as OpenAL reports it.
    std::string deviceName() const;

    void play(AudioSource& source, const AudioClip& clip, bool oneShot, float volume) override;
    void playAt(AudioSource& source, const AudioClip& clip, const Vector3& point, float volume) override;
    void stop(AudioSource& source) override;
    // The listener's gain goes to 0 and back to 1: the voices play on, unheard.
    void setSilenced(bool silenced) override;
    // The listener's gain as OpenAL has it: 0 while silenced, for tests.
    float listenerGain() const;

    // Follows the sources and the listener, and lets finished voices go. Once per frame,
    // after LateUpdate (poses are final).
    void update(engine::Runtime& rt);

    AudioStats stats() const;
    // The OpenAL state of the newest voice of `source`, for tests: gain, pitch, and whether
    // it is playing and looping. False when the source has no voice.
    bool voiceOf(const AudioSource& source, float& gain, float& pitch, bool& playing, bool& looping) const;

private:
    void start(AudioSource& source, const AudioClip& clip, bool oneShot, float volume, const Vector3* at);

    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace front
