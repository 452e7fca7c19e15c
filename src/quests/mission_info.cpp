/*
 * Reads mission records, derives mission states from them and tracks unmet conditions until the
 * records show them met. A game event enters through BroadcastCondition, which queues the missions
 * waiting on that condition type and keeps one shared timer. When it runs out,
 * DeferBroadcastCondition asks for fresh records. RefreshConditionData then copies the stored
 * record into the tracker and turns a mission claimable once its conditions are met.
 * ConditionTypes, queuedTypes and the flag bytes in typeState describe the same waiting lists and
 * must change together.
 */
#include "src/quests/mission_info.h"

#include <algorithm>
#include <charconv>

#include "engine/core/log.h"
#include "engine/core/reset.h"
#include "src/config/app_data.h"
#include "src/config/config_manager.h"
#include "src/core/feature_events.h"
#include "src/core/messenger.h"
#include "src/core/server_time.h"
#include "src/core/timer_manager.h"
#include "src/data/data_manager.h"
#include "src/data/item_logs_proxy.h"
#include "src/data/vo.h"
#include "src/quests/achievement_proxy.h"
#include "src/quests/mission_tip_ui.h"
#include "src/quests/quests_requests.h"
#include "src/quests/story_proxy.h"

using Bellmeadow::Config::ConfigManager;
using Bellmeadow::Config::Bm_task_conditionConfig;
using Bellmeadow::Config::Bm_taskConfig;

namespace Vo {
// Gives nullopt unless the message holds a complete record; one with userId 0 counts as no record.
std::optional<Mission> MissionVoOf(const engine::json::Json& message) {
  if (!message.is_object()) return std::nullopt;
  auto it = message.find("missionVo");
  if (it == message.end() || !it->is_object()) return std::nullopt;
  Mission vo;
  if (auto r = engine::json::FromJson(*it, vo); !r) {
    engine::Log::Warning("missionVo is no mission record: " + r.error);
    return std::nullopt;
  }
  if (vo.userId == 0) return std::nullopt;
  return vo;
}
}  // namespace Vo

namespace {
const Bm_task_conditionConfig* ConditionRow(int id) {
  return ConfigManager::Instance()->Find<Bm_task_conditionConfig>(
      [id](const Bm_task_conditionConfig& r) { return r.conditionId == id; });
}
// A missing record and a condition the record does not list both read as 0, that is, not begun.
int Progress(const Vo::Mission* vo, std::int64_t conditionId) {
  if (!vo) return 0;
  auto it = vo->conditionsProgress.find(std::to_string(conditionId));
  return it == vo->conditionsProgress.end() ? 0 : it->second;
}
// out can be written even when the result is false: "12x" stores 12 and fails because text is left
// over. Test the result before using the value.
bool ParseInt64(const std::string& text, std::int64_t& out) {
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && end == text.data() + text.size() && !text.empty();
}
// The tracker's state is shared by every town; a new engine (tests) starts with none.
const bool kTrackerResetHooked = [] {
  engine::AddResetHook([] {
    MissionConditionManager::MissionConditionDatas.clear();
    MissionConditionManager::ConditionTypes.clear();
    MissionConditionManager::DeferGetMissionIds.clear();
    MissionConditionManager::timer.reset();
    MissionConditionManager::queuedTypes.clear();
    // The flags mirror the two containers above. A kQueued bit left behind would make
    // BroadcastCondition skip queueing for that type.
    MissionConditionManager::typeState.fill(0);
    MissionConditionManager::dueAt = 0;
    MissionTipUI::infoDatas.clear();
    MissionTipUI::currentInfoData.reset();
    MissionTipUI::tipInstances.clear();
    StoryTipUI::instance = nullptr;
    AchievementTipUI::instance = nullptr;
    AchievementTipUI::achvPosX = AchievementTipUI::achvPosY = 0;
  });
  return true;
}();
}  // namespace

// ---- MissionInfo ----

bool MissionInfo::HasConditionRows(const Bm_taskConfig& cfg) {
  // UpdateState finds nothing unmet in an empty condition list and would make such a mission
  // claimable, so a mission without conditions is turned down.
  if (cfg.conditionIds.empty()) return false;
  for (int id : cfg.conditionIds)
    if (!ConditionRow(id)) return false;
  return true;
}

MissionInfo::MissionType MissionInfo::GetMissionType(int taskType) {
  switch (taskType) {
    case 85: return MissionType::Party;
    case 86: case 87: case 88: case 89: return MissionType::CocMission;
    case 98: return MissionType::Achievement;
    // Unlisted types count as Story, so None does not come from here; GetMissionTypeById gives it
    // for an id without a model.
    default: return MissionType::Story;
  }
}

MissionInfo::MissionInfo(const Bm_taskConfig& cfg, MissionState mState, const Vo::Mission* missionVo,
                         MissionState defaultState)
    : MissionCfg(cfg) {
  MissionId = cfg.taskId;
  Type = GetMissionType(cfg.taskType);
  Title = cfg.title;
  Icon = "i" + cfg.icon;
  for (int id : cfg.conditionIds) {
    // A repeated id is kept once, at its first place: 5, 5, 9 becomes 5, 9. An id without a row is
    // left out silently, which is why UpdateAchievement asks HasConditionRows first.
    if (std::any_of(ConditionCfgs.begin(), ConditionCfgs.end(), [id](const auto& c) { return c.first == id; })) continue;
    if (const auto* row = ConditionRow(id)) ConditionCfgs.emplace_back(id, *row);
  }
  if (const auto* first = FirstConditionCfg()) ConditionText = first->text;
  if (Bellmeadow::Config::Bm_taskConfigExt::NotNullNorEmpty_basicRewards(&cfg))
    for (const auto& r : cfg.basicRewardss) RewardEDatas.emplace_back(r.itemEntityId, r.value);
  // The subclasses' state rules are the base's, so the base rule runs here.
  MissionInfo::UpdateState(mState, missionVo, defaultState);
}

void MissionInfo::UpdateState(MissionState mState, const Vo::Mission* missionVo, MissionState defaultState) {
  State = mState;
  // Without a record from the caller, the one stored in MissionProxy decides. The constructor
  // therefore sets MissionId, and fills ConditionCfgs, before it calls this.
  if (!missionVo) missionVo = MissionProxy::Instance().GetMissionData(MissionId);
  // A claimed mission stays Done whatever its record says, and without a record the state passed
  // in stands.
  if (!missionVo || State == MissionState::Done) return;
  // One condition short of its target is enough for defaultState, which then replaces the state
  // passed in. With targets 3 and 5, progress 3 and 4 gives defaultState, and 3 and 5 gives
  // CouldSubmit.
  for (const auto& [id, row] : ConditionCfgs)
    if (Progress(missionVo, id) < row.count) {
      State = defaultState;
      return;
    }
  State = MissionState::CouldSubmit;
}

int MissionInfo::GetConditionNum(std::int64_t missionId) const {
  auto it = MissionConditionManager::MissionConditionDatas.find(missionId);
  // -1 means the mission is not tracked, which keeps it apart from a target of 0.
  if (it == MissionConditionManager::MissionConditionDatas.end() || it->second.empty()) return -1;
  return it->second.front().Count;
}

std::optional<std::string> MissionInfo::GetConditionNumText(std::int64_t missionId) const {
  auto it = MissionConditionManager::MissionConditionDatas.find(missionId);
  // Missions with nothing left to wait for have no entry, so nullopt does not mean zero progress.
  // AchievementInfo's override fills this gap. A tracked mission gives text such as "2/5".
  if (it == MissionConditionManager::MissionConditionDatas.end() || it->second.empty()) return std::nullopt;
  const ConditionData& c = it->second.front();
  return std::to_string(c.CurCount) + "/" + std::to_string(c.Count);
}

std::optional<std::vector<ConditionData>> MissionInfo::GetConditionDataList(std::int64_t missionId) const {
  auto it = MissionConditionManager::MissionConditionDatas.find(missionId);
  if (it == MissionConditionManager::MissionConditionDatas.end()) return std::nullopt;
  // This is a copy: later counts do not show in it, and changes to it do not reach the tracker.
  return it->second;
}

void MissionInfo::RefreshConditionText(const std::map<std::string, std::int32_t>& conditionDic) {
  // One line per entry, "condition id: count", without a separator after the last.
  std::string text;
  // The entries come in text order, so key "10" stands before "9". An empty map leaves an empty
  // text.
  for (const auto& [key, value] : conditionDic) {
    if (!text.empty()) text += "\n";
    text += key + ":" + std::to_string(value);
  }
  ConditionText = text;
}

// ---- MissionProxy ----

std::map<std::string, Vo::Mission> MissionProxy::ReadMissions(const engine::json::Json& list, const char* where) {
  // A record that cannot be read costs only itself, since the loop logs it and goes on. A list
  // that is not an object gives an empty map.
  std::map<std::string, Vo::Mission> out;
  if (!list.is_object()) return out;
  for (auto it = list.begin(); it != list.end(); ++it) {
    Vo::Mission vo;
    if (!it->is_object()) {
      engine::Log::Warning(std::string(where) + ": mission record " + it.key() + " is not a map; left out");
      continue;
    }
    if (auto r = engine::json::FromJson(*it, vo); !r) {
      engine::Log::Warning(std::string(where) + ": mission record " + it.key() + " left out: " + r.error);
      continue;
    }
    out.emplace(it.key(), std::move(vo));
  }
  return out;
}

void MissionProxy::Init(const GameInitAck& ack) {
  Refresh(ReadMissions(ack.missionList, "missionList"));
  // Sent after the records are stored, so that a listener can find them. An unset inGuild hook
  // counts as not being in a guild.
  if (auto& inGuild = MissionHooks::Get().inGuild; inGuild && inGuild()) Messenger::Broadcast(CocMissionEvent::CocDailyRefMisson);
}

void MissionProxy::Refresh(const std::map<std::string, Vo::Mission>& missions) {
  for (const auto& [key, vo] : missions) AddMissionData(vo);
}

const Vo::Mission* MissionProxy::GetMissionData(std::int64_t id) const {
  auto it = AllMissionVoDict.find(id);
  return it == AllMissionVoDict.end() ? nullptr : &it->second;
}

int MissionProxy::SetMissionData(std::int64_t id, int conditionId, int value) {
  // Changes the stored record alone; the tracker's CurCount follows when RefreshConditionData next
  // runs for this id. An unknown id is ignored, and the result is 0 either way.
  auto it = AllMissionVoDict.find(id);
  if (it != AllMissionVoDict.end()) it->second.conditionsProgress[std::to_string(conditionId)] = value;
  return 0;
}

MissionInfo* MissionProxy::GetMissionInfo(std::int64_t id) {
  // The order decides if an id is known to more than one store: the story store wins, then the
  // hook, then the achievements. The pointer is borrowed from the store that answers.
  if (MissionInfo* s = StoryProxy::Instance().GetStoryInfo(id)) return s;
  if (auto& coc = MissionHooks::Get().cocMissionInfo)
    if (MissionInfo* c = coc(id)) return c;
  return AchievementProxy::Instance().GetAchievementInfo(id);
}

MissionInfo::MissionType MissionProxy::GetMissionTypeById(std::int64_t id) {
  MissionInfo* m = GetMissionInfo(id);
  return m ? m->Type : MissionInfo::MissionType::None;
}

MissionHooks& MissionHooks::Get() {
  static MissionHooks hooks;
  return hooks;
}

// ---- MissionConditionManager ----

void MissionConditionManager::NewOrClear() {
  MissionConditionDatas.clear();
  ConditionTypes.clear();
  DeferGetMissionIds.clear();
  queuedTypes.clear();
  typeState.fill(0);
  // Stopped before it is released, so that the pending refetch does not fire for lists that are
  // gone.
  if (timer) timer->Stop();
  timer.reset();
  dueAt = 0;
}

void MissionConditionManager::Init(const GameInitAck&) {
  // The story store filled before this reset: without this its Processing missions would stop
  // listening until their records were stored again.
  // The record store fills after this one, so the counts come from the story store's records.
  StoryProxy& story = StoryProxy::Same(mode());
  for (const auto& [id, info] : story.StoryInfos()) {
    // Only Processing missions wait for conditions; claimable and claimed ones have nothing to
    // track.
    if (!info || info->State != MissionInfo::MissionState::Processing) continue;
    // A mission without a story record passes null, and AddConditionListener then tries
    // MissionProxy.
    auto record = story.MissionDict.find(std::to_string(id));
    AddConditionListener(*info, record == story.MissionDict.end() ? nullptr : &record->second);
  }
}

int MissionConditionManager::GetConditionType(const std::string& contentId) {
  // The last eight characters are the tail and the rest is the type: "10100000007" gives 101. Text
  // of eight characters or fewer, a head that is not a number and one too large for an int give 0.
  if (contentId.size() <= 8) return 0;
  std::string head = contentId.substr(0, contentId.size() - 8);
  int value = 0;
  auto [end, ec] = std::from_chars(head.data(), head.data() + head.size(), value);
  if (ec != std::errc() || end != head.data() + head.size()) return 0;
  return value;
}

void MissionConditionManager::AddConditionListener(const MissionInfo& info, const Vo::Mission* record) {
  const std::int64_t id = info.MissionId;
  // A second call for a tracked mission changes nothing, so counts refreshed in the meantime are
  // not overwritten.
  if (IsTracked(id)) return;
  const Vo::Mission* vo = record ? record : MissionProxy::Instance().GetMissionData(id);
  ConditionMap conditions;
  bool unmet = false;
  for (const auto& [cid, row] : info.ConditionCfgs) {
    ConditionData c;
    c.ConditionId = cid;
    c.Count = row.count;
    c.CurCount = Progress(vo, cid);
    c.ContentId = row.content;
    c.ContentType = MissionConditionType(GetConditionType(row.content));
    // A condition already met joins no type's waiting list but still goes into the entry, because
    // RefreshConditionData judges the mission by its whole list.
    if (!c.IsOk()) {
      AddConditionTypes(c.ContentType, id);
      unmet = true;
    }
    conditions.push_back(std::move(c));
  }
  // A mission whose conditions are all met gets no entry. It has joined no waiting list either, so
  // nothing is left behind.
  if (unmet) MissionConditionDatas[id] = std::move(conditions);
}

void MissionConditionManager::RemoveConditionListener(std::int64_t id) {
  auto it = MissionConditionDatas.find(id);
  if (it == MissionConditionDatas.end()) return;
  // The types are released before the entry is erased, since the loop reads them from it. Two
  // conditions of one type are harmless: the second removal finds the id gone and returns.
  for (const ConditionData& c : it->second) RemoveConditionTypes(c.ContentType, id);
  MissionConditionDatas.erase(it);
}

namespace {
// The cast turns a negative type into a huge number, so one comparison checks both ends. Types
// outside the range have no flag byte and rely on the map and the set alone.
bool Dense(MissionConditionType type) { return unsigned(type) < unsigned(MissionConditionManager::kDenseTypes); }
}  // namespace

void MissionConditionManager::AddConditionTypes(MissionConditionType type, std::int64_t id) {
  auto& list = ConditionTypes[type];
  if (Dense(type)) typeState[std::size_t(type)] |= kWaits;
  if (std::find(list.begin(), list.end(), id) == list.end()) {
    list.push_back(id);
    // A new id is not in the refetch queue yet, so the type no longer counts as fully queued.
    // Without this, the next report would skip QueueWaiting and the new mission would miss the
    // refetch.
    queuedTypes.erase(type);
    if (Dense(type)) typeState[std::size_t(type)] &= std::uint8_t(~kQueued);
  }
}

void MissionConditionManager::SetQueued(MissionConditionType type) {
  queuedTypes.insert(type);
  if (Dense(type)) typeState[std::size_t(type)] |= kQueued;
}

void MissionConditionManager::ClearQueuedTypes() {
  // The flags are cleared while the set still names their types; emptying it first would leave the
  // bits standing.
  for (MissionConditionType type : queuedTypes)
    if (Dense(type)) typeState[std::size_t(type)] &= std::uint8_t(~kQueued);
  queuedTypes.clear();
}

void MissionConditionManager::RemoveConditionTypes(MissionConditionType type, std::int64_t id) {
  auto it = ConditionTypes.find(type);
  if (it == ConditionTypes.end()) return;
  auto& list = it->second;
  auto at = std::find(list.begin(), list.end(), id);
  if (at == list.end()) return;
  // The last id takes the whole list with it, because BroadcastCondition reads the mere presence
  // of a type in ConditionTypes as a waiting mission. The kWaits bit goes at the same moment for
  // the same reason.
  if (list.size() < 2) {
    ConditionTypes.erase(it);
    if (Dense(type)) typeState[std::size_t(type)] &= std::uint8_t(~kWaits);
  } else {
    list.erase(at);
  }
}

// The pointer leads into the tracker's own list, so changes through it count, and it must not be
// kept beyond RemoveConditionListener for this mission. An untracked mission gives null.
ConditionData* MissionConditionManager::GetConditionData(std::int64_t missionId, std::int64_t conditionId) {
  auto it = MissionConditionDatas.find(missionId);
  if (it == MissionConditionDatas.end()) return nullptr;
  for (ConditionData& c : it->second)
    if (c.ConditionId == conditionId) return &c;
  return nullptr;
}

ConditionData* MissionConditionManager::GetConditionDataByIndex(std::int64_t missionId, int index) {
  auto it = MissionConditionDatas.find(missionId);
  if (it == MissionConditionDatas.end() || index < 0 || index >= int(it->second.size())) return nullptr;
  return &it->second[std::size_t(index)];
}

void MissionConditionManager::RefreshConditionData(std::int64_t id) {
  auto it = MissionConditionDatas.find(id);
  if (it == MissionConditionDatas.end()) return;
  const Vo::Mission* vo = MissionProxy::Instance().GetMissionData(id);
  if (!vo) return;
  for (const auto& [key, value] : vo->conditionsProgress) {
    // Keys that are not numbers are passed over, and a tracked condition the record does not
    // mention keeps its present count.
    std::int64_t cid = 0;
    if (!ParseInt64(key, cid)) continue;
    for (ConditionData& c : it->second)
      if (c.ConditionId == cid) c.CurCount = value;
  }
  // Every tracked condition is judged, listed in the record or not: a condition the record
  // leaves out must not let an unmet mission turn claimable.
  bool allMet = true;
  for (const ConditionData& c : it->second) allMet = allMet && c.IsOk();
  // A mission leaves a type's list only when none of its unmet conditions has that type;
  // otherwise a second unmet condition of the type would never be refetched again.
  for (const ConditionData& c : it->second) {
    // Take two conditions of type 101 at 3/3 and 1/2: the mission stays on the list of 101 until
    // the second is met too. If the unmet one has another type, 101 is released now.
    if (!c.IsOk()) continue;
    bool stillWaits = std::any_of(it->second.begin(), it->second.end(),
                                  [&c](const ConditionData& o) { return !o.IsOk() && o.ContentType == c.ContentType; });
    if (!stillWaits) RemoveConditionTypes(c.ContentType, id);
  }
  if (!allMet) return;
  MissionInfo* model = MissionProxy::GetMissionInfo(id);
  // The state is set before the callback, which shows tips and refreshes the building on the
  // strength of it. A mission without a model is still untracked, just without a callback.
  if (model) model->State = MissionInfo::MissionState::CouldSubmit;
  // Erases the entry the iterator points to, so nothing from it may be read after this line.
  RemoveConditionListener(id);
  if (model) FinishedCallback(*model);
}

void MissionConditionManager::FinishedCallback(MissionInfo& model) {
  switch (model.Type) {
    case MissionInfo::MissionType::Achievement:
      // Marked before the building refresh, so that a list read during it is sorted again with the
      // new state. The state was changed in the model directly, which does not set the flag.
      AchievementProxy::Instance().NeedUpdateMission = true;
      AchievementProxy::Instance().RefreshBuilding();
      AchievementTipUI::ShowTip(model);
      break;
    case MissionInfo::MissionType::CocMission:
      if (auto& coc = MissionHooks::Get().cocFinished) coc(model);
      break;
    case MissionInfo::MissionType::Story:
      StoryTipUI::ShowTip(model);
      break;
    default:
      break;
  }
}

namespace {
void OnRefetchTimer(Timer&) {
  using M = MissionConditionManager;
  // A later report moved the refetch: wait for the rest.
  const double left = M::dueAt - double(TimerManager::fRealTime());
  // With the timer set for second 10 and dueAt moved to 12, the first firing starts another timer
  // for the remaining 2 seconds. The small tolerance keeps rounding from starting a tiny extra
  // wait.
  if (left > 1e-4) {
    M::timer = Timer::Create(float(left), OnRefetchTimer, true, true);
    return;
  }
  if (DataManager::Available()) M::DeferBroadcastCondition();
}
}  // namespace

namespace {
// The rare parts of a report stay out of its common path (a smaller frame for every report):
// queueing a type's waiting list, and a new refetch timer.
[[gnu::noinline]] void QueueWaiting(MissionConditionType conditionType) {
  using M = MissionConditionManager;
  auto waiting = M::ConditionTypes.find(conditionType);
  if (waiting == M::ConditionTypes.end()) return;
  // Missions are grouped by mission type, because each type is fetched in its own way. The waiting
  // list is only read here; ids leave it when their conditions are met or their tracking ends.
  for (std::int64_t id : waiting->second) {
    MissionInfo::MissionType t = MissionProxy::GetMissionTypeById(id);
    auto slot = std::find_if(M::DeferGetMissionIds.begin(), M::DeferGetMissionIds.end(),
                             [t](const auto& e) { return e.first == t; });
    if (slot == M::DeferGetMissionIds.end()) {
      M::DeferGetMissionIds.emplace_back(t, std::vector<std::int64_t>{});
      // The iterator is taken anew because emplace_back may have moved the vector's elements.
      slot = std::prev(M::DeferGetMissionIds.end());
    }
    // A mission waiting on several condition types can be queued by more than one of them, but it
    // needs only one fetch.
    if (std::find(slot->second.begin(), slot->second.end(), id) == slot->second.end()) slot->second.push_back(id);
  }
  M::SetQueued(conditionType);
}

[[gnu::noinline]] void RestartRefetch(float delay) {
  using M = MissionConditionManager;
  // The old timer is stopped first, so that one refetch is pending rather than two. For a positive
  // delay the caller has already set dueAt.
  if (M::timer) M::timer->Stop();
  if (delay <= 0) {
    // Timer and due time are cleared before sending, so that a report raised while sending starts
    // from a clean state.
    M::timer.reset();
    M::dueAt = 0;
    M::DeferBroadcastCondition();
    return;
  }
  M::timer = Timer::Create(delay, OnRefetchTimer, true, true);
}
}  // namespace

void MissionConditionManager::BroadcastCondition(MissionConditionType conditionType, float delay) {
  if (!DataManager::Available()) return;
  // Available rules a visit out, so the town shown is the own one: its store is taken directly
  // instead of asking the session owner for the mode once more.
  GlobalextDropProxy::Instance().UpdateCondition(int(conditionType), 1);
  // Most reports end at the flat index: no mission waits, or the whole list is queued already.
  bool queued = false;
  if (Dense(conditionType)) {
    const std::uint8_t state = typeState[std::size_t(conditionType)];
    // No mission waits on this type, so the report ends without touching the queue or the timer.
    if (!(state & kWaits)) return;
    queued = (state & kQueued) != 0;
  } else {
    if (!ConditionTypes.count(conditionType)) return;
    queued = queuedTypes.count(conditionType) != 0;
  }
  // A type already queued skips the walk through its list, yet the report still moves the due time
  // below.
  if (!queued) QueueWaiting(conditionType);
  // An immediate report sends the whole queue, including missions that earlier reports put there
  // with a delay.
  if (delay <= 0) return RestartRefetch(delay);
  // One pending timer: it is replaced only when this report's refetch is due before it.
  dueAt = double(TimerManager::fRealTime()) + delay;
  // Suppose the timer is due at second 10 and a report comes at 9. A delay of 3 only moves dueAt
  // to 12, and OnRefetchTimer waits out the rest; a delay of 0.5 makes it due at 9.5 and needs a
  // new timer. A run of reports thus shares one refetch.
  if (!timer || timer->bKilled || double(timer->fTimer) > dueAt + 1e-4) RestartRefetch(delay);
}

void MissionConditionManager::DeferBroadcastCondition() {
  // The queue is taken out and cleared before anything is sent, so ids queued during the sending
  // land in a fresh queue instead of the one being walked.
  auto queued = std::move(DeferGetMissionIds);
  DeferGetMissionIds.clear();
  // The marks go together with the queue; a type still marked as queued would not be queued again
  // by later reports.
  ClearQueuedTypes();
  for (const auto& [type, ids] : queued)
    for (std::int64_t id : ids) {
      // A mission can be completed or dropped between queueing and sending, and it then needs no
      // fetch.
      if (!IsTracked(id)) continue;
      switch (type) {
        case MissionInfo::MissionType::Story:
          SendQuest<GetMissionVoReq>([](const std::any& ack) {
            // The pointer form of any_cast gives null for an answer of another type instead of
            // throwing, so such an answer ends in the warning below.
            const auto* json = std::any_cast<engine::json::Json>(&ack);
            auto vo = json ? Vo::MissionVoOf(*json) : std::nullopt;
            if (!vo) {
              engine::Log::Warning("story.getMissionVo: no usable missionVo; ignored");
              return;
            }
            StoryProxy::Instance().UpdateMissionData(*vo);
            MissionProxy::Instance().AddMissionData(*vo);
            // Last, because it reads the record back from MissionProxy: run before AddMissionData,
            // it would judge the mission by the old counts. The id comes from the answer, not from
            // the request.
            RefreshConditionData(vo->missionId);
          }, nullptr, AppData::USER_ID, int(id), ServerTime::Instance().ServerSecond());
          break;
        case MissionInfo::MissionType::Party:
          Messenger::Broadcast(PartyEvent::GetParty, {int(id)});
          break;
        case MissionInfo::MissionType::CocMission:
          Messenger::Broadcast(CocMissionEvent::CocGetMission, {int(id)});
          break;
        case MissionInfo::MissionType::Achievement:
          Messenger::Broadcast(AchievementEvent::GetAchievement, {int(id)});
          break;
        // Missions without a model were queued under None; nothing is fetched for them.
        default:
          break;
      }
    }
}
