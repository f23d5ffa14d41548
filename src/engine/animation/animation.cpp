// The legacy clip component: per-clip states that the animation system advances and blends.
#include "platform/animation.h"

#include <algorithm>

#include "engine/animation/animation_system.h"
#include "engine/core/core.h"
#include "platform/log.h"
#include "platform/object.h"

namespace {
void stopState(AnimationState& s) {
    s.enabled = false;
    s.weight = 0;
    s.time = 0;
    s.fadeTarget = 0;
    s.stopAtFadeEnd = false;
}

void start(AnimationState& s) {
    if (s.enabled) return;  // carries on from where it is
    s.enabled = true;
    s.time = s.speed < 0 ? s.length : 0;
}
}  // namespace

// Resolves the clip names whenever they changed (code may fill them after AddComponent); a
// name the library lacks is reported once and left out.
void Animation::bind() {
    if (bound_ && boundClips_ == clips && boundClip_ == clip) return;
    bound_ = true;
    boundClips_ = clips;
    boundClip_ = clip;
    const engine::AnimationLibrary& lib = engine::animationSystem().library();
    std::vector<std::string> names = clips;
    if (!clip.empty() && std::find(names.begin(), names.end(), clip) == names.end()) names.push_back(clip);
    for (const std::string& n : names) {
        if (findState(n)) continue;
        const AnimationClip* c = lib.clip(n);
        if (!c) {
            Debug::LogError("Animation on \"" + gameObject()->path() + "\": unknown clip \"" + n + "\"");
            continue;
        }
        AnimationState s;
        s.name = n;
        s.length = c->length;
        s.wrapMode = c->wrap;
        s.clip = c;
        states_.push_back(std::move(s));
    }
}

void Animation::Awake() { bind(); }

void Animation::OnEnable() {
    bind();
    engine::animationSystem().add(this);
    if (playAutomatically && !clip.empty()) Play();
}

void Animation::OnDisable() {
    engine::animationSystem().remove(this);
    for (AnimationState& s : states_) stopState(s);
}

AnimationState* Animation::findState(std::string_view name) {
    for (AnimationState& s : states_) {
        if (s.name == name) return &s;
    }
    return nullptr;
}

AnimationState* Animation::state(std::string_view name) {
    bind();
    return findState(name);
}

const AnimationState* Animation::state(std::string_view name) const {
    return const_cast<Animation*>(this)->state(name);
}

float Animation::clipLength(std::string_view name) const {
    const AnimationState* s = state(name);
    return s ? s->length : 0;
}

bool Animation::Play() {
    if (clip.empty()) {
        Debug::LogWarning("Animation.Play on \"" + gameObject()->path() + "\": no default clip");
        return false;
    }
    return Play(clip);
}

bool Animation::Play(const std::string& name) {
    bind();
    AnimationState* target = state(name);
    if (!target) {
        Debug::LogWarning("Animation.Play on \"" + gameObject()->path() + "\": no clip \"" + name + "\"");
        return false;
    }
    for (AnimationState& s : states_) {
        if (&s != target && s.layer == target->layer) stopState(s);
    }
    start(*target);
    target->weight = target->fadeTarget = 1;
    target->stopAtFadeEnd = false;
    return true;
}

void Animation::CrossFade(const std::string& name, float fadeLength) {
    bind();
    AnimationState* target = state(name);
    if (!target) {
        Debug::LogWarning("Animation.CrossFade on \"" + gameObject()->path() + "\": no clip \"" + name + "\"");
        return;
    }
    if (!(fadeLength > 0)) {
        Play(name);
        return;
    }
    // Every weight of the layer moves in a straight line over the same fadeLength, so the
    // fading-in weight and the fading-out ones keep their sum.
    for (AnimationState& s : states_) {
        if (&s == target || s.layer != target->layer || !s.enabled) continue;
        s.fadeTarget = 0;
        s.fadeSpeed = s.weight / fadeLength;
        s.stopAtFadeEnd = true;
    }
    start(*target);
    target->fadeTarget = 1;
    target->fadeSpeed = (1 - target->weight) / fadeLength;
    target->stopAtFadeEnd = false;
}

void Animation::Stop() {
    for (AnimationState& s : states_) stopState(s);
}

void Animation::Stop(const std::string& name) {
    if (AnimationState* s = state(name)) stopState(*s);
}

void Animation::Rewind(const std::string& name) {
    if (AnimationState* s = state(name)) s->time = s->speed < 0 ? s->length : 0;
}

bool Animation::IsPlaying(const std::string& name) const {
    const AnimationState* s = state(name);
    return s && s->enabled;
}

bool Animation::isPlaying() const {
    return std::any_of(states_.begin(), states_.end(), [](const AnimationState& s) { return s.enabled; });
}

namespace {
// A clip name a scene gives must be a clip of content/animations/ (an empty default clip is
// none at all). Without an animation library, as in a bare parse, names are not checked.
std::string knownClip(const std::string& name) {
    const auto* anim = engine::currentService<engine::AnimationSystem>();
    if (name.empty() || !anim || anim->library().clip(name)) return {};
    return "unknown animation clip \"" + name + "\"";
}
}  // namespace

void Animation::reflect(TypeBuilder<Animation>& t) {
    t.field("clips", &Animation::clips).checkText(knownClip);
    t.field("clip", &Animation::clip).checkText(knownClip);
    t.field("playAutomatically", &Animation::playAutomatically);
    t.op("Play", &Animation::playOp);
    t.op("CrossFade", &Animation::crossFadeOp);
    t.op("Stop", &Animation::stopOp);
}
