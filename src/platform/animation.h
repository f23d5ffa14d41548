#pragma once
// Animation by clips: data in content/animations/*.json, each clip a set of curves on the
// local position or Euler rotation of its object or a child (by relative path), or on a
// float field of a component (the camera's kick rates are animated that way).
//
//   Animation  legacy clips by name: play, cross-fade, layers, stop.
//   Animator   a controller asset's states, switched by boolean parameters.
//
// Both are evaluated once a frame after Update with the scaled frame time (a time scale of
// 0 freezes them), the same in headless runs as in the window. What a clip writes holds
// until something writes again: a clip that ends leaves its last values in place.

#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "platform/component.h"
#include "platform/reflect.h"

struct AnimationClip;       // engine-owned asset
struct AnimatorController;  // engine-owned asset

namespace engine {
class AnimationSystem;
}

enum class WrapMode {
    Once,  // plays to its end, then stops, leaving the end pose
    Loop,  // starts again from the beginning
};

// One clip's playback inside an Animation. Fields may be changed by game code.
struct AnimationState {
    std::string name;
    float length = 0;                    // seconds, from the clip
    WrapMode wrapMode = WrapMode::Once;  // from the clip
    int layer = 0;                       // a higher layer overrides lower ones by its weight
    float speed = 1;
    float weight = 0;                    // 0..1
    float time = 0;                      // seconds into the clip
    bool enabled = false;                // playing (also while fading out)
    float normalizedTime() const { return length > 0 ? time / length : 0; }

    // Engine bookkeeping: the clip, and the fade in progress (weight moves to fadeTarget
    // at fadeSpeed per second; a fade-out stops the state when it reaches 0).
    const AnimationClip* clip = nullptr;
    float fadeTarget = 0;
    float fadeSpeed = 0;
    bool stopAtFadeEnd = false;
};

class Animation : public Component {
public:
    std::vector<std::string> clips;  // clip asset names
    std::string clip;                // the default clip, played by Play() and automatically
    bool playAutomatically = true;   // plays the default clip whenever the component is enabled

    // Plays the clip at full weight at once and stops the others of its layer. A clip that
    // already plays carries on from where it is. False, with a warning, for a clip the
    // component does not have.
    bool Play();
    bool Play(const std::string& name);
    // Fades the clip in over fadeLength seconds while the others of its layer fade out; the
    // weights of the layer keep summing to 1. A clip that already plays carries on.
    void CrossFade(const std::string& name, float fadeLength = 0.3f);
    void Stop();
    void Stop(const std::string& name);
    // Back to the clip's start, playing or not.
    void Rewind(const std::string& name);
    bool IsPlaying(const std::string& name) const;
    bool isPlaying() const;

    // The state of a clip by name, or null.
    AnimationState* state(std::string_view name);
    const AnimationState* state(std::string_view name) const;
    // Length in seconds of a clip by name; 0 for one the component does not have.
    float clipLength(std::string_view name) const;
    const std::vector<AnimationState>& states() const {
        const_cast<Animation*>(this)->bind();
        return states_;
    }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    static void reflect(TypeBuilder<Animation>& t);

private:
    friend class engine::AnimationSystem;
    void bind();
    AnimationState* findState(std::string_view name);
    void playOp(const std::string& name) { Play(name); }
    void crossFadeOp(const std::string& name) { CrossFade(name); }
    void stopOp() { Stop(); }

    std::vector<AnimationState> states_;
    bool bound_ = false;
    std::vector<std::string> boundClips_;
    std::string boundClip_;
};

class Animator : public Component {
public:
    static constexpr float kKeepTime = -std::numeric_limits<float>::infinity();

    std::string controller;  // controller asset name
    float speed = 1;         // multiplies every state's speed

    struct Bool {
        std::string name;
        bool value = false;
    };

    // A parameter the controller does not have is ignored with a warning (and reads false).
    void SetBool(const std::string& name, bool value);
    bool GetBool(const std::string& name) const;
    // Jumps to the state. normalizedTime (1 = one clip length) sets where it starts; the
    // default starts from the beginning unless the state is the current one. Layer -1 or 0:
    // controllers have one layer. An unknown state is ignored with a warning.
    void Play(const std::string& state, int layer = -1, float normalizedTime = kKeepTime);
    // Blends from the current state into this one over normalizedDuration times the current
    // state's length. Fading into the state already playing or already fading in does nothing.
    void CrossFade(const std::string& state, float normalizedDuration, int layer = -1,
                   float normalizedTime = kKeepTime);

    // The state playing; during a transition the one being left. Empty without a controller.
    const std::string& currentStateName() const;
    // Time in the current state in clip lengths: it keeps counting past 1 (2.5 = halfway
    // through the third loop).
    float currentNormalizedTime() const;
    bool IsInTransition() const { return next_ >= 0; }
    // The state being blended in during a transition, else empty.
    const std::string& nextStateName() const;
    const std::vector<Bool>& bools() const { return bools_; }
    bool hasController() const { return ctrl_ != nullptr; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    static void reflect(TypeBuilder<Animator>& t);

private:
    friend class engine::AnimationSystem;
    void bind();
    int stateIndex(std::string_view name, int layer, const char* what) const;
    float stateLength(int state) const;
    void setBoolOp(const std::string& name) { SetBool(name, true); }
    void clearBoolOp(const std::string& name) { SetBool(name, false); }
    void playOp(const std::string& state) { Play(state); }

    const AnimatorController* ctrl_ = nullptr;
    std::string boundController_;
    bool bound_ = false;
    std::vector<Bool> bools_;
    int current_ = -1;
    int next_ = -1;
    float currentTime_ = 0;  // seconds into the state, its speed applied
    float nextTime_ = 0;
    float fade_ = 0;         // seconds into the transition
    float fadeLength_ = 0;
};
