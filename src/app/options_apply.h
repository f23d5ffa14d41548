#pragma once
// The player's options put into the engine at the start of every frame, so a change through
// the options page or straight in the preference store is heard and seen from that frame on.
// The look speeds, the inverted look and the field of view are read where they act (the
// window's mouse, the look area, the ironsights).

namespace engine {
class Runtime;
}

void applyOptions(engine::Runtime& rt);
