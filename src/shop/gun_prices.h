#pragma once
// The price of each gun in coins, the same in every shop: the pistol, shotgun, MP5, AK-47
// and M4. tools/gen_screens_shop.py reads this list too, for the price tags and the
// carousel shop's price list, so both shops sell a gun for one price.

#include <cstdint>

namespace shop {

inline constexpr int32_t kGunPrices[] = {0, 5000, 8000, 13000, 20000};

}  // namespace shop
