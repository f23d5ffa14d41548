#include "controls/buttonset_game_play.h"

#include "controls/layout_positions.h"
#include "controls/list_entry.h"
#include "flow/pref_keys.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/touch.h"

namespace {

// Transparency goes through the neutral sprite colour alone; the pressed look stays.
void setNeutral(GameObject* control, Color color) {
    if (SpriteAnimator* animator = control->GetComponentInChildren<SpriteAnimator>(true)) {
        animator->setNeutralColor(color);
    }
}

// The HUD's scale z in the custom layout (the editor and the default layout use 0.5).
constexpr float kCustomScaleZ = 0.4166667f;

}  // namespace

void buttonsetGamePlay::OnEnable() {
    using namespace prefkeys;
    const float choice = PlayerPrefs::GetFloat(kChoice);
    if (choice == 0) {
        // Three passes, as the editor stores them; a property without its marker keeps the
        // scene's value.
        for (int k = 0; k < kLayoutButtons; ++k) {
            GameObject* c = listEntry(btn, k);
            if (c && PlayerPrefs::GetFloat(buttonAlphaMarker(k)) == 1) {
                setNeutral(c, {1, 1, 1, PlayerPrefs::GetFloat(buttonAlpha(k))});
            }
        }
        for (int k = 0; k < kLayoutButtons; ++k) {
            GameObject* c = listEntry(btn, k);
            if (c && PlayerPrefs::GetFloat(buttonScaleMarker(k)) == 1) {
                const float s = PlayerPrefs::GetFloat(buttonScale(k));
                c->transform().setLocalScale({s, s, kCustomScaleZ});
            }
        }
        for (int k = 0; k < kLayoutButtons; ++k) {
            GameObject* c = listEntry(btn, k);
            if (c && PlayerPrefs::GetFloat(buttonMarker(k)) == 1) c->transform().setPosition(customPosition(k, *c));
        }
    } else if (choice == 2) {
        Debug::Log("choice 2");
        for (int k = 0; k < kLayoutButtons; ++k) {
            GameObject* c = listEntry(btn, k);
            if (!c) continue;
            c->transform().setPosition(defaultPosition(k, *c));
            c->transform().setLocalScale({0.5f, 0.5f, 0.5f});
            setNeutral(c, Color::white());
        }
    }
    // Any other mode leaves the scene's layout.
}

void buttonsetGamePlay::reflect(TypeBuilder<buttonsetGamePlay>& t) { t.field("btn", &buttonsetGamePlay::btn); }
