#include "platform/routine/Routine.h"

#include <algorithm>

#include "platform/core/Component.h"
#include "platform/core/Log.h"

namespace ls {

namespace {
// sixty waits of 1/60 s must make one second despite rounding
constexpr double kWaitTolerance = 1e-6;
}  // namespace

void WaitAwaiter::await_suspend(Routine::Handle h) {
    RoutineState& state = *h.promise().state;
    RoutineScheduler& scheduler = *state.scheduler;
    state.wait = kind;
    state.waitFrame = scheduler.frame;
    state.waitStart = scheduler.time;
    state.waitSeconds = seconds;
    state.until = std::move(until);
    if (kind == WaitKind::EndOfFrame) {
        scheduler.endOfFrameWaits_ = true;
        // an end-of-frame wait that begins during the end of a frame means the next frame's end
        if (scheduler.inEndOfFrame) state.waitFrame = scheduler.frame + 1;
    }
}

RoutineScheduler::~RoutineScheduler() {
    for (auto& r : routines_)
        if (r->handle) r->handle.destroy();
}

RoutineState* RoutineScheduler::Start(Component* owner, std::string name, Routine routine) {
    auto state = std::make_unique<RoutineState>();
    state->handle = routine.Release();
    if (!state->handle) return nullptr;
    state->handle.promise().state = state.get();
    state->scheduler = this;
    state->name = std::move(name);
    RoutineState* raw = state.get();
    Attach(*raw, owner);
    routines_.push_back(std::move(state));
    Resume(*raw);
    return raw->finished ? nullptr : raw;
}

void RoutineScheduler::Resume(RoutineState& state) {
    state.running = true;
    state.wait = WaitKind::None;
    ++depth_;
    state.handle.resume();
    --depth_;
    state.running = false;
    std::exception_ptr error = state.handle.promise().exception;
    if (state.handle.done() || state.cancelled) {
        state.handle.destroy();
        state.handle = {};
        MarkFinished(state);
        Detach(state);
    }
    if (error) {
        Log::Error("routine '", state.name, "' failed");
        std::rethrow_exception(error);
    }
}

void RoutineScheduler::Attach(RoutineState& state, Component* owner) {
    state.owner = owner;
    if (owner) owner->routines_.push_back(&state);
}

void RoutineScheduler::Detach(RoutineState& state) {
    // the owner may be freed before the list is compacted: it forgets the routine now
    if (!state.owner) return;
    std::erase(state.owner->routines_, &state);
    state.owner = nullptr;
}

void RoutineScheduler::Cancel(RoutineState& state) {
    if (state.finished) return;
    Detach(state);
    if (state.running) {
        // a routine stopping itself: its frame is freed when it next suspends
        state.cancelled = true;
        return;
    }
    state.handle.destroy();
    state.handle = {};
    MarkFinished(state);
}

void RoutineScheduler::MarkFinished(RoutineState& state) {
    state.finished = true;
    ++finished_;
}

// each component keeps its own routines, so stopping them costs what it stops
void RoutineScheduler::Stop(const Component* owner, std::string_view name) {
    const auto& owned = owner->routines_;
    for (std::size_t i = owned.size(); i-- > 0;)
        if (i < owned.size() && owned[i]->name == name) Cancel(*owned[i]);
}

void RoutineScheduler::StopAll(const Component* owner) {
    while (!owner->routines_.empty()) Cancel(*owner->routines_.back());
}

void RoutineScheduler::StopAllOf(const GameObject* object) {
    for (const auto& c : object->components()) StopAll(c.get());
}

bool RoutineScheduler::IsRunning(const Component* owner, std::string_view name) const {
    // a cancelled routine has left its owner's list
    return std::any_of(owner->routines_.begin(), owner->routines_.end(),
                       [&](const RoutineState* r) { return r->name == name && !r->finished; });
}

std::size_t RoutineScheduler::Count() const {
    return std::count_if(routines_.begin(), routines_.end(),
                         [](const auto& r) { return !r->finished && !r->cancelled; });
}

bool RoutineScheduler::IsDue(const RoutineState& state) const {
    if (state.finished || state.running || frame <= state.waitFrame) return false;
    switch (state.wait) {
        case WaitKind::NextFrame:
            return true;
        case WaitKind::Seconds:
            return time - state.waitStart >= state.waitSeconds - kWaitTolerance;
        case WaitKind::Until:
            return !state.until || state.until();
        default:
            return false;
    }
}

void RoutineScheduler::ResumeDue() {
    // routines started while this runs wait at least until the next frame
    std::size_t count = routines_.size();
    for (std::size_t i = 0; i < count; ++i) {
        RoutineState& state = *routines_[i];
        if (IsDue(state)) Resume(state);
    }
    Compact();
}

void RoutineScheduler::ResumeEndOfFrame() {
    if (!endOfFrameWaits_) return;
    inEndOfFrame = true;
    // waits begun during the pass set the mark again
    endOfFrameWaits_ = false;
    std::size_t count = routines_.size();
    for (std::size_t i = 0; i < count; ++i) {
        RoutineState& state = *routines_[i];
        if (state.finished || state.running || state.wait != WaitKind::EndOfFrame) continue;
        if (state.waitFrame <= frame)
            Resume(state);
        else
            endOfFrameWaits_ = true;
    }
    inEndOfFrame = false;
    Compact();
}

void RoutineScheduler::Compact() {
    if (depth_ > 0 || finished_ * 4 < routines_.size() || finished_ == 0) return;
    std::erase_if(routines_, [](const auto& r) { return r->finished; });
    finished_ = 0;
}

}  // namespace ls
