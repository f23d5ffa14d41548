#pragma once
// The layout editor's reset. The first time the editor opens on a device it captures the
// buttons' places as the default layout; the reset button then switches to the default
// layout and shows it, leaving every custom value stored.

#include <vector>

#include "controls/button_index.h"
#include "platform/component.h"
#include "platform/object.h"
#include "platform/reflect.h"

class buttonReset : public Component {
public:
    // The editable buttons by button index 0 to 6.
    std::vector<Ref<GameObject>> buttons;
    // The buttons' buttonIndex components; entry k gives slider pair k.
    std::vector<Ref<buttonIndex>> ind;

    void resetButton();

    void Start() override;

    static void reflect(TypeBuilder<buttonReset>& t);
};
