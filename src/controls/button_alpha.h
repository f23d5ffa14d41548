#pragma once
// The transparency slider of one editable button: applies the stored opacity when the
// editor opens and, while the custom layout is in force and the slider is shown, fades the
// button's image and stores the value in every frame.

#include <cstdint>

#include "platform/component.h"
#include "platform/object.h"
#include "platform/reflect.h"
#include "platform/ui.h"

class buttonAlpha : public Component {
public:
    Ref<Slider> volume;    // the slider this sits on
    Ref<GameObject> btn;   // the editable button it drives
    int32_t j = 0;         // that button's index

    void Start() override;
    void Update() override;

    static void reflect(TypeBuilder<buttonAlpha>& t);

private:
    void fade(float a) const;
    float alpha = 0;  // the slider value last read; the fallback of a stored read
};
