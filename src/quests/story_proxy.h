// Story trips: the trip records and rows, the story mission models, the airplane tickets with
// their recharge countdown, and the trip and mission the story windows show.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "src/config/rows/Bm_storyConfig.h"
#include "src/config/rows/Module_item_defConfig.h"
#include "src/core/event_members.h"
#include "src/data/vo.h"
#include "src/quests/mission_info.h"

namespace Vo {
// The server's record of one trip; missions "0".. are the ones left, "0" the current one.
struct Story {
  std::int32_t userId = 0, storyId = 0;
  std::map<std::string, std::int32_t> missions;
  std::int32_t completeTimes = 0;
  std::map<std::string, std::map<std::string, std::int32_t>> drop;
  std::int32_t storyStartTime = 0, storyEndTime = 0, storyRefTime = 0;
};
BM_FIELDS(Story, userId, storyId, missions, completeTimes, drop, storyStartTime, storyEndTime, storyRefTime)
}  // namespace Vo

// The answer of "story.open".
struct StoryAtk {
  Vo::Story storyVo;
  std::map<std::string, Vo::Mission> missionVoList;
};
BM_FIELDS(StoryAtk, storyVo, missionVoList)

enum class StoryState : int { Available = 0, Locked = 1, Expired = 2, Underway = 3, Completed = 4 };

class StoryInfo : public MissionInfo {
 public:
  static constexpr MissionState StoryDefaultState = MissionState::Processing;
  StoryInfo(const Bellmeadow::Config::Bm_taskConfig& cfg, MissionState mState, const Vo::Mission* missionVo)
      : MissionInfo(cfg, mState, missionVo, StoryDefaultState) {}
};

class StoryProxy : public Proxy<StoryProxy>, public IProxy {
 public:
  static constexpr int AirTicketID = 13000001;
  static inline const std::string UpdateStoryPanel{"UpdateStoryPanel"};
  static constexpr const char* kRechargeTimer = "AutoGeneratePlaneTicket";
  using StoryInfoPtr = std::shared_ptr<StoryInfo>;

  StoryProxy();

  void NewOrClear() override {}
  void Init(const GameInitAck& ack) override;

  void UpdateMissionData(const Vo::Mission& missionData);
  void UpdateStoryData(const StoryAtk& storyAtk);
  void ClearStoryInfoDic();
  void AddStoryInfo(StoryInfoPtr info);
  StoryInfo* GetStoryInfo(std::int64_t missionId) const;
  const std::map<std::int64_t, StoryInfoPtr>& StoryInfos() const { return m_StoryInfoDict; }

  Vo::Story* GetStoryData(int id);
  Vo::Story* GetCurrentStoryData() { return GetStoryData(CurrentStoryID); }
  const Bellmeadow::Config::Bm_storyConfig* GetStoryConfig(int id) const;
  const Bellmeadow::Config::Bm_storyConfig* GetCurrentStoryConfig() const { return GetStoryConfig(CurrentStoryID); }
  StoryState GetStoryState(int id);
  bool IsStoryOpen(int id) const { return StoryDict.count(std::to_string(id)) != 0; }
  bool IsStoryOpen(const std::string& id) const { return StoryDict.count(id) != 0; }
  std::vector<Vo::Mission> GetMissionList(int id);
  const Vo::Mission* GetCurrentMissionData() const;
  void UpdateStoryCompleteTimes();

  int AirTicketCount() const { return airTicketCount; }
  void SetAirTicketCount(int value);
  // The diamond price of one ticket (quickBuyCost) and its truncated whole number.
  double QuickBuyCost() const { return AirTicketConfig ? AirTicketConfig->quickBuyCost : 0.0; }
  int TicketPrice() const { return int(QuickBuyCost()); }

  // The "StoryGetTicketInfo" answer: the server's count topped up by one ticket per whole
  // interval since its last recharge, capped at the limit; then the countdown starts. Answers
  // the tickets added.
  int SyncTickets(const Vo::ModuleProfileInfo& info);
  void StartPlaneTicketTimer();
  int RechargeSecondsLeft() const;

  int CurrentStoryID = 0;
  int CurrentMissionID = 0;
  int lastRecoverTime = 0;
  int ticketLimit = 0, recoverInterval = 1, recoverCount = 1;
  std::map<std::string, Vo::Story> StoryDict;
  std::map<std::string, Vo::Mission> MissionDict;
  std::shared_ptr<const std::vector<Bellmeadow::Config::Bm_storyConfig>> StoryConfigList;
  std::shared_ptr<const Bellmeadow::Config::Module_item_defConfig> AirTicketConfig;
  // Told of every ticket count change, by owner (the travel centre adds and removes itself).
  std::map<const void*, std::function<void()>> AirTicketChangeAction;
  // The recharge countdown's text, each second (the travel centre shows it).
  std::function<void(int secondsLeft, const std::string& text)> onRechargeTick;

 private:
  int airTicketCount = 0;
  int ownerUserId_ = 0;
  std::map<std::int64_t, StoryInfoPtr> m_StoryInfoDict;
};

// The story windows' event names ("until" waits for them).
struct StoryEvent {
  static inline const std::string UpdateStoryPanel{"UpdateStoryPanel"};
  static inline const std::string RefreshMissionItem{"RefreshMissionItem"};
  BM_EVENT_MEMBERS(UpdateStoryPanel, RefreshMissionItem)
};
