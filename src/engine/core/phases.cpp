/*
 * Runs registered callbacks phase by phase, lower order numbers first. Steps may add or remove
 * steps while their phase runs: additions wait in a side list and removals are only marked, so the
 * list being walked keeps its shape. Once the run ends, settle applies both.
 */
#include "engine/core/phases.h"

#include <algorithm>

namespace engine {

const char* phaseName(Phase phase) {
    switch (phase) {
        case Phase::FrameStart: return "frame start";
        case Phase::PhysicsStep: return "physics step";
        case Phase::Input: return "input";
        case Phase::AfterUpdate: return "after update";
        case Phase::LateUpdateEnd: return "late update end";
        case Phase::Draw: return "draw";
        case Phase::EndFrame: return "end of frame";
    }
    return "?";
}

StepId Phases::add(Phase phase, int order, std::string name, PhaseFn fn) {
    const auto index = static_cast<std::size_t>(phase);
    // A negative phase turns into a huge index in the cast, so this one comparison rejects it too.
    if (!fn || index >= static_cast<std::size_t>(kPhaseCount)) return {};
    Step step{++lastId_, order, false, std::move(name), std::move(fn)};
    const StepId id{step.id};
    List& list = lists_[index];
    if (list.running) {
        // Inserting now could reallocate the vector that run is walking. The step first runs the
        // next time this phase does.
        list.added.push_back(std::move(step));
    } else {
        insert(list, std::move(step));
    }
    return id;
}

void Phases::insert(List& list, Step step) {
    // After every step of the same order: equal orders keep the order they were added in.
    auto at = std::upper_bound(list.steps.begin(), list.steps.end(), step.order,
                               [](int order, const Step& s) { return order < s.order; });
    list.steps.insert(at, std::move(step));
}

bool Phases::remove(StepId id) {
    if (!id) return false;
    for (List& list : lists_) {
        for (std::vector<Step>* steps : {&list.steps, &list.added}) {
            for (Step& s : *steps) {
                // Skipping marked steps makes a second removal of the same id return false.
                if (s.id != id.value || s.removed) continue;
                // Marked only: the step may be the one running now.
                s.removed = true;
                list.removedAny = true;
                if (!list.running) settle(list);
                return true;
            }
        }
    }
    return false;
}

// Call only while the list is not running. Removed steps are dropped before the merge, so one
// added and removed during the same run never gets to run.
void Phases::settle(List& list) {
    if (list.removedAny) {
        std::erase_if(list.steps, [](const Step& s) { return s.removed; });
        std::erase_if(list.added, [](const Step& s) { return s.removed; });
        list.removedAny = false;
    }
    for (Step& s : list.added) insert(list, std::move(s));
    list.added.clear();
}

void Phases::run(Phase phase) {
    List& list = lists_[static_cast<std::size_t>(phase)];
    if (list.running) return;  // a step that runs its own phase again would loop
    list.running = true;
    for (Step& s : list.steps) {
        // Checked at each step, so one removed by an earlier step is skipped in this very run.
        if (!s.removed) s.fn();
    }
    list.running = false;
    if (list.removedAny || !list.added.empty()) settle(list);
}

std::vector<std::string> Phases::names(Phase phase) const {
    const List& list = lists_[static_cast<std::size_t>(phase)];
    std::vector<Step const*> all;
    for (const Step& s : list.steps) all.push_back(&s);
    for (const Step& s : list.added) all.push_back(&s);
    // Stable, so waiting steps appear where settle will put them: a(10), b(20) and a waiting c(10)
    // list as a, c, b.
    std::stable_sort(all.begin(), all.end(), [](const Step* a, const Step* b) { return a->order < b->order; });
    std::vector<std::string> out;
    for (const Step* s : all) {
        if (!s->removed) out.push_back(s->name);
    }
    return out;
}

}  // namespace engine
