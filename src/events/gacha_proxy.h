// The gacha events' client model: the player's draw records (ActivityDraw, one per gacha
// activity, from the login answer's activityDrawList), the one active gacha activity, and what
// the draw handler, the car and the window ask of them: free draws by the refill grid, the
// stepped single price, the multi price, prize kinds and the special prize's limit. The server
// decides every prize; the model mirrors its counters between logins. In every per-activity
// query an activity id of 0 stands for the active activity.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/json.h"
#include "src/config/rows/Bm_game_eventConfig.h"
#include "src/config/rows/Bm_game_event_drawConfig.h"
#include "src/core/iproxy.h"
#include "src/core/proxy.h"

struct GachaCostInfo {
  std::string entityId;
  int count = 0;
};

struct GachaRewardInfo {
  enum class RewardType : int { Normal = 0, Special = 1, First = 2 };
  GachaRewardInfo() = default;
  GachaRewardInfo(int p, std::string e, int c, RewardType t) : position(p), entityId(std::move(e)), count(c), type(t) {}
  int position = 0;  // the wheel's place, from 1
  std::string entityId;
  int count = 0;
  RewardType type = RewardType::Normal;
};

// One prize of the wheel, in the draw row's order.
struct GachaPrizeInfo {
  std::string order;
  int itemId = 0;
};

// The server's draw record of one player and activity.
struct ActivityDraw {
  int activityId = 0;
  int freeCount = 0;
  std::int64_t lastResetTime = 0;
  int singleCount = 0;
  int totalCount = 0;
  std::optional<std::map<std::string, int>> limitInfo;  // prize entity id -> prizes won
};

class GachaProxy : public Proxy<GachaProxy>, public IProxy {
 public:
  using EventRow = Bellmeadow::Config::Bm_game_eventConfig;
  using DrawRow = Bellmeadow::Config::Bm_game_event_drawConfig;
  using LimitEntry = DrawRow::prizesLimit_;
  static constexpr int GachaActivityType = 6;

  void NewOrClear() override;
  void Init(const GameInitAck& ack) override;
  // The login answer's records; a record that does not read is left out (and logged).
  void InitFrom(const engine::json::Json& activityDrawList);

  int GetActiveActivityId() const { return m_ActiveActivityId; }
  const std::string& GetActiveEventId() const { return m_ActiveEventId; }
  static const EventRow* GetActiveActivity(std::int64_t now);
  static const EventRow* GetWillStartActivityConfig(std::int64_t now);
  const EventRow* GetActivityConfig(int activityId);
  const EventRow* GetActiveActivityConfig();
  const DrawRow* GetDrawEventConfig(const std::string& eventId);
  const DrawRow* GetDrawEventOfActivity(int activityId);
  static std::optional<std::vector<GachaPrizeInfo>> GetPrizeInfos(const std::string& eventId);

  bool HaveActivity(std::int64_t now);
  bool IsInActivity(std::int64_t now);
  bool MatchActivity(int userLevel, int activityId);
  void JoinActivity(int activityId, std::int64_t now) { CreateActivityDraw(activityId, now); }
  ActivityDraw& CreateActivityDraw(int activityId, std::int64_t now);
  ActivityDraw* GetActivity(int activityId);
  int GetSingleCount(int activityId = 0);
  int GetFreeTimes(std::int64_t now, int activityId = 0);
  bool HaveFreeTimes(std::int64_t now, int activityId = 0) { return GetFreeTimes(now, activityId) > 0; }
  void ReduceFreeCount(int activityId = 0);
  // The server answered that no free draw is left.
  void ClearFreeCount(int activityId = 0);
  void UpdateDrawCount(int activityId, bool isMulty);
  std::optional<GachaCostInfo> GetSingleCost(int activityId = 0);
  std::optional<GachaCostInfo> GetMoreCost(int activityId = 0);
  GachaRewardInfo::RewardType GetRewardType(int itemId, int activityId = 0);
  const LimitEntry* GetSpecialLimit(int activityId = 0);
  const LimitEntry* GetLimitItem(int itemId, int activityId = 0);
  int GetLimitItemCount(const std::string& entityId, int activityId = 0);
  int GetLimitItemCount(int itemId, int activityId = 0);
  void IncreaseLimitItemsCount(const std::string& entityId, int activityId = 0);
  int GetActivityEndTime(int activityId = 0);
  static bool IsJoinActivity(int userId, int activityId);
  static void SetJoinActivity(int userId, int activityId);

  // The single price of draw number n by a singleCost text (Algorithms of the price steps);
  // nothing when the text is no JSON object of {threshold: {entity id: amount}} members.
  static std::optional<GachaCostInfo> SinglePrice(const std::string& singleCost, int n);
  // Whether a refill is due between the two seconds on the row's grid; never with an interval
  // of 0 or less.
  static bool IsReset(std::int64_t last, std::int64_t now, std::int64_t start, std::int64_t interval);

 private:
  int Resolve(int activityId) const { return activityId == 0 ? m_ActiveActivityId : activityId; }

  std::map<int, ActivityDraw> m_ActivityDraws;
  int m_ActiveActivityId = 0;
  std::string m_ActiveEventId;
  std::map<int, EventRow> m_Activities;
  std::map<std::string, std::optional<DrawRow>> m_DrawEvents;
  std::map<int, std::map<int, GachaRewardInfo::RewardType>> m_RewardTypes;
  std::map<int, LimitEntry> m_SpecialEntities;
};
