// Feature event handler of the achievements: refetch, claim and the window's opening, on every
// AchievementEvent name.
#pragma once

#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "src/core/base_cs_event_handler.h"

class AchievementHandler : public BaseCSEventHandler {
 public:
  AchievementHandler();
  void handler(const std::string& eventType, const Values& param) override;
  // The ids whose claim has been sent (and not refused).
  std::vector<int> fnishedAchvIds;
  // The row whose claim was sent last: the claim's sparkle plays on it when the answer comes.
  static inline engine::Ref<engine::Object> effectParent;

 private:
  void GetMissionVo(int id);
  void FinishAchievement(int id);
};
