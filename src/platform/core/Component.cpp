/*
 * Passes a component's enable switch and routine calls on to the engine, naming the component as
 * the routines' owner. While its object has no engine, the switch is just recorded, stops do
 * nothing and queries answer false.
 */
#include "platform/core/Component.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace ls {

namespace {
// Both parameters are taken by value: the coroutine keeps its own copies, so the callback is still
// there after the wait, when Invoke has long returned.
Routine CallAfter(double delay, std::function<void()> call) {
    co_await Wait(delay);
    call();
}
}  // namespace

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    if (gameObject_->engine()) engine().OnEnabledChanged(*this);
}

void Component::StartRoutine(std::string name, Routine routine) {
    if (!gameObject_->engine() || !gameObject_->activeInHierarchy()) {
        Log::Warn("routine '", name, "' not started: object '", gameObject_->Path(), "' is hidden");
        return;
    }
    engine().routines().Start(this, std::move(name), std::move(routine));
}

void Component::StopRoutine(std::string_view name) {
    if (gameObject_->engine()) engine().routines().Stop(this, name);
}

void Component::StopAllRoutines() {
    if (gameObject_->engine()) engine().routines().StopAll(this);
}

bool Component::IsRoutineRunning(std::string_view name) const {
    return gameObject_->engine() && engine().routines().IsRunning(this, name);
}

void Component::Invoke(std::string name, float delay, std::function<void()> call) {
    StartRoutine(std::move(name), CallAfter(delay, std::move(call)));
}

}  // namespace ls
