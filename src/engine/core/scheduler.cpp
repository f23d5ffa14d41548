/*
 * Drives coroutines through a table of slots. start() puts a frame in a slot and resumes it; the
 * awaitables at the end queue it with a tick and, for timers, a deadline, and the resume pass of
 * that queue picks it up later. After each run resume() settles what becomes of the slot: kept for
 * a wait, released by finish() at the end, or released because of a stop. Slots are reused, so
 * handles and waiters carry a generation that must match before they are acted on. Frame memory
 * comes from free lists kept by size class.
 */
#include "engine/core/scheduler.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <exception>
#include <new>

#include "engine/core/clock.h"
#include "engine/core/core.h"
#include "platform/component.h"

namespace engine {

namespace {
// Float time from the game's point of view; a wait of 2 s at 60 fps must end on frame 120,
// not one frame later because of rounding.
constexpr double kTimeEpsilon = 1e-6;

constexpr std::size_t kFrameClass = 64;
constexpr std::size_t kFrameClasses = 32;  // pooled up to 2 KiB

// Frees its frames at exit, so leak checkers see a clean heap; a frame freed after that
// goes straight back to the heap.
struct FramePool {
    std::array<std::vector<void*>, kFrameClasses> lists;
    // Not lowered when a frame is freed, because it bounds how many frames can lie on the free
    // list at once.
    std::array<std::size_t, kFrameClasses> made{};  // frames of each class taken from the heap
    ~FramePool() {
        for (auto& list : lists) {
            for (void* p : list) ::operator delete(p);
            list.clear();
        }
        gone = true;
    }
    // Static, so it can still be read after the pool object is destroyed.
    static inline bool gone = false;
};
FramePool gFramePool;

// Rounds up to whole units of 64 bytes: 100 bytes gives (100 + 63) / 64 = 2, the 128-byte class.
std::size_t frameClass(std::size_t size) { return (size + kFrameClass - 1) / kFrameClass; }
}  // namespace

void* allocateSequenceFrame(std::size_t size) {
    const std::size_t c = frameClass(size);
    if (c < kFrameClasses && !FramePool::gone && !gFramePool.lists[c].empty()) {
        void* p = gFramePool.lists[c].back();
        gFramePool.lists[c].pop_back();
        return p;
    }
    if (c < kFrameClasses && !FramePool::gone) {
        // Room on the free list for every frame of the class, taken now, while allocating
        // anyway: a sequence ending later never grows the list.
        std::vector<void*>& list = gFramePool.lists[c];
        const std::size_t made = ++gFramePool.made[c];
        // At least doubles, so most allocations skip this: with a capacity of 2, the third frame
        // reserves max(3, 4) = 4.
        if (list.capacity() < made) list.reserve(std::max(made, 2 * list.capacity()));
    }
    // A pooled block gets the full size of its class, since it may later serve a larger frame of
    // that class. From 1985 bytes on the class is 32 or more, and the exact size is taken.
    return ::operator new(c < kFrameClasses ? c * kFrameClass : size);
}

void freeSequenceFrame(void* p, std::size_t size) noexcept {
    const std::size_t c = frameClass(size);
    if (c < kFrameClasses && !FramePool::gone) {
        // The room was reserved at allocation. Should push_back throw all the same, the frame goes
        // to the heap, as nothing may leave a noexcept function.
        try {
            gFramePool.lists[c].push_back(p);
            return;
        } catch (...) {
        }
    }
    ::operator delete(p);
}

Scheduler::~Scheduler() { stopAll(); }

// Turns the type-erased handle back into a typed one, which holds only when `h` belongs to a
// Sequence.
const Sequence::promise_type& Scheduler::promiseOf(std::coroutine_handle<> h) {
    return Sequence::Handle::from_address(h.address()).promise();
}

uint32_t Scheduler::slotOf(std::coroutine_handle<> h) const {
    return Sequence::Handle::from_address(h.address()).promise().slot;
}

// An empty sequence gives an empty handle. The sequence may already have ended by the time the
// caller gets its handle.
SequenceHandle Scheduler::start(Sequence sequence, Component* owner) {
    Sequence::Handle frame = sequence.release();
    if (!frame) return {};
    uint32_t slot;
    if (!free_.empty()) {
        slot = free_.back();
        free_.pop_back();
    } else {
        slot = static_cast<uint32_t>(slots_.size());
        slots_.push_back({});
    }
    Slot& s = slots_[slot];
    s.frame = frame;
    s.owner = owner;
    s.prevOwned = 0;
    s.nextOwned = 0;
    if (owner) {
        // Pushes at the head of the owner's list. Slot 0 is never used, so 0 marks the end of the
        // list.
        s.nextOwned = owner->firstSequence_;
        if (s.nextOwned) slots_[s.nextOwned].prevOwned = slot;
        owner->firstSequence_ = slot;
    }
    s.awaitingParent = {};
    s.live = true;
    s.runningNow = false;
    s.stopRequested = false;
    frame.promise().slot = slot;
    frame.promise().generation = s.generation;
    ++live_;
    // Built before resume(): the sequence may end in there, which raises the slot's generation, or
    // start others, which may move the slot array and leave `s` dangling.
    const SequenceHandle handle{slot, s.generation};
    resume(slot);
    return handle;
}

void Scheduler::resume(uint32_t slot) {
    Sequence::Handle frame = slots_[slot].frame;
    slots_[slot].runningNow = true;
    frame.resume();
    // The slot array may have grown while the sequence ran.
    Slot& s = slots_[slot];
    s.runningNow = false;
    // Tested before the stop request, so a sequence that reached its end despite one wakes its
    // parent through finish(), not a frame later.
    if (frame.done()) {
        finish(slot);
    } else if (s.stopRequested) {
        releaseStopped(slot);
    }
}

void Scheduler::finish(uint32_t slot) {
    // Copied first, because release() gives the slot up for reuse. The generation check skips a
    // parent stopped meanwhile, and one that is executing now must not be resumed a second time.
    const SequenceHandle parent = slots_[slot].awaitingParent;
    release(slot);
    if (parent.slot != 0 && running(parent) && !slots_[parent.slot].runningNow) resume(parent.slot);
}

void Scheduler::release(uint32_t slot) {
    Slot& s = slots_[slot];
    if (!s.live) return;
    Sequence::Handle frame = s.frame;
    s.frame = {};
    s.live = false;
    if (s.owner) {
        if (s.prevOwned) {
            slots_[s.prevOwned].nextOwned = s.nextOwned;
        } else {
            s.owner->firstSequence_ = s.nextOwned;
        }
        if (s.nextOwned) slots_[s.nextOwned].prevOwned = s.prevOwned;
    }
    s.owner = nullptr;
    s.prevOwned = s.nextOwned = 0;
    // Makes every handle and waiter of this run stale. The wrap skips 0, so a slot's generation is
    // never 0.
    if (++s.generation == 0) s.generation = 1;
    free_.push_back(slot);
    --live_;
    // Comes last: destructors of the frame's locals may start or stop sequences, and by now the
    // slot, the owner's list and the free list agree. `s` must not be used after it.
    frame.destroy();
}

void Scheduler::stop(SequenceHandle handle) {
    if (!running(handle)) return;
    Slot& s = slots_[handle.slot];
    // A frame cannot be destroyed while it executes, so only the flag is set. running() answers
    // false from here on, and resume() does the release.
    if (s.runningNow) {
        s.stopRequested = true;
        return;
    }
    releaseStopped(handle.slot);
}

void Scheduler::releaseStopped(uint32_t slot) {
    const SequenceHandle parent = slots_[slot].awaitingParent;
    release(slot);
    // A sequence waiting for this one goes on at the next frame rather than hanging.
    if (parent.slot != 0 && running(parent)) {
        // A deadline of -1 leaves only the frame test: after a stop in frame 10 the parent resumes
        // in frame 11 at the earliest.
        frameWaiters_.push_back({parent.slot, parent.generation, clock_.frameCount(), -1.0, false});
    }
}

void Scheduler::stopOwnedBy(const Component* owner) {
    // Stopping releases the slot and unlinks it, so take the next one first.
    for (uint32_t i = owner->firstSequence_; i != 0;) {
        const uint32_t next = slots_[i].nextOwned;
        stop({i, slots_[i].generation});
        i = next;
    }
}

void Scheduler::stopAll() {
    // A parent queued by releaseStopped() along the way is stopped in its turn, and its waiter
    // then fails isCurrent().
    for (uint32_t i = 1; i < slots_.size(); ++i) {
        if (slots_[i].live) stop({i, slots_[i].generation});
    }
}

// False for an empty handle (slot 0), for an ended or stopped sequence, and for one whose slot now
// serves another.
bool Scheduler::running(SequenceHandle handle) const {
    if (handle.slot == 0 || handle.slot >= slots_.size()) return false;
    const Slot& s = slots_[handle.slot];
    return s.live && !s.stopRequested && s.generation == handle.generation;
}

void Scheduler::waitSeconds(std::coroutine_handle<> h, float seconds) {
    const Sequence::promise_type& p = promiseOf(h);
    // Nothing to wait for (zero, negative or NaN) means the next frame; NaN must not hang it.
    const double until = seconds > 0 ? clock_.time() + seconds : -1.0;
    frameWaiters_.push_back({p.slot, p.generation, clock_.frameCount(), until, false});
}

// Zero, negative and NaN mean the next frame, as in waitSeconds().
void Scheduler::waitUnscaledSeconds(std::coroutine_handle<> h, float seconds) {
    const Sequence::promise_type& p = promiseOf(h);
    const double until = seconds > 0 ? clock_.unscaledTime() + seconds : -1.0;
    frameWaiters_.push_back({p.slot, p.generation, clock_.frameCount(), until, true});
}

void Scheduler::waitFrame(std::coroutine_handle<> h) {
    const Sequence::promise_type& p = promiseOf(h);
    frameWaiters_.push_back({p.slot, p.generation, clock_.frameCount(), -1.0, false});
}

void Scheduler::waitPhysicsStep(std::coroutine_handle<> h) {
    const Sequence::promise_type& p = promiseOf(h);
    // Here afterTick counts fixed steps, not frames, and resumePhysicsWaiters() does not read the
    // deadline.
    physicsWaiters_.push_back({p.slot, p.generation, clock_.fixedStepCount(), 0.0, false});
}

bool Scheduler::waitSequence(std::coroutine_handle<> h, SequenceHandle child) {
    const uint32_t slot = slotOf(h);
    // Stopped during this step: suspend, and resume() releases it.
    if (slots_[slot].stopRequested) return true;
    if (!running(child)) return false;
    // Nothing is queued for the parent: the child's end or stop wakes it, through finish() or
    // releaseStopped().
    slots_[child.slot].awaitingParent = {slot, slots_[slot].generation};
    return true;
}

void Scheduler::resumeFrameWaiters() {
    // Swapped out, so waits queued by the sequences resumed below land in the other array and
    // neither disturb this loop nor come up in the same pass.
    frameScratch_.swap(frameWaiters_);
    const int64_t frame = clock_.frameCount();
    const double now = clock_.time() + kTimeEpsilon;
    const double unscaledNow = clock_.unscaledTime() + kTimeEpsilon;
    for (const Waiter& w : frameScratch_) {
        if (!isCurrent(w)) continue;
        // A 2 s wait set at time 3.0 has until = 5.0 and resumes in the first later frame whose
        // time plus the epsilon reaches 5.0.
        if (frame > w.afterTick && (w.until < 0 || (w.unscaled ? unscaledNow : now) >= w.until)) {
            resume(w.slot);
        } else {
            frameWaiters_.push_back(w);
        }
    }
    frameScratch_.clear();
}

void Scheduler::resumePhysicsWaiters() {
    physicsScratch_.swap(physicsWaiters_);
    const int64_t step = clock_.fixedStepCount();
    for (const Waiter& w : physicsScratch_) {
        if (!isCurrent(w)) continue;
        if (step > w.afterTick) {
            resume(w.slot);
        } else {
            physicsWaiters_.push_back(w);
        }
    }
    physicsScratch_.clear();
}

}  // namespace engine

// The awaitables of platform/sequence.h.

namespace {
engine::Scheduler& scheduler() { return engine::Core::current().scheduler; }
}  // namespace

// Can be asked with no game current; the answer is then false.
bool SequenceHandle::running() const {
    engine::Core* rt = engine::Core::currentOrNull();
    return rt && rt->scheduler.running(*this);
}

bool SequenceHandle::await_suspend(std::coroutine_handle<> awaiting) const {
    return scheduler().waitSequence(awaiting, *this);
}
void WaitSeconds::await_suspend(std::coroutine_handle<> h) const { scheduler().waitSeconds(h, seconds); }
void WaitUnscaledSeconds::await_suspend(std::coroutine_handle<> h) const {
    scheduler().waitUnscaledSeconds(h, seconds);
}
void NextFrame::await_suspend(std::coroutine_handle<> h) const { scheduler().waitFrame(h); }
void NextPhysicsStep::await_suspend(std::coroutine_handle<> h) const { scheduler().waitPhysicsStep(h); }

void Sequence::promise_type::unhandled_exception() noexcept {
    std::fprintf(stderr, "fatal: an exception escaped a sequence\n");
    std::terminate();
}

void* Sequence::promise_type::operator new(std::size_t size) { return engine::allocateSequenceFrame(size); }
// The size picks the same class as at allocation, so the block returns to the list it can be
// reused from.
void Sequence::promise_type::operator delete(void* p, std::size_t size) noexcept { engine::freeSequenceFrame(p, size); }
