/*
 * Advances the play times and fades of the registered Animation and Animator components, then
 * writes the blended result into transforms and float fields. Both kinds take the same path:
 * accumulate samples a clip into one channel per animated value, endLayer folds the finished layer
 * into the channel's total, and write puts the totals out. Layers must be accumulated from the
 * highest down, with endLayer after each, because a layer takes its share of the weight still
 * left. The channel and layer lists are scratch shared between components, so evaluations cannot
 * nest.
 */
#include "engine/animation/animation_system.h"

#include <algorithm>
#include <cmath>
#include <typeindex>

#include "engine/core/core.h"
#include "platform/animation.h"
#include "platform/object.h"
#include "platform/reflect.h"

namespace engine {

namespace {
float& axisOf(Vector3& v, int axis) { return axis == 0 ? v.x : (axis == 1 ? v.y : v.z); }

// Where a clip is sampled for a playback time: wrapped for a loop, held at the ends otherwise.
float clipTime(float time, float length, bool loop) {
    // A clip without length has a single pose at 0, and fmod by 0 would give NaN.
    if (length <= 0) return 0;
    if (!loop) return std::clamp(time, 0.0f, length);
    // fmod keeps the sign of the time, so reversed play needs the shift: -0.25 in a clip of 1 s
    // stays -0.25, then becomes 0.75.
    float t = std::fmod(time, length);
    return t < 0 ? t + length : t;
}
}  // namespace

AnimationSystem& animationSystem() { return Core::current().service<AnimationSystem>(); }

void AnimationSystem::add(Animation* a) {
    // A component listed twice would advance twice a frame, so a repeated add is ignored. The list
    // holds bare pointers: remove has to come before the component is destroyed.
    if (std::find(animations_.begin(), animations_.end(), a) == animations_.end()) animations_.push_back(a);
}
void AnimationSystem::remove(Animation* a) { std::erase(animations_, a); }
void AnimationSystem::add(Animator* a) {
    if (std::find(animators_.begin(), animators_.end(), a) == animators_.end()) animators_.push_back(a);
}
void AnimationSystem::remove(Animator* a) { std::erase(animators_, a); }

void AnimationSystem::evaluate(float deltaTime) {
    // Evaluation calls no game code, so the lists cannot change under the loops.
    for (Animation* a : animations_) evaluate(*a, deltaTime);
    // Animators come second, so where both kinds drive one value, the animator blends over what
    // the animation has just written.
    for (Animator* a : animators_) evaluate(*a, deltaTime);
}

void AnimationSystem::evaluate(Animation& a, float dt) {
    layers_.clear();
    for (AnimationState& s : a.states_) {
        if (!s.enabled) continue;
        // MoveTowards stops at the target: with fadeSpeed 4 and frames of 0.1 s, a weight going
        // from 0 to 1 passes 0.4 and 0.8, then lands on 1.
        if (s.weight != s.fadeTarget) s.weight = Mathf::MoveTowards(s.weight, s.fadeTarget, s.fadeSpeed * dt);
        // A state that has faded out leaves before its layer is listed, so it adds nothing this
        // frame and is rewound for the next play.
        if (s.stopAtFadeEnd && s.weight <= 0) {
            s.enabled = false;
            s.time = 0;
            s.stopAtFadeEnd = false;
            continue;
        }
        s.time += s.speed * dt;
        // Only a loop is wrapped in place. Other modes keep the raw time, which the end check
        // below compares with the length; sampling clamps it separately.
        if (s.wrapMode == WrapMode::Loop) s.time = clipTime(s.time, s.length, true);
        layers_.push_back(s.layer);
    }
    if (layers_.empty()) return;
    // Highest layer first and each layer once, the order endLayer depends on.
    std::sort(layers_.begin(), layers_.end(), std::greater<>());
    layers_.erase(std::unique(layers_.begin(), layers_.end()), layers_.end());

    channels_.clear();
    for (int layer : layers_) {
        for (const AnimationState& s : a.states_) {
            if (s.enabled && s.layer == layer && s.weight > 0 && s.clip)
                accumulate(*s.clip, clipTime(s.time, s.length, s.wrapMode == WrapMode::Loop), s.weight,
                           a.gameObject());
        }
        endLayer();
    }
    write();

    // A once clip that reached its end has written its last pose above; now it stops.
    for (AnimationState& s : a.states_) {
        // Play at negative speed ends below 0. Exactly 0 does not count, since forward play starts
        // there.
        if (s.enabled && s.wrapMode == WrapMode::Once && (s.time >= s.length || s.time < 0)) {
            s.enabled = false;
            s.weight = 0;
            s.time = 0;
            s.stopAtFadeEnd = false;
        }
    }
}

void AnimationSystem::evaluate(Animator& a, float dt) {
    if (!a.ctrl_ || a.current_ < 0) return;
    const AnimatorController& c = *a.ctrl_;

    // Transitions: any-state ones first, then the current state's, each in file order; a
    // running transition finishes before another starts.
    if (a.next_ < 0) {
        // A transition without conditions holds at once.
        auto holds = [&a](const AnimatorController::Transition& t) {
            for (const auto& cond : t.conditions) {
                if (a.bools_[cond.parameter].value != cond.value) return false;
            }
            return true;
        };
        const AnimatorController::Transition* chosen = nullptr;
        for (int pass = 0; pass < 2 && !chosen; ++pass) {
            for (const auto& t : c.transitions) {
                // A transition into the current state is skipped; otherwise an any-state one whose
                // conditions stay true would restart its state every frame.
                if (t.from != (pass == 0 ? -1 : a.current_) || t.to == a.current_ || !holds(t)) continue;
                chosen = &t;
                break;
            }
        }
        // An instant change bypasses the fade, which also keeps a zero fadeLength_ out of the
        // division below.
        if (chosen && chosen->duration <= 0) {
            a.current_ = chosen->to;
            a.currentTime_ = 0;
        } else if (chosen) {
            a.next_ = chosen->to;
            a.nextTime_ = 0;
            a.fade_ = 0;
            a.fadeLength_ = chosen->duration;
        }
    }

    a.currentTime_ += dt * a.speed * c.states[a.current_].speed;
    if (a.next_ >= 0) {
        a.nextTime_ += dt * a.speed * c.states[a.next_].speed;
        // The fade runs on plain frame time: the animator's and the states' speeds change the
        // clips' pace but not the fade's length.
        a.fade_ += dt;
        if (a.fade_ >= a.fadeLength_) {
            a.current_ = a.next_;
            // The new state carries on from the time it reached during the fade, so its pose does
            // not jump.
            a.currentTime_ = a.nextTime_;
            a.next_ = -1;
        }
    }

    channels_.clear();
    // Finished fades were cleared above, so w stays below 1. At 0.1 s of a 0.25 s fade, w is 0.4
    // and the states weigh 0.6 and 0.4.
    const float w = a.next_ >= 0 ? a.fade_ / a.fadeLength_ : 0;
    auto add = [&](int state, float time, float weight) {
        const auto& st = c.states[state];
        if (st.clip && weight > 0)
            accumulate(*st.clip, clipTime(time, st.clip->length, st.loop), weight, a.gameObject());
    };
    add(a.current_, a.currentTime_, 1 - w);
    if (a.next_ >= 0) add(a.next_, a.nextTime_, w);
    endLayer();
    write();
}

AnimationSystem::Channel* AnimationSystem::channel(const AnimationCurve& curve, GameObject* root) {
    Transform* t = curve.path.empty() ? &root->transform() : root->transform().Find(curve.path);
    if (!t) return nullptr;  // a missing child is absorbed: that curve animates nothing
    if (curve.target == AnimationCurve::Target::Float) {
        Component* owner = nullptr;
        for (const auto& comp : t->gameObject()->components()) {
            const Component& c = *comp;
            // The dynamic type must match exactly, so a component of a derived type is not taken
            // for its base.
            if (!c.destroyed() && std::type_index(typeid(c)) == curve.component->type) {
                owner = comp.get();
                break;
            }
        }
        if (!owner) return nullptr;
        float* value = static_cast<float*>(curve.field->address(owner));
        for (Channel& ch : channels_) {
            if (ch.value == value) return &ch;
        }
        Channel ch;
        ch.value = value;
        channels_.push_back(ch);
        // The pointer holds only until the next push_back may move the channels; accumulate uses
        // it at once and does not keep it.
        return &channels_.back();
    }
    for (Channel& ch : channels_) {
        if (ch.transform == t && ch.target == curve.target && ch.axis == curve.axis) return &ch;
    }
    Channel ch;
    ch.transform = t;
    ch.target = curve.target;
    ch.axis = curve.axis;
    channels_.push_back(ch);
    return &channels_.back();
}

void AnimationSystem::accumulate(const AnimationClip& clip, float time, float weight, GameObject* root) {
    for (const AnimationCurve& curve : clip.curves) {
        if (Channel* ch = channel(curve, root)) {
            ch->layerSum += weight;
            ch->layerAccum += weight * curve.sample(time);
        }
    }
}

void AnimationSystem::endLayer() {
    for (Channel& ch : channels_) {
        if (ch.layerSum <= 0) continue;
        // Weights are scaled down when they exceed 1 together, never up. Two clips at weight 1
        // sampling 10 and 20 give a sum of 30, a scale of 0.5 and a result of 15, leaving nothing
        // for lower layers.
        const float scale = ch.remaining * (ch.layerSum > 1 ? 1 / ch.layerSum : 1);
        ch.accum += scale * ch.layerAccum;
        ch.remaining = std::max(0.0f, ch.remaining - scale * ch.layerSum);
        // Cleared so that the next layer starts its own sums; accum and remaining carry over.
        ch.layerSum = ch.layerAccum = 0;
    }
}

void AnimationSystem::write() {
    for (std::size_t i = 0; i < channels_.size(); ++i) {
        Channel& ch = channels_[i];
        if (ch.remaining >= 1) continue;  // nothing sampled it
        switch (ch.target) {
            case AnimationCurve::Target::Float: *ch.value = ch.accum + ch.remaining * *ch.value; break;
            case AnimationCurve::Target::LocalPosition: {
                // The position is read afresh for each channel, so an axis written by an earlier
                // one is kept.
                Vector3 p = ch.transform->localPosition();
                float& v = axisOf(p, ch.axis);
                v = ch.accum + ch.remaining * v;
                ch.transform->setLocalPosition(p);
                break;
            }
            case AnimationCurve::Target::LocalEuler: {
                // All animated axes of one transform in one write: the axes left alone are
                // read back from its rotation once.
                Vector3 e = ch.transform->localEulerAngles();
                // Starting at i is enough, because earlier euler channels of this transform would
                // already have written this one and marked it.
                for (std::size_t j = i; j < channels_.size(); ++j) {
                    Channel& o = channels_[j];
                    if (o.transform != ch.transform || o.target != AnimationCurve::Target::LocalEuler ||
                        o.remaining >= 1)
                        continue;
                    float& v = axisOf(e, o.axis);
                    if (o.remaining > 0) {
                        // Blend with the current angle on the near side of the sampled one.
                        const float sampled = o.accum / (1 - o.remaining);
                        // With 350 sampled at weight 0.5 and a current angle of 10, v becomes 370
                        // and the result 175 + 185 = 360. Blending with 10 directly would give
                        // 180, facing the wrong way.
                        v = sampled + Mathf::DeltaAngle(sampled, v);
                    }
                    v = o.accum + o.remaining * v;
                    // A remaining weight of 1 makes the outer loop skip this channel as if it were
                    // never sampled.
                    if (j != i) o.remaining = 1;  // written with this one
                }
                ch.transform->setLocalEulerAngles(e);
                break;
            }
        }
    }
}

}  // namespace engine
