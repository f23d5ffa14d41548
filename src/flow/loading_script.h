#pragma once
// The boot screen: asks once for the privacy consent, then runs the timed loading screen
// and moves on to the main menu.

#include "platform/component.h"
#include "platform/object.h"
#include "platform/reflect.h"
#include "platform/sequence.h"
#include "platform/ui.h"

class loadingscript : public Component {
public:
    Ref<GameObject> permissionpannel;  // the consent panel
    Ref<GameObject> loadingPanel;      // hidden until loading starts
    Ref<Slider> val;                   // the loading bar; the scene drives it, we only read it
    Ref<Text> percent;                 // mirrors the bar as a percentage

    void Awake() override;
    void Update() override;

    void acceptpermission();
    void viewpermissions();

    static void reflect(TypeBuilder<loadingscript>& t);

private:
    Sequence loading();
};
