// The Facebook binding window, which offers rewards for binding the account to Facebook and lets
// the player hide the main screen's Facebook button; and the plain contact window.
#pragma once

#include <functional>

#include "engine/core/ref.h"
#include "engine/ui/toggle.h"
#include "src/ui/window/ui_base_panel.h"

class FacebookBindingPanel : public UIBasePanel {
 public:
  static constexpr const char* kName = "FacebookBindingPanel";
  static constexpr const char* kDisableKey = "disable_fb_bingding_button";

  engine::Ref<engine::Object> content;
  engine::Ref<engine::Object> rewardItem;
  engine::Ref<engine::ui::Toggle> tglDisplay;
  engine::Ref<engine::Object> btnBinding;

  // Whether the main screen's Facebook button shows its hint dot.
  static inline bool ShowBindingHit = false;
  // Stored in the preferences as 1 or 0 (saved at once); any non-zero value reads as true.
  static bool DisableBingingButton();
  static void SetDisableBingingButton(bool disable);
  // GameMainUI.CheckBtnsVisible, installed by the main screen.
  static inline std::function<void()> CheckMainButtons;

  void InitPanel() override;
  void OnOpen(const Values& param) override;
  void OnBindClick();

  std::string_view TypeName() const override { return "FacebookBindingPanel"; }
};

class ContactUsPanel : public UIBasePanel {
 public:
  static constexpr const char* kName = "ContactUsPanel";
  engine::Ref<engine::Object> okBtn;

  void OnOpen(const Values& param) override;
  void Close(engine::Object* obj = nullptr) override;
  std::string_view TypeName() const override { return "ContactUsPanel"; }
};
