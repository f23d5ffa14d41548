#pragma once
// The keys page's own line and button: what the last binding did (a key taken from another
// action is said in words, beside the marked rows) and the reset to the default keys.

#include "platform/component.h"
#include "platform/reflect.h"
#include "platform/ui.h"

class KeysPage : public Component {
public:
    Ref<Text> status;

    void resetKeys();

    void Update() override;

    static void reflect(TypeBuilder<KeysPage>& t);

private:
    int shown_[3] = {-2, -2, -2};  // waiting, bound, displaced as last written
};
