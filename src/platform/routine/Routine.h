#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ls {

class Component;
class GameObject;
class RoutineScheduler;
struct RoutineState;

/// What a suspended routine waits for.
enum class WaitKind { None, NextFrame, Seconds, EndOfFrame, Until };

/// A timed routine: a C++20 coroutine that a component starts and the engine resumes between frames.
/// Inside it, `co_await Wait(s)`, `co_await NextFrame()`, `co_await EndOfFrame()` or
/// `co_await Until(predicate)`.
class [[nodiscard]] Routine {
  public:
    struct promise_type {
        RoutineState* state = nullptr;
        std::exception_ptr exception;

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { exception = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (handle_) handle_.destroy();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    ~Routine() {
        if (handle_) handle_.destroy();
    }
    Handle Release() { return std::exchange(handle_, {}); }

  private:
    Handle handle_;
};

/// Book-keeping of one running routine.
struct RoutineState {
    Routine::Handle handle;
    RoutineScheduler* scheduler = nullptr;
    Component* owner = nullptr;
    std::string name;
    WaitKind wait = WaitKind::None;
    double waitStart = 0;  // scaled time when a timed wait began
    double waitSeconds = 0;
    uint64_t waitFrame = 0;  // frame in which the wait began
    std::function<bool()> until;
    bool running = false;
    bool cancelled = false;
    bool finished = false;
};

/// Runs the routines of one engine: resumes them at the frame points their waits name.
class RoutineScheduler {
  public:
    ~RoutineScheduler();

    /// The current frame and scaled time, kept up to date by the frame loop.
    uint64_t frame = 0;
    double time = 0;
    bool inEndOfFrame = false;

    RoutineState* Start(Component* owner, std::string name, Routine routine);
    void Stop(const Component* owner, std::string_view name);
    void StopAll(const Component* owner);
    void StopAllOf(const GameObject* object);
    bool IsRunning(const Component* owner, std::string_view name) const;
    std::size_t Count() const;

    /// Resumes routines waiting for the next frame, for a time that has passed, or for a condition.
    void ResumeDue();
    /// Resumes routines waiting for the end of the frame.
    void ResumeEndOfFrame();

  private:
    void Resume(RoutineState& state);
    void Cancel(RoutineState& state);
    static void Attach(RoutineState& state, Component* owner);
    static void Detach(RoutineState& state);
    bool IsDue(const RoutineState& state) const;
    void MarkFinished(RoutineState& state);
    void Compact();

    std::vector<std::unique_ptr<RoutineState>> routines_;
    int depth_ = 0;
    // finished routines stay in the list, skipped, until they are a quarter of it
    std::size_t finished_ = 0;
    // set by every end-of-frame wait and cleared by a pass that leaves none: most frames have none,
    // and then the end of the frame looks at no routine
    bool endOfFrameWaits_ = false;

    friend struct WaitAwaiter;
};

struct WaitAwaiter {
    WaitKind kind;
    double seconds = 0;
    std::function<bool()> until;

    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h);
    void await_resume() const noexcept {}
};

/// Resumes on the first frame at which `seconds` of scaled time have passed; 0 or less means next frame.
inline WaitAwaiter Wait(double seconds) {
    return {WaitKind::Seconds, seconds, {}};
}
inline WaitAwaiter NextFrame() {
    return {WaitKind::NextFrame, 0, {}};
}
inline WaitAwaiter EndOfFrame() {
    return {WaitKind::EndOfFrame, 0, {}};
}
/// Resumes on the first later frame at which the predicate holds.
inline WaitAwaiter Until(std::function<bool()> predicate) {
    return {WaitKind::Until, 0, std::move(predicate)};
}

}  // namespace ls
