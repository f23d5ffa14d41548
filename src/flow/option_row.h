#pragma once
// One row of the options page: the option it shows (its preference key), a slider for the
// ranges and a button for the switches and the graphics choice. A moved slider or a pressed
// button is stored at once; a change from elsewhere (the reset) shows on the next frame.

#include <string>

#include "platform/component.h"
#include "platform/reflect.h"
#include "platform/ui.h"

class OptionRow : public Component {
public:
    std::string option;   // "options.masterVolume", ...
    Ref<Slider> slider;   // the ranges' control
    Ref<Text> value;      // the value as the player reads it (a button's caption for switches)

    // Switches flip; the graphics choice steps low, medium, high and round again.
    void press();

    void Start() override;
    void Update() override;

    static void reflect(TypeBuilder<OptionRow>& t);

private:
    void show(float v);
    bool known_ = false;
    float shown_ = 0;
};
