#pragma once
// Audio sources and the listener. Headless runs play into a null device that records every
// play, so tests and automation can assert on what was heard. Roll-off is linear between
// minDistance and maxDistance unless a source asks for the logarithmic one; a source mixes as 2D at spatialBlend 0 and fully 3D at 1.
// The null device also records where each play happened and the gain it has at the
// listener: volume x listener volume x master volume x its mix's gain x
// ((1 - spatialBlend) + spatialBlend x roll-off).

#include "platform/assets.h"
#include "platform/component.h"
#include "platform/reflect.h"

enum class AudioRolloffMode {
    Linear,       // 1 up to minDistance, falling in a straight line to 0 at maxDistance
    Logarithmic,  // minDistance / distance, held from maxDistance on
};

// Which of the player's volumes a source answers to.
enum class AudioMix {
    Effects,  // shots, steps, clicks: everything that is not music
    Music,
};

class AudioSource : public Component {
public:
    const AudioClip* clip = nullptr;
    float volume = 1;  // 0..1; a value outside is clamped when the source plays
    float pitch = 1;   // playback speed; a clip lasts length / |pitch| seconds
    bool loop = false;
    bool playOnAwake = false;  // plays clip whenever the source becomes enabled
    float spatialBlend = 0;
    float minDistance = 1;
    float maxDistance = 500;
    AudioRolloffMode rolloffMode = AudioRolloffMode::Linear;  // scenes: "linear" or "logarithmic"
    AudioMix mix = AudioMix::Effects;  // scenes: "effects" or "music"
    float dopplerLevel = 0;
    bool bypassEffects = false;
    bool bypassListenerEffects = false;
    bool bypassReverbZones = false;

    // Plays clip from its beginning, replacing what the source was playing. Nothing plays
    // without a clip, and a source that is not active and enabled refuses with a warning.
    void Play();
    // Plays a clip once over whatever the source plays, at volume * volumeScale. Neither
    // clip nor the main playback changes.
    void PlayOneShot(const AudioClip* oneShot, float volumeScale = 1);
    // The same, heard from a world point instead of the source (a bullet's impact, a blast):
    // fully 3D there with the source's distance settings, whatever its spatialBlend.
    void PlayOneShotAt(const AudioClip* oneShot, Vector3 point, float volumeScale = 1);
    // Stops the main playback and the one-shots.
    void Stop();
    // True while the main clip or a one-shot still sounds: until length / |pitch| seconds of
    // unscaled time have passed since it started (pausing the game does not stop sound), or
    // for as long as a looping clip plays.
    bool isPlaying() const;
    // The distance factor at `distance` from the listener, 0..1, before spatialBlend.
    float rolloff(float distance) const;
    // What this source sounds like at the listener for a clip at `volume`: 0..1.
    float gainAtListener(float volume) const;
    // The same for a one-shot played at `point` (PlayOneShotAt).
    float gainAtListenerFrom(Vector3 point, float volume) const;

    void OnEnable() override;
    void OnDisable() override;

    static void reflect(TypeBuilder<AudioSource>& t);

private:
    bool playable(const char* what) const;
    double endOf(const AudioClip* c) const;
    // `clipVolume` under the listener, master and mix volumes: what every play is heard at
    // before its distance.
    float mixedVolume(float clipVolume) const;

    bool playing_ = false;
    double mainEnd_ = 0;     // unscaled time at which the main clip ends, unless looping
    double oneShotEnd_ = 0;  // the same for the last-ending one-shot
};

// Plays `clip` once on the first AudioSource of `go`, when it has one that is active and
// enabled; false, quietly, otherwise (no clip, no object, a source switched off).
bool playOneShotOn(GameObject* go, const AudioClip* clip, float volumeScale = 1);
// The same, heard from a world point (AudioSource::PlayOneShotAt).
bool playOneShotAt(GameObject* go, const AudioClip* clip, Vector3 point, float volumeScale = 1);

// The ear of the scene, usually on the main camera; 3D sources fade with their distance
// from the first active one (from the world origin while there is none). The volume is
// the master volume of everything heard, 0..1 (1 at start); values outside are clamped.
class AudioListener : public Component {
public:
    static float volume();
    static void setVolume(float volume);
    // World position of the active listener, or the origin.
    static Vector3 position();
    // The player's volumes, over the listener volume: the master one and one per mix, 0..1
    // (1 at start; values outside are clamped). The app sets them from the options.
    static float masterVolume();
    static void setMasterVolume(float volume);
    static float mixVolume(AudioMix mix);
    static void setMixVolume(AudioMix mix, float volume);

    void OnEnable() override;
    void OnDisable() override;
};
