#pragma once
// One per editable button of the layout editor: selects the button on press, shows its
// selection mark on release, and shows only the selected button's slider pair.

#include <cstdint>
#include <vector>

#include "platform/component.h"
#include "platform/object.h"
#include "platform/reflect.h"

class buttonIndex : public Component {
public:
    // The selected button (0 to 6); kept across scenes for the rest of the run.
    static inline int32_t i = 0;

    // All seven components hold the same three lists, by button index. Each button's first
    // child is its selection mark.
    std::vector<Ref<GameObject>> Buttons;
    std::vector<Ref<GameObject>> AlphaSliders;
    std::vector<Ref<GameObject>> ScaleSliders;

    // Pointer down on editable button `number` (each button passes its own index).
    void brakedown(int32_t number);
    // Pointer up on the button that carries this component.
    void brakeUp();
    // One second after start: only the slider pair of button 6 is shown.
    void DummySliders();

    void Start() override;

    static void reflect(TypeBuilder<buttonIndex>& t);
};
