// Audio sources on the null device: playback is bookkeeping against unscaled time, and
// every play lands in the runtime's AudioLog.
#include "platform/audio.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "engine/audio/audio_log.h"
#include "engine/audio/audio_output.h"
#include "engine/core/core.h"
#include "platform/log.h"
#include "platform/object.h"

namespace {
// Unscaled, so a clip started while the time scale is 0 still runs out. The clock moves only in
// beginFrame, so all calls within a frame get the same time.
double now() { return engine::Core::current().clock.unscaledTime(); }

// The log's copy of the source's path. Built in a buffer that keeps its room, then looked
// up: a source heard before costs nothing.
std::string_view pathOf(const AudioSource& source) {
    // One buffer serves every source and the next call overwrites it, so only the log's own copy
    // may be handed out, not a view of this string.
    static std::string path;
    path.clear();
    source.gameObject()->appendPath(path);
    return engine::AudioLog::current().intern(path);
}

// The kind must be a string literal: the log stores it as a view and, unlike the path and the clip
// name, it is not interned here.
void record(const AudioSource& source, const AudioClip& clip, const char* kind, float volume, const Vector3& at,
            float blend, float gain) {
    engine::AudioLog& audio = engine::AudioLog::current();
    // One-shots end by themselves, so one from a looping source is still logged with loop false.
    // The view makes this compare text, not pointers.
    const bool loop = source.loop && std::string_view(kind) == "play";
    audio.record({engine::Core::current().clock.frameCount(), pathOf(source), audio.intern(clip.name), kind, volume,
                  source.pitch, audio.listenerVolume(), at, blend, gain, loop});
}

// For a sound that comes from the source itself: position, blend and gain are taken at this
// moment, and the entry does not follow the source afterwards.
void record(const AudioSource& source, const AudioClip& clip, const char* kind, float volume) {
    record(source, clip, kind, volume, source.transform().position(), Mathf::Clamp01(source.spatialBlend),
           source.gainAtListener(volume));
}
}  // namespace

// `what` is the name of the calling method and only serves the warning.
bool AudioSource::playable(const char* what) const {
    if (isActiveAndEnabled()) return true;
    Debug::LogWarning(std::string("AudioSource.") + what + " on \"" + gameObject()->path() +
                      "\": the source is not active and enabled");
    return false;
}

// Pitch scales the playing time and its sign is ignored: a 3 second clip at pitch -1.5 started at
// time 10 ends at 12. Callers store the result, so a later change of pitch does not move an end
// already set.
double AudioSource::endOf(const AudioClip* c) const {
    const double speed = std::fabs(pitch);
    // A source at pitch 0 holds its clip without advancing.
    if (speed < 1e-6) return std::numeric_limits<double>::infinity();
    return now() + c->length / speed;
}

// A source without a clip returns silently, while an inactive one warns. Playing again restarts
// the clip, since the end is simply overwritten.
void AudioSource::Play() {
    if (!clip || !playable("Play")) return;
    playing_ = true;
    mainEnd_ = endOf(clip);
    record(*this, *clip, "play", Mathf::Clamp01(volume));
    // The device gets the volume without listener volume or distance, which are only worked into
    // the logged gain.
    if (engine::AudioOutput* out = engine::AudioLog::current().output()) out->play(*this, *clip, false, Mathf::Clamp01(volume));
}

void AudioSource::PlayOneShot(const AudioClip* oneShot, float volumeScale) {
    if (!oneShot) {
        Debug::LogWarning("AudioSource.PlayOneShot on \"" + gameObject()->path() + "\": no clip");
        return;
    }
    if (!playable("PlayOneShot")) return;
    // One number covers all overlapping one-shots, so the latest end wins: with one ending at 12,
    // a new one ending at 11 leaves 12.
    oneShotEnd_ = std::max(oneShotEnd_, endOf(oneShot));
    // Only the source's volume is clamped, not the scale: volume 0.5 with scale 3 gives 1.5.
    record(*this, *oneShot, "oneShot", Mathf::Clamp01(volume) * volumeScale);
    if (engine::AudioOutput* out = engine::AudioLog::current().output()) {
        out->play(*this, *oneShot, true, Mathf::Clamp01(volume) * volumeScale);
    }
}

// Works like PlayOneShot, but the sound belongs to a world point. The entry holds that point with
// blend 1, whatever the source's spatialBlend, and its gain is measured from there.
void AudioSource::PlayOneShotAt(const AudioClip* oneShot, Vector3 point, float volumeScale) {
    if (!oneShot) {
        Debug::LogWarning("AudioSource.PlayOneShotAt on \"" + gameObject()->path() + "\": no clip");
        return;
    }
    if (!playable("PlayOneShotAt")) return;
    oneShotEnd_ = std::max(oneShotEnd_, endOf(oneShot));
    const float scaled = Mathf::Clamp01(volume) * volumeScale;
    record(*this, *oneShot, "oneShot", scaled, point, 1, gainAtListenerFrom(point, scaled));
    if (engine::AudioOutput* out = engine::AudioLog::current().output()) out->playAt(*this, *oneShot, point, scaled);
}

void AudioSource::Stop() {
    // playing_ stays set after a clip has run out, so the device still hears of the stop then. A
    // source that has started nothing since its last stop makes no call, which keeps OnDisable
    // cheap.
    if (playing_ || oneShotEnd_ > 0) {
        if (engine::AudioOutput* out = engine::AudioLog::current().output()) out->stop(*this);
    }
    playing_ = false;
    mainEnd_ = 0;
    oneShotEnd_ = 0;
}

// Nothing clears playing_ when a clip ends; the comparison with the clock decides. `loop` is read
// live, so switching it off after mainEnd_ has passed ends the main clip at once.
bool AudioSource::isPlaying() const {
    const double t = now();
    return (playing_ && (loop || t < mainEnd_)) || t < oneShotEnd_;
}

// Full volume up to minDistance, then a fall that depends on the mode. With distances 1 and 11, a
// listener 6 away gets (11 - 6) / 10 = 0.5 in linear mode and 1 / 6, about 0.17, in logarithmic
// mode.
float AudioSource::rolloff(float distance) const {
    const float lo = std::max(0.0f, minDistance);
    if (distance <= lo) return 1;
    // Past maxDistance the logarithmic curve stops falling and holds its last value, 1 / 11 in the
    // example, while the linear one reaches 0.
    if (rolloffMode == AudioRolloffMode::Logarithmic) return lo / std::min(distance, std::max(lo, maxDistance));
    if (distance >= maxDistance || maxDistance <= lo) return 0;
    // Here lo < distance < maxDistance, so the divisor is positive and the result lies between 0
    // and 1.
    return (maxDistance - distance) / (maxDistance - lo);
}

// The volumes multiply, so any of them at 0 mutes the sound: clip 0.8, listener 0.5, master 1 and
// mix 0.5 give 0.2.
float AudioSource::mixedVolume(float clipVolume) const {
    const engine::AudioLog& log = engine::AudioLog::current();
    return clipVolume * log.listenerVolume() * log.masterVolume() * log.mixVolume(mix);
}

// spatialBlend mixes a flat part with one that falls with distance: blend 0.5 and rolloff 0.2 give
// 0.5 + 0.1 = 0.6. At blend 0 the distance is not computed at all.
float AudioSource::gainAtListener(float clipVolume) const {
    const float blend = Mathf::Clamp01(spatialBlend);
    const float spatial = blend > 0 ? rolloff(Vector3::Distance(transform().position(), AudioListener::position())) : 1;
    return mixedVolume(clipVolume) * ((1 - blend) + blend * spatial);
}

// Leaves spatialBlend out, so distance counts in full, matching the blend of 1 that PlayOneShotAt
// logs.
float AudioSource::gainAtListenerFrom(Vector3 point, float clipVolume) const {
    return mixedVolume(clipVolume) * rolloff(Vector3::Distance(point, AudioListener::position()));
}

void AudioSource::OnEnable() {
    // The log's copy of this source's path is made as it comes, not at its first sound: a
    // player's first hurt or an enemy's first shout mid-fight allocates nothing.
    pathOf(*this);
    if (playOnAwake) Play();
}

// A disabled source falls silent, one-shots included.
void AudioSource::OnDisable() { Stop(); }

void AudioSource::reflect(TypeBuilder<AudioSource>& t) {
    t.field("clip", &AudioSource::clip);
    t.field("volume", &AudioSource::volume);
    t.field("pitch", &AudioSource::pitch);
    t.field("loop", &AudioSource::loop);
    t.field("playOnAwake", &AudioSource::playOnAwake);
    t.field("spatialBlend", &AudioSource::spatialBlend);
    t.field("minDistance", &AudioSource::minDistance);
    t.field("maxDistance", &AudioSource::maxDistance);
    t.field("rolloffMode", &AudioSource::rolloffMode, {"linear", "logarithmic"});
    t.field("mix", &AudioSource::mix, {"effects", "music"});
    t.field("dopplerLevel", &AudioSource::dopplerLevel);
    t.field("bypassEffects", &AudioSource::bypassEffects);
    t.field("bypassListenerEffects", &AudioSource::bypassListenerEffects);
    t.field("bypassReverbZones", &AudioSource::bypassReverbZones);
    t.op("Play", &AudioSource::Play);
    t.op("Stop", &AudioSource::Stop);
}

namespace {
// Filters quietly: the helpers below return false for a null object or clip, or an inactive
// source, where calling the source directly would log a warning.
AudioSource* playableSource(GameObject* go, const AudioClip* clip) {
    if (!go || !clip) return nullptr;
    auto* source = go->GetComponent<AudioSource>();
    return source && source->isActiveAndEnabled() ? source : nullptr;
}
}  // namespace

bool playOneShotOn(GameObject* go, const AudioClip* clip, float volumeScale) {
    AudioSource* source = playableSource(go, clip);
    if (source) source->PlayOneShot(clip, volumeScale);
    return source != nullptr;
}

bool playOneShotAt(GameObject* go, const AudioClip* clip, Vector3 point, float volumeScale) {
    AudioSource* source = playableSource(go, clip);
    if (source) source->PlayOneShotAt(clip, point, volumeScale);
    return source != nullptr;
}

// Without a listener, distances are measured from the world origin.
Vector3 AudioListener::position() {
    Component* c = engine::AudioLog::current().listener();
    return c ? c->transform().position() : Vector3();
}

// Only enabled listeners on active objects are in the list, so the first one hears.
void AudioListener::OnEnable() { engine::AudioLog::current().addListener(this); }
// If the hearing listener leaves, the one enabled next after it takes over.
void AudioListener::OnDisable() { engine::AudioLog::current().removeListener(this); }

float AudioListener::volume() { return engine::AudioLog::current().listenerVolume(); }
void AudioListener::setVolume(float volume) { engine::AudioLog::current().setListenerVolume(volume); }

float AudioListener::masterVolume() { return engine::AudioLog::current().masterVolume(); }
void AudioListener::setMasterVolume(float volume) { engine::AudioLog::current().setMasterVolume(volume); }
float AudioListener::mixVolume(AudioMix mix) { return engine::AudioLog::current().mixVolume(mix); }
void AudioListener::setMixVolume(AudioMix mix, float volume) { engine::AudioLog::current().setMixVolume(mix, volume); }
