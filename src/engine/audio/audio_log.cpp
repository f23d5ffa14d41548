/*
 * Holds one game's sound bookkeeping: the recorded plays, the names they point to, the volumes and
 * the enabled listeners. Sources intern their names first and then record a play whose views point
 * into that store, so plays must not outlive the log. Silence is remembered here and passed on to
 * the attached output.
 */
#include "engine/audio/audio_log.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_output.h"
#include "engine/core/core.h"
#include "platform/math.h"

namespace engine {

AudioLog& AudioLog::current() { return Core::current().service<AudioLog>(); }

AudioLog* AudioLog::currentOrNull() { return currentService<AudioLog>(); }

void AudioLog::record(AudioPlay play) {
    // Bounded like the log: footsteps over a long window session must not pile up. The room
    // is taken at once, so a level full of footsteps never grows it frame by frame.
    if (plays_.capacity() < kMaxPlays) plays_.reserve(kMaxPlays);
    // At 20000 plays the oldest 10000 go in one move, so the shifting cost comes once in 10000
    // plays rather than with each one.
    if (plays_.size() >= kMaxPlays) plays_.erase(plays_.begin(), plays_.begin() + kMaxPlays / 2);
    plays_.push_back(play);
}

// Set nodes do not move when others are added, so views handed out earlier stay valid as names
// come in.
std::string_view AudioLog::intern(std::string_view path) {
    auto it = paths_.find(path);
    if (it == paths_.end()) it = paths_.emplace(path).first;
    return *it;
}

// The swap also gives away the reserved room, so the next record reserves it again.
std::vector<AudioPlay> AudioLog::take() {
    std::vector<AudioPlay> out;
    out.swap(plays_);
    return out;
}

// Sees only plays still held, not those taken or dropped to make room.
int AudioLog::count(std::string_view clip) const {
    int n = 0;
    for (const auto& p : plays_) n += p.clip == clip ? 1 : 0;
    return n;
}

void AudioLog::setListenerVolume(float v) {
    // A NaN keeps the old volume; once stored it would turn every gain computed from it into NaN.
    if (!std::isnan(v)) listenerVolume_ = Mathf::Clamp01(v);
}

void AudioLog::setMasterVolume(float v) {
    if (!std::isnan(v)) masterVolume_ = Mathf::Clamp01(v);
}

void AudioLog::setMixVolume(AudioMix mix, float v) {
    if (!std::isnan(v)) mixVolumes_[mix == AudioMix::Music ? 1 : 0] = Mathf::Clamp01(v);
}

void AudioLog::setOutput(AudioOutput* output) {
    output_ = output;
    if (output_) output_->setSilenced(silenced_);
}

void AudioLog::setSilenced(bool silenced) {
    silenced_ = silenced;
    if (output_) output_->setSilenced(silenced);
}

void AudioLog::addListener(Component* c) {
    // Adding a listener twice keeps its first place in the order.
    if (std::find(listeners_.begin(), listeners_.end(), c) == listeners_.end()) listeners_.push_back(c);
}

void AudioLog::removeListener(Component* c) { std::erase(listeners_, c); }

}  // namespace engine
