/*
 * Shows one of five guns at a time and sells those not yet owned for coins. Each table row joins a
 * gun's ownership key, price and scene objects, so the same code serves all five. The gun buttons
 * pick a gun by setting Counter, and a purchase writes only the preferences; the next Update
 * redraws the screen from both. The gun preview gets its ownership answer here too, through owns.
 */
#include "shop/gun_selection.h"

#include <iterator>
#include <string>
#include <string_view>

#include "flow/click.h"
#include "flow/pref_keys.h"
#include "flow/scene_names.h"
#include "platform/input.h"
#include "platform/prefs.h"
#include "platform/scenes.h"
#include "shop/gun_prices.h"

namespace {

using Field = Ref<GameObject> GunSelection::*;

// The object columns are pointers to members, not objects, so one constant table works for
// whichever shop instance view applies it to with this->*.
struct Gun {
    std::string_view key;  // ownership key; empty for the free pistol
    int32_t price;
    // The pistol's row has null for ownedThumb, notOwnedThumb and priceTag. Applying a null member
    // pointer is undefined behaviour, so code that uses these three must first rule out an empty
    // key.
    Field display, info, ownedThumb, notOwnedThumb, priceTag, frame;
};

// Indexed by Counter - 1.
const Gun kGuns[] = {
    {{}, shop::kGunPrices[0], &GunSelection::g1, &GunSelection::info1, nullptr, nullptr, nullptr,
     &GunSelection::frame1},
    {prefkeys::kShootGun, shop::kGunPrices[1], &GunSelection::g2, &GunSelection::info2, &GunSelection::g2Hovar, &GunSelection::g2btn,
     &GunSelection::g2rate, &GunSelection::frame2},
    {prefkeys::kMp5, shop::kGunPrices[2], &GunSelection::g3, &GunSelection::info3, &GunSelection::g3Hovar, &GunSelection::g3btn,
     &GunSelection::g3rate, &GunSelection::frame3},
    {prefkeys::kAk47, shop::kGunPrices[3], &GunSelection::g4, &GunSelection::info4, &GunSelection::g4Hovar, &GunSelection::g4btn,
     &GunSelection::g4rate, &GunSelection::frame4},
    {prefkeys::kM4, shop::kGunPrices[4], &GunSelection::g5, &GunSelection::info5, &GunSelection::g5Hovar, &GunSelection::g5btn,
     &GunSelection::g5rate, &GunSelection::frame5},
};
constexpr int32_t kGunCount = static_cast<int32_t>(std::size(kGuns));

// Counter starts at one: 1 gives kGuns[0] and 5 gives kGuns[4], while 0 or 6 gives null, which
// callers must test for.
const Gun* gunOf(int32_t counter) { return counter >= 1 && counter <= kGunCount ? &kGuns[counter - 1] : nullptr; }

// The empty key is tested first, so the pistol counts as owned without a preference lookup. For
// the other guns only a stored value of exactly 1 counts.
bool owned(const Gun& gun) { return gun.key.empty() || PlayerPrefs::GetInt(gun.key) == 1; }

}  // namespace

bool GunSelection::owns(int32_t n) {
    const Gun* gun = gunOf(n);
    return gun && owned(*gun);
}

void GunSelection::Awake() {
    instance = this;
    // Also found now, so a press before the first frame's step still clicks.
    ausioSource = GameObject::Find("Click");
    // view changes only the viewed gun's thumbnail, so without this pass a gun bought earlier
    // would keep the thumbnail state the scene gave it until it was viewed.
    for (const Gun& gun : kGuns) {
        if (!gun.key.empty() && owned(gun)) setActive(this->*gun.ownedThumb, true);
    }
    if (Counter == 1) view(1);
}

void GunSelection::Update() {
    ausioSource = GameObject::Find("Click");
    Total = PlayerPrefs::GetInt(prefkeys::kTotalScore);
    if (TotalCoins) TotalCoins->text = std::to_string(Total);
    if (Input::GetKey(KeyCode::Escape)) {
        playClick();
        SceneManager::LoadScene(scenes::kStartmenu);
    }
    view(Counter);
}

// A number outside 1 to 5 changes nothing, so the last gun drawn stays on screen.
void GunSelection::view(int32_t n) {
    const Gun* viewed = gunOf(n);
    if (!viewed) return;
    // viewed points into kGuns, so comparing addresses picks out one row; the loop must take its
    // rows by reference, as a copy would never match.
    for (const Gun& gun : kGuns) setActive(this->*gun.display, &gun == viewed);
    const bool isOwned = owned(*viewed);
    setActive(playbtn, isOwned);
    setActive(unlockd, isOwned);
    setActive(locked, !isOwned);
    setActive(buy, !isOwned);
    for (const Gun& gun : kGuns) setActive(this->*gun.info, &gun == viewed);
    for (const Gun& gun : kGuns) setActive(this->*gun.frame, &gun == viewed);
    if (viewed->key.empty()) return;
    // Only the viewed gun's thumbnail and price tag follow; the others stay as they are.
    setActive(this->*viewed->priceTag, !isOwned);
    setActive(this->*viewed->ownedThumb, isOwned);
    setActive(this->*viewed->notOwnedThumb, !isOwned);
}

// Takes guns that are not owned as well, since a gun must be viewed before btn_buy can sell it.
void GunSelection::select(int32_t n) {
    playClick();
    Counter = n;
}

void GunSelection::pistol() { select(1); }
void GunSelection::shotgun() { select(2); }
void GunSelection::mpgun() { select(3); }
void GunSelection::akgun() { select(4); }
void GunSelection::mgun() { select(5); }

void GunSelection::btn_buy() {
    playClick();
    const Gun* gun = gunOf(Counter);
    // Stops a second press from charging again, and keeps the pistol's empty key away from the
    // SetInt below.
    if (!gun || owned(*gun)) return;
    const int32_t balance = PlayerPrefs::GetInt(prefkeys::kTotalScore);
    // A balance equal to the price is enough: 5000 coins buy the shotgun and leave 0, while 4999
    // opens the panel. The stored balance therefore cannot go negative here.
    if (balance >= gun->price) {
        // Both writes belong to this frame, so the store commits them together.
        PlayerPrefs::SetInt(prefkeys::kTotalScore, balance - gun->price);
        PlayerPrefs::SetInt(gun->key, 1);
    } else {
        setActive(NoBalancePnel, true);
        setActive(Back2, true);
    }
}

void GunSelection::play() {
    SceneManager::LoadScene(scenes::kLevels);
    playClick();
}

void GunSelection::back() {
    SceneManager::LoadScene(scenes::kStartmenu);
    playClick();
}

void GunSelection::back2() {
    setActive(NoBalancePnel, false);
    setActive(Back2, false);
    playClick();
}

// The leading :: is needed because the plain name would find this member, which takes no
// arguments.
void GunSelection::playClick() const { ::playClick(ausioSource, click); }

void GunSelection::reflect(TypeBuilder<GunSelection>& t) {
    // Scene values are matched to members by these strings, so renaming one means changing the
    // scenes as well.
    t.field("g1", &GunSelection::g1)
        .field("g2", &GunSelection::g2)
        .field("g3", &GunSelection::g3)
        .field("g4", &GunSelection::g4)
        .field("g5", &GunSelection::g5)
        .field("info1", &GunSelection::info1)
        .field("info2", &GunSelection::info2)
        .field("info3", &GunSelection::info3)
        .field("info4", &GunSelection::info4)
        .field("info5", &GunSelection::info5)
        .field("g2Hovar", &GunSelection::g2Hovar)
        .field("g3Hovar", &GunSelection::g3Hovar)
        .field("g4Hovar", &GunSelection::g4Hovar)
        .field("g5Hovar", &GunSelection::g5Hovar)
        .field("g2btn", &GunSelection::g2btn)
        .field("g3btn", &GunSelection::g3btn)
        .field("g4btn", &GunSelection::g4btn)
        .field("g5btn", &GunSelection::g5btn)
        .field("g2rate", &GunSelection::g2rate)
        .field("g3rate", &GunSelection::g3rate)
        .field("g4rate", &GunSelection::g4rate)
        .field("g5rate", &GunSelection::g5rate)
        .field("frame1", &GunSelection::frame1)
        .field("frame2", &GunSelection::frame2)
        .field("frame3", &GunSelection::frame3)
        .field("frame4", &GunSelection::frame4)
        .field("frame5", &GunSelection::frame5)
        .field("playbtn", &GunSelection::playbtn)
        .field("unlockd", &GunSelection::unlockd)
        .field("locked", &GunSelection::locked)
        .field("buy", &GunSelection::buy)
        .field("NoBalancePnel", &GunSelection::NoBalancePnel)
        .field("Back2", &GunSelection::Back2)
        .field("TotalCoins", &GunSelection::TotalCoins)
        .field("click", &GunSelection::click);

    t.op("pistol", &GunSelection::pistol)
        .op("shotgun", &GunSelection::shotgun)
        .op("mpgun", &GunSelection::mpgun)
        .op("akgun", &GunSelection::akgun)
        .op("mgun", &GunSelection::mgun)
        .op("btn_buy", &GunSelection::btn_buy)
        .op("play", &GunSelection::play)
        .op("back", &GunSelection::back)
        .op("back2", &GunSelection::back2);
}
