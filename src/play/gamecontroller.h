#pragma once
// The level controller of a gameplay scene. When it is created at scene load it sets the
// scene up for the chosen mode and level: environment, player start, heading and sky. Then
// it runs the level: each frame it counts the enemies, handles the kit's death report and a
// confirmed clear, pays the reward and unlocks the next level; its operations are the
// gameplay screen's buttons.

#include <cstdint>
#include <string>
#include <vector>

#include "flow/mode.h"
#include "platform/assets.h"
#include "platform/component.h"
#include "platform/kit.h"
#include "platform/object.h"
#include "platform/reflect.h"
#include "platform/sequence.h"
#include "platform/ui.h"
#include "play/level_table.h"

class Gamecontroller : public Component {
public:
    // The mode of the level played last; the level selection reopens its panel.
    static inline bool fromGreen = false;
    static inline bool fromDesert = false;
    static inline bool fromSnow = false;
    // The player's death report, set by the first-person kit.
    static inline bool lvlfailled = false;

    // The controller that started last; an empty handle once its scene is gone.
    static inline Ref<Gamecontroller> instance;
    static Gamecontroller* Instance() { return instance.get(); }

    static constexpr int32_t kRewardCoins = 1500;
    static constexpr float kConfirmSeconds = 2.0f;     // from the last enemy gone to the clear
    static constexpr float kAdLeadSeconds = 2.0f;      // ad overlay before the interstitial
    static constexpr float kAdTrailSeconds = 0.3f;     // interstitial to banners and freeze

    // Environment roots and the player's root.
    Ref<GameObject> GreenScene;
    Ref<GameObject> snowScene;
    Ref<GameObject> DesertScene;
    Ref<GameObject> playerTag;

    // Sky materials of the level table.
    const Material* skybox17 = nullptr;
    const Material* skybox15 = nullptr;
    const Material* skybox8 = nullptr;
    const Material* skybox12 = nullptr;
    const Material* skybox2 = nullptr;
    const Material* skybox4 = nullptr;
    const Material* skybox10 = nullptr;
    const Material* sky12 = nullptr;
    const Material* sky7 = nullptr;
    const Material* sky14 = nullptr;
    const Material* sky10 = nullptr;
    const Material* sky8 = nullptr;

    // The HUD and the result panels.
    Ref<Image> healthbar;  // the image the kit fills with the player's health
    Ref<Text> remaining_enemy;
    int32_t total = 0;     // the denominator of the enemy count
    Ref<GameObject> adLoading;
    Ref<GameObject> cleared;
    Ref<GameObject> paused;
    Ref<GameObject> failed;
    // Hidden whenever play is suspended, together with the radar.
    Ref<GameObject> G11;
    Ref<GameObject> G22;
    Ref<GameObject> G33;
    Ref<GameObject> G44;
    Ref<GameObject> G55;
    Ref<Radar> rs;
    Ref<Text> LevelScore;
    const AudioClip* click = nullptr;

    // A clear has been confirmed and not yet handled.
    bool clear = false;

    void Awake() override;
    void Start() override;
    void Update() override;

    // Buttons.
    void pausebtn();
    void resume();
    void restart();
    void next();
    void home();
    void Settings();
    void Ok();

    static void reflect(TypeBuilder<Gamecontroller>& t);

private:
    void applyRow(Mode mode, const LevelRow& row);
    const Material* skyMaterial(Sky sky) const;

    void playClick() const;
    void suspendPlay() { setPlay(false); }
    void restorePlay() { setPlay(true); }
    void setPlay(bool on);
    void writeUnlockKeys() const;
    static void clearModeFields();
    void startResultAd();
    void payReward();
    Sequence LoadAd();
    Sequence PauseAd();
    Sequence wait();

    Ref<GameObject> ausioSource;  // "Click"; its audio source plays `click`
    std::vector<Ref<GameObject>> enemies;
    std::vector<GameObject*> found_;  // the tag search of this frame, emptied before it ends
    bool mybool = false;      // a result panel is up; no second one
    bool ad = false;          // the result advertisement has started
    bool onebool = false;     // the clear confirmation has started
    bool scroerBool = false;  // the clear reward is due
    int32_t totalRewardCoins = 0;
    int32_t prefabScorer = 0;  // the coin balance
    uint32_t resumes_ = 0;     // presses of resume; a pause's ad pause ends at the next one
};
