// The level-up windows. UserLevelUpTipUI previews what the next level brings; UserLevelUpRewardUI
// celebrates the levels just gained (sound, effects) and applies their rewards to the local data
// itself, reaching the player through the popup queue. Both show one row of merged unlocks and
// rewards; the confirm button and the template's close buttons close them.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/assets/template.h"
#include "engine/ui/grid.h"
#include "engine/ui/label.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/sprite.h"
#include "src/data/user_data_manager.h"
#include "src/data/user_level_up_proxy.h"
#include "src/ui/window/ui_base_panel.h"

class UserLevelUpTipUI : public UIBasePanel {
 public:
  engine::Ref<engine::ui::Label> m_LBTitle, m_LBLevel, m_LBBtnOk;
  engine::Ref<engine::ui::ScrollView> m_SVRewards, m_SVUnlock;
  engine::Ref<engine::ui::Grid> m_GridRewards, m_GridUnlock;
  engine::assets::TemplatePtr m_GridRewardsTemplate, m_GridUnlockTemplate;
  // The confirm button; a tap closes the window.
  engine::Ref<engine::Object> m_BtnOk;
  std::vector<const UserLevelUpInfo*> m_ListUserLevelUpInfo;

  // Loads a cell template by asset path (set from the template).
  void SetCellTemplate(engine::assets::TemplatePtr& slot, const std::string& path);

  void InitPanel() override;
  // [int newLevel] or [int newLevel, int oldLevel]; a missing oldLevel is -1.
  void OnOpen(const Values& param) override;
  void OnCalcDepth(int baseDepth) override;
  void onClose() override { UIBasePanel::onClose(); }

  std::string_view TypeName() const override { return "UserLevelUpTipUI"; }

 protected:
  virtual const char* WindowNameOf() const;
  virtual void _RefreshTitle();
  virtual void _RefreshTip();
  virtual std::vector<EntityData> _GetListRewards() { return {}; }
  virtual std::vector<UserLevelUpUnlockItem> _GetListUnlock();
  virtual void _RefreshRewardsItem(engine::Object* cell, int itemDefId, int count);
  virtual void _RefreshUnlockItem(engine::Object* cell, int iconId, int count, bool isNew);
  virtual void _RefreshBtnOk();
  void _RefreshRewards();
  void _RefreshUnlock();
  // The opening shared by both windows: records, then the rows and captions.
  void OpenPreview(const Values& param);
};

class UserLevelUpRewardUI : public UserLevelUpTipUI {
 public:
  // Run each time the reward window shows.
  static inline std::vector<std::function<void()>> OnPop;
  // What other rooms do after the window closed: the level-triggered event popups, and the
  // tutorial's level-up step (run when the popup queue has run empty) and its window close.
  static inline std::function<void()> OnUserLevelUpActivities;
  static inline std::function<void()> GuideHandleLevelUp;
  static inline std::function<void()> GuideCloseAnyPopUI;

  static constexpr const char* kEvent = "userleveluprewardevent:userlevelup";

  engine::Ref<engine::ui::Sprite> m_SpriteMask;
  engine::Ref<engine::Object> m_ClickMask, m_GOUIRoot;
  bool m_IsClosed = false;

  // Queues the window for a level change notice: shown by the popup queue with [newLevel, oldLevel].
  static void AddPopopEvent(const UserExpChangedData& changedData);

  void OnOpen(const Values& param) override;
  void onClose() override;

  std::string_view TypeName() const override { return "UserLevelUpRewardUI"; }

 protected:
  const char* WindowNameOf() const override;

 private:
  void GetRewards();
};
