#pragma once
// The frame phases that subsystems outside the core take part in. Each phase is an ordered
// list of steps; the runtime runs a phase's steps at its fixed place in the frame. Steps run
// by ascending order number, equal numbers in the order they were added. The numbers the
// game uses are one table, in src/app/subsystems.h.
//
// Adding or removing steps never disturbs a phase that is running: a step added while its
// phase runs waits for the next run, a removed one is skipped from then on. Running a phase
// allocates nothing.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class Phase : uint8_t {
    FrameStart,     // before Start: events that reach the game at the start of a frame
    PhysicsStep,    // each fixed step, after FixedUpdate, before physics-step sequences resume
    Input,          // after this frame's UI events, before Update
    AfterUpdate,    // after Update, before the frame's sequences and LateUpdate
    LateUpdateEnd,  // after LateUpdate, before OnGUI
    Draw,           // after OnGUI
    EndFrame,       // after destruction and the scene load, before the preference commit
};
inline constexpr int kPhaseCount = 7;
const char* phaseName(Phase phase);

// Names one added step; 0 names none.
struct StepId {
    uint32_t value = 0;
    explicit operator bool() const { return value != 0; }
};

using PhaseFn = std::function<void()>;

class Phases {
public:
    // Adds `fn` to `phase` at `order`. `name` is for diagnostics and tests. An empty `fn`
    // is refused: the answer names no step.
    StepId add(Phase phase, int order, std::string name, PhaseFn fn);
    // False when `id` names no step (never added, or removed already).
    bool remove(StepId id);
    // Runs the steps of `phase` in order.
    void run(Phase phase);
    // The steps of `phase` as they will run next.
    std::vector<std::string> names(Phase phase) const;

private:
    struct Step {
        uint32_t id = 0;
        int order = 0;
        bool removed = false;
        std::string name;
        PhaseFn fn;
    };
    struct List {
        std::vector<Step> steps;  // by order; unchanged while the phase runs
        std::vector<Step> added;  // while it runs
        bool running = false;
        bool removedAny = false;
    };
    static void insert(List& list, Step step);
    static void settle(List& list);

    List lists_[kPhaseCount];
    uint32_t lastId_ = 0;
};

}  // namespace engine
