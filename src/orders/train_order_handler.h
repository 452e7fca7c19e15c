// Feature event handler of the trains: asks the server for train orders, loads carriages (also a
// visited friend's), starts the trip once every carriage is loaded, skips the waits for diamonds
// and claims the returned rewards carriage by carriage.
#pragma once

#include <cstdint>
#include <any>
#include <map>
#include <set>
#include <string>

#include "src/core/base_cs_event_handler.h"
#include "src/core/request.h"
#include "src/orders/train/train_order_proxy.h"

struct UserExpChangedData;

class TrainOrderHandler : public BaseCSEventHandler {
 public:
  TrainOrderHandler();
  ~TrainOrderHandler() override;
  void handler(const std::string& eventType, const Values& param) override;
  static TrainOrderHandler* I;

  // Each returns "" when sent, else why not (nothing changes then).
  std::string FlushTrain(int boardId);
  std::string LoadCarbin(int boardId, int carbinId, int bought = 0);
  std::string StartTrain(int boardId);
  std::string Skip(int boardId);
  std::string Claim(int boardId, int carbinId);
  std::string AskHelp(int boardId, int carbinId);
  // Flushes every train board that has no running order (none, left, all claimed).
  void FlushIdleTrains();
  // Offers the goods a carriage lacks for diamonds; once bought the carriage is loaded.
  void BuyBoxMaterial(int boardId, int carbinId);

  // The three countdowns of a train board: arrival, leave and return.
  static std::string TrainArriveTimer(int boardId);
  static std::string TrainOrderTimer(int boardId);
  static std::string TrainRewardArriveTimer(int boardId);
  // Starts the countdown the train's state calls for (none outside Preview, the wait at the
  // station and the trip); a running one is kept.
  void CheckTrainTimers(const TrainOrderPtr& info);
  void StopTrainTimers(int boardId);
  // The train leaves on the map and in the window; its countdowns stop.
  void TrainLeavingEvent(int boardId);
  // The train arrives on the map (at once without the run) and in the window.
  void TrainArriving(int boardId, bool animate = true);

 private:
  void OnFlushed(int boardId, const Json& answer);
  // The start's answer: the trip of `key` returns at the server's return time when that is later.
  void AdoptServersReturn(int boardId, const std::string& key, const std::any& ack);
  void ArrivalEnded(int boardId);
  void DepartureEnded(int boardId);
  void OnExpChanged(const UserExpChangedData& data);
  std::map<std::string, std::int32_t> started_;  // "board/order/arrive" of started trips: their return second
  std::set<std::string> flushed_;  // the same of ended orders whose next one was asked for
};
