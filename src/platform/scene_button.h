#pragma once
// A UI helper that opens a scene by name: for screens that the game's own operations never
// load. Bind a Button's onClick to its `open` operation.

#include <string>

#include "platform/component.h"
#include "platform/reflect.h"

class SceneButton : public Component {
public:
    std::string scene;  // a scene of the build list

    // Requests `scene`; an unknown name is refused with an error line, as every load is.
    void open();

    static void reflect(TypeBuilder<SceneButton>& t);
};
