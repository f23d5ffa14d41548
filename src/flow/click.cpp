/*
 * Checks both pointers first, since the object is dereferenced to find its AudioSource.
 */
#include "flow/click.h"

#include "platform/audio.h"

void playClick(GameObject* source, const AudioClip* clip) {
    if (!source || !clip) return;
    if (auto* audio = source->GetComponent<AudioSource>()) audio->PlayOneShot(clip);
}
