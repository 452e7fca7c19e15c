// A call barrier: runs its action once, on the TotalCount-th invocation; later ones do nothing.
// Copies share one count, and the barrier converts to a plain callback, so it can be handed to
// several completions (a server answer and the end of a loading screen, say).
#pragma once

#include <functional>
#include <memory>

class UntilLastCall {
 public:
  UntilLastCall(std::function<void()> action, int totalCount);

  void Invoke();
  operator std::function<void()>() const;

  int TotalCount() const { return state_->totalCount; }
  int InvocationCount() const { return state_->invocationCount; }
  bool Invoked() const { return state_->invoked; }

 private:
  struct State {
    std::function<void()> action;
    int totalCount = 0;
    int invocationCount = 0;
    bool invoked = false;
  };
  static void Count(State& s);
  std::shared_ptr<State> state_;
};
