/*
 * Awake fixes one rectangle, x 20 to 120 and y 20 to 40, which OnGUI uses both to draw the label
 * and to hit-test the press.
 */
#include "flow/audio_play.h"

#include "platform/gui.h"
#include "platform/input.h"

void AudioPlay::Awake() { audiorect = Rect{20, 20, 100, 20}; }

void AudioPlay::OnGUI() {
    GUI::Label(audiorect, "Play Audio");
    if (audiorect.Contains(GUI::eventMousePosition()) && Input::GetMouseButtonDown(0) && sound) sound->Play();
}

void AudioPlay::reflect(TypeBuilder<AudioPlay>& t) { t.field("sound", &AudioPlay::sound); }
