#pragma once
// The layout editor's placing and storing of the seven editable buttons. When the editor
// opens it puts each button where the layout in force says; while a button is dragged it
// stores the selected button's world position in every frame.

#include <vector>

#include "platform/component.h"
#include "platform/object.h"
#include "platform/reflect.h"

class buttonset : public Component {
public:
    // True while a drag of an editable button is in progress (mousedrag sets it).
    static inline bool move = false;

    // The editable buttons by button index 0 to 6.
    std::vector<Ref<GameObject>> buttons;

    void Start() override;
    void Update() override;

    static void reflect(TypeBuilder<buttonset>& t);
};
