// Listener tips: an item widget that shows its item's tip while pressed (or on the hover tooltip
// event), or, for the "go" kind, when clicked. TipsBehaviour installs one from template settings.
#pragma once

#include "engine/core/object.h"
#include "src/ui/tips/item_info_tip_ui.h"

class UIItemTooltipListener : public engine::Component {
 public:
  engine::Vec2 localScreenOffset{};
  int itemId = 0;
  bool m_IsShowWhenPressDown = true;
  bool isShow = false;
  TipType tipType = TipType::Normal;
  bool checkUnlock = false;

  void Show();
  void Hide();
  void OnUIClick(engine::Object* go);
  void OnUIPress(engine::Object* go, bool state);
  void OnToolTip(engine::Object* go, bool state);
  void onUIDragStart(engine::Object* go);

  void Start() override;
  void OnDestroy() override;
  std::string_view TypeName() const override { return "UIItemTooltipListener"; }

 private:
  void Unsubscribe();
  int clickId_ = 0, pressId_ = 0, tooltipId_ = 0, dragId_ = 0;
};

class TipsBehaviour : public engine::Component {
 public:
  engine::Ref<engine::Object> go;
  int itemDefId = 0;
  TipType tipType = TipType::Normal;
  engine::Vec2 offset{};

  void Set(int itemdefid);
  std::string_view TypeName() const override { return "TipsBehaviour"; }
};
