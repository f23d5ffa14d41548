#pragma once
// Fills the boot screen's loading bar from empty to full over `duration` seconds of game
// time, from the moment its object appears: the scene's stand-in for a bar animation. The
// boot screen only reads the bar; its timing is its own.

#include "platform/component.h"
#include "platform/reflect.h"
#include "platform/ui.h"

class LoadingBar : public Component {
public:
    Ref<Slider> bar;
    float duration = 8;

    void OnEnable() override;
    void Update() override;

    static void reflect(TypeBuilder<LoadingBar>& t);

private:
    float elapsed_ = 0;
};
