#include "flow/loading_menu.h"

#include <string_view>

void loadingMenu::Awake() { startSequence(loading()); }

Sequence loadingMenu::loading() {
    co_await waitSeconds(8);
    if (ClickText) ClickText->SetActive(true);
    if (ClickButton) ClickButton->SetActive(true);
}

void loadingMenu::clickbutton() {
    if (loadingtoMenu) loadingtoMenu->SetActive(false);
    if (!Menu) return;
    // The animator is found by its registered type name, so this screen does not depend on
    // the animation module; a menu without one simply has nothing to start.
    constexpr std::string_view kAnimator = "Animator";
    for (const auto& c : Menu->components()) {
        if (c->type() && c->type()->name == kAnimator) c->setEnabled(true);
    }
}

void loadingMenu::reflect(TypeBuilder<loadingMenu>& t) {
    t.field("ClickText", &loadingMenu::ClickText);
    t.field("ClickButton", &loadingMenu::ClickButton);
    t.field("loadingtoMenu", &loadingMenu::loadingtoMenu);
    t.field("Menu", &loadingMenu::Menu);
    t.op("clickbutton", &loadingMenu::clickbutton);
}
