#pragma once
// The null audio device: what was played, in order, and the listener volume.

#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio.h"
#include "platform/math.h"

class Component;

namespace engine {

class AudioOutput;

struct AudioPlay {
    int64_t frame = 0;
    // Views that last as long as the log: path and clip name are kept in the log's own store
    // (one copy per distinct name, so a footstep allocates nothing), the kind is a literal.
    std::string_view path;  // scene path of the source's object
    std::string_view clip;
    std::string_view kind;  // "play" or "oneShot"
    float volume = 1;    // the source's volume, times the one-shot's scale
    float pitch = 1;
    float listenerVolume = 1;
    Vector3 position;        // world position of the source when it started
    float spatialBlend = 0;
    float gain = 1;          // what reaches the listener: volume, listener volume, distance
    bool loop = false;       // a main play of a looping source: it sounds until stopped
};

class AudioLog {
public:
    // The current game's audio log; null (OrNull) outside a running game.
    static AudioLog& current();
    static AudioLog* currentOrNull();

    // At most this many plays are kept; the oldest half goes when it fills.
    static constexpr std::size_t kMaxPlays = 20000;

    void record(AudioPlay play);
    // The log's lasting copy of a name, made once per distinct name.
    std::string_view intern(std::string_view path);
    const std::vector<AudioPlay>& plays() const { return plays_; }
    // Plays since the last take.
    std::vector<AudioPlay> take();
    // How many recorded plays were of that clip.
    int count(std::string_view clip) const;

    float listenerVolume() const { return listenerVolume_; }
    void setListenerVolume(float v);
    // The player's volumes over the listener volume, each clamped to 0..1.
    float masterVolume() const { return masterVolume_; }
    void setMasterVolume(float v);
    float mixVolume(AudioMix mix) const { return mixVolumes_[mix == AudioMix::Music ? 1 : 0]; }
    void setMixVolume(AudioMix mix, float v);

    // Enabled AudioListener components, in enable order; the first active one hears.
    void addListener(Component* c);
    void removeListener(Component* c);
    Component* listener() const { return listeners_.empty() ? nullptr : listeners_.front(); }

    // The device that makes the plays heard, if any (not owned; detach before it goes).
    // It starts silenced when the game is.
    void setOutput(AudioOutput* output);
    AudioOutput* output() const { return output_; }

    // The app is in the background: nothing is heard, while plays are recorded as ever.
    void setSilenced(bool silenced);
    bool silenced() const { return silenced_; }

private:
    std::vector<Component*> listeners_;
    std::vector<AudioPlay> plays_;
    std::set<std::string, std::less<>> paths_;
    float listenerVolume_ = 1;
    float masterVolume_ = 1;
    float mixVolumes_[2] = {1, 1};  // effects, music
    AudioOutput* output_ = nullptr;
    bool silenced_ = false;
};

}  // namespace engine
