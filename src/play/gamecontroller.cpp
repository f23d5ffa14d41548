#include "play/gamecontroller.h"

#include "levels/level_selection.h"
#include "platform/scenes.h"

void Gamecontroller::Awake() {
    // Green, then Snow, then Desert: when more than one is chosen the last one applied wins.
    if (auto row = levelRow(Mode::Green, LevelSelection::Gareen)) applyRow(Mode::Green, *row);
    if (auto row = levelRow(Mode::Snow, LevelSelection::snow)) applyRow(Mode::Snow, *row);
    if (auto row = levelRow(Mode::Desert, LevelSelection::desert)) applyRow(Mode::Desert, *row);
}

void Gamecontroller::applyRow(Mode mode, const LevelRow& row) {
    auto setActive = [](const Ref<GameObject>& go, bool active) {
        if (go) go->SetActive(active);
    };
    switch (mode) {
        case Mode::Green:
            setActive(GreenScene, true);
            setActive(snowScene, false);
            setActive(DesertScene, false);
            break;
        case Mode::Snow:
            setActive(snowScene, true);
            setActive(GreenScene, false);
            setActive(DesertScene, false);
            break;
        case Mode::Desert:
            setActive(DesertScene, true);
            setActive(snowScene, false);
            setActive(GreenScene, false);
            break;
    }

    if (GameObject* player = playerTag.get()) {
        player->transform().setPosition(row.start);
        // The controller's own pitch and roll carry over; the heading is the table's.
        const Vector3 own = transform().eulerAngles();
        player->transform().setRotation(Quaternion::Euler(own.x, row.yaw, own.z));
    }

    RenderSettings::setSkybox(skyMaterial(row.sky));

    fromGreen = mode == Mode::Green;
    fromDesert = mode == Mode::Desert;
    fromSnow = mode == Mode::Snow;
}

const Material* Gamecontroller::skyMaterial(Sky sky) const {
    switch (sky) {
        case Sky::skybox17: return skybox17;
        case Sky::skybox15: return skybox15;
        case Sky::skybox8: return skybox8;
        case Sky::skybox12: return skybox12;
        case Sky::skybox2: return skybox2;
        case Sky::skybox4: return skybox4;
        case Sky::skybox10: return skybox10;
        case Sky::sky12: return sky12;
        case Sky::sky7: return sky7;
        case Sky::sky14: return sky14;
        case Sky::sky10: return sky10;
        case Sky::sky8: return sky8;
    }
    return nullptr;
}

void Gamecontroller::reflect(TypeBuilder<Gamecontroller>& t) {
    t.field("GreenScene", &Gamecontroller::GreenScene)
        .field("snowScene", &Gamecontroller::snowScene)
        .field("DesertScene", &Gamecontroller::DesertScene)
        .field("playerTag", &Gamecontroller::playerTag)
        .field("skybox17", &Gamecontroller::skybox17)
        .field("skybox15", &Gamecontroller::skybox15)
        .field("skybox8", &Gamecontroller::skybox8)
        .field("skybox12", &Gamecontroller::skybox12)
        .field("skybox2", &Gamecontroller::skybox2)
        .field("skybox4", &Gamecontroller::skybox4)
        .field("skybox10", &Gamecontroller::skybox10)
        .field("sky12", &Gamecontroller::sky12)
        .field("sky7", &Gamecontroller::sky7)
        .field("sky14", &Gamecontroller::sky14)
        .field("sky10", &Gamecontroller::sky10)
        .field("sky8", &Gamecontroller::sky8);
}
