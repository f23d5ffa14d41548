/*
 * Advances game time once a frame and feeds scaled time into a store that fixed steps draw from.
 * After beginFrame, the caller takes steps while fixedStepDue holds; what is left carries over to
 * the next frame.
 */
#include "engine/core/clock.h"

#include <algorithm>

#include "engine/core/core.h"
#include "platform/time.h"

namespace engine {

void Clock::beginFrame(double unscaledSeconds) {
    ++frameCount_;
    unscaledDelta_ = unscaledSeconds;
    unscaledTime_ += unscaledSeconds;
    delta_ = unscaledSeconds * timeScale_;
    time_ += delta_;
    // A 2 second stall at time scale 1 leaves 0.3333, which is 16 steps of 0.02; the excess is
    // dropped.
    accumulator_ = std::min(accumulator_ + delta_, kMaxStepBacklog);
}

void Clock::takeFixedStep() {
    accumulator_ -= fixedDelta_;
    ++fixedStepCount_;
}

}  // namespace engine

namespace {
engine::Clock& gameClock() { return engine::Core::current().clock; }
}  // namespace

// Inside a fixed step this is the fixed step length, not the frame's.
float Time::deltaTime() { return static_cast<float>(gameClock().deltaTime()); }
float Time::unscaledDeltaTime() { return static_cast<float>(gameClock().unscaledDeltaTime()); }
float Time::time() { return static_cast<float>(gameClock().time()); }
float Time::unscaledTime() { return static_cast<float>(gameClock().unscaledTime()); }
float Time::timeSinceLevelLoad() { return static_cast<float>(gameClock().timeSinceLevelLoad()); }
float Time::timeScale() { return static_cast<float>(gameClock().timeScale()); }
void Time::setTimeScale(float scale) { gameClock().setTimeScale(scale); }
float Time::fixedDeltaTime() { return static_cast<float>(gameClock().fixedDeltaTime()); }
void Time::setFixedDeltaTime(float seconds) { gameClock().setFixedDeltaTime(seconds); }
int Time::frameCount() { return static_cast<int>(gameClock().frameCount()); }
