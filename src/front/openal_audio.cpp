/*
 * Plays the engine's audio sources through OpenAL. Each sound being played is a voice with an AL
 * source of its own, while sample buffers are loaded once per clip name and shared between voices.
 * Until open() has made a context, playing and updating do nothing. After that start() adds
 * voices, and update() must run regularly to drop the finished ones and to set gain, pan and pitch
 * again as sources and listener move.
 */
#include "front/openal_audio.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/runtime/runtime.h"
#include "platform/audio.h"
#include "platform/log.h"
#include "platform/object.h"

namespace front {

namespace {

// A plain record that frees nothing by itself: its AL source must go through Impl::release()
// before the record is erased. A source of 0 marks a released voice waiting to be erased.
struct Voice {
    ALuint source = 0;
    Ref<AudioSource> owner;
    bool oneShot = false;
    float volume = 1;  // the clip's own volume
    bool pinned = false;  // heard from `at` rather than from its source (PlayOneShotAt)
    Vector3 at;
};

// A WAV file as an OpenAL buffer; 0 when SDL cannot read it or OpenAL cannot take its format.
ALuint loadWav(const std::string& path, std::string* why) {
    SDL_AudioSpec wav;
    Uint8* data = nullptr;
    Uint32 length = 0;
    if (!SDL_LoadWAV(path.c_str(), &wav, &data, &length)) {
        *why = SDL_GetError();
        return 0;
    }
    // Stays 0 for a layout that matches neither line below, such as six channels or float samples,
    // and so leads to the refusal.
    ALenum format = 0;
    const bool stereo = wav.channels == 2;
    if (wav.channels <= 2 && wav.format == AUDIO_U8) format = stereo ? AL_FORMAT_STEREO8 : AL_FORMAT_MONO8;
    if (wav.channels <= 2 && wav.format == AUDIO_S16LSB) format = stereo ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
    ALuint buffer = 0;
    if (format) {
        alGenBuffers(1, &buffer);
        alBufferData(buffer, format, data, static_cast<ALsizei>(length), wav.freq);
        if (alGetError() != AL_NO_ERROR) {
            alDeleteBuffers(1, &buffer);
            buffer = 0;
            *why = "OpenAL refused its samples";
        }
    } else {
        *why = "not 8- or 16-bit mono or stereo";
    }
    // alBufferData has copied the samples, so SDL's memory can go whether or not it succeeded.
    SDL_FreeWAV(data);
    return buffer;
}

}  // namespace

struct OpenAlAudio::Impl {
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    std::map<std::string, ALuint> buffers;  // by clip name; 0 for a clip that failed
    std::vector<Voice> voices;
    int failedClips = 0;
    bool silenced = false;

    // Looks up by clip name, not by file, so two clips sharing a name share the first one's
    // buffer. A failure is stored as 0 too, which keeps a broken clip from being read, counted and
    // logged again at each play.
    ALuint buffer(const AudioClip& clip) {
        auto it = buffers.find(clip.name);
        if (it != buffers.end()) return it->second;
        std::string why;
        const ALuint b = clip.file.empty() ? 0 : loadWav(clip.file, &why);
        if (!b) {
            ++failedClips;
            Debug::LogWarning("audio: clip \"" + clip.name + "\" cannot be played (" + (why.empty() ? "no file" : why) + ")");
        }
        buffers[clip.name] = b;
        return b;
    }

    // Leaves the voice in the list, so callers can release while iterating and erase the zeroed
    // entries afterwards.
    void release(Voice& v) {
        alSourceStop(v.source);
        alDeleteSources(1, &v.source);
        v.source = 0;
    }

    // Gain and pan from the source's settings against the listener, as gainAtListener has it.
    void follow(Voice& v, const AudioSource& src, const Transform* ear) {
        // The position carries direction only, since gain already holds the distance. A source 10
        // units straight ahead with blend 0.5 has local (0, 0, 10) and d 10, giving (0, 0, -0.5).
        // Less blend pulls the sound towards the listener and so towards the centre. A pinned
        // voice counts as fully spatial whatever its source says.
        const float blend = v.pinned ? 1.0f : Mathf::Clamp01(src.spatialBlend);
        Vector3 rel;
        if (blend > 0) {
            const Vector3 world = (v.pinned ? v.at : src.transform().position()) - (ear ? ear->position() : Vector3());
            const Vector3 local = ear ? ear->InverseTransformDirection(world) : world;
            const float d = local.magnitude();
            // Left-handed +Z forward here; OpenAL looks down -Z.
            if (d > 1e-4f) rel = Vector3(local.x / d, local.y / d, -local.z / d) * blend;
        }
        alSource3f(v.source, AL_POSITION, rel.x, rel.y, rel.z);
        const float gain = v.pinned ? src.gainAtListenerFrom(v.at, v.volume) : src.gainAtListener(v.volume);
        // OpenAL rejects a negative gain and a pitch that is not positive. A pitch of -1 therefore
        // plays forwards at 1, and 0 becomes 0.01.
        alSourcef(v.source, AL_GAIN, std::max(0.0f, gain));
        alSourcef(v.source, AL_PITCH, std::clamp(std::fabs(src.pitch), 0.01f, 4.0f));
    }
};

OpenAlAudio::OpenAlAudio() : impl_(std::make_unique<Impl>()) {}

// The order matters: OpenAL will not delete a buffer that a source still uses, a context should
// not be current when destroyed, and a device closes only once its contexts are gone.
OpenAlAudio::~OpenAlAudio() {
    for (Voice& v : impl_->voices) impl_->release(v);
    for (auto& [name, b] : impl_->buffers) {
        if (b) alDeleteBuffers(1, &b);
    }
    if (impl_->context) {
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(impl_->context);
    }
    if (impl_->device) alcCloseDevice(impl_->device);
}

bool OpenAlAudio::open(std::string* error) {
    impl_->device = alcOpenDevice(nullptr);
    if (!impl_->device) {
        if (error) *error = "no audio device";
        return false;
    }
    impl_->context = alcCreateContext(impl_->device, nullptr);
    if (!impl_->context || !alcMakeContextCurrent(impl_->context)) {
        if (error) *error = "the audio device gave no context";
        return false;
    }
    // Distance is the engine's business (see the header); no Doppler.
    alDistanceModel(AL_NONE);
    alDopplerFactor(0);
    alListener3f(AL_POSITION, 0, 0, 0);
    // Applies a setSilenced() call made before the device was open.
    alListenerf(AL_GAIN, impl_->silenced ? 0.0f : 1.0f);
    return true;
}

bool OpenAlAudio::isOpen() const { return impl_->context != nullptr; }

std::string OpenAlAudio::deviceName() const {
    const ALCchar* name = impl_->device ? alcGetString(impl_->device, ALC_DEVICE_SPECIFIER) : nullptr;
    return name ? name : "";
}

void OpenAlAudio::play(AudioSource& source, const AudioClip& clip, bool oneShot, float volume) {
    start(source, clip, oneShot, volume, nullptr);
}

void OpenAlAudio::playAt(AudioSource& source, const AudioClip& clip, const Vector3& point, float volume) {
    start(source, clip, true, volume, &point);
}

// Common path of play() and playAt(); a null point means the voice follows its source.
void OpenAlAudio::start(AudioSource& source, const AudioClip& clip, bool oneShot, float volume, const Vector3* at) {
    if (!isOpen()) return;
    const ALuint buffer = impl_->buffer(clip);
    if (!buffer) return;
    if (!oneShot) {
        // A main play replaces the source's main clip; its one-shots play on.
        for (Voice& v : impl_->voices) {
            if (!v.oneShot && v.owner == &source) impl_->release(v);
        }
        std::erase_if(impl_->voices, [](const Voice& v) { return v.source == 0; });
    }
    Voice v;
    alGenSources(1, &v.source);
    if (alGetError() != AL_NO_ERROR) return;  // out of voices: this one is not heard
    v.owner = &source;
    v.oneShot = oneShot;
    v.volume = volume;
    if (at) {
        v.pinned = true;
        v.at = *at;
    }
    alSourcei(v.source, AL_BUFFER, static_cast<ALint>(buffer));
    // follow() computes positions in the listener's space, so the AL listener can stay at the
    // origin.
    alSourcei(v.source, AL_SOURCE_RELATIVE, AL_TRUE);
    // A one-shot never loops, even from a looping source; otherwise it would not reach the stopped
    // state in which update() collects it.
    alSourcei(v.source, AL_LOOPING, !oneShot && source.loop ? AL_TRUE : AL_FALSE);
    Component* ear = engine::Runtime::current().audio.listener();
    // Set before playing, so the first samples already have the right gain and pan.
    impl_->follow(v, source, ear ? &ear->transform() : nullptr);
    alSourcePlay(v.source);
    impl_->voices.push_back(v);
}

// Ends the source's one-shots as well as its main clip, unlike a new main play.
void OpenAlAudio::stop(AudioSource& source) {
    for (Voice& v : impl_->voices) {
        if (v.owner == &source) impl_->release(v);
    }
    std::erase_if(impl_->voices, [](const Voice& v) { return v.source == 0; });
}

// Mutes at the listener, so voices keep advancing and are heard at their current place when sound
// returns.
void OpenAlAudio::setSilenced(bool silenced) {
    impl_->silenced = silenced;
    if (isOpen()) alListenerf(AL_GAIN, silenced ? 0.0f : 1.0f);
}

float OpenAlAudio::listenerGain() const {
    if (!isOpen()) return 0;
    ALfloat gain = 0;
    alGetListenerf(AL_GAIN, &gain);
    return gain;
}

void OpenAlAudio::update(engine::Runtime& rt) {
    if (!isOpen()) return;
    Component* ear = rt.audio.listener();
    const Transform* earTransform = ear ? &ear->transform() : nullptr;
    for (Voice& v : impl_->voices) {
        ALint state = AL_STOPPED;
        alGetSourcei(v.source, AL_SOURCE_STATE, &state);
        AudioSource* src = v.owner.get();
        // A voice whose owner is gone is cut off even in the middle of a loop, as there is nothing
        // left to follow.
        if (!src || state == AL_STOPPED) {
            impl_->release(v);
            continue;
        }
        impl_->follow(v, *src, earTransform);
    }
    std::erase_if(impl_->voices, [](const Voice& v) { return v.source == 0; });
}

AudioStats OpenAlAudio::stats() const {
    AudioStats s;
    // Includes voices that have ended since the last update().
    s.voices = static_cast<int>(impl_->voices.size());
    for (const auto& [name, b] : impl_->buffers) s.buffers += b ? 1 : 0;
    s.failedClips = impl_->failedClips;
    return s;
}

bool OpenAlAudio::voiceOf(const AudioSource& source, float& gain, float& pitch, bool& playing, bool& looping) const {
    // Searched from the back because start() appends: with a main clip and a later one-shot, the
    // one-shot is reported. When nothing matches, the outputs keep the caller's values.
    for (auto it = impl_->voices.rbegin(); it != impl_->voices.rend(); ++it) {
        if (it->owner.get() != &source) continue;
        ALint state = 0, loop = 0;
        alGetSourcef(it->source, AL_GAIN, &gain);
        alGetSourcef(it->source, AL_PITCH, &pitch);
        alGetSourcei(it->source, AL_SOURCE_STATE, &state);
        alGetSourcei(it->source, AL_LOOPING, &loop);
        playing = state == AL_PLAYING;
        looping = loop == AL_TRUE;
        return true;
    }
    return false;
}

}  // namespace front
