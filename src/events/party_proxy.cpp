/*
 * Works out which party is current and what a town may show of it. PartyListeningStart picks the
 * event and party rows, sets the flags for moments already past and arms one-shot timers for the
 * rest, which Tick runs when due. The server's answer fills the record, and curPartyState combines
 * flags, record, player level and the stored acknowledgement into one view state. The chosen rows
 * are static and so shared between proxies, while record, flags and timers belong to one proxy.
 * The info and task requests remember the mode they were sent in, so a late answer reaches that
 * mode's proxy.
 */
#include "src/events/party_proxy.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/prefs.h"
#include "src/config/app_data.h"
#include "src/config/config_manager.h"
#include "src/config/rows/Bm_game_system_unlockConfig.h"
#include "src/core/request.h"
#include "src/core/server_time.h"
#include "src/data/user_data_manager.h"
#include "src/data/vo.h"
#include "src/quests/mission_info.h"
#include "src/quests/quests_requests.h"
#include "src/quests/story_proxy.h"

using Bellmeadow::Config::ConfigManager;
using Json = engine::json::Json;

namespace {
std::int64_t PartyNow() { return ServerTime::Instance().ServerSecond(); }

// A missing member and one of another type both read as 0, so a number sent as the string "5"
// gives 0 too.
int JsonInt(const Json& j, const char* name) {
  auto it = j.find(name);
  return it != j.end() && it->is_number_integer() ? it->get<int>() : 0;
}

// Entries whose value is no integer are dropped rather than read as 0, so they do not count in the
// map sizes that isFinishAllTask compares.
std::map<std::string, int> IntMap(const Json& j, const char* name) {
  std::map<std::string, int> out;
  auto it = j.find(name);
  if (it == j.end() || !it->is_object()) return out;
  for (auto e = it->begin(); e != it->end(); ++e)
    if (e.value().is_number_integer()) out[e.key()] = e.value().get<int>();
  return out;
}

// The acknowledgement keys of one user.
std::string PreviewKey(const char* name) { return std::string(name) + "_" + std::to_string(AppData::USER_ID); }
}  // namespace

const char* PartyStateName(PartyState s) {
  // The order must follow the values of PartyState, because the value is the index; a new state
  // needs a name here and a higher bound below.
  static const char* const kNames[] = {"SyncingData",          "StartViewNone", "StartViewPreview", "ValentimesDayReceive",
                                       "ValentimesDayPreview", "InviteFriends", "CurrentStage",     "EndGetRewardView"};
  const int i = int(s);
  return i >= 0 && i < 8 ? kNames[i] : "?";
}

int PartyConfigManage::GetOpenTime() {
  return eventConfig ? int(eventConfig->starting - ServerTime::Instance().ServerSecond() + 2) : 0;
}

std::optional<ActivityParty> ActivityParty::Read(const Json& j) {
  if (!j.is_object()) return std::nullopt;
  ActivityParty p;
  p.userId = JsonInt(j, "userId");
  p.activityId = JsonInt(j, "activityId");
  p.status = JsonInt(j, "status");
  // A negative phase becomes 0, since curPhase is later cast to an unsigned index into the joins
  // and resources.
  p.phase = std::max(0, JsonInt(j, "phase"));
  p.taskIds = IntMap(j, "taskIds");
  p.finishTaskIds = IntMap(j, "finishTaskIds");
  p.limitRewards = IntMap(j, "limitRewards");
  if (auto it = j.find("limitTime"); it != j.end() && it->is_number_integer()) p.limitTime = it->get<std::int64_t>();
  if (auto it = j.find("finishTime"); it != j.end() && it->is_number_integer()) p.finishTime = it->get<std::int64_t>();
  p.joinCount = JsonInt(j, "joinCount");
  if (auto it = j.find("friends"); it != j.end() && it->is_object())
    for (auto e = it->begin(); e != it->end(); ++e) {
      if (!e.value().is_object()) continue;
      PartyFriend f;
      f.userId = JsonInt(e.value(), "userId");
      f.userLevel = JsonInt(e.value(), "userLevel");
      f.headImgId = JsonInt(e.value(), "headImgId");
      if (auto n = e.value().find("townName"); n != e.value().end() && n->is_string()) f.townName = n->get<std::string>();
      p.friends[e.key()] = std::move(f);
    }
  return p;
}

// Armed timers and the refresh hooks stay as they are; dropping the timers takes
// PartyListeningStop.
void PartyProxy::NewOrClear() {
  record_.reset();
  isPreview = IsOpen = IsSynced = false;
}

void PartyProxy::Init(const GameInitAck& ack) { InitFromList(ack.activityPartyList); }

void PartyProxy::InitFromList(const Json& list) {
  if (list.is_null()) return;
  // From here on the old record is gone, so a list that is present but holds no object leaves the
  // town without a record.
  record_.reset();
  if (!list.is_object()) return;
  // The first record; other members of an answer (its code) are no records.
  for (const auto& value : list)
    if (value.is_object()) {
      record_ = ActivityParty::Read(value);
      return;
    }
}

void PartyProxy::Init2(const Json& list) {
  // Set even when the list is null, since the server has answered; until then an open party stays
  // in SyncingData. Init does not set it.
  IsSynced = true;
  InitFromList(list);
}

int PartyProxy::getUnlockLv() {
  auto* cm = ConfigManager::Instance();
  const auto* row = cm ? cm->Find<Bellmeadow::Config::Bm_game_system_unlockConfig>(
                             [](const auto& r) { return r.sysId == kUnlockSysId; })
                       : nullptr;
  // Without a row the level is 0, which holds back no player of level 0 or above.
  return row ? row->level : 0;
}

int PartyProxy::townLevel() const {
  const auto& user = UserDataManager::Same(mode()).user;
  return user ? user->level : 0;
}

void PartyProxy::PartyListeningStart() {
  // A second start replaces the first one's timers, so they never multiply.
  PartyListeningStop();
  // A user that is not loaded has level 0 and normally stops here as well. Nothing is armed then,
  // so the call must be made again once the level suffices.
  if (townLevel() < getUnlockLv()) return;
  auto* cm = ConfigManager::Instance();
  auto rows = cm ? cm->FindTable<PartyConfigManage::EventRow>() : nullptr;
  if (!rows) return;
  const std::int64_t now = PartyNow();
  for (const auto& row : *rows) {
    // The first matching row in table order wins, not the one that starts earliest. An event
    // ending exactly now counts as over, so OnTimerEnd, run at that second, moves on instead of
    // picking the same party again.
    if (row.type != 3 || row.ending <= now) continue;
    PartyConfigManage::eventConfig = row;
    const auto* party = cm->Find<PartyConfigManage::PartyRow>([&row](const auto& p) { return p.partyId == row.eventId; });
    if (!party) {
      PartyConfigManage::eventConfig.reset();
      PartyConfigManage::partyConfig.reset();
      return;
    }
    PartyConfigManage::partyConfig = *party;
    auto schedule = [this](std::int64_t due, void (PartyProxy::*step)()) { mTimerList.push_back({due, step}); };
    if (now < row.preview) schedule(row.preview, &PartyProxy::OnTimerPreview);
    else isPreview = true;
    // The start step is due two seconds after the start, and getOpenTime adds the same 2: with a
    // start at 1000 and now at 990, the countdown shows 12 and the timer is due at 1002. A party
    // already started opens at once.
    if (now < row.starting) schedule(row.starting + 2, &PartyProxy::OnTimerStart);
    else {
      SendPartyInfo();
      IsOpen = true;
    }
    schedule(row.ending, &PartyProxy::OnTimerEnd);
    return;
  }
}

void PartyProxy::PartyListeningStop() { mTimerList.clear(); }

void PartyProxy::Tick(std::int64_t now) {
  while (true) {
    // The earliest moment runs first, so after a long pause an overdue preview still comes before
    // the start. The search begins anew in each round because a step may have replaced the list.
    auto due = std::min_element(mTimerList.begin(), mTimerList.end(), [](const auto& a, const auto& b) { return a.due < b.due; });
    if (due == mTimerList.end() || due->due > now) return;
    auto step = due->step;
    // The timer is removed before its step runs: OnTimerEnd clears and refills the list, which
    // would leave this iterator invalid.
    mTimerList.erase(due);
    // A step may arm new moments (the end starts listening for the next party).
    (this->*step)();
  }
}

void PartyProxy::OnTimerPreview() {
  isPreview = true;
  if (onRefreshCall) onRefreshCall();
  if (OnRefreshCallMap) OnRefreshCallMap();
}

void PartyProxy::OnTimerStart() {
  IsOpen = true;
  SendPartyInfo();
}

void PartyProxy::OnTimerEnd() {
  isPreview = IsOpen = false;
  // Must come before PartyListeningStart, as it stores the end time of the event that is current,
  // and that call may already select the next one. The flags are lowered first for the same
  // reason: the call raises them again if another party is running.
  setPreviewReward(false);
  record_.reset();
  PartyListeningStart();
  if (onRefreshCall) onRefreshCall();
  if (OnRefreshCallMap) OnRefreshCallMap();
}

void PartyProxy::SendPartyInfo() {
  const auto& shown = UserDataManager::Same(mode()).user;
  if (!shown) return;
  ++infoRequests;
  const GameMode m = mode();
  auto r = MakeRequest<Request>("activity.getPartyInfo", Json::array({AppData::USER_ID, shown->userId, PartyNow()}));
  r->Do(
      [m](const std::any& ack) {
        const Json* j = std::any_cast<Json>(&ack);
        if (!j || !j->is_object()) return;
        PartyProxy& pp = PartyProxy::Same(m);
        // An answer without a list passes null, which marks the proxy synced but keeps the record
        // it had.
        pp.Init2(j->value("activityPartyList", Json()));
        if (pp.onRefreshCall) pp.onRefreshCall();
        if (pp.OnRefreshCallMap) pp.OnRefreshCallMap();
      },
      ServiceFail{});
}

// The order of the checks decides. Syncing comes first, because phase and status mean nothing
// before the record has arrived. The end view comes before the split by mode, so a visitor sees it
// as well.
PartyState PartyProxy::curPartyState() const {
  if (IsOpen && !IsSynced) return PartyState::SyncingData;
  if (!isPreview && !IsOpen) return PartyState::StartViewNone;
  if (townLevel() < getUnlockLv()) return PartyState::StartViewNone;
  const auto* party = PartyConfigManage::GetPartyConfig();
  // Phases count from 0: with three phase rewards, phase 2 is the last stage and phase 3 means
  // that all are done.
  if (party && curPhase() >= int(party->phaseRewardss.size())) return PartyState::EndGetRewardView;
  if (!isPreview) return PartyState::StartViewNone;
  if (!IsOpen) return PartyState::StartViewPreview;
  if (mode() == GameMode::Other)
    return record_ && record_->status == 1 ? PartyState::InviteFriends : PartyState::StartViewNone;
  // Without a record isReceiveReward is true, so an own town lacking one passes this check and
  // ends in StartViewNone at the last line, once the preview is acknowledged.
  if (!isReceiveReward()) return PartyState::ValentimesDayReceive;
  if (!isPreviewReward()) return PartyState::ValentimesDayPreview;
  return record_ ? PartyState::CurrentStage : PartyState::StartViewNone;
}

bool PartyProxy::IsAvailable() const {
  const PartyState s = curPartyState();
  // SyncingData passes, so an open party counts as available while its record is still awaited.
  return IsOpen && s != PartyState::StartViewNone && s != PartyState::EndGetRewardView;
}

int PartyProxy::joinPeopleMax() const {
  const auto* party = PartyConfigManage::GetPartyConfig();
  const int phase = curPhase();
  return party && phase < int(party->joins.size()) ? party->joins[std::size_t(phase)] : 0;
}

bool PartyProxy::IsInFriends() const {
  if (!record_) return false;
  return std::any_of(record_->friends.begin(), record_->friends.end(),
                     [](const auto& f) { return f.second.userId == AppData::USER_ID; });
}

bool PartyProxy::isFinishAllTask() const {
  // Compares counts, not task keys, and the joined friends must equal the phase's number exactly.
  return record_ && record_->finishTaskIds.size() == record_->taskIds.size() && joinPeople() == joinPeopleMax();
}

// Turns negative once the limit has passed; 0 also stands for having no record.
std::int64_t PartyProxy::getRewardTime() const { return record_ ? record_->limitTime - PartyNow() : 0; }

std::int64_t PartyProxy::getEndTime() const {
  return PartyConfigManage::GetPartyConfig() && PartyConfigManage::GetEventConfig()
             ? PartyConfigManage::GetEventConfig()->ending - PartyNow()
             : 0;
}

std::int64_t PartyProxy::getOpenTime() const {
  return PartyConfigManage::GetPartyConfig() && PartyConfigManage::GetEventConfig()
             ? PartyConfigManage::GetEventConfig()->starting - PartyNow() + 2
             : 0;
}

int PartyProxy::getMaxJoinCount() {
  const auto* party = PartyConfigManage::GetPartyConfig();
  return party ? party->joinLimit : 0;
}

std::optional<std::string> PartyProxy::getResources() const {
  const auto* party = PartyConfigManage::GetPartyConfig();
  if (!party || party->resources.empty() || curPartyState() == PartyState::StartViewNone) return std::nullopt;
  const std::size_t phase = std::size_t(curPhase());
  // A phase beyond the list keeps the last entry: with three resources, phase 3 still gives the
  // third.
  return phase < party->resources.size() ? party->resources[phase] : party->resources.back();
}

bool PartyProxy::isPreviewReward() const {
  // The acknowledgement expires with the party it was given for: stored with an end of 5000, it
  // holds at 5000 and is void from 5001, so a later party asks again.
  if (engine::Prefs::GetInt(PreviewKey("isPreviewRewardTime"), 0) < PartyNow()) return false;
  return engine::Prefs::GetInt(PreviewKey("isPreviewReward"), 0) == 1;
}

void PartyProxy::setPreviewReward(bool v) {
  engine::Prefs::SetInt(PreviewKey("isPreviewReward"), v ? 1 : 0);
  engine::Prefs::SetInt(PreviewKey("isPreviewRewardTime"), PartyConfigManage::GetEndTime());
}

void PartyProxy::GetMissionVo() {
  if (!record_) return;
  // The mode is captured by value because the player may have changed towns by the time an answer
  // comes.
  const GameMode m = mode();
  for (const auto& [key, id] : record_->taskIds) {
    (void)key;
    SendQuest<GetMissionVoReq>(
        [m](const std::any& ack) {
          const auto* json = std::any_cast<Json>(&ack);
          auto vo = json ? Vo::MissionVoOf(*json) : std::nullopt;
          if (!vo || vo->userId == 0) return;
          // The mission data is stored before the conditions are refreshed and the hook redraws.
          // The hook runs once per usable answer, so several times for a phase with several tasks.
          StoryProxy::Instance().UpdateMissionData(*vo);
          MissionProxy::Instance().AddMissionData(*vo);
          MissionConditionManager::RefreshConditionData(vo->missionId);
          if (auto& hook = PartyProxy::Same(m).onRefreshScrollViewCall) hook();
        },
        nullptr, AppData::USER_ID, id, PartyNow());
  }
}

// The user id goes in front and the server second at the end: a middle of [7, 2] is sent as [user
// id, 7, 2, now]. An answer that is no object ends in fail with -1, other failures with the
// request's own code; what an object contains is left to ok.
void PartyProxy::Send(const std::string& api, Json middle, std::function<void(const Json&)> ok, std::function<void(int)> fail) {
  Json params = Json::array({AppData::USER_ID});
  for (Json& v : middle) params.push_back(std::move(v));
  params.push_back(PartyNow());
  auto r = MakeRequest<Request>(api, std::move(params));
  r->bImmediate = true;
  r->Do(
      [ok = std::move(ok), fail](const std::any& ack) {
        const Json* j = std::any_cast<Json>(&ack);
        if (!j || !j->is_object()) {
          engine::Log::Warning("party answer is no object; ignored");
          if (fail) fail(-1);
          return;
        }
        if (ok) ok(*j);
      },
      [fail](int code, const std::string&) {
        if (fail) fail(code);
      });
}
