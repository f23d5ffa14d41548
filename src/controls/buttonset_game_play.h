#pragma once
// Applies the stored touch layout to the seven live controls of a gameplay HUD: position,
// scale and transparency by button index. It runs every time its object is enabled, so a
// HUD group shown again picks up what changed meanwhile. It only reads the store.

#include <vector>

#include "platform/component.h"
#include "platform/object.h"
#include "platform/reflect.h"

class buttonsetGamePlay : public Component {
public:
    // The live controls by button index 0 to 6, the same order as the editor's buttons.
    std::vector<Ref<GameObject>> btn;

    void OnEnable() override;

    static void reflect(TypeBuilder<buttonsetGamePlay>& t);
};
