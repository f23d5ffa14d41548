#pragma once
// `Audioplay`: holds a sound clip for the scene; it has no behaviour of its own.
// (Not to be confused with `AudioPlay` in audio_play.h, the "Play Audio" label.)

#include "platform/assets.h"
#include "platform/component.h"
#include "platform/reflect.h"

class Audioplay : public Component {
public:
    const AudioClip* sound = nullptr;

    static void reflect(TypeBuilder<Audioplay>& t);
};
