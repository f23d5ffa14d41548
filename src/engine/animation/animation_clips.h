#pragma once
// Animation clips and animator controllers, read from content/animations/*.json (every
// file of the folder, in name order; names are unique across files):
//
//   {"clips": {
//      "walk": {"length": 1.0, "wrap": "loop",             // wrap: "once" (default) or "loop"
//               "curves": [
//                 {"path": "Model", "property": "localPosition.y",   // path: child, "" = own object
//                  "keys": [[0, 0], [0.5, 0.05], [1, 0]], "smooth": true},
//                 {"property": "localEulerAngles.z", "keys": [[0, -2], [1, 2]]},
//                 {"component": "CameraKick", "field": "CameraPitchAmt", "keys": [[0, 0], [0.1, -2]]}]}},
//    "controllers": {
//      "Soldier": {"parameters": {"Idle": true, "Walk": false},      // booleans and their defaults
//                  "default": "idle",
//                  "states": {"idle": {"clip": "idle"}, "walk": {"clip": "walk", "speed": 1, "loop": true},
//                             "dead": {}},                           // a state may have no clip
//                  "transitions": [{"from": "any", "to": "walk", "conditions": {"Walk": true},
//                                   "duration": 0.25}]}}}               // duration in seconds
//
// Properties: localPosition.x|y|z and localEulerAngles.x|y|z (degrees), or a float field of
// a component, by its registered type and field name. Keys are [time, value] pairs with
// rising times within the clip's length, interpolated linearly, or with smooth tangents
// when the curve says "smooth". A broken file is refused whole, with a message that names
// the file, the clip or controller and the field.

#include <string>
#include <string_view>
#include <map>
#include <memory>
#include <vector>

#include "platform/animation.h"

struct ComponentType;
struct FieldInfo;

struct AnimationCurve {
    enum class Target { LocalPosition, LocalEuler, Float };
    std::string path;  // relative to the animated object; empty for the object itself
    Target target = Target::LocalPosition;
    int axis = 0;      // x, y, z for the transform targets
    const ComponentType* component = nullptr;  // Float
    const FieldInfo* field = nullptr;          // Float
    std::vector<float> times, values, tangents;  // tangents only when smooth
    bool smooth = false;

    float sample(float t) const;
};

struct AnimationClip {
    std::string name;
    float length = 0;
    WrapMode wrap = WrapMode::Once;
    std::vector<AnimationCurve> curves;
};

struct AnimatorController {
    struct State {
        std::string name;
        const AnimationClip* clip = nullptr;
        float speed = 1;
        bool loop = true;
    };
    struct Condition {
        int parameter = 0;
        bool value = true;
    };
    struct Transition {
        int from = -1;  // -1: any state
        int to = 0;
        std::vector<Condition> conditions;
        float duration = 0;  // seconds
    };
    std::string name;
    std::vector<Animator::Bool> parameters;  // with their defaults
    std::vector<State> states;
    std::vector<Transition> transitions;
    int defaultState = 0;

    int state(std::string_view n) const;
    int parameter(std::string_view n) const;
};

namespace engine {

class AnimationLibrary {
public:
    // Reads every *.json of the folder (a missing folder holds nothing). On failure keeps
    // what it had before and says why.
    bool loadDir(const std::string& dir, std::string* error);
    // Adds the clips and controllers of one file's text; `file` names it in messages.
    bool addText(const std::string& file, const std::string& text, std::string* error);

    const AnimationClip* clip(std::string_view name) const;
    const AnimatorController* controller(std::string_view name) const;

private:
    // Node-based maps: components keep pointers to their assets.
    std::map<std::string, std::unique_ptr<AnimationClip>, std::less<>> clips_;
    std::map<std::string, std::unique_ptr<AnimatorController>, std::less<>> controllers_;
};

}  // namespace engine
