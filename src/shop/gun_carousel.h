#pragma once
// Gun_Selection, the carousel shop: steps through a list of guns whose prices come from the
// scene, buys a gun with coins (stored under "gun" + its index) and hands the chosen gun to
// the levels through the class-wide Counter. Gun 0 is always owned and free. A gun that is
// not owned cannot be taken into the levels: its next button is hidden.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/object.h"
#include "platform/reflect.h"
#include "platform/ui.h"

class Gun_Selection : public Component {
public:
    // The chosen gun's index plus 1 after "next"; 1 at program start. The player's weapons
    // start with weapon Counter + 1.
    static inline int32_t Counter = 1;

    // Parallel lists by gun index. They may differ in length: a missing display or panel
    // shows nothing, and a gun without a price cannot be bought.
    std::vector<Ref<GameObject>> guns;
    std::vector<int32_t> gun_prices;
    std::vector<Ref<GameObject>> gunsSpecs;
    Ref<Text> pricetext;
    Ref<Text> total_cash;
    Ref<Button> nextBtn;  // shown and hidden through its object
    Ref<GameObject> buybtn;
    Ref<GameObject> gunprice;
    Ref<GameObject> noCashDialogue;
    Ref<GameObject> success;

    void Awake() override;
    void Update() override;

    // "left", "right", "next", "back" or "ok"; any other word does nothing.
    void Button_Click(const std::string& button);
    void UnLock_Gun();
    void noCashHide();

    static void reflect(TypeBuilder<Gun_Selection>& t);

private:
    void specStep();
    // Hides every display and shows the viewed gun's, with its price.
    void showViewed();
    void showGuns(bool viewedOnly);
    void writePrice();
    // The price of a gun, or none when the list has no usable entry for it.
    std::optional<int32_t> priceOf(int32_t index) const;
    bool ownedGun(int32_t index) const;

    int32_t gun_index = 0;
};
