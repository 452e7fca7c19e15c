// One message-box request. The box's click actions keep it until the next request replaces them.
#pragma once

#include <functional>
#include <string>

#include "engine/ui/geometry.h"
#include "engine/ui/label.h"

// Carries the content, buttons, callbacks and layout of one message. Left at its defaults it
// describes a box with a green confirm button, a close button and a mask.
struct DialogParam {
  enum class ButtonColor : int { Green = 0, Red = 1 };

  std::string msg;
  bool hasTopRightCloseBtn = true;
  std::function<void()> onClose;
  bool hasConfirmBtn = true;
  std::function<void()> onConfirm;
  bool hasCancelBtn = false;
  // When set, the cancel button is shown whatever hasCancelBtn says.
  std::function<void()> onCancel;
  bool hasMask = true;
  bool isMaskReactable = true;
  // A text config key, not the caption itself; empty selects the common OK caption.
  std::string replaceConfirmTxtKey;
  ButtonColor confirmButtonColor = ButtonColor::Green;
  std::string replaceCancelTxtKey;
  ButtonColor cancelButtonColor = ButtonColor::Red;
  bool canCloseWhenClickBlankArea = true;
  engine::ui::Label::Alignment alignment = engine::ui::Label::Alignment::Center;
  int fontSize = 40;
  engine::ui::Pivot pivot = engine::ui::Pivot::Center;
};
