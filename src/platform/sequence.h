#pragma once
// Sequences: step routines that run across frames, written as C++20 coroutines.
//
//   Sequence Gamecontroller::LoadAd() {
//       co_await waitSeconds(2);      // scaled game time; frozen at time scale 0
//       co_await waitUnscaledSeconds(2);  // real time; runs on at time scale 0
//       ...
//       co_await nextFrame();
//       co_await nextPhysicsStep();
//       co_await startSequence(other());  // resumes when `other` ends
//   }
//
// A component starts one with startSequence(); its first step runs at once, up to its
// first wait. Waiting allocates nothing: the engine keeps waiters in reused arrays.
// Coroutine frames come from a pool, so a started sequence rarely touches the heap either.

#include <coroutine>
#include <cstddef>
#include <cstdint>

class Sequence;

// A started sequence. Awaiting it resumes the awaiting sequence when this one ends.
struct SequenceHandle {
    uint32_t slot = 0;
    uint32_t generation = 0;

    // True while the sequence has neither finished nor been stopped.
    bool running() const;

    // Always asks the engine: a sequence stopped in its current step must not go past this
    // wait even when the awaited one has already ended.
    bool await_ready() const noexcept { return false; }
    bool await_suspend(std::coroutine_handle<> awaiting) const;
    void await_resume() const noexcept {}
    constexpr bool operator==(const SequenceHandle&) const = default;
};

class Sequence {
public:
    struct promise_type {
        // Where the engine keeps this sequence; a wait reads them here rather than looking up
        // the slot again.
        uint32_t slot = 0;
        uint32_t generation = 0;

        Sequence get_return_object() noexcept {
            return Sequence(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        // The engine destroys finished frames itself.
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        // Game code has no exceptions; one escaping a sequence is a bug and ends the run.
        void unhandled_exception() noexcept;

        static void* operator new(std::size_t size);
        static void operator delete(void* p, std::size_t size) noexcept;
    };
    using Handle = std::coroutine_handle<promise_type>;

    Sequence() = default;
    Sequence(Sequence&& o) noexcept : h_(o.h_) { o.h_ = {}; }
    Sequence& operator=(Sequence&& o) noexcept {
        if (this != &o) {
            reset();
            h_ = o.h_;
            o.h_ = {};
        }
        return *this;
    }
    Sequence(const Sequence&) = delete;
    Sequence& operator=(const Sequence&) = delete;
    ~Sequence() { reset(); }

    // Hands the frame to the engine, which owns it from then on.
    Handle release() noexcept {
        Handle h = h_;
        h_ = {};
        return h;
    }

private:
    explicit Sequence(Handle h) : h_(h) {}
    void reset() noexcept {
        if (h_) h_.destroy();
        h_ = {};
    }
    Handle h_;
};

struct WaitSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) const;
    void await_resume() const noexcept {}
};

struct WaitUnscaledSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) const;
    void await_resume() const noexcept {}
};

struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) const;
    void await_resume() const noexcept {}
};

struct NextPhysicsStep {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) const;
    void await_resume() const noexcept {}
};

// Resumes after `seconds` of scaled game time, never earlier than the next frame.
inline WaitSeconds waitSeconds(float seconds) { return {seconds}; }
// Resumes after `seconds` of unscaled time, never earlier than the next frame: it runs on
// while the time scale is 0, for what a frozen game still shows on its own clock.
inline WaitUnscaledSeconds waitUnscaledSeconds(float seconds) { return {seconds}; }
// Resumes in the next frame, after its Updates.
inline NextFrame nextFrame() { return {}; }
// Resumes after the next physics step.
inline NextPhysicsStep nextPhysicsStep() { return {}; }
