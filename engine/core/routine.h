// Routines: C++20 coroutines the frame loop resumes, the phone engine's coroutines.
//
//   engine::Routine Blink(Widget* w) {
//     co_await engine::Seconds(0.5f);
//     co_await Other();          // nested: resumes in the frame Other ends
//   }
//   host->StartRoutine(Blink(w)); // the first step runs inside this call
//
// Steps after the first run once per frame after Update; EndOfFrame waits run after LateUpdate
// and the delayed calls. A routine stops when its host's object becomes inactive or the host is
// destroyed, or by StopRoutine / StopAllRoutines.
#pragma once

#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

namespace engine {

class Component;
struct RoutineState;

enum class WaitKind { None, NextFrame, EndOfFrame, Seconds, RealSeconds, Until, While };

struct Wait {
  WaitKind kind = WaitKind::None;
  double until = 0;  // Seconds: game time; RealSeconds: real time
  std::function<bool()> predicate;
};

class Routine {
 public:
  struct promise_type {
    RoutineState* state = nullptr;
    std::coroutine_handle<> continuation;
    std::exception_ptr error;

    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
      bool await_ready() noexcept { return false; }
      std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept;
      void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }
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

  Handle release() { return std::exchange(handle_, {}); }
  bool valid() const { return static_cast<bool>(handle_); }

  // Awaiting a routine runs it nested: its first step runs now, the caller resumes when it ends.
  bool await_ready() const noexcept { return !handle_; }
  std::coroutine_handle<> await_suspend(std::coroutine_handle<> caller);
  void await_resume();

 private:
  Handle handle_;
};

// Awaitables.
struct WaitAwaiter {
  Wait wait;
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<> h);
  void await_resume() const noexcept {}
};

WaitAwaiter NextFrame();
WaitAwaiter EndOfFrame();
WaitAwaiter Seconds(float seconds);      // scaled game time
WaitAwaiter RealSeconds(float seconds);  // real time, not scaled, not paused
// GCC 12 destroys a closure that is a temporary of a co_await expression twice. A predicate
// whose captures have destructors (shared_ptr, string by value) must therefore be a named
// local: `auto ready = [p] { return p->done; }; co_await Until(ready);`. Capturing by
// reference or `this` inline is fine. The assertion turns the crash into a compile error.
template <class F>
constexpr bool kSafeInCoAwait =
    std::is_lvalue_reference_v<F> || std::is_trivially_destructible_v<std::remove_reference_t<F>>;
WaitAwaiter UntilFn(std::function<bool()> predicate);
WaitAwaiter WhileFn(std::function<bool()> predicate);
template <class F>
WaitAwaiter Until(F&& predicate) {
  static_assert(kSafeInCoAwait<F>, "bind a predicate with owning captures to a named local first");
  return UntilFn(std::function<bool()>(predicate));
}
template <class F>
WaitAwaiter While(F&& predicate) {
  static_assert(kSafeInCoAwait<F>, "bind a predicate with owning captures to a named local first");
  return WhileFn(std::function<bool()>(predicate));
}

// A running routine, for StopRoutine. Empty when the routine ended or never started.
class RoutineHandle {
 public:
  RoutineHandle() = default;
  explicit RoutineHandle(std::weak_ptr<RoutineState> s) : state_(std::move(s)) {}
  bool running() const;
  explicit operator bool() const { return running(); }
  const std::weak_ptr<RoutineState>& state() const { return state_; }

 private:
  std::weak_ptr<RoutineState> state_;
};

// Starting and stopping; hosts are components.
RoutineHandle StartRoutine(Component* host, Routine routine);
void StopRoutine(const RoutineHandle& handle);
void StopAllRoutines(Component* host);
int RunningRoutineCount(const Component* host);

}  // namespace engine
