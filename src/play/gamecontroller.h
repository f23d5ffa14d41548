#pragma once
// The level controller of a gameplay scene. When it is created at scene load it sets the
// scene up for the chosen mode and level: environment, player start, heading and sky.

#include "flow/mode.h"
#include "platform/assets.h"
#include "platform/component.h"
#include "platform/object.h"
#include "platform/reflect.h"
#include "play/level_table.h"

class Gamecontroller : public Component {
public:
    // The mode of the level played last; the level selection reopens its panel.
    static inline bool fromGreen = false;
    static inline bool fromDesert = false;
    static inline bool fromSnow = false;
    // The player's death report, set by the first-person kit.
    static inline bool lvlfailled = false;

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

    void Awake() override;

    static void reflect(TypeBuilder<Gamecontroller>& t);

private:
    void applyRow(Mode mode, const LevelRow& row);
    const Material* skyMaterial(Sky sky) const;
};
