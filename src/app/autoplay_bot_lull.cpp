// Reloading in a lull: with nobody in sight a magazine that is down to lullReloadShare is
// filled now, so the reload does not fall at 0 rounds in the middle of the next fight.

#include "app/autoplay_bot.h"

#include "kit/control_input.h"

void AutoplayBot::reloadInLull(PlayerWeapons& weapons) {
    if (weapons.switching() || weapons.reloading()) return;
    const Weapon* w = weapons.current();
    if (!w || w->weaponKind() != Weapon::Kind::Gun || w->ammo <= 0) return;
    if (w->bulletsLeft > static_cast<int>(w->bulletsPerClip * def_.lullReloadShare)) return;
    press(static_cast<int>(kit::Control::Reload));
}
