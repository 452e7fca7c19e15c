/*
 * Runs named countdowns: the map holds one shared record per name, and the heartbeat calls that
 * record back until its seconds run out. Listening creates or joins a record and registers it with
 * the heartbeat only while its end flag is set. Running out and explicit removal both go through
 * DestroyTimer, which clears the name, sets the flag and cancels the heartbeat entry.
 */
#include "src/core/timer_wrap.h"

#include "src/core/heart_beat.h"
#include "src/core/time_string_format.h"

TimerWrapData& TimerWrap::ListenToTimer(const std::string& timerName, UpdateDelegate updateFunction,
                                        EndDelegate endFunction, int Seconds, bool bUpdateNow, int stringMode) {
  if (!mDicTimer) mDicTimer.emplace();
  auto& slot = (*mDicTimer)[timerName];
  if (!slot) {
    slot = std::make_shared<TimerWrapData>();
    slot->TimerName_ = timerName;
    slot->mTimerSecond = Seconds;
    slot->TimerSecondLeft_ = Seconds;
    slot->TimerStringMode_ = stringMode;
  }
  // Callbacks run inside StartTimer may remove the name, so this copy keeps the record alive
  // meanwhile.
  std::shared_ptr<TimerWrapData> data = slot;
  // Joining changes only the stored total: with 45 of 60 seconds left, joining with 30 still
  // leaves 45.
  data->mTimerSecond = Seconds;
  if (!data->UpdateFunction.Contains(updateFunction)) data->UpdateFunction.Add(std::move(updateFunction));
  if (!data->EndFunction.Contains(endFunction)) data->EndFunction.Add(std::move(endFunction));
  data->StartTimer(bUpdateNow);
  return *data;
}

bool TimerWrap::HaveTimer(const std::string& timerName) const { return mDicTimer && mDicTimer->count(timerName); }

void TimerWrap::DestroyTimer(const std::string& timerName) {
  if (!mDicTimer) return;
  auto it = mDicTimer->find(timerName);
  if (it == mDicTimer->end()) return;
  // Holds the record past the erase, since it is still needed to cancel its heartbeat entry.
  std::shared_ptr<TimerWrapData> data = it->second;
  mDicTimer->erase(it);
  data->bEnd_ = true;
  if (HeartBeat::Exists()) HeartBeat::Instance()->Cancel(data->Beat());
}

void TimerWrap::DestroyAllTimer() {
  if (!mDicTimer) return;
  // The map is emptied before the loop, so no name is found while the entries are being cancelled.
  auto all = std::move(*mDicTimer);
  mDicTimer->clear();
  for (auto& [name, data] : all) {
    data->bEnd_ = true;
    if (HeartBeat::Exists()) HeartBeat::Instance()->Cancel(data->Beat());
  }
}

// One set is shared by all listeners of the countdown. An immediate tick from ListenToTimer has
// already run before a caller can chain this.
TimerWrapData& TimerWrapData::SetCallBackParam(const Values& callbackParam) {
  actionparams = callbackParam.empty() ? std::nullopt : std::optional<Values>(callbackParam);
  return *this;
}

void TimerWrapData::StartTimer(bool bUpdateNow) {
  // Ticks every listener, not just the one that joined.
  if (bUpdateNow) UpdateFunction(TimerSecondLeft_, TimeStringFormat::Format(TimerSecondLeft_, TimerStringMode_), Params());
  if (!bEnd_) return;
  bEnd_ = false;
  HeartBeat::Instance()->RegistFunByTime(1, mTimerSecond, Beat());
}

void TimerWrapData::UpdateByHeartBeat(int fireCount, const Values*) {
  // One call may cover several seconds: 10 left and a fireCount of 3 gives 7, while 12 gives -2
  // and ends the countdown.
  TimerSecondLeft_ -= fireCount;
  if (TimerSecondLeft_ > 0) {
    UpdateFunction(TimerSecondLeft_, TimeStringFormat::Format(TimerSecondLeft_, TimerStringMode_), Params());
    return;
  }
  // Removing the countdown frees its name; keep this object alive for the end calls.
  std::shared_ptr<TimerWrapData> self = shared_from_this();
  // Removal comes before the end calls, so an end callback can start a new countdown under the
  // same name.
  TimerWrap::Instance().DestroyTimer(TimerName_);
  bEnd_ = true;
  EndFunction(Params());
}
