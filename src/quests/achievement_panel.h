// The achievement window "AchievementPanel": every current achievement (icon, title, progress
// text and bar, reward icons, claim button) in a scroll list whose few rows are recycled while it
// scrolls, and the count of claimed achievements against all of them.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/ui/recycler.h"
#include "engine/ui/scroll_view.h"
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

// The list: the rows "Scroll/Wrap/Row0".. of the template under the row recycler; a row at real
// index -k (the recycler counts downwards) shows achievement k of the store's list.
class AchievementView {
 public:
  void initView(engine::Object* list);
  // Fills every row from its place in the list and sets the recycler's range.
  void RefreshAllItems();
  // The scroll view back to its start, the rows laid out one cell apart and filled.
  void ResetPosition();
  void OnUpdateItem(engine::Object* go, int wrapIndex, int realIndex);
  void SetItem(engine::Object* go, int dataIndex);
  void SetDepth(int depth);
  std::vector<AchievementItem> items;

 private:
  engine::Ref<engine::ui::Recycler> wrap_;
  engine::Ref<engine::ui::ScrollView> scroll_;
};

class AchievementPanel : public UIBasePanel {
 public:
  void InitPanel() override;
  void OnOpen(const Values& param) override;
  void onClose() override;
  void RefreshAchievementCallBack(const Values& args);
  void RefreshCompletedNum();
  void OnCalcDepth(int baseDepth) override;
  std::string_view TypeName() const override { return "AchievementPanel"; }

  AchievementView AchvView;
  int achievementCount = 0;
};

void RegisterAchievementPanel();
