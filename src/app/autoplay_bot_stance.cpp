// The bot's stance: up to walk, low to shoot far. A lower body is a smaller mark for the
// enemies' scattered shots (prone least of all), but a lower eye may lose the enemy behind
// cover or a rise of the ground, so it goes only as low as it still sees the one it fights.

#include "app/autoplay_bot.h"

#include "kit/control_input.h"
#include "platform/kit_player.h"
#include "platform/time.h"

namespace {

float heightOf(const PlayerWalker& w, AutoplayBot::Stance s) {
    switch (s) {
        case AutoplayBot::Stance::Prone: return w.proneHeight;
        case AutoplayBot::Stance::Crouch: return w.crouchHeight;
        case AutoplayBot::Stance::Stand: break;
    }
    return w.standHeight;
}

AutoplayBot::Stance stanceOf(const PlayerWalker& w) {
    return w.prone ? AutoplayBot::Stance::Prone : w.crouched ? AutoplayBot::Stance::Crouch : AutoplayBot::Stance::Stand;
}

}  // namespace

AutoplayBot::Stance AutoplayBot::lowestStanceSeeing(GameObject& body, const View& view, GameObject& enemy,
                                                    float distance) {
    const auto* walker = body.GetComponent<PlayerWalker>();
    if (!walker || distance <= def_.crouchDistance) return Stance::Stand;
    // The eye sits a fixed height above the pivot, which drops with the capsule's height.
    const float now = heightOf(*walker, stanceOf(*walker));
    const Stance lowest = distance > def_.proneDistance ? Stance::Prone : Stance::Crouch;
    for (Stance s : {Stance::Prone, Stance::Crouch}) {
        if (s > lowest) continue;  // not that low this near
        const View lower{view.eye - Vector3::up() * (now - heightOf(*walker, s)), view.forward};
        Vector3 unused;
        if (s == stanceOf(*walker) || inSight(lower, enemy, &unused)) return s;
    }
    return Stance::Stand;
}

// Crouch and prone are toggles: pressed only when the stance differs from the wish, and not
// again before the walker's next steps have taken the last press (or refused it for want of
// room). Prone pressed when prone stands up; crouch pressed when prone crouches.
void AutoplayBot::takeStance(GameObject& body, Stance want) {
    const auto* walker = body.GetComponent<PlayerWalker>();
    if (!walker) return;
    const Stance now = stanceOf(*walker);
    if (now == want || Time::time() < lastStanceChange_ + def_.stanceSeconds) return;
    const bool viaProne = want == Stance::Prone || (want == Stance::Stand && now == Stance::Prone);
    press(static_cast<int>(viaProne ? kit::Control::Prone : kit::Control::Crouch));
    lastStanceChange_ = Time::time();
}
