#pragma once
// `AudioPlay`: an immediate-mode "Play Audio" label that plays a sound when pressed.
// (Not to be confused with `Audioplay` in audioplay.h, which only holds a clip.)

#include "platform/audio.h"
#include "platform/component.h"
#include "platform/math.h"
#include "platform/reflect.h"

class AudioPlay : public Component {
public:
    Ref<AudioSource> sound;

    void Awake() override;
    void OnGUI() override;

    static void reflect(TypeBuilder<AudioPlay>& t);

private:
    Rect audiorect;  // immediate-mode coordinates: top-left origin, y down
};
