#pragma once
// The loading-to-menu overlay: after a fixed wait it offers a continue control, which takes
// the overlay away and starts the menu's animation.

#include "platform/component.h"
#include "platform/object.h"
#include "platform/reflect.h"
#include "platform/sequence.h"

class loadingMenu : public Component {
public:
    Ref<GameObject> ClickText;      // invites the player to continue
    Ref<GameObject> ClickButton;    // the continue button
    Ref<GameObject> loadingtoMenu;  // the overlay itself
    Ref<GameObject> Menu;           // the menu, whose animator clickbutton enables

    void Awake() override;

    void clickbutton();

    static void reflect(TypeBuilder<loadingMenu>& t);

private:
    Sequence loading();
};
