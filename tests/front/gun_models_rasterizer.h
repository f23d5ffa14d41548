#pragma once
// Under qemu-user, llvmpipe crashes in its own generated code drawing the gun models (on either
// dialect, on one rasterizer thread too); softpipe, Mesa's rasterizer without generated code,
// draws them. A test that draws the gun models calls this before its first GL: a cross build
// names softpipe in GAME_GUN_MODELS_GALLIUM_DRIVER, a native one keeps the display's driver.
// Only those tests switch: softpipe has no multisampling and is many times slower.

#include <cstdlib>

inline void rasterizeGunModelsSafely() {
#ifdef GAME_GUN_MODELS_GALLIUM_DRIVER
    setenv("GALLIUM_DRIVER", GAME_GUN_MODELS_GALLIUM_DRIVER, 1);
#endif
}
