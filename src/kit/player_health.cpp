#include "platform/kit.h"

#include <cmath>

#include "platform/app.h"
#include "platform/audio.h"
#include "platform/time.h"

void PlayerHealth::ApplyDamage(float amount) {
    if (dead_ || !(amount > 0)) return;
    hitPoints = std::fmax(hitPoints - amount, 0.0f);
    // The bar shows the hit at once: a hit that lands after this frame's updates (an enemy's
    // burst) or between frames must not leave the next frame's level controller, which
    // updates before the player, a fill from before it.
    showFill();
    if (hitPoints <= 0) die();
    else playOneShotOn(gameObject(), hurtSound);
}

void PlayerHealth::showFill() {
    if (Image* image = healthImage.get()) image->setFillAmount(fraction());
}

float PlayerHealth::fraction() const {
    if (!(maxHitPoints > 0)) return 0;
    return Mathf::Clamp01(hitPoints / maxHitPoints);
}

void PlayerHealth::Start() {
    if (detachedRoot) transform().SetParent(nullptr, true);
}

void PlayerHealth::Update() {
    // Hit points set straight from the scene or by other kit parts die here as well.
    if (!dead_ && hitPoints <= 0) die();
    const float fill = fraction();
    showFill();
    reamingHalth = hitPoints;
    // One low-fill report; the controller acts on the first anyway. A report stopped before
    // it fired (the player switched off) is armed again here.
    if (fill <= kReportFill && !reported_ && !reportDue_.running()) {
        reportDue_ = invoke(
            [this] {
                reported_ = true;
                report();
            },
            kReportDelay);
    }
}

void PlayerHealth::OnDisable() {
    // The fade's sequence stops with this component; a black screen must not stay behind.
    removeFade();
}

void PlayerHealth::die() {
    dead_ = true;
    playOneShotOn(gameObject(), deathSound);
    startSequence(deathFade());
}

void PlayerHealth::report() {
    if (deathReport) *deathReport = true;
}

Sequence PlayerHealth::deathFade() {
    GameObject* go = GameObject::Create("Death Fade");
    auto* rect = go->AddComponent<RectTransform>();
    rect->size = {static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
    rect->pivot = {0, 0};
    rect->anchorMax = {1, 1};  // a window resized during the fade: it still covers it
    auto* image = go->AddComponent<Image>();
    image->color = Color(0, 0, 0, 0);
    image->raycastTarget = false;  // a veil only: the result panels below stay tappable
    fade_ = go;

    // Unscaled time: the result pause freezes scaled time about 2.8 s after a death, and a
    // fade counted in scaled time would then stay black over the failed panel for good.
    float elapsed = 0;
    while (elapsed < kFadeSeconds) {
        co_await nextFrame();
        elapsed += Time::unscaledDeltaTime();
        if (GameObject* f = fade_.get()) {
            if (auto* img = f->GetComponent<Image>()) img->color.a = Mathf::Clamp01(elapsed / kFadeSeconds);
        }
    }
    elapsed = 0;
    while (elapsed < kFadeHoldSeconds) {
        co_await nextFrame();
        elapsed += Time::unscaledDeltaTime();
    }
    report();
    removeFade();
}

void PlayerHealth::removeFade() {
    if (GameObject* f = fade_.get()) GameObject::Destroy(f);
    fade_ = nullptr;
}

void PlayerHealth::reflect(TypeBuilder<PlayerHealth>& t) {
    t.field("hitPoints", &PlayerHealth::hitPoints)
        .field("maxHitPoints", &PlayerHealth::maxHitPoints)
        .field("healthImage", &PlayerHealth::healthImage)
        .field("zoomed", &PlayerHealth::zoomed)
        .field("detachedRoot", &PlayerHealth::detachedRoot)
        .field("hurtSound", &PlayerHealth::hurtSound)
        .field("deathSound", &PlayerHealth::deathSound)
        .op("ApplyDamage", &PlayerHealth::ApplyDamage);
}
