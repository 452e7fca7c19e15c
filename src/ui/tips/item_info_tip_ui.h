// The view of the item tips (Normal, Source and Count): the item's name, its description (or,
// for a locked item when asked, the level or collection that unlocks it) and, for Count tips, the
// owned count. Only one view shows at a time; it hides itself when its target leaves the screen.
#pragma once

#include <string>

#include "engine/core/object.h"
#include "engine/ui/label.h"

enum class TipType { Normal = 0, Go = 1, Source = 2, Count = 3 };

class ItemInfoTipUI : public engine::Component {
 public:
  static inline engine::Ref<ItemInfoTipUI> ms_LastTipUI;

  engine::Ref<engine::ui::Label> m_LBName;
  engine::Ref<engine::ui::Label> m_LBDesc;
  engine::Ref<engine::ui::Label> lblCount;
  TipType tipType = TipType::Normal;
  bool checkUnlock = false;

  int itemDefId() const { return m_ItemDefId; }
  void SetItemDefId(int id) { m_ItemDefId = id; }
  engine::Object* target() const { return m_Target.get(); }
  void SetTarget(engine::Object* t) { m_Target = t; }
  engine::Vec3 posOffset() const { return m_PosOffsest; }
  void SetPosOffset(engine::Vec3 p) { m_PosOffsest = p; }
  const std::string& exDesc() const { return m_ExDesc; }
  // Refreshes the description.
  void SetExDesc(const std::string& extra);
  bool isShowWhenPressDown() const { return m_IsShowWhenPressDown; }
  void SetIsShowWhenPressDown(bool v) { m_IsShowWhenPressDown = v; }
  bool isShowing() const { return object().activeSelf(); }

  void Show();
  void Hide();
  // The description text of an item: its description key's text, formatted by its kind.
  static std::string GetDesc(int itemDefId);
  void OnTargetPress(engine::Object* go, bool press);
  void OnTargetToolTip(engine::Object* go, bool state);
  void OnShowTooltip(int itemId);
  void OnHideTooltip() { Hide(); }

  void Update() override;
  void OnDisable() override;
  std::string_view TypeName() const override { return "ItemInfoTipUI"; }

 private:
  void FillDescription();
  void Place();

  int m_ItemDefId = -1;
  engine::Ref<engine::Object> m_Target;
  engine::Vec3 m_PosOffsest{0, 61, 0};
  std::string m_ExDesc;
  bool m_IsShowWhenPressDown = true;
  bool hiding_ = false;
};
