#pragma once
// A sound device behind the audio sources. The null device (AudioLog) records every play
// whatever is attached; an output attached here also makes it heard. It is told of starts
// and stops as they happen and follows the sources itself between them.

class AudioSource;
struct Vector3;
struct AudioClip;

namespace engine {

class AudioOutput {
public:
    virtual ~AudioOutput() = default;
    // `volume` is the clip's own volume (the source's, times a one-shot's scale), before the
    // listener volume and distance. A main play replaces the source's earlier main play.
    virtual void play(AudioSource& source, const AudioClip& clip, bool oneShot, float volume) = 0;
    // A one-shot heard from a fixed world point (AudioSource::PlayOneShotAt). A device that
    // cannot place it plays it as an ordinary one-shot.
    virtual void playAt(AudioSource& source, const AudioClip& clip, const Vector3& point, float volume) {
        (void)point;
        play(source, clip, true, volume);
    }
    // The source's main clip and one-shots fall silent.
    virtual void stop(AudioSource& source) = 0;
    // Everything falls silent (the app is in the background) or is heard again. Sources
    // play on unheard meanwhile, so nothing the game did is lost or replayed.
    virtual void setSilenced(bool silenced) = 0;
};

}  // namespace engine
