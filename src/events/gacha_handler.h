// The gacha's event handler: opens the gacha window, sends single and multi draws
// ("activity.draw"), applies to the local data what the server applied (the price, the counters),
// holds the prizes until the window hands them out, grants them, and closes the window when the
// server says the event is over (22001). It drives "GachaPanel" only by named window calls.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/json.h"
#include "src/core/base_cs_event_handler.h"
#include "src/events/gacha_proxy.h"

// The answer of "activity.draw": an array of [position, entity id (up to 13 digits), count]
// triples. Nothing when it is no such array (counts below 1, ids beyond 13 digits, other shapes).
std::optional<std::vector<GachaRewardInfo>> ReadDrawAnswer(const engine::json::Json& message);

// The car's free-draw bubble refresh (GachaCarProxy.CheckCarTip), set by the car.
std::function<void()>& GachaCarTip();

class GachaHandler : public BaseCSEventHandler {
 public:
  static constexpr int kActivityEnded = 22001;
  // The server has no free draw left for the player (another device used it).
  static constexpr int kNoFreeDraw = 31082;
  static constexpr int kDiamondId = 10000001, kCoinId = 11000001;

  GachaHandler();
  ~GachaHandler() override;
  void handler(const std::string& eventType, const Values& param) override;

  void OpenPanel();
  void DrawOne();
  void DrawMore();
  void TakeOneReward(float x, float y, bool withAnimation);
  void TakeMoreReward(const std::vector<std::pair<float, float>>& positions, bool withAnimation);

  const std::optional<GachaRewardInfo>& heldReward() const { return m_Reward; }
  const std::optional<std::vector<GachaRewardInfo>>& heldRewards() const { return m_Rewards; }
  // The live handler (the register owns it), for the console.
  static GachaHandler* Current();

 private:
  void OnDrawOneSuccess(int drawType, std::vector<GachaRewardInfo> rewards);
  void OnDrawMoreSuccess(std::vector<GachaRewardInfo> rewards);
  void OnDrawFail(int code, bool& handled);
  void ShowLackCostTip(const std::string& entityId);
  void ShowActtivityEndDialog();
  void Send(int drawType, bool multi);

  std::string m_ActiveEventId;
  std::optional<GachaRewardInfo> m_Reward;
  std::optional<std::vector<GachaRewardInfo>> m_Rewards;
};
