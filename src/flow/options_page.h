#pragma once
// The options page's reset button: every option back to its default. The rows show it on
// the next frame.

#include "platform/component.h"
#include "platform/reflect.h"

class OptionsPage : public Component {
public:
    void resetAll();

    static void reflect(TypeBuilder<OptionsPage>& t);
};
