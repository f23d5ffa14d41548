// The sprite animator of a touch button: neutral while idle, pressed while held.
#include "platform/touch.h"
#include "platform/ui.h"

void SpriteAnimator::setPressed(bool pressed) {
    pressed_ = pressed;
    show();
}

// While the button is pressed the new colour is just stored; the release shows it, because show()
// then picks the neutral one.
void SpriteAnimator::setNeutralColor(Color color) {
    neutralColor = color;
    if (!pressed_) show();
}

void SpriteAnimator::OnEnable() { show(); }

void SpriteAnimator::show() {
    Image* image = GetComponent<Image>();
    if (!image) return;
    image->color = pressed_ ? pressedColor : neutralColor;
    const std::string& sprite = pressed_ ? pressedSprite : neutralSprite;
    // An empty sprite name keeps the sprite the image already has, so a button can change by
    // colour alone.
    if (!sprite.empty()) image->sprite = sprite;
}

void SpriteAnimator::reflect(TypeBuilder<SpriteAnimator>& t) {
    t.field("neutralColor", &SpriteAnimator::neutralColor)
        .field("neutralSprite", &SpriteAnimator::neutralSprite)
        .field("pressedColor", &SpriteAnimator::pressedColor)
        .field("pressedSprite", &SpriteAnimator::pressedSprite);
}
