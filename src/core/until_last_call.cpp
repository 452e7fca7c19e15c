#include "src/core/until_last_call.h"

#include "src/core/action_x.h"

UntilLastCall::UntilLastCall(std::function<void()> action, int totalCount) : state_(std::make_shared<State>()) {
  state_->action = std::move(action);
  state_->totalCount = totalCount;
}

void UntilLastCall::Count(State& s) {
  if (s.invoked) return;
  ++s.invocationCount;
  if (s.invocationCount != s.totalCount) return;
  // An action that throws leaves the barrier uninvoked; later calls count past the total.
  ActionX::InvokeRobustly(s.action);
  s.invoked = true;
}

void UntilLastCall::Invoke() { Count(*state_); }

UntilLastCall::operator std::function<void()>() const {
  return [state = state_] { Count(*state); };
}
