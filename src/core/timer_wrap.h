// Named whole-second countdowns on the heartbeat. A feature starts or joins a countdown by name,
// gets a tick with the seconds left and their text, and one end call at 0. Countdowns that passed
// in the background catch up in one tick (or end at once) on return.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "src/core/delegate.h"
#include "src/core/singleton.h"
#include "src/core/values.h"

class TimerWrapData;

class TimerWrap : public SingletonProvider<TimerWrap> {
 public:
  // (seconds left, their text, the stored parameters or null)
  using UpdateDelegate = Delegate<int, const std::string&, const Values*>;
  using EndDelegate = Delegate<const Values*>;

  // Starts or joins a countdown. Joining adds the callbacks (unless equal ones are there) but
  // keeps the seconds left and the text mode of the running countdown.
  TimerWrapData& ListenToTimer(const std::string& timerName, UpdateDelegate updateFunction, EndDelegate endFunction,
                               int Seconds, bool bUpdateNow, int stringMode);
  bool HaveTimer(const std::string& timerName) const;
  // Stops and removes the countdown; its end callbacks do not run.
  void DestroyTimer(const std::string& timerName);
  void DestroyAllTimer();
  void PrintTimerName() const {}

 private:
  std::optional<std::map<std::string, std::shared_ptr<TimerWrapData>>> mDicTimer;
};

class TimerWrapData : public std::enable_shared_from_this<TimerWrapData> {
 public:
  // Stores a copy of the parameters (none when empty) passed to every tick and end call.
  TimerWrapData& SetCallBackParam(const Values& callbackParam);

  const std::string& TimerName() const { return TimerName_; }
  int TimerStringMode() const { return TimerStringMode_; }
  int TimerSecond() const { return mTimerSecond; }
  int TimerSecondLeft() const { return TimerSecondLeft_; }
  bool bEnd() const { return bEnd_; }

 private:
  friend class TimerWrap;
  void StartTimer(bool bUpdateNow);
  void UpdateByHeartBeat(int fireCount, const Values* param);
  // The heartbeat entry of this countdown (equal on every call).
  Delegate<int, const Values*> Beat() { return Delegate<int, const Values*>::Bind(this, &TimerWrapData::UpdateByHeartBeat); }
  const Values* Params() const { return actionparams ? &*actionparams : nullptr; }

  std::string TimerName_;
  int TimerStringMode_ = 0;
  int mTimerSecond = 0;
  bool bEnd_ = true;
  std::optional<Values> actionparams;
  MulticastDelegate<int, const std::string&, const Values*> UpdateFunction;
  MulticastDelegate<const Values*> EndFunction;
  int TimerSecondLeft_ = 0;
};
