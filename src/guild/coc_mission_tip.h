// The tip that announces a guild task: the new current task after a take and a task whose
// conditions are all reached. Its one view ("Views/CocMissionTipUI") is loaded on first use and
// registered for guild tasks; tips that come while it loads or shows another wait in the queue.
#pragma once

#include <memory>

#include "src/quests/mission_tip_ui.h"

class CocMissionTipUI : public MissionTipUI {
 public:
  static inline bool loading = false;
  static inline MissionTipUI* instance = nullptr;

  // The view, loading it on first use; null while it loads or when it could not be loaded.
  static MissionTipUI* Instance();
  static void ShowTip(std::shared_ptr<MissionInfo> info);
  static void HideTip();
  void OnDestroy() override;
  std::string_view TypeName() const override { return "CocMissionTipUI"; }
};
