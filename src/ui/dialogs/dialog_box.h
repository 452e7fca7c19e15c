// The message box of the app-wide overlay: shows one DialogParam at a time (a new request
// replaces the shown one) with a message, up to two buttons, a close button and a mask.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/ui/event_listener.h"
#include "engine/ui/label.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/sprite.h"
#include "src/ui/dialogs/dialog_param.h"

class DialogBox : public engine::Component {
 public:
  float X_Offset = 200;
  engine::Ref<engine::ui::EventListener> CloseBtn, ConfirmBtn, CancelBtn, MaskListener;
  engine::Ref<engine::ui::Label> Message, ConfirmBtnTxt, CancelBtnTxt;
  engine::Ref<engine::ui::Sprite> Mask;
  engine::Ref<engine::ui::ScrollView> m_ScrollView;

  static constexpr const char* kGreenSprite = "common_button_speedUp";
  static constexpr const char* kRedSprite = "common_button_speedUp2";

  void Go(std::shared_ptr<DialogParam> param);
  void Go(const DialogParam& param) { Go(std::make_shared<DialogParam>(param)); }
  // A text put into a message as typed (a player's name): the box reads a written "\n" of its
  // message as a line break, which a typed "\n" must not become.
  static std::string Literal(std::string_view text);
  static std::string findText(const std::string& key, const std::string& defaultStr);
  void updateBtnPos_(bool y, bool n);
  void __UpdateBtnColor(DialogParam::ButtonColor confirmColor, DialogParam::ButtonColor cancelColor);
  bool isShowing() const { return object().activeSelf(); }

  std::string_view TypeName() const override { return "DialogBox"; }

 private:
  // Hides the box only while it still shows the request that asked (a callback may have shown
  // a new one, which must stay).
  void HideFor(const std::shared_ptr<DialogParam>& request);
  std::shared_ptr<DialogParam> current_;
};

// The help box: a text with a close button.
class DialogHelp : public engine::Component {
 public:
  engine::Ref<engine::ui::Label> content;
  engine::Ref<engine::Object> btnClose;
  void Show(const std::string& text);
  std::string_view TypeName() const override { return "DialogHelp"; }
};
