/*
 * Answers achievement events by refetching a mission, claiming a reward or opening the window.
 * Server answers go into the mission and achievement proxies first, and the window is told to
 * refresh afterwards, so that it draws the new state. The list of sent claim ids blocks repeated
 * claims, and a refusal takes the id out again.
 */
#include "src/quests/achievement_handler.h"

#include <algorithm>

#include "engine/core/log.h"
#include "src/config/app_data.h"
#include "src/core/feature_events.h"
#include "src/core/server_time.h"
#include "src/data/data_manager.h"
#include "src/quests/achievement_proxy.h"
#include "src/quests/quests_requests.h"
#include "src/ui/fx/efx.h"
#include "src/ui/fx/sound_fx.h"
#include "src/ui/window/ui_module.h"

namespace {
// any_cast matches the exact type, so both integer widths are tried. A missing or differently
// typed argument becomes 0, and the callers still send their request with it.
int IdOf(const Values& param) {
  if (param.empty()) return 0;
  if (const int* i = std::any_cast<int>(&param[0])) return *i;
  if (const std::int64_t* l = std::any_cast<std::int64_t>(&param[0])) return int(*l);
  return 0;
}
void RefreshWindow() { UIModule::Instance().CallInterface("AchievementPanel", "RefreshAchievementCallBack"); }
}  // namespace

AchievementHandler::AchievementHandler() { RegistEvent<AchievementEvent>(); }

void AchievementHandler::handler(const std::string& eventType, const Values& param) {
  if (eventType == AchievementEvent::GetAchievement) {
    GetMissionVo(IdOf(param));
  } else if (eventType == AchievementEvent::FinishMission) {
    FinishAchievement(IdOf(param));
  } else if (eventType == AchievementEvent::OpenAchievementPanel) {
    // The window opens only in Self mode; in other modes the event is dropped silently.
    if (DataManager::Mode() != GameMode::Self) return;
    UIModule::Instance().GetWindow("AchievementPanel").SetPanelMode(PanelMode::PopUp, true, true).Open();
  }
}

void AchievementHandler::GetMissionVo(int id) {
  SendQuest<GetMissionVoReq>([](const std::any& ack) {
    const auto* json = std::any_cast<engine::json::Json>(&ack);
    // An answer that is not JSON or holds no mission ends here and leaves data and window as they
    // were.
    auto vo = json ? Vo::MissionVoOf(*json) : std::nullopt;
    if (!vo) return;
    // The mission must be stored before its conditions are refreshed by id, and the window comes
    // last.
    MissionProxy::Instance().AddMissionData(*vo);
    MissionConditionManager::RefreshConditionData(vo->missionId);
    RefreshWindow();
  }, nullptr, AppData::USER_ID, id, ServerTime::Instance().ServerSecond());
}

void AchievementHandler::FinishAchievement(int id) {
  if (std::find(fnishedAchvIds.begin(), fnishedAchvIds.end(), id) != fnishedAchvIds.end()) return;
  // Recorded before the request goes out, so a second tap while the answer is pending sends
  // nothing. After success the id stays in the list.
  fnishedAchvIds.push_back(id);
  auto req = MakeRequest<FinishAchievementReq>(AppData::USER_ID, id, ServerTime::Instance().ServerSecond());
  req->Do(
      [id](const std::any& ack) {
        const auto* json = std::any_cast<engine::json::Json>(&ack);
        FinishMissionAck answer;
        // The server accepted the claim and granted it: an answer that does not read is applied
        // as the claim of the id sent, without follow-ups (they come with the next login).
        if (!json || !engine::json::FromJson(*json, answer)) {
          engine::Log::Warning("story.finishAchievement: the answer is no claim record; the claim is applied");
          // Starts again from an empty record, since a failed read may have filled some fields
          // already.
          answer = FinishMissionAck{};
        }
        // The id that was sent wins over the one in the answer, so the fallback record also names
        // the right achievement.
        answer.missionId = id;
        // The row may be gone by the time the answer arrives; then only the sparkle is skipped and
        // the claim is still applied.
        if (engine::Object* row = effectParent.get())
          EFX::Instance()->Attach(FX::FX_chengjiujiangliA02_OK, &row->transform(), {0, -13, 0}, 3,
                                  {1 / 320.f, 1 / 320.f, 1 / 320.f}, true, 0);
        if (SoundFX::Exists()) SoundFX::Instance()->PlayFx(Sound::Sound_ClickClaim, nullptr, 1);
        MissionProxy::Instance().Refresh(answer.missionVoList);
        AchievementProxy::Instance().FinishAchievementCb(answer);
        RefreshWindow();
      },
      // A refused claim leaves the achievement claimable: its id leaves the list so that the
      // button can send it again (otherwise nothing would be sent until a restart).
      [this, id](int, const std::string&) {
        fnishedAchvIds.erase(std::remove(fnishedAchvIds.begin(), fnishedAchvIds.end(), id), fnishedAchvIds.end());
      });
}
