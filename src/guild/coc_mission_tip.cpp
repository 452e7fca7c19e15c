/*
 * Keeps one lazily loaded view for guild task tips; a task is shown on it at once, or stored when
 * the view is missing or already showing.
 */
#include "src/guild/coc_mission_tip.h"

MissionTipUI* CocMissionTipUI::Instance() {
  if (instance || loading || !MissionTipLoader::load) return instance;
  loading = true;
  MissionTipUI* view = MissionTipLoader::load("CocMissionTipUI", MissionInfo::MissionType::CocMission);
  // A failed load clears the flag too, so the next tip tries again.
  loading = false;
  if (!view) return nullptr;
  instance = view;
  view->object().SetActive(false);
  MissionTipUI::Register(MissionInfo::MissionType::CocMission, view);
  return instance;
}

void CocMissionTipUI::ShowTip(std::shared_ptr<MissionInfo> info) {
  if (!info) return;
  MissionTipUI* tip = Instance();
  if (!tip || tip->Showing()) StoreMissionInfo(std::move(info));
  else tip->_ShowTip(std::move(info));
}

void CocMissionTipUI::HideTip() {
  if (instance && instance->Showing()) instance->_HideTip();
}

void CocMissionTipUI::OnDestroy() {
  // Clears the shared pointer only for the view it names, so the next tip loads a new one.
  if (instance == this) instance = nullptr;
  MissionTipUI::OnDestroy();
}
