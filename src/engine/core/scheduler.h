#pragma once
// Runs sequences: owns their coroutine frames and the queues of what each one waits for.
//
// Waiters live in arrays that are swapped and reused, so a wait allocates nothing once the
// arrays have grown to the peak count. A sequence is stopped by destroying its frame; one
// that is stopped while it runs (it deactivated its own object, say) is destroyed as soon
// as it suspends.

#include <coroutine>
#include <cstdint>
#include <vector>

#include "platform/sequence.h"

class Component;

namespace engine {

class Clock;

class Scheduler {
public:
    explicit Scheduler(const Clock& clock) : clock_(clock) {}
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // Takes the frame, runs it up to its first wait and returns its handle.
    SequenceHandle start(Sequence sequence, Component* owner);
    void stop(SequenceHandle handle);
    void stopOwnedBy(const Component* owner);
    void stopAll();
    bool running(SequenceHandle handle) const;

    // Called by the awaitables from inside a running sequence.
    void waitSeconds(std::coroutine_handle<> h, float seconds);
    void waitUnscaledSeconds(std::coroutine_handle<> h, float seconds);
    void waitFrame(std::coroutine_handle<> h);
    void waitPhysicsStep(std::coroutine_handle<> h);
    // False when `h` goes on at once (the child has ended and `h` was not stopped).
    bool waitSequence(std::coroutine_handle<> h, SequenceHandle child);

    // Step 5 of the frame: next-frame waiters and elapsed timers.
    void resumeFrameWaiters();
    // After each physics step.
    void resumePhysicsWaiters();

    std::size_t liveCount() const { return live_; }

private:
    struct Slot {
        Sequence::Handle frame;
        Component* owner = nullptr;
        // Neighbours in the owner's list, so stopping one component's sequences does not
        // walk every sequence there is.
        uint32_t prevOwned = 0, nextOwned = 0;
        uint32_t generation = 1;
        SequenceHandle awaitingParent;  // a sequence waiting for this one to end
        bool live = false;
        bool runningNow = false;
        bool stopRequested = false;
    };
    struct Waiter {
        uint32_t slot;
        uint32_t generation;
        int64_t afterTick;  // resume only in a later frame (or physics step) than this
        double until;       // negative for "next frame"
        bool unscaled;      // `until` is unscaled time, not scaled game time
    };

    uint32_t slotOf(std::coroutine_handle<> h) const;
    static const Sequence::promise_type& promiseOf(std::coroutine_handle<> h);
    void resume(uint32_t slot);
    void finish(uint32_t slot);
    void release(uint32_t slot);
    void releaseStopped(uint32_t slot);
    bool isCurrent(const Waiter& w) const { return slots_[w.slot].live && slots_[w.slot].generation == w.generation; }

    const Clock& clock_;
    std::vector<Slot> slots_{Slot{}};  // slot 0 is never used
    std::vector<uint32_t> free_;
    std::vector<Waiter> frameWaiters_, frameScratch_;
    std::vector<Waiter> physicsWaiters_, physicsScratch_;
    std::size_t live_ = 0;
};

// Pool of coroutine frames by size class, so starting a sequence seldom reaches the heap.
void* allocateSequenceFrame(std::size_t size);
void freeSequenceFrame(void* p, std::size_t size) noexcept;

}  // namespace engine
