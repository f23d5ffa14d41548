/*
 * Runs a wrap-around carousel on one index, gun_index, from which the display, price text, spec
 * panel and buttons are derived. Each step changes the index first and then calls showViewed and
 * specStep, which read it. The coin balance and ownership are read from the preference store when
 * needed, so a purchase takes effect by writing them there and calling specStep.
 */
#include "shop/gun_carousel.h"

#include "flow/pref_keys.h"
#include "flow/scene_names.h"
#include "platform/audio.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/scenes.h"
#include "platform/time.h"

namespace {

// An entry the list does not have reads as absent.
const Ref<GameObject>& entry(const std::vector<Ref<GameObject>>& list, int32_t index) {
    // Static because the function returns a reference, which must outlive the call.
    static const Ref<GameObject> kNone;
    return index >= 0 && static_cast<std::size_t>(index) < list.size() ? list[static_cast<std::size_t>(index)] : kNone;
}

}  // namespace

// The index is reset before the two calls that read it, so the shop opens at gun 0 whichever gun
// was chosen earlier; Counter keeps its value.
void Gun_Selection::Awake() {
    Time::setTimeScale(1);
    // The stored value works as a mute switch: 0 gives full volume, any other value silence.
    AudioListener::setVolume(PlayerPrefs::GetInt(prefkeys::kMusic) != 0 ? 0.0f : 1.0f);
    gun_index = 0;
    showViewed();
    specStep();
}

void Gun_Selection::Update() {
    if (total_cash) total_cash->text = std::to_string(PlayerPrefs::GetInt(prefkeys::kTotalScore));
}

void Gun_Selection::Button_Click(const std::string& button) {
    const auto count = static_cast<int32_t>(guns.size());
    if (button == "left") {
        // Wraps at the ends: with 4 guns, left from 0 goes to 3 and right from 3 goes to 0. An
        // empty list leaves the index at 0.
        if (count > 0) gun_index = gun_index <= 0 ? count - 1 : gun_index - 1;
        showViewed();
        specStep();
        Debug::Log(std::to_string(gun_index));
    } else if (button == "right") {
        if (count > 0) gun_index = gun_index + 1 >= count ? 0 : gun_index + 1;
        showViewed();
        specStep();
    } else if (button == "next") {
        // The store gets the index itself and Counter one more: for gun 2 it stores 2 and sets
        // Counter to 3.
        PlayerPrefs::SetInt(prefkeys::kVehicle, gun_index);
        Counter = gun_index + 1;
        SceneManager::LoadScene(scenes::kLevels);
    } else if (button == "back") {
        showGuns(false);
        SceneManager::LoadScene(scenes::kStartmenu);
    } else if (button == "ok") {
        // Brings back the display that UnLock_Gun hid behind either dialogue.
        setActive(entry(guns, gun_index), true);
        setActive(noCashDialogue, false);
        setActive(success, false);
    }
}

void Gun_Selection::UnLock_Gun() {
    // Gun 0 counts as owned, so it is never bought, whatever its price entry says.
    if (ownedGun(gun_index)) return;
    // A missing or negative price entry makes the gun unbuyable: a negative one would raise
    // the balance, and past the largest integer wrap it.
    const std::optional<int32_t> price = priceOf(gun_index);
    if (!price) {
        Debug::LogWarning("gun " + std::to_string(gun_index) + " has no price and cannot be bought");
        return;
    }
    const int32_t balance = PlayerPrefs::GetInt(prefkeys::kTotalScore);
    // A balance equal to the price is enough: 500 coins buy a gun for 500 and leave 0.
    if (balance < *price) {
        setActive(entry(guns, gun_index), false);
        setActive(noCashDialogue, true);
        return;
    }
    // Both writes belong to this frame, so the store commits them together.
    PlayerPrefs::SetInt(prefkeys::kTotalScore, balance - *price);
    PlayerPrefs::SetInt(prefkeys::ownedGunKey(gun_index), 1);
    if (pricetext) pricetext->text = "UnLocked";
    // Must follow the ownership write: specStep reads the key back, and then shows the next button
    // and hides the buy control.
    specStep();
    showGuns(false);
    setActive(success, true);
}

void Gun_Selection::noCashHide() { setActive(noCashDialogue, false); }

// Starts from everything hidden, then shows the viewed gun's panel and either the next button or
// the price and buy control, depending on ownership.
void Gun_Selection::specStep() {
    setActive(buybtn, false);
    setActive(gunprice, false);
    for (const auto& panel : gunsSpecs) setActive(panel, false);
    setActive(entry(gunsSpecs, gun_index), true);
    GameObject* next = nextBtn ? nextBtn->gameObject() : nullptr;
    if (ownedGun(gun_index)) {
        if (next) next->SetActive(true);
        setActive(buybtn, false);
        setActive(gunprice, false);
        return;
    }
    // An owned gun has returned by now, so the "UnLocked" text of a purchase stays until the next
    // step left or right rewrites it.
    writePrice();
    if (next) next->SetActive(false);
    // A gun without a usable price shows no price and no buy control.
    const bool buyable = priceOf(gun_index).has_value();
    setActive(gunprice, buyable);
    setActive(buybtn, buyable);
}

void Gun_Selection::showViewed() {
    showGuns(true);
    writePrice();
}

// Hiding all displays first leaves at most one visible; with false, none is.
void Gun_Selection::showGuns(bool viewedOnly) {
    for (const auto& gun : guns) setActive(gun, false);
    if (viewedOnly) setActive(entry(guns, gun_index), true);
}

void Gun_Selection::writePrice() {
    if (!pricetext) return;
    const std::optional<int32_t> price = priceOf(gun_index);
    // Cleared rather than left showing the price of the gun viewed before.
    pricetext->text = price ? std::to_string(*price) : std::string();
}

// A price of 0 is valid: the gun costs nothing but still has to be unlocked.
std::optional<int32_t> Gun_Selection::priceOf(int32_t index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= gun_prices.size()) return std::nullopt;
    const int32_t price = gun_prices[static_cast<std::size_t>(index)];
    if (price < 0) return std::nullopt;
    return price;
}

// Gun 0 needs no stored key; for the others just the value 1 counts as owned.
bool Gun_Selection::ownedGun(int32_t index) const {
    return index == 0 || PlayerPrefs::GetInt(prefkeys::ownedGunKey(index)) == 1;
}

void Gun_Selection::reflect(TypeBuilder<Gun_Selection>& t) {
    t.field("guns", &Gun_Selection::guns)
        .field("gun_prices", &Gun_Selection::gun_prices)
        .field("gunsSpecs", &Gun_Selection::gunsSpecs)
        .field("pricetext", &Gun_Selection::pricetext)
        .field("total_cash", &Gun_Selection::total_cash)
        .field("nextBtn", &Gun_Selection::nextBtn)
        .field("buybtn", &Gun_Selection::buybtn)
        .field("gunprice", &Gun_Selection::gunprice)
        .field("noCashDialogue", &Gun_Selection::noCashDialogue)
        .field("success", &Gun_Selection::success);

    t.op("Button_Click", &Gun_Selection::Button_Click)
        .op("UnLock_Gun", &Gun_Selection::UnLock_Gun)
        .op("noCashHide", &Gun_Selection::noCashHide);
}
