#include <algorithm>
#include <exception>
#include <string>

#include "engine/core/app.h"
#include "engine/core/app_internals.h"
#include "engine/core/log.h"
#include "engine/core/object.h"

namespace engine {
namespace {

App::Internals* In() { return App::HasCurrent() ? &App::Current().internals() : nullptr; }

void ReportError(RoutineState& s, std::exception_ptr e) {
  std::string what = "unknown exception";
  try {
    std::rethrow_exception(e);
  } catch (const std::exception& ex) {
    what = ex.what();
  } catch (...) {
  }
  std::string host = s.hostRef ? s.hostRef->object().transform().Path() : std::string("(destroyed)");
  Log::Error("routine on " + host + " failed: " + what);
}

// Resumes the innermost suspended coroutine of s; afterwards checks for the end.
void ResumeState(App::Internals& in, RoutineState& s, std::coroutine_handle<> leaf) {
  RoutineState* saved = in.current;
  in.current = &s;
  s.running = true;
  if (s.wait.kind == WaitKind::EndOfFrame) --in.endOfFrameWaits;
  s.wait.kind = WaitKind::None;
  if (s.wait.predicate) s.wait.predicate = nullptr;
  leaf.resume();
  s.running = false;
  in.current = saved;
  if (s.root.done()) {
    if (auto err = s.root.promise().error) ReportError(s, err);
    s.done = true;
    in.anyDone = true;
  }
}

void MarkDone(RoutineState& s) {
  s.done = true;
  if (App::Internals* in = In()) in->anyDone = true;
}

}  // namespace

std::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(
    std::coroutine_handle<promise_type> h) noexcept {
  if (auto c = h.promise().continuation) return c;
  return std::noop_coroutine();
}

std::coroutine_handle<> Routine::await_suspend(std::coroutine_handle<> caller) {
  handle_.promise().continuation = caller;
  if (auto* in = In()) handle_.promise().state = in->current;
  return handle_;
}

void Routine::await_resume() {
  if (handle_ && handle_.promise().error) std::rethrow_exception(handle_.promise().error);
}

void WaitAwaiter::await_suspend(std::coroutine_handle<> h) {
  App::Internals* in = In();
  if (!in || !in->current) {
    Log::Error("a routine waited outside the frame loop; it will not resume");
    return;
  }
  RoutineState& s = *in->current;
  s.wait = std::move(wait);
  s.waitFrame = App::Current().timeState().frameCount;
  s.waitInEndPhase = in->inEndPhase;
  // The innermost coroutine is resumed directly; its callers follow through continuations.
  s.wait.kind = s.wait.kind == WaitKind::None ? WaitKind::NextFrame : s.wait.kind;
  if (s.wait.kind == WaitKind::EndOfFrame) ++in->endOfFrameWaits;
  s.leaf = h;
}

WaitAwaiter NextFrame() { return {Wait{WaitKind::NextFrame, 0, nullptr}}; }
WaitAwaiter EndOfFrame() { return {Wait{WaitKind::EndOfFrame, 0, nullptr}}; }
WaitAwaiter Seconds(float seconds) {
  double now = App::HasCurrent() ? App::Current().timeState().time : 0;
  return {Wait{WaitKind::Seconds, now + seconds, nullptr}};
}
WaitAwaiter RealSeconds(float seconds) {
  double now = App::HasCurrent() ? Time::realtimeSinceStartupAsDouble() : 0;
  return {Wait{WaitKind::RealSeconds, now + seconds, nullptr}};
}
WaitAwaiter UntilFn(std::function<bool()> predicate) { return {Wait{WaitKind::Until, 0, std::move(predicate)}}; }
WaitAwaiter WhileFn(std::function<bool()> predicate) { return {Wait{WaitKind::While, 0, std::move(predicate)}}; }

bool RoutineHandle::running() const {
  auto s = state_.lock();
  return s && !s->done;
}

RoutineHandle StartRoutine(Component* host, Routine routine) {
  if (!routine.valid()) return {};
  App::Internals* in = In();
  if (!in) {
    Log::Error("StartRoutine without a running app");
    return {};
  }
  if (!host || host->destroying() || !host->object().activeInHierarchy()) {
    std::string where = host ? host->object().transform().Path() : std::string("(none)");
    Log::Error("a routine could not start because its host " + where + " is inactive");
    return {};
  }
  auto s = std::make_shared<RoutineState>();
  s->host = host;
  s->hostRef = host;
  s->root = routine.release();
  s->root.promise().state = s.get();
  in->routines.push_back(s);
  ResumeState(*in, *s, s->root);
  return RoutineHandle(s);
}

void StopRoutine(const RoutineHandle& handle) {
  if (auto s = handle.state().lock()) MarkDone(*s);
}

void StopRoutinesOf(const Component* c) {
  App::Internals* in = In();
  if (!in) return;
  for (auto& s : in->routines)
    if (s->host == c) MarkDone(*s);
}

void StopAllRoutines(Component* host) { StopRoutinesOf(host); }

int RunningRoutineCount(const Component* host) {
  App::Internals* in = In();
  if (!in) return 0;
  int n = 0;
  for (auto& s : in->routines) n += (s->host == host && !s->done);
  return n;
}

// Called by the frame loop: resumes routines whose wait is over in this phase and drops the
// finished ones (never while one of them is running).
void RunRoutinePhase(App& app, bool endPhase) {
  // Frame times are sums of 1/rate steps; without a tolerance a wait of exactly n frames would
  // end one frame late.
  constexpr double kEpsilon = 1e-6;
  App::Internals& in = app.internals();
  const auto& ts = app.timeState();
  in.inEndPhase = endPhase;
  // Only end-of-frame waits end in the end phase: without one the walk is skipped.
  if (!endPhase || in.endOfFrameWaits > 0) {
    // Index-based: routines started now are appended and wait for a later frame. The states
    // stay owned by the list until the sweep below, so a plain pointer is safe through a resume
    // that appends (and so moves) the list's entries.
    std::size_t count = in.routines.size();
    for (std::size_t i = 0; i < count && i < in.routines.size(); ++i) {
      RoutineState* s = in.routines[i].get();
      if (s->done || s->running) continue;
      if (!s->hostRef) {
        MarkDone(*s);
        continue;
      }
      const Wait& w = s->wait;
      bool later = ts.frameCount > s->waitFrame;
      bool ready = false;
      switch (w.kind) {
        case WaitKind::None: ready = false; break;
        case WaitKind::NextFrame: ready = !endPhase && later; break;
        case WaitKind::EndOfFrame: ready = endPhase && (later || !s->waitInEndPhase); break;
        case WaitKind::Seconds: ready = !endPhase && later && ts.time + kEpsilon >= w.until; break;
        case WaitKind::RealSeconds: ready = !endPhase && later && Time::realtimeSinceStartupAsDouble() + kEpsilon >= w.until; break;
        case WaitKind::Until: ready = !endPhase && later && w.predicate && w.predicate(); break;
        case WaitKind::While: ready = !endPhase && later && (!w.predicate || !w.predicate()); break;
      }
      if (ready && !s->done) ResumeState(in, *s, s->leaf);
    }
  }
  in.inEndPhase = false;
  if (!in.anyDone) return;
  in.anyDone = false;
  std::erase_if(in.routines, [&in](const std::shared_ptr<RoutineState>& s) {
    if (!s->done) return false;
    if (s->running) {
      in.anyDone = true;  // swept once it has returned
      return false;
    }
    if (s->wait.kind == WaitKind::EndOfFrame) --in.endOfFrameWaits;
    return true;
  });
}

}  // namespace engine
