// The achievement window "AchievementPanel": one row per current achievement (icon, title,
// progress text and bar, claim button) from a fixed pool of rows in its template, and the count
// of claimed achievements against all of them.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "src/quests/achievement_proxy.h"
#include "src/ui/window/ui_base_panel.h"

// One row: its data is the achievement shown (none hides the row).
class AchievementItem {
 public:
  explicit AchievementItem(engine::Object* row) : row_(row) {}
  void InitItem(std::shared_ptr<AchievementInfo> info, int idx);
  void OnClaimRewards();
  engine::Object* row() const { return row_.get(); }
  std::shared_ptr<AchievementInfo> infoData;
  const ConditionData* cData = nullptr;
  int index = -1;

 private:
  engine::Ref<engine::Object> row_;
};

// The list: the rows "List/Row0".. of the template, filled in display order.
class AchievementView {
 public:
  void initView(engine::Object* list);
  void RefreshAllItems();
  std::vector<AchievementItem> items;
  int shown = 0;  // models shown; the ones beyond the rows are logged
};

class AchievementPanel : public UIBasePanel {
 public:
  void InitPanel() override;
  void OnOpen(const Values& param) override;
  void onClose() override;
  void RefreshAchievementCallBack(const Values& args);
  void RefreshCompletedNum();
  std::string_view TypeName() const override { return "AchievementPanel"; }

  AchievementView AchvView;
  int achievementCount = 0;
};

void RegisterAchievementPanel();
