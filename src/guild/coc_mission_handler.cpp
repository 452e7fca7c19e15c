/*
 * Turns guild task events into server calls and applies their answers. Taking, giving up and
 * finishing a task do not touch the list themselves: they broadcast the daily refresh event, which
 * comes back to handler and fetches the whole list. Both refresh answers end in RefreshMissions,
 * which updates the member record, rebuilds the task store and redraws. The rebuild in turn asks
 * for the current task's details, and GetMissionVo stores them.
 */
#include "src/guild/coc_mission_handler.h"

#include <memory>

#include "engine/core/log.h"
#include "src/config/app_data.h"
#include "src/config/config_manager.h"
#include "src/config/rows/Bm_gameConfig.h"
#include "src/core/feature_events.h"
#include "src/core/messenger.h"
#include "src/core/request.h"
#include "src/core/server_time.h"
#include "src/data/entity_manager.h"
#include "src/guild/coc_helper.h"
#include "src/guild/coc_mission_proxy.h"
#include "src/guild/coc_mission_tip.h"
#include "src/ui/window/ui_module.h"

using Bellmeadow::Config::ConfigManager;

namespace {

constexpr int kTakeRefused1 = 21113, kTakeRefused2 = 21116, kTakeRefused3 = 21117,
              kSubmitTooMuch = 21118, kRefreshTooMuch = 21115;

// The id is the first parameter, as int or 64-bit integer. No parameter or another type gives 0,
// which suits the refresh events, as they carry no id.
int CocTaskId(const Values& param) {
  if (param.empty()) return 0;
  if (const int* i = std::any_cast<int>(&param[0])) return *i;
  if (const std::int64_t* l = std::any_cast<std::int64_t>(&param[0])) return int(*l);
  return 0;
}

// An answer that is not JSON becomes null, which ReadRefAck reads as an answer without records.
engine::json::Json CocTaskAnswer(const std::any& ack) {
  if (const auto* j = std::any_cast<engine::json::Json>(&ack)) return *j;
  return nullptr;
}

// One call with the user id first and the server second last.
void CocTaskSend(const char* api, engine::json::Json middle, ServiceSuccess done, ServiceFail2 fail = {}) {
  // For task 57 the list is [user id, 57, server second]; a refresh, with an empty middle, sends
  // just [user id, server second].
  engine::json::Json params = engine::json::Json::array({AppData::USER_ID});
  for (auto& p : middle) params.push_back(std::move(p));
  params.push_back(ServerTime::Instance().ServerSecond());
  auto r = MakeRequest<Request>(api, std::move(params));
  r->SetImmediate(true);
  r->SetNeedLoading(true);
  if (fail) r->DoWithFailHandle(std::move(done), std::move(fail));
  else r->Do(std::move(done), ServiceFail{});
}

// Handles the listed codes silently and asks for the day's list again.
ServiceFail2 CocTaskRefusal(std::vector<int> codes, bool refetch) {
  // The codes are moved into the closure because it runs after this function has returned. A code
  // not in the list leaves fail.handle as it was, so the failure keeps its normal treatment.
  return [codes = std::move(codes), refetch](FailResponse& fail) {
    for (int code : codes)
      if (fail.code == code) {
        fail.handle = true;
        if (refetch) Messenger::Broadcast(CocMissionEvent::CocDailyRefMisson);
        return;
      }
  };
}

void CocRedrawTab() { UIModule::Instance().CallInterface("COCUI", "RefreshMissionCallBack"); }
void CocRedrawTracker() { UIModule::Instance().CallInterface("GameMainUI", "RefreshCocMissionTracker"); }

}  // namespace

CocMissionHandler::CocMissionHandler() { RegistEvent<CocMissionEvent>(); }

void CocMissionHandler::handler(const std::string& eventType, const Values& param) {
  // Read once for all events; the two refresh branches ignore it.
  const int id = CocTaskId(param);
  using J = engine::json::Json;
  if (eventType == CocMissionEvent::CocGetMission) {
    CocTaskSend("story.getMissionVo", J::array({id}), [](const std::any& ack) { GetMissionVo(CocTaskAnswer(ack)); });
  } else if (eventType == CocMissionEvent::CocTakeMission) {
    // 21112 is the removal from the guild: it takes the pipeline's road, not the silent refetch.
    CocTaskSend("story.takeCocMission", J::array({id}), [](const std::any&) { TakeMission(); },
                CocTaskRefusal({kTakeRefused1, kTakeRefused2, kTakeRefused3}, true));
  } else if (eventType == CocMissionEvent::CocGiveUpMission) {
    CocTaskSend("story.giveUpCocMission", J::array({id}), [](const std::any&) { GiveUpMission(); });
  } else if (eventType == CocMissionEvent::CocFinishMission) {
    CocTaskSend("story.finishCocMission", J::array({id}), [](const std::any&) { FinishMission(); },
                CocTaskRefusal({kSubmitTooMuch}, true));
  } else if (eventType == CocMissionEvent::CocManualRefMission) {
    // A refused manual refresh changes nothing in the list, so this refusal is silenced without a
    // refetch.
    CocTaskSend("story.manualRefCocMission", J::array(),
                [](const std::any& ack) { ManualRefreshMission(CocTaskAnswer(ack)); },
                CocTaskRefusal({kRefreshTooMuch}, false));
  } else if (eventType == CocMissionEvent::CocDailyRefMisson) {
    // The guild hall tells every midnight, in a guild or not; a guildless player has no list,
    // and the server would answer the removal from the guild.
    if (!COCHelper::Instance().myCOCInfo()) return;
    CocTaskSend("story.dailyRefCocMission", J::array(),
                [](const std::any& ack) { DailyRefreshMission(CocTaskAnswer(ack)); });
  }
}

// Each record is set only if its key holds an object that parses; otherwise it stays empty.
// RefreshMissions dereferences both without a test, so callers must check both first.
CocRefMissionAck CocMissionHandler::ReadRefAck(const engine::json::Json& answer) {
  CocRefMissionAck ack;
  if (!answer.is_object()) return ack;
  auto read = [&answer]<class T>(const char* key, std::optional<T>& out) {
    auto it = answer.find(key);
    if (it == answer.end() || !it->is_object()) return;
    // Parsed into a local first, so a failed parse never leaves a half-filled record in the
    // answer.
    T value{};
    if (engine::json::FromJson(*it, value)) out = std::move(value);
  };
  read("cocMissionVo", ack.cocMissionVo);
  read("cocMemberVo", ack.cocMemberVo);
  return ack;
}

void CocMissionHandler::RefreshMissions(const CocRefMissionAck& ack) {
  COCHelper& helper = COCHelper::Instance();
  // The member record must be renewed before the rebuild, which reads the task states from the
  // member it is given; the other way round it would rebuild from the old states.
  if (COCInfo* info = helper.myCOCInfo()) info->RefreshMember(*ack.cocMemberVo);
  CocMissionProxy::Instance().UpdateAllCocMission(*ack.cocMissionVo, helper.myMemberInfo());
  CocRedrawTab();
  CocRedrawTracker();
}

void CocMissionHandler::DailyRefreshMission(const engine::json::Json& answer) {
  CocRefMissionAck ack = ReadRefAck(answer);
  if (ack.cocMissionVo && ack.cocMemberVo) {
    // A full answer ends the retry count, so the next bad answer gets its own retry.
    dailyRetries = 0;
    RefreshMissions(ack);
    return;
  }
  // An answer without records is asked for once more, then logged; the retry was unbounded.
  if (dailyRetries >= 1) {
    dailyRetries = 0;
    engine::Log::Warning("guild tasks: the daily refresh answered without its records twice");
    return;
  }
  ++dailyRetries;
  // The guild is fetched before the retry, since missing records may mean that the player is no
  // longer in one. If no guild comes back, the current task is cleared and the tracker redrawn
  // instead of asking again.
  COCHelper::Instance().GetMyCOCInfo(
      [](COCInfo* info) {
        if (info) {
          Messenger::Broadcast(CocMissionEvent::CocDailyRefMisson);
          return;
        }
        CocMissionProxy::Instance().MissionId = 0;
        CocRedrawTracker();
      },
      true, true, true);
}

void CocMissionHandler::ManualRefreshMission(const engine::json::Json& answer) {
  const auto* settings = ConfigManager::Exists() ? ConfigManager::Instance()->Find<Bellmeadow::Config::Bm_gameConfig>() : nullptr;
  EntityParam param;
  // The price is taken from the local count once the server has accepted the refresh; without the
  // settings row the change is 0.
  EntityManager::Instance().ChangeDiamond(-(settings ? settings->cocDailyTaskResetCost : 0), param);
  CocMissionProxy& proxy = CocMissionProxy::Instance();
  // The ids come from the store, so the mission data has to be removed before the store is
  // cleared; afterwards the id list would be empty.
  MissionProxy::Instance().RemoveMissionDatas(proxy.GetCocMissionIds());
  proxy.ClearCocMissionInfoDic();
  CocRefMissionAck ack = ReadRefAck(answer);
  if (ack.cocMissionVo && ack.cocMemberVo) RefreshMissions(ack);
}

// The tracker is redrawn at once, ahead of the answer, and again by RefreshMissions when the new
// list arrives.
void CocMissionHandler::RefreshMissionsAndTracker() {
  Messenger::Broadcast(CocMissionEvent::CocDailyRefMisson);
  CocRedrawTracker();
}

void CocMissionHandler::TakeMission() {
  // The first rebuild that finds the new current task announces it, once.
  CocMissionProxy::Instance().TakeNewMission.push_back([] {
    CocMissionTipUI::HideTip();
    if (auto current = CocMissionProxy::Instance().GetCocMissionInfoPtr(CocMissionProxy::Instance().MissionId))
      CocMissionTipUI::ShowTip(current);
    return true;
  });
  RefreshMissionsAndTracker();
}

void CocMissionHandler::GiveUpMission() {
  CocMissionTipUI::HideTip();
  // MissionId still names the abandoned task here; the refresh sets it anew, so the listener has
  // to be removed first.
  MissionConditionManager::RemoveConditionListener(CocMissionProxy::Instance().MissionId);
  RefreshMissionsAndTracker();
}

void CocMissionHandler::FinishMission() {
  MissionConditionManager::RemoveConditionListener(CocMissionProxy::Instance().MissionId);
  // The rewards are read from the current task's model, which the refresh will discard, so they
  // are granted before it.
  CocMissionProxy::Instance().FinishCocMissionCb();
  RefreshMissionsAndTracker();
}

// The details must be stored before the conditions are refreshed for that id. An answer that gives
// no mission record changes nothing and redraws nothing.
void CocMissionHandler::GetMissionVo(const engine::json::Json& answer) {
  auto vo = Vo::MissionVoOf(answer);
  if (!vo) return;
  MissionProxy::Instance().AddMissionData(*vo);
  MissionConditionManager::RefreshConditionData(vo->missionId);
  CocRedrawTab();
  CocRedrawTracker();
}
