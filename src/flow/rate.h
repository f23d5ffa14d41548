#pragma once
// Store pages of the maker's two other games.

#include "platform/component.h"
#include "platform/reflect.h"

class Rate : public Component {
public:
    void RateSiblingGameOne();
    void RateSiblingGameTwo();

    static void reflect(TypeBuilder<Rate>& t);
};
