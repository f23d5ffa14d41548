#pragma once
// The frame-rate display: whether it shows (a service of the running game, so an option can
// switch it: `rt.service<FrameRateDisplay>().setShown(on)`; --show-fps starts it on), and
// its figures: frames a second and the mean frame time over the last half second, so the
// numbers hold still long enough to be read.

class FrameRateDisplay {
public:
    // --show-fps and the automation's `window` op.
    void setShown(bool shown) { shown_ = shown; }
    // The player's option, put here every frame; either one shows the display.
    void setOptionShown(bool shown) { optionShown_ = shown; }
    bool shown() const { return shown_ || optionShown_; }

private:
    bool shown_ = false;
    bool optionShown_ = false;
};

class FrameRateMeter {
public:
    static constexpr double kWindowSeconds = 0.5;

    // One frame of `seconds` (its real time, start to start). True when the figures changed.
    bool add(double seconds) {
        if (!(seconds > 0)) return false;
        elapsed_ += seconds;
        ++frames_;
        if (elapsed_ < kWindowSeconds) return false;
        fps_ = static_cast<float>(frames_ / elapsed_);
        ms_ = static_cast<float>(elapsed_ / frames_ * 1000.0);
        elapsed_ = 0;
        frames_ = 0;
        return true;
    }
    float framesPerSecond() const { return fps_; }
    float frameMilliseconds() const { return ms_; }

private:
    double elapsed_ = 0;
    int frames_ = 0;
    float fps_ = 0, ms_ = 0;
};
