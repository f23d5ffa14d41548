#pragma once
// A pulsing scale effect: the object grows to its starting x + 0.1, rests, shrinks to its
// starting x - 0.1, rests, and again, at a speed that grows with its size. It follows the
// time scale, so a paused screen stands still.

#include "platform/component.h"
#include "platform/math.h"
#include "platform/reflect.h"
#include "platform/sequence.h"

class Popup : public Component {
public:
    float waitTime = 0;  // seconds of rest after each grow and each shrink
    // Taken from the starting scale when the component is created; scene values are replaced.
    Vector3 currentScale;
    float maxSize = 0;
    float minSize = 0;
    float growFactor = 0;

    void Awake() override;
    void OnEnable() override;

    static void reflect(TypeBuilder<Popup>& t);

private:
    Sequence Scale();
    SequenceHandle pulse_;
};
