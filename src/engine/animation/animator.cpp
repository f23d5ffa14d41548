// The state-machine component: its controller's booleans and states; the animation system
// takes the transitions and blends the states' clips.
#include "platform/animation.h"

#include <cmath>

#include "engine/animation/animation_system.h"
#include "platform/log.h"
#include "platform/object.h"

namespace {
// The name getters return references, so the answer for no state must be an object that outlives
// the call.
const std::string kNone;
}

// Binds the controller whenever its name changed (code may set it after AddComponent).
void Animator::bind() {
    // Cheap when nothing changed, so the methods below can call it first each time. The name is
    // recorded before the lookup, so an unknown controller is logged once and not on every call.
    if (bound_ && boundController_ == controller) return;
    bound_ = true;
    boundController_ = controller;
    ctrl_ = nullptr;
    bools_.clear();
    // State indexes belong to the old controller and mean nothing in the new one. The fade fields
    // can stay, as they are set whenever next_ is.
    current_ = next_ = -1;
    currentTime_ = 0;
    if (controller.empty()) return;
    ctrl_ = engine::animationSystem().library().controller(controller);
    if (!ctrl_) {
        Debug::LogError("Animator on \"" + gameObject()->path() + "\": unknown controller \"" + controller + "\"");
        return;
    }
    // Each animator gets its own copy of the defaults, in the controller's order, so one parameter
    // index fits both lists.
    bools_ = ctrl_->parameters;
    current_ = ctrl_->defaultState;
}

void Animator::Awake() { bind(); }

void Animator::OnEnable() {
    bind();
    engine::animationSystem().add(this);
}

void Animator::OnDisable() { engine::animationSystem().remove(this); }

void Animator::SetBool(const std::string& name, bool value) {
    bind();
    const int p = ctrl_ ? ctrl_->parameter(name) : -1;
    if (p < 0) {
        Debug::LogWarning("Animator on \"" + gameObject()->path() + "\": no parameter \"" + name + "\"");
        return;
    }
    // Conditions are tested at the next evaluation, so a value set and reset before then triggers
    // nothing.
    bools_[p].value = value;
}

bool Animator::GetBool(const std::string& name) const {
    const_cast<Animator*>(this)->bind();
    const int p = ctrl_ ? ctrl_->parameter(name) : -1;
    if (p < 0) {
        Debug::LogWarning("Animator on \"" + gameObject()->path() + "\": no parameter \"" + name + "\"");
        return false;
    }
    return bools_[p].value;
}

int Animator::stateIndex(std::string_view name, int layer, const char* what) const {
    const int s = ctrl_ ? ctrl_->state(name) : -1;
    // Only layers 0 and -1 are accepted; without a controller every name is unknown.
    if (s < 0 || layer > 0 || layer < -1) {
        Debug::LogWarning(std::string("Animator.") + what + " on \"" + gameObject()->path() + "\": no state \"" +
                          std::string(name) + "\" in layer " + std::to_string(layer));
        return -1;
    }
    return s;
}

// An empty state lasts one second, so its normalised time still counts.
float Animator::stateLength(int state) const {
    const AnimationClip* c = ctrl_->states[state].clip;
    return c && c->length > 0 ? c->length : 1;
}

void Animator::Play(const std::string& state, int layer, float normalizedTime) {
    bind();
    const int s = stateIndex(state, layer, "Play");
    if (s < 0) return;
    // Negative infinity stands for no start time: the state already playing keeps its time and
    // another starts at 0. Otherwise the time is a fraction of the state's length, so 0.5 of a 2 s
    // clip is 1 s. The comparison needs the old current_, so current_ is assigned afterwards.
    if (std::isinf(normalizedTime) && normalizedTime < 0) {
        if (s != current_) currentTime_ = 0;
    } else {
        currentTime_ = normalizedTime * stateLength(s);
    }
    current_ = s;
    next_ = -1;
}

void Animator::CrossFade(const std::string& state, float normalizedDuration, int layer, float normalizedTime) {
    bind();
    const int s = stateIndex(state, layer, "CrossFade");
    if (s < 0) return;
    const bool keepTime = std::isinf(normalizedTime) && normalizedTime < 0;
    // Already there or on the way: repeating the call every frame must not restart the fade.
    if (keepTime && (s == next_ || (s == current_ && next_ < 0))) return;
    // The duration is a fraction of the state being left, not the target: 0.25 from a 2 s state
    // fades for 0.5 s.
    const float seconds = normalizedDuration * stateLength(current_);
    // Written as a negation so that NaN also ends in Play; evaluation divides by the fade length,
    // which must be above 0.
    if (!(seconds > 0)) {
        Play(state, layer, normalizedTime);
        return;
    }
    next_ = s;
    nextTime_ = keepTime ? 0 : normalizedTime * stateLength(s);
    fade_ = 0;
    fadeLength_ = seconds;
}

const std::string& Animator::currentStateName() const {
    const_cast<Animator*>(this)->bind();
    return ctrl_ && current_ >= 0 ? ctrl_->states[current_].name : kNone;
}

const std::string& Animator::nextStateName() const {
    return ctrl_ && next_ >= 0 ? ctrl_->states[next_].name : kNone;
}

float Animator::currentNormalizedTime() const {
    // The time is not wrapped for loops, so 2.5 means halfway through the third round.
    return ctrl_ && current_ >= 0 ? currentTime_ / stateLength(current_) : 0;
}

void Animator::reflect(TypeBuilder<Animator>& t) {
    t.field("controller", &Animator::controller);
    t.field("speed", &Animator::speed);
    t.op("SetTrue", &Animator::setBoolOp);
    t.op("SetFalse", &Animator::clearBoolOp);
    t.op("Play", &Animator::playOp);
}
