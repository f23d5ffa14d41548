#pragma once
// The level selection screen of "Levels": a mode choice, then one panel of eight level
// buttons per mode. Level N+1 of a mode opens once the key of level N holds exactly 1; a
// locked level is closed only by its overlay lying over its button. A level button records
// the mode and level in the class-wide fields below, shows an interstitial and loads the
// gameplay scene of that level number.

#include <cstdint>
#include <string>

#include "flow/mode.h"
#include "platform/assets.h"
#include "platform/component.h"
#include "platform/object.h"
#include "platform/reflect.h"
#include "platform/sequence.h"

class LevelSelection : public Component {
public:
    // The chosen level (1 to 8) of each mode, 0 when none; they keep their values across
    // scene loads for the gameplay scene's set-up.
    static inline int32_t Gareen = 0;
    static inline int32_t snow = 0;
    static inline int32_t desert = 0;

    // The screen that started last; outlives its scene as an empty handle.
    static inline Ref<LevelSelection> instance;
    static LevelSelection* Instance() { return instance.get(); }

    Ref<GameObject> greenPanel;
    Ref<GameObject> snowPanel;
    Ref<GameObject> desertPanel;
    Ref<GameObject> adLoading;  // from a level press until the interstitial was shown
    Ref<GameObject> loading;    // while the level scene loads

    // Lock overlays of levels 2 to 8, one set per mode.
    Ref<GameObject> g2, g3, g4, g5, g6, g7, g8;
    Ref<GameObject> s2, s3, s4, s5, s6, s7, s8;
    Ref<GameObject> d2, d3, d4, d5, d6, d7, d8;

    const AudioClip* click = nullptr;
    Ref<GameObject> ausioSource;  // carries the audio source that plays `click`

    void Start() override;
    void Update() override;

    void greenLevelSelection();
    void snowLevelSelection();
    void desertLevelSelection();
    void NextToLevel();
    void BackToMode();
    void back();
    void Ad(const std::string& link);

    void Green1() { levelButton(Mode::Green, 1); }
    void Green2() { levelButton(Mode::Green, 2); }
    void Green3() { levelButton(Mode::Green, 3); }
    void Green4() { levelButton(Mode::Green, 4); }
    void Green5() { levelButton(Mode::Green, 5); }
    void Green6() { levelButton(Mode::Green, 6); }
    void Green7() { levelButton(Mode::Green, 7); }
    void Green8() { levelButton(Mode::Green, 8); }
    void Snow1() { levelButton(Mode::Snow, 1); }
    void Snow2() { levelButton(Mode::Snow, 2); }
    void Snow3() { levelButton(Mode::Snow, 3); }
    void Snow4() { levelButton(Mode::Snow, 4); }
    void Snow5() { levelButton(Mode::Snow, 5); }
    void Snow6() { levelButton(Mode::Snow, 6); }
    void Snow7() { levelButton(Mode::Snow, 7); }
    void Snow8() { levelButton(Mode::Snow, 8); }
    void Desert1() { levelButton(Mode::Desert, 1); }
    void Desert2() { levelButton(Mode::Desert, 2); }
    void Desert3() { levelButton(Mode::Desert, 3); }
    void Desert4() { levelButton(Mode::Desert, 4); }
    void Desert5() { levelButton(Mode::Desert, 5); }
    void Desert6() { levelButton(Mode::Desert, 6); }
    void Desert7() { levelButton(Mode::Desert, 7); }
    void Desert8() { levelButton(Mode::Desert, 8); }

    static void reflect(TypeBuilder<LevelSelection>& t);

private:
    // What every level button does: click, start `gameplay`, show the ad overlay, record
    // the mode's level and the scene to load.
    void levelButton(Mode mode, int32_t level);
    Sequence gameplay();

    void GoToGreenLevel();
    void GoToSnowLevel();
    void GoToDesertLevel();
    void showPanels(bool green, bool snow, bool desert);
    // The lock overlay over level `level` (2 to 8) of a mode.
    const Ref<GameObject>& overlay(Mode mode, int level) const;
    void playClick() const;

    int32_t i = 0;  // the chosen level number: picks the scene `gameplay` loads
    bool greenMode = false;
    bool snowMode = false;
    bool desertMode = false;
};
