#pragma once
// The screens' click: the clip played once on the audio source of the "Click" object.

#include "platform/assets.h"
#include "platform/object.h"

// Plays `clip` once on the AudioSource of `source`. A missing object or source, or no clip,
// plays nothing: the click is decoration.
void playClick(GameObject* source, const AudioClip* clip);
inline void playClick(const Ref<GameObject>& source, const AudioClip* clip) { playClick(source.get(), clip); }
