#pragma once

#include <coroutine>
#include <exception>
#include <functional>
#include <utility>

namespace offroad {

// A timed routine: a coroutine that a component starts and that waits between its steps.
//   Routine Blink() { co_await waitSeconds(2); light->setEnabled(false); }
// A routine ends with its component or when its object is deactivated.
class Routine {
  public:
    enum class WaitKind { None, Frame, ScaledSeconds, RealSeconds, Until };

    struct promise_type {
        WaitKind wait = WaitKind::None;
        double seconds = 0.0;
        std::function<bool()> condition;
        std::exception_ptr error;

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle handle) : handle_(handle) {}
    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            if (handle_) handle_.destroy();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    ~Routine() {
        if (handle_) handle_.destroy();
    }

    Handle release() { return std::exchange(handle_, {}); }

  private:
    Handle handle_;
};

namespace detail {
struct RoutineWait {
    Routine::WaitKind kind;
    double seconds = 0.0;
    std::function<bool()> condition;

    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) noexcept {
        h.promise().wait = kind;
        h.promise().seconds = seconds;
        h.promise().condition = std::move(condition);
    }
    void await_resume() const noexcept {}
};
}  // namespace detail

// Waits this many seconds of game time; does not advance while the time scale is 0.
inline detail::RoutineWait waitSeconds(double seconds) {
    return {Routine::WaitKind::ScaledSeconds, seconds, {}};
}
// Waits this many seconds of real time, whatever the time scale.
inline detail::RoutineWait waitRealSeconds(double seconds) {
    return {Routine::WaitKind::RealSeconds, seconds, {}};
}
// Waits until the routine phase of the next frame.
inline detail::RoutineWait nextFrame() {
    return {Routine::WaitKind::Frame, 0.0, {}};
}
// Waits until `condition` holds, checked once a frame.
inline detail::RoutineWait waitUntil(std::function<bool()> condition) {
    return {Routine::WaitKind::Until, 0.0, std::move(condition)};
}

}  // namespace offroad
