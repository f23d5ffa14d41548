#pragma once
// Runs every enabled Animation and Animator once a frame, after Update: advances their
// clips and fades by the scaled frame time, then blends what the clips sample into the
// animated transforms and float fields.
//
// Blending, per animated value: layers from the highest down each take their weight of
// what is left (a layer whose weights sum above 1 is normalised); whatever weight is left
// at the end keeps the value the property had. So a lone clip at weight 1 sets the value,
// and a higher layer at weight 0.5 over a full lower layer gives half of each.

#include <vector>

#include "engine/animation/animation_clips.h"

class Animation;
class Animator;
class GameObject;
class Transform;

namespace engine {

class AnimationSystem {
public:
    AnimationLibrary& library() { return library_; }
    const AnimationLibrary& library() const { return library_; }

    void add(Animation* a);
    void remove(Animation* a);
    void add(Animator* a);
    void remove(Animator* a);

    // One frame of every enabled component, in the order they were enabled.
    void evaluate(float deltaTime);

private:
    struct Channel {
        Transform* transform = nullptr;  // transform targets
        float* value = nullptr;          // float fields
        AnimationCurve::Target target = AnimationCurve::Target::Float;
        int axis = 0;
        float accum = 0;      // weighted sum taken so far
        float remaining = 1;  // weight not yet taken by a higher layer
        float layerSum = 0;   // this layer's weights and weighted sum
        float layerAccum = 0;
    };

    void evaluate(Animation& a, float dt);
    void evaluate(Animator& a, float dt);
    // Adds a clip sampled at `time` with `weight` to the current layer.
    void accumulate(const AnimationClip& clip, float time, float weight, GameObject* root);
    void endLayer();
    void write();
    Channel* channel(const AnimationCurve& curve, GameObject* root);

    AnimationLibrary library_;
    std::vector<Animation*> animations_;
    std::vector<Animator*> animators_;
    std::vector<Channel> channels_;  // reused: an evaluation allocates nothing once warm
    std::vector<int> layers_;
};

// The animation system of the current runtime.
AnimationSystem& animationSystem();

}  // namespace engine
