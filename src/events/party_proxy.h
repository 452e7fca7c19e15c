// The party event's client model: the event and party rows that are current (PartyConfigManage),
// the party record of one town (own or visited), the preview, start and end moments as one-shot
// timers, the view state the map object, the window and the main screen read, the refetch of
// the phase's tasks, and the party's server calls. Answers fill the proxy of the town that asked
// and no other: a visit never overwrites the own party.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/json.h"
#include "src/config/rows/Bm_game_eventConfig.h"
#include "src/config/rows/Bm_game_event_partyConfig.h"
#include "src/core/iproxy.h"
#include "src/core/proxy.h"

enum class PartyState : int {
  SyncingData = 0,
  StartViewNone = 1,
  StartViewPreview = 2,
  ValentimesDayReceive = 3,
  ValentimesDayPreview = 4,
  InviteFriends = 5,
  CurrentStage = 6,
  EndGetRewardView = 7,
};
const char* PartyStateName(PartyState s);

class PartyConfigManage {
 public:
  using EventRow = Bellmeadow::Config::Bm_game_eventConfig;
  using PartyRow = Bellmeadow::Config::Bm_game_event_partyConfig;
  static const EventRow* GetEventConfig() { return eventConfig ? &*eventConfig : nullptr; }
  static const PartyRow* GetPartyConfig() { return partyConfig ? &*partyConfig : nullptr; }
  static int GetEndTime() { return eventConfig ? eventConfig->ending : 0; }
  static int GetOpenTime();
  static inline std::optional<EventRow> eventConfig;
  static inline std::optional<PartyRow> partyConfig;
};

struct PartyFriend {
  int userId = 0;
  int userLevel = 0;
  std::string townName;  // as the server sends it, in double quotes
  int headImgId = 0;
};

// The server's party record; members that are missing or mistyped read as empty.
struct ActivityParty {
  int userId = 0, activityId = 0, status = 0, phase = 0;
  std::map<std::string, int> taskIds, finishTaskIds, limitRewards;
  std::map<std::string, PartyFriend> friends;
  std::int64_t limitTime = 0, finishTime = 0;
  int joinCount = 0;
  static std::optional<ActivityParty> Read(const engine::json::Json& j);
};

class PartyProxy : public Proxy<PartyProxy>, public IProxy {
 public:
  using OnRefreshCall = std::function<void()>;
  static constexpr int kUnlockSysId = 17000040;

  void NewOrClear() override;
  void Init(const GameInitAck& ack) override;
  // The party list of an answer (key -> record): the record becomes the first one, if any; null
  // leaves the record as it is.
  void InitFromList(const engine::json::Json& activityPartyList);
  // The same for the answer of "activity.getPartyInfo", which also marks the proxy synced.
  void Init2(const engine::json::Json& activityPartyList);

  void PartyListeningStart();
  void PartyListeningStop();
  // Runs the moments that are due by the server second (called every frame): the timers follow
  // the server clock, so time spent in the background counts.
  void Tick(std::int64_t now);
  void OnTimerPreview();
  void OnTimerStart();
  void OnTimerEnd();

  PartyState curPartyState() const;
  bool IsAvailable() const;

  static int getUnlockLv();
  // The level of the player whose town this proxy holds.
  int townLevel() const;
  const std::optional<ActivityParty>& curActivityParty() const { return record_; }
  std::optional<ActivityParty>& record() { return record_; }
  int curPhase() const { return record_ ? record_->phase : 0; }
  int joinPeople() const { return record_ ? int(record_->friends.size()) : 0; }
  int joinPeopleMax() const;
  bool IsInFriends() const;
  bool isReceiveReward() const { return !record_ || record_->status == 1; }
  void setReceiveReward(bool v) {
    if (record_) record_->status = v ? 1 : 0;
  }
  bool isFinishAllTask() const;
  std::int64_t getRewardTime() const;
  std::int64_t finishTaskTime() const { return record_ ? record_->finishTime : 0; }
  std::int64_t limitTime() const { return record_ ? record_->limitTime : 0; }
  // The phase's tasks were finished within its time: the server pays the in-time reward by the
  // same rule (finished at the limit counts).
  bool finishedInTime() const { return record_ && record_->finishTime <= record_->limitTime; }
  std::int64_t getEndTime() const;
  std::int64_t getOpenTime() const;
  int getCurJoinCount() const { return record_ ? record_->joinCount : 0; }
  static int getMaxJoinCount();
  std::optional<std::string> getResources() const;
  // The acknowledgement of the phase rewards' preview, kept per user id until the party ends.
  bool isPreviewReward() const;
  void setPreviewReward(bool v);

  // Refetches every task of the phase ("story.getMissionVo").
  void GetMissionVo();
  // The current town's party call; success gets the answer's message. An answer whose party
  // list does not read fails.
  static void Send(const std::string& api, engine::json::Json middle, std::function<void(const engine::json::Json&)> ok,
                   std::function<void(int)> fail = {});

  bool isPreview = false, IsOpen = false, IsSynced = false;
  OnRefreshCall onRefreshCall, onRefreshScrollViewCall, OnRefreshCallMap;
  // One-shot moments armed by PartyListeningStart: the server second each is due and its step.
  struct MomentTimer {
    std::int64_t due = 0;
    void (PartyProxy::*step)() = nullptr;
  };
  std::vector<MomentTimer> mTimerList;
  // The getPartyInfo requests sent (the console shows them).
  int infoRequests = 0;

 private:
  void SendPartyInfo();
  std::optional<ActivityParty> record_;
};
