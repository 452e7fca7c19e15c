/*
 * Keeps one player's trip and mission records as the server reports them, derives the state of a
 * trip from them, and runs the ticket count with its recharge countdown. Records come in through
 * Init and UpdateStoryData; both pass missions to UpdateMissionData, which may also build a model
 * and hand it to MissionConditionManager. Record maps are keyed by the id as text, the model map
 * by the number. The recharge timer works from lastRecoverTime, so that has to be set before the
 * timer starts.
 */
#include "src/quests/story_proxy.h"

#include <algorithm>
#include <charconv>

#include "engine/core/log.h"
#include "src/config/config_manager.h"
#include "src/config/rows/Module_profileConfig.h"
#include "src/core/defer.h"
#include "src/core/server_time.h"
#include "src/core/timer_wrap.h"
#include "src/data/user_data_manager.h"

using Bellmeadow::Config::ConfigManager;
using Bellmeadow::Config::Bm_storyConfig;
using Bellmeadow::Config::Bm_taskConfig;
using Bellmeadow::Config::Module_item_defConfig;
using Bellmeadow::Config::Module_profileConfig;

namespace {
// A missing row and a text that does not begin with a number both give the fallback, since
// from_chars leaves v untouched on failure. "12x" gives 12, as parsing stops at the first
// character that does not fit.
int ProfileValue(const char* key, int fallback) {
  const auto* row = ConfigManager::Instance()->Find<Module_profileConfig>(
      [key](const Module_profileConfig& r) { return r.key == key; });
  if (!row) return fallback;
  int v = fallback;
  std::from_chars(row->value.data(), row->value.data() + row->value.size(), v);
  return v;
}
std::int64_t Now() { return ServerTime::Instance().ServerSecond(); }
}  // namespace

StoryProxy::StoryProxy() {
  ticketLimit = ProfileValue("ticketLimit", 0);
  // SyncTickets divides by this interval, so it is held at 1 or more.
  recoverInterval = std::max(1, ProfileValue("ticketChargeInterval", 1));
  recoverCount = ProfileValue("ticketChargeAmount", 1);
  StoryConfigList = ConfigManager::Instance()->FindTable<Bm_storyConfig>();
  AirTicketConfig = ConfigManager::Instance()->FindRow<Module_item_defConfig>(
      [](const Module_item_defConfig& r) { return r.itemDefId == AirTicketID; });
}

void StoryProxy::Init(const GameInitAck& ack) {
  // Records of one player only: another player's (a visited town, a new account) must not show.
  const int owner = ack.profile ? ack.profile->userId : 0;
  if (owner != ownerUserId_) {
    MissionDict.clear();
    ClearStoryInfoDic();
    ownerUserId_ = owner;
  }
  // Trips are replaced as a whole, even for the same player, while missions are merged into the
  // ones already held.
  StoryDict.clear();
  if (ack.storyList.is_object())
    for (auto it = ack.storyList.begin(); it != ack.storyList.end(); ++it) {
      Vo::Story story;
      if (!it->is_object() || !engine::json::FromJson(*it, story)) {
        engine::Log::Warning("storyList: trip record " + it.key() + " is not a trip; left out");
        continue;
      }
      StoryDict[it.key()] = std::move(story);
    }
  for (const auto& [key, vo] : MissionProxy::ReadMissions(ack.missionList, "missionList")) UpdateMissionData(vo);
}

// The raw record is stored first, whatever the mission's type. The checks after it decide just
// whether a StoryInfo model is made too, so GetMissionList can return a mission that has no model.
void StoryProxy::UpdateMissionData(const Vo::Mission& missionData) {
  MissionDict[std::to_string(missionData.missionId)] = missionData;
  const int id = missionData.missionId;
  const Bm_taskConfig* row =
      ConfigManager::Instance()->Find<Bm_taskConfig>([id](const Bm_taskConfig& r) { return r.taskId == id; });
  if (!row || MissionInfo::GetMissionType(row->taskType) != MissionInfo::MissionType::Story) return;
  if (!MissionInfo::HasConditionRows(*row)) {
    engine::Log::Warning("story mission " + std::to_string(id) + ": a condition id has no row; left out");
    return;
  }
  // The model is built from the row and the record, and its State is read back afterwards: a model
  // that comes out as Processing is the one that listens for progress.
  auto model = std::make_shared<StoryInfo>(*row, MissionInfo::MissionState::CouldRequest, &missionData);
  if (model->State == MissionInfo::MissionState::Processing) MissionConditionManager::AddConditionListener(*model);
  AddStoryInfo(model);
}

void StoryProxy::UpdateStoryData(const StoryAtk& storyAtk) {
  StoryDict[std::to_string(storyAtk.storyVo.storyId)] = storyAtk.storyVo;
  for (const auto& [key, vo] : storyAtk.missionVoList) UpdateMissionData(vo);
}

// Listeners are removed while the ids are still in the map; clearing first would leave the tracker
// holding conditions of models that are gone.
void StoryProxy::ClearStoryInfoDic() {
  for (const auto& [id, info] : m_StoryInfoDict) MissionConditionManager::RemoveConditionListener(id);
  m_StoryInfoDict.clear();
  MissionConditionManager::ModelsChanged();
}

void StoryProxy::AddStoryInfo(StoryInfoPtr info) {
  if (!info) return;
  // std::move is a mere cast here, so the key is read before the assignment empties info. A model
  // already stored under the id is replaced.
  m_StoryInfoDict[info->MissionId] = std::move(info);
  MissionConditionManager::ModelsChanged();
}

StoryInfo* StoryProxy::GetStoryInfo(std::int64_t missionId) const {
  auto it = m_StoryInfoDict.find(missionId);
  return it == m_StoryInfoDict.end() ? nullptr : it->second.get();
}

// The pointer leads into StoryDict: a caller can change the record through it, and must not keep
// it past an Init, which clears the map.
Vo::Story* StoryProxy::GetStoryData(int id) {
  auto it = StoryDict.find(std::to_string(id));
  return it == StoryDict.end() ? nullptr : &it->second;
}

const Bm_storyConfig* StoryProxy::GetStoryConfig(int id) const {
  if (!StoryConfigList) return nullptr;
  for (const auto& row : *StoryConfigList)
    if (row.storyId == id) return &row;
  return nullptr;
}

// A record decides before the row does, so the unlock level counts just for trips without one. The
// end time is tested before the missions: with an end of 1000 the trip is still running at second
// 1000 and Expired at 1001, even if its missions are done.
StoryState StoryProxy::GetStoryState(int id) {
  const Bm_storyConfig* row = GetStoryConfig(id);
  if (const Vo::Story* record = GetStoryData(id)) {
    if (record->storyEndTime < Now()) return StoryState::Expired;
    return record->missions.empty() ? StoryState::Completed : StoryState::Underway;
  }
  if (!row) return StoryState::Locked;
  const auto& user = UserDataManager::Same(mode()).user;
  const int level = user ? user->level : 0;
  if (row->unlockLv > level) return StoryState::Locked;
  if (row->preStory == -1) return StoryState::Available;
  const Vo::Story* pre = GetStoryData(row->preStory);
  // Having started the earlier trip is not enough; it must have been completed at least once.
  if (!pre || pre->completeTimes <= 0) return StoryState::Locked;
  return StoryState::Available;
}

std::vector<Vo::Mission> StoryProxy::GetMissionList(int id) {
  std::vector<Vo::Mission> out;
  const Vo::Story* record = GetStoryData(id);
  if (!record) return out;
  // Positions in their numeric order ("10" after "9").
  std::vector<std::pair<int, int>> ordered;
  for (const auto& [key, missionId] : record->missions) ordered.emplace_back(std::atoi(key.c_str()), missionId);
  std::sort(ordered.begin(), ordered.end());
  for (const auto& [pos, missionId] : ordered) {
    // A mission without a record is skipped, so the list can be shorter than the trip's own
    // mission map.
    auto it = MissionDict.find(std::to_string(missionId));
    if (it != MissionDict.end()) out.push_back(it->second);
  }
  return out;
}

const Vo::Mission* StoryProxy::GetCurrentMissionData() const {
  auto it = MissionDict.find(std::to_string(CurrentMissionID));
  return it == MissionDict.end() ? nullptr : &it->second;
}

// Raises the count in the local record; the next record the server sends for the trip replaces it.
void StoryProxy::UpdateStoryCompleteTimes() {
  if (Vo::Story* record = GetStoryData(CurrentStoryID)) ++record->completeTimes;
}

void StoryProxy::SetAirTicketCount(int value) {
  airTicketCount = value;
  // The loop runs over a copy, so a listener may add or erase its entry while it is being called.
  auto listeners = AirTicketChangeAction;
  for (auto& [owner, fn] : listeners)
    if (fn) fn();
}

// Example: a count of 3 recorded at 1000, an interval of 600, a limit of 10 and a clock at 2300. k
// is 1300 / 600 = 2, the count becomes 5 and lastRecoverTime 2200, which leaves 500 seconds on the
// countdown. Listeners hear of the steps in between as well.
int StoryProxy::SyncTickets(const Vo::ModuleProfileInfo& info) {
  std::string text = info.info;
  // The count may arrive wrapped in quotes; one pair is cut off. A text without a leading number
  // counts as 0.
  if (text.size() >= 2 && text.front() == '"' && text.back() == '"') text = text.substr(1, text.size() - 2);
  int count = 0;
  std::from_chars(text.data(), text.data() + text.size(), count);
  SetAirTicketCount(count);
  const int k = int((Now() - info.time) / recoverInterval);
  SetAirTicketCount(AirTicketCount() + k);
  // Moves on by whole intervals, not to the present, so the part of an interval already waited is
  // kept.
  lastRecoverTime = info.time + recoverInterval * k;
  SetAirTicketCount(std::min(AirTicketCount(), ticketLimit));
  StartPlaneTicketTimer();
  return k;
}

int StoryProxy::RechargeSecondsLeft() const { return int(lastRecoverTime + recoverInterval - Now()); }

void StoryProxy::StartPlaneTicketTimer() {
  auto& timers = TimerWrap::Instance();
  // Clears the running countdown of this name first, so a restart does not leave two.
  timers.DestroyTimer(kRechargeTimer);
  StoryProxy* self = this;
  timers.ListenToTimer(
      kRechargeTimer,
      TimerWrap::UpdateDelegate([self](int left, const std::string& text, const Values*) {
        if (self->onRechargeTick) self->onRechargeTick(left, text);
      }),
      TimerWrap::EndDelegate([self](const Values*) {
        // Set before the restart, because the length of the next countdown is worked out from it.
        self->lastRecoverTime = int(Now());
        // No partial top-up: a recharge that would pass the limit adds nothing.
        if (self->AirTicketCount() + self->recoverCount <= self->ticketLimit)
          self->SetAirTicketCount(self->AirTicketCount() + self->recoverCount);
        // The restart destroys the timer of this name, whose end callback is still running here,
        // so it waits a frame.
        Defer::Frames(1, [self] { self->StartPlaneTicketTimer(); });
      }),
      std::max(0, RechargeSecondsLeft()), true, 1);
}
