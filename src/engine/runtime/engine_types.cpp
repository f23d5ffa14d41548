/*
 * Adds the engine's components to a TypeRegistry, pairing a text name with a C++ type and, where
 * there is one, the reflect function that declares its fields.
 */
#include "engine/runtime/engine_types.h"

#include "platform/animation.h"
#include "platform/audio.h"
#include "platform/camera.h"
#include "platform/navigation.h"
#include "platform/reflect.h"
#include "platform/render.h"
#include "platform/scene_button.h"
#include "platform/ui.h"

namespace engine {

// The name is a separate string, so renaming a C++ class leaves its registered name unchanged
// until the string is edited too. A new engine component needs its own line here.
void registerEngineTypes(TypeRegistry& registry) {
    registry.add<RectTransform>("RectTransform", &RectTransform::reflect);
    registry.add<Image>("Image", &Image::reflect);
    registry.add<Text>("Text", &Text::reflect);
    registry.add<Slider>("Slider", &Slider::reflect);
    registry.add<Button>("Button", &Button::reflect);
    registry.add<EventTrigger>("EventTrigger", &EventTrigger::reflect);
    registry.add<AudioSource>("AudioSource", &AudioSource::reflect);
    // Registered by name alone, with no reflect function to declare fields.
    registry.add<AudioListener>("AudioListener");
    registry.add<Camera>("Camera", &Camera::reflect);
    registry.add<Animation>("Animation", &Animation::reflect);
    registry.add<Animator>("Animator", &Animator::reflect);
    registry.add<SceneButton>("SceneButton", &SceneButton::reflect);
    registry.add<NavMeshAgent>("NavMeshAgent", &NavMeshAgent::reflect);
    registry.add<NavigationStatic>("NavigationStatic", &NavigationStatic::reflect);
    registry.add<MeshRenderer>("MeshRenderer", &MeshRenderer::reflect);
}

}  // namespace engine
