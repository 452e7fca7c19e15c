/*
 * Answers one event by asking the server for a mission record, storing it and then telling the
 * party window to redraw.
 */
#include "src/events/party_handle.h"

#include <any>

#include "engine/core/log.h"
#include "src/config/app_data.h"
#include "src/core/feature_events.h"
#include "src/core/server_time.h"
#include "src/quests/mission_info.h"
#include "src/quests/quests_requests.h"
#include "src/quests/story_proxy.h"
#include "src/ui/window/ui_module.h"

PartyHandle::PartyHandle() { RegistEvent<PartyEvent>(); }

std::unique_ptr<PartyHandle>& PartyHandle::Live() {
  static std::unique_ptr<PartyHandle> live;
  return live;
}

void PartyHandle::handler(const std::string& eventType, const Values& param) {
  if (eventType != PartyEvent::GetParty) return;
  // The cast to int further down throws on any other type, so a missing or differently typed id is
  // logged and dropped here.
  if (param.empty() || param[0].type() != typeid(int)) {
    engine::Log::Warning("PartyHandle: " + eventType + " without a mission id; ignored");
    return;
  }
  SendQuest<GetMissionVoReq>(
      [](const std::any& ack) {
        const auto* json = std::any_cast<engine::json::Json>(&ack);
        auto vo = json ? Vo::MissionVoOf(*json) : std::nullopt;
        // An unreadable answer, or a record with user id 0, changes nothing.
        if (!vo || vo->userId == 0) return;
        StoryProxy::Instance().UpdateMissionData(*vo);
        MissionProxy::Instance().AddMissionData(*vo);
        MissionConditionManager::RefreshConditionData(vo->missionId);
        // Comes last, because the window reads its task progress from the record stored above.
        UIModule::Instance().CallInterface("PartyPanel", "Refresh");
      },
      nullptr, AppData::USER_ID, std::any_cast<int>(param[0]), ServerTime::Instance().ServerSecond());
}
