#include "shop/gun_preview.h"

#include <cstdint>
#include <limits>

#include "flow/scene_names.h"
#include "platform/scenes.h"
#include "shop/gun_selection.h"

void Gunselection::Awake() {
    i = 0;
    setActive(Gun1, true);
    setActive(Gun2, false);
    setActive(Gun3, false);
    setActive(Gun4, false);
}

void Gunselection::Update() {
    // A value outside 0..3 shows no display at all.
    setActive(Gun1, i == 0);
    setActive(Gun2, i == 1);
    setActive(Gun3, i == 2);
    setActive(Gun4, i == 3);
    if (i == 3) {
        setActive(btn_n, false);
        setActive(btn_p, true);
    }
    if (i == 0) {
        setActive(btn_p, false);
        setActive(btn_n, true);
    }
    // An owned gun, the free pistol among them, is not offered for sale.
    const bool owned = viewedOwned();
    setActive(btn_buy, !owned);
    setActive(ownedNote, owned);
}

bool Gunselection::viewedOwned() const { return i >= 0 && i <= 3 && GunSelection::owns(i + 1); }

// The index only ever moves by one; at the ends of the integer range it stays put rather
// than overflow.
void Gunselection::Next() {
    if (i < std::numeric_limits<int32_t>::max()) ++i;
    setActive(btn_p, true);
}

void Gunselection::Previous() {
    if (i > std::numeric_limits<int32_t>::min()) --i;
    setActive(btn_n, true);
}

void Gunselection::Buy() {
    // A press that reaches an owned gun (before this frame's step hid the control) asks nothing.
    if (!viewedOwned()) setActive(Buypannel, true);
}
void Gunselection::buyback() { setActive(Buypannel, false); }
void Gunselection::btnbackmain() { SceneManager::LoadScene(scenes::kStartmenu); }
void Gunselection::btnlvlselection() { SceneManager::LoadScene(scenes::kLvlselection); }

void Gunselection::reflect(TypeBuilder<Gunselection>& t) {
    t.field("Gun1", &Gunselection::Gun1)
        .field("Gun2", &Gunselection::Gun2)
        .field("Gun3", &Gunselection::Gun3)
        .field("Gun4", &Gunselection::Gun4)
        .field("btn_n", &Gunselection::btn_n)
        .field("btn_p", &Gunselection::btn_p)
        .field("Buypannel", &Gunselection::Buypannel)
        .field("btn_buy", &Gunselection::btn_buy)
        .field("ownedNote", &Gunselection::ownedNote);

    t.op("Next", &Gunselection::Next)
        .op("Previous", &Gunselection::Previous)
        .op("Buy", &Gunselection::Buy)
        .op("buyback", &Gunselection::buyback)
        .op("btnbackmain", &Gunselection::btnbackmain)
        .op("btnlvlselection", &Gunselection::btnlvlselection);
}
