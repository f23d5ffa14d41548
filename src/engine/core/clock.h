#pragma once
// The injected game clock. Time is kept in double so long runs do not drift; the game
// reads it as float.

#include <cstdint>

namespace engine {

class Clock {
public:
    // Starts a frame that lasted `unscaledSeconds` of real (or injected) time.
    void beginFrame(double unscaledSeconds);
    // Physics steps due in this frame; call takeFixedStep() for each.
    bool fixedStepDue() const { return accumulator_ + 1e-9 >= fixedDelta_; }
    void takeFixedStep();
    void setInFixedStep(bool inside) { inFixedStep_ = inside; }
    void levelLoaded() { levelLoadTime_ = time_; }

    double deltaTime() const { return inFixedStep_ ? fixedDelta_ : delta_; }
    double unscaledDeltaTime() const { return unscaledDelta_; }
    double time() const { return time_; }
    double unscaledTime() const { return unscaledTime_; }
    double timeSinceLevelLoad() const { return time_ - levelLoadTime_; }
    double timeScale() const { return timeScale_; }
    void setTimeScale(double s) { timeScale_ = s > 0 ? s : 0; }
    double fixedDeltaTime() const { return fixedDelta_; }
    void setFixedDeltaTime(double s) {
        if (s > 0) fixedDelta_ = s;
    }
    int64_t frameCount() const { return frameCount_; }
    int64_t fixedStepCount() const { return fixedStepCount_; }

private:
    double delta_ = 0, unscaledDelta_ = 0;
    double time_ = 0, unscaledTime_ = 0, levelLoadTime_ = 0;
    double timeScale_ = 1;
    double fixedDelta_ = 0.02;
    double accumulator_ = 0;
    // A long stall must not turn into an avalanche of physics steps.
    static constexpr double kMaxStepBacklog = 0.3333;
    int64_t frameCount_ = 0;
    int64_t fixedStepCount_ = 0;
    bool inFixedStep_ = false;
};

}  // namespace engine
