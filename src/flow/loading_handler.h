#pragma once
// Loads the second scene of the build. No code calls it: a scene event calls LoadLevel by
// name through its binding.

#include "platform/component.h"
#include "platform/reflect.h"

class LoadingHandler : public Component {
public:
    static void reflect(TypeBuilder<LoadingHandler>& t);

private:
    void LoadLevel();
};
