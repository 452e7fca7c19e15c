/*
 * Plugs the quest stores, windows and map controllers into the program and points the progress
 * hooks at the condition tracker. It also prints the tracker's shared tables as text for a console
 * command, reading them at the moment of the call.
 */
#include "src/quests/quests_setup.h"

#include <sstream>

#include "engine/console/console.h"
#include "src/data/data_hooks.h"
#include "src/data/data_manager.h"
#include "src/platform/game_init_req.h"
#include "src/quests/achievement_panel.h"
#include "src/quests/achievement_proxy.h"
#include "src/quests/mission_info.h"
#include "src/quests/mission_tip_ui.h"
#include "src/quests/quests_ctrllers.h"
#include "src/quests/story_proxy.h"
#include "src/quests/story_windows.h"

void InstallQuests() {
  // The factories take the game mode, so the store is picked when it is asked for and not fixed at
  // install time.
  DataManager::RegisterProxy("StoryProxy", [](GameMode m) -> IProxy* { return &StoryProxy::Same(m); });
  DataManager::RegisterProxy("MissionConditionManager",
                             [](GameMode m) -> IProxy* { return &MissionConditionManager::Same(m); });
  DataManager::RegisterProxy("MissionProxy", [](GameMode m) -> IProxy* { return &MissionProxy::Same(m); });
  DataManager::RegisterProxy("AchievementProxy", [](GameMode m) -> IProxy* { return &AchievementProxy::Same(m); });
  // The second argument is dropped: the type and the delay alone reach the tracker.
  DataHooks::Get().reportCondition = [](int type, int, float delay) {
    MissionConditionManager::BroadcastCondition(MissionConditionType(type), delay);
  };
  RegisterQuestsCtrllers();
  RegisterAchievementPanel();
  RegisterStoryWindows();
  InstallMissionTipViews();
  // The login request has a hook of its own with two arguments; it ends in the same broadcast.
  GameInitReq::hooks().broadcastCondition = [](int type, float delay) {
    MissionConditionManager::BroadcastCondition(MissionConditionType(type), delay);
  };
}

std::string MissionsText() {
  std::ostringstream out;
  using M = MissionConditionManager;
  out << "tracked " << M::MissionConditionDatas.size() << "\n";
  for (const auto& [id, conditions] : M::MissionConditionDatas) {
    out << "  mission " << id << " type " << int(MissionProxy::GetMissionTypeById(id)) << ":";
    // An entry such as 12(3) 4/10 reads as condition id, content type, current count and required
    // count.
    for (const ConditionData& c : conditions)
      out << " " << c.ConditionId << "(" << int(c.ContentType) << ") " << c.CurCount << "/" << c.Count;
    out << "\n";
  }
  out << "waiting";
  for (const auto& [type, ids] : M::ConditionTypes) {
    out << " " << int(type) << ":[";
    // The comma goes in front of every id but the first, giving [1,2,3].
    for (std::size_t i = 0; i < ids.size(); ++i) out << (i ? "," : "") << ids[i];
    out << "]";
  }
  out << "\nrefetch";
  if (M::DeferGetMissionIds.empty()) out << " none";
  for (const auto& [type, ids] : M::DeferGetMissionIds) {
    out << " " << int(type) << ":[";
    for (std::size_t i = 0; i < ids.size(); ++i) out << (i ? "," : "") << ids[i];
    out << "]";
  }
  return out.str();
}

void RegisterQuestsCommands(engine::console::Console& console) {
  console.Register("missions", "missions — tracked missions with their conditions, waiting types, pending refetch",
                   [](const engine::console::Args&) { return engine::console::Result::Ok(MissionsText()); });
}
