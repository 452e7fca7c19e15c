/*
 * Turns wall-clock time and frames into callbacks that receive a number of whole intervals. Each
 * Update hands 1 to the frame entries, then the elapsed seconds to the timer entries, and every
 * entry keeps its own remainder. Registering and cancelling change the live list, while dispatch
 * walks a copy whose shared pointers keep a cancelled entry alive until the pass ends.
 */
#include "src/core/heart_beat.h"

#include <algorithm>

#include "engine/core/guard.h"
#include "engine/core/semantics.h"
#include "engine/core/time.h"
#include "src/core/action_x.h"

void HeartBeatData::Update(float delta) {
  _fdeltaTime += delta;
  if (_fdeltaTime < _fdelta) return;
  // With an interval of 1 and 90.4 accumulated, n is 90 and the 0.4 left over counts toward the
  // next call.
  int n = engine::TruncToInt(_fdeltaTime / _fdelta);
  _haveFireCount += n;
  // A callback that throws is logged; its fire count still advances so it does not fire again at once.
  if (action) engine::Guard("heartbeat", [&] { action(n, actionparams ? &*actionparams : nullptr); });
  // Read after the call: a callback that registered itself anew leaves a negative remainder.
  _fdeltaTime = _fdeltaTime - static_cast<float>(n) * _fdelta;
}

HeartBeat::HeartBeat() { RegisterMessage("invokeAction", &HeartBeat::invokeAction); }

// Sets the starting point; from the initial 0 the first Update would measure the clock's whole
// value as elapsed time.
void HeartBeat::Awake() { _lastTimeMs = engine::Time::WallUtcMilliseconds(); }

void HeartBeat::Update() {
  std::int64_t now = engine::Time::WallUtcMilliseconds();
  float elapsed = static_cast<float>(static_cast<double>(now - _lastTimeMs) / 1000.0);
  // Stored before the callbacks run, so the time they take is counted in the next frame.
  _lastTimeMs = now;
  UpdateHeartBeatData(1, TYPE_FRAME);
  UpdateHeartBeatData(elapsed, TYPE_TIMER);
}

void HeartBeat::UpdateHeartBeatData(float delta, int type) {
  // A snapshot: callbacks may register and cancel entries, their own included.
  _arrTempData.assign(_arrData.begin(), _arrData.end());
  // The flag matters because an entry cancelled by an earlier callback of this pass is still in
  // the copy.
  for (auto& data : _arrTempData)
    if (data->type == type && data->registered) data->Update(delta);
  _arrTempData.clear();
}

void HeartBeat::RegistFunByTime(float delta, int fireCount, HeartBeatDelegate action, const Values& param) {
  Regist(TYPE_TIMER, delta, fireCount, std::move(action), param);
}

void HeartBeat::RegistFunByFrame(float delta, int fireCount, HeartBeatDelegate action, const Values& param) {
  Regist(TYPE_FRAME, delta, fireCount, std::move(action), param);
}

void HeartBeat::Regist(int type, float delta, int fireCount, HeartBeatDelegate action, const Values& param) {
  if (!action) return;
  // One callback has one entry whatever its type, so registering a timer callback by frame
  // converts its entry instead of adding a second.
  HeartBeatData* data = Find(action);
  if (!data) {
    _arrData.push_back(std::make_shared<HeartBeatData>());
    data = _arrData.back().get();
  }
  data->type = type;
  data->_fdelta = delta;
  data->action = std::move(action);
  // Empty parameters are stored as none, so the callback gets a null pointer, not an empty list.
  data->actionparams = param.empty() ? std::nullopt : std::optional<Values>(param);
  data->_fireCount = fireCount;
  data->_fdeltaTime = 0;
  data->_haveFireCount = 0;
}

HeartBeatData* HeartBeat::Find(const HeartBeatDelegate& action) const {
  for (auto& data : _arrData)
    if (data->action == action) return data.get();
  return nullptr;
}

void HeartBeat::Cancel(const HeartBeatDelegate& action) {
  auto it = std::find_if(_arrData.begin(), _arrData.end(), [&](auto& d) { return d->action == action; });
  if (it == _arrData.end()) return;
  (*it)->registered = false;
  _arrData.erase(it);
}

void HeartBeat::ClearAll() {
  for (auto& data : _arrData) data->registered = false;
  _arrData.clear();
}

// Replaces the stored callback. HttpRequest calls StopCounting first, so an earlier invocation
// cannot run the new callback early.
void HeartBeat::StartCounting(float waitResponseTime, std::function<void()> timeOut) {
  onTimeOut = std::move(timeOut);
  Invoke("invokeAction", waitResponseTime);
}

void HeartBeat::StopCounting() { CancelInvoke("invokeAction"); }

void HeartBeat::invokeAction() { ActionX::InvokeRobustly(onTimeOut); }
