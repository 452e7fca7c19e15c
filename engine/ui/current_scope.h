// Sets a control's "current" slot (the control whose callbacks are running) for a scope and puts
// the previous value back however the scope ends: a callback that throws must not leave the slot
// set, which would silence that kind of control for good.
#pragma once

namespace engine::ui {

template <class T>
class CurrentScope {
 public:
  CurrentScope(T*& slot, T* value) : slot_(slot), saved_(slot) { slot = value; }
  ~CurrentScope() { slot_ = saved_; }
  CurrentScope(const CurrentScope&) = delete;
  CurrentScope& operator=(const CurrentScope&) = delete;

 private:
  T*& slot_;
  T* saved_;
};

}  // namespace engine::ui
