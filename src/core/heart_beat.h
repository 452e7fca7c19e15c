// The time service behind the server clock and every countdown. Each entry counts wall-clock
// seconds or frames and is called with the number of whole intervals that passed since its last
// call, so an entry that missed 90 one-second intervals in the background gets 90 in one call.
// Entries run until cancelled; the fire count given at registration is only recorded.
//
// Elapsed time is read from the UTC wall clock: it counts the time the device spent asleep or in
// the background, and daylight-saving changes of the local time cannot move it.
//
// The same component holds the response timer of the request transport.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "src/core/delegate.h"
#include "src/core/singleton.h"
#include "src/core/values.h"

// (whole intervals elapsed since the previous call, the stored parameters or null)
using HeartBeatDelegate = Delegate<int, const Values*>;

class HeartBeatData {
 public:
  static constexpr int TYPE_TIMER = 1;
  static constexpr int TYPE_FRAME = 2;

  int Type() const { return type; }
  const HeartBeatDelegate& Action() const { return action; }
  bool NeedDelete() const { return _fireCount >= 0 && _haveFireCount >= _fireCount; }

  // Adds the elapsed amount and calls the callback when at least one interval is full.
  void Update(float delta);

  float _fdeltaTime = 0;
  int _haveFireCount = 0;
  int type = TYPE_TIMER;
  float _fdelta = 0;
  HeartBeatDelegate action;
  std::optional<Values> actionparams;
  int _fireCount = -1;
  bool registered = true;  // false once cancelled or cleared
};

class HeartBeat : public SingleInstance<HeartBeat> {
 public:
  static constexpr int TYPE_TIMER = HeartBeatData::TYPE_TIMER;
  static constexpr int TYPE_FRAME = HeartBeatData::TYPE_FRAME;

  HeartBeat();

  // A second registration of the same callback restarts its entry in place.
  void RegistFunByTime(float delta, int fireCount, HeartBeatDelegate action, const Values& param = {});
  void RegistFunByFrame(float delta, int fireCount, HeartBeatDelegate action, const Values& param = {});
  void Cancel(const HeartBeatDelegate& action);
  void ClearAll();
  bool IsRegistered(const HeartBeatDelegate& action) const { return Find(action) != nullptr; }

  // The response timer: runs timeOut after the given seconds of game time unless stopped first.
  void StartCounting(float waitResponseTime, std::function<void()> timeOut);
  void StopCounting();
  void OnTimedEvent() {}

  void Awake() override;
  void Update() override;
  std::string_view TypeName() const override { return "HeartBeat"; }

 private:
  void Regist(int type, float delta, int fireCount, HeartBeatDelegate action, const Values& param);
  HeartBeatData* Find(const HeartBeatDelegate& action) const;
  void UpdateHeartBeatData(float delta, int type);
  void invokeAction();

  std::vector<std::shared_ptr<HeartBeatData>> _arrData;
  std::vector<std::shared_ptr<HeartBeatData>> _arrTempData;
  std::int64_t _lastTimeMs = 0;
  std::function<void()> onTimeOut;
};
