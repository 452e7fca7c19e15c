/*
 * Drives a message box that is reused for successive requests, and a simpler help box. Go stores
 * the request as current_, fills in the texts, buttons and mask from it, and binds click actions
 * that capture that same request. Each action runs the caller's callback first and then HideFor,
 * which compares its request with current_. A callback may therefore call Go again without its new
 * box being hidden.
 */
#include "src/ui/dialogs/dialog_box.h"

#include "src/ui/ui_text.h"

namespace {
std::string White(const std::string& s) { return "[ffffffff]" + s + "[-]"; }

// A text's written "\n" is a line break and a written "\\" one backslash (see Literal).
std::string Unescape(const std::string& s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    // Both characters of a pair are consumed together, so a written "\\n" becomes a backslash and
    // an "n", not a line break. Other pairs such as "\t", and a single backslash at the end, are
    // kept as they are.
    if (s[i] == '\\' && i + 1 < s.size() && (s[i + 1] == 'n' || s[i + 1] == '\\')) {
      out += s[i + 1] == 'n' ? '\n' : '\\';
      ++i;
    } else {
      out += s[i];
    }
  }
  return out;
}

void SetShown(const engine::Ref<engine::ui::EventListener>& l, bool shown) {
  if (auto* x = l.get()) x->object().SetActive(shown);
}
}  // namespace

// Doubling each backslash is the inverse of Unescape: a typed "\n" becomes "\\n" and is shown as
// typed. Apply it once only, since a second pass would leave an extra backslash visible.
std::string DialogBox::Literal(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (c == '\\') out += '\\';
    out += c;
  }
  return out;
}

std::string DialogBox::findText(const std::string& key, const std::string& defaultStr) {
  std::string text = UIText::GetTextByConfigId(key);
  // A lookup that returns the key itself counts as a missing text.
  return text == key ? defaultStr : text;
}

void DialogBox::HideFor(const std::shared_ptr<DialogParam>& request) {
  // Compares pointers, not contents: two requests with equal fields are still different requests.
  if (current_ == request) object().SetActive(false);
}

void DialogBox::Go(std::shared_ptr<DialogParam> param) {
  if (!param) return;
  current_ = param;
  object().SetActive(true);
  if (auto* m = Message.get()) {
    m->SetText(param->msg.empty() ? std::string() : White(Unescape(param->msg)));
    m->alignment = param->alignment;
    m->SetFontSize(param->fontSize);
  }
  if (auto* sv = m_ScrollView.get()) {
    sv->contentPivot = param->pivot;
    sv->ResetPosition();
  }
  // A callback implies its button, so setting onCancel alone shows the cancel button although
  // hasCancelBtn defaults to false.
  bool showConfirm = param->hasConfirmBtn || static_cast<bool>(param->onConfirm);
  bool showCancel = param->hasCancelBtn || static_cast<bool>(param->onCancel);
  SetShown(CloseBtn, param->hasTopRightCloseBtn);
  SetShown(ConfirmBtn, showConfirm);
  SetShown(CancelBtn, showCancel);
  if (auto* mask = Mask.get()) mask->SetEnabled(param->hasMask);

  engine::Ref<DialogBox> self(this);
  // Shared by the mask and the close button. It holds the request by shared_ptr and the box by
  // Ref, so the callback's data stays alive while the box itself may already be gone.
  auto closeAction = [self, param](engine::Object*) {
    if (!param->canCloseWhenClickBlankArea) return;
    if (param->onClose) param->onClose();
    if (DialogBox* b = self.get()) b->HideFor(param);
  };
  if (auto* l = MaskListener.get()) l->onClick.Set(closeAction);
  if (auto* l = CloseBtn.get()) l->onClick.Set(closeAction);
  if (auto* l = ConfirmBtn.get())
    l->onClick.Set([self, param](engine::Object*) {
      if (param->onConfirm) param->onConfirm();
      if (DialogBox* b = self.get()) b->HideFor(param);
    });
  if (auto* l = CancelBtn.get())
    l->onClick.Set([self, param](engine::Object*) {
      if (param->onCancel) param->onCancel();
      if (DialogBox* b = self.get()) b->HideFor(param);
    });

  // Only the default caption goes through findText; a replacement key is looked up directly and
  // has no fallback text here.
  if (auto* t = ConfirmBtnTxt.get())
    t->SetText(White(param->replaceConfirmTxtKey.empty() ? findText("common_button_ok", "Yes")
                                                         : UIText::GetTextByConfigId(param->replaceConfirmTxtKey)));
  if (auto* t = CancelBtnTxt.get())
    t->SetText(White(param->replaceCancelTxtKey.empty() ? findText("common_button_cancel", "No")
                                                        : UIText::GetTextByConfigId(param->replaceCancelTxtKey)));
  updateBtnPos_(showConfirm, showCancel);
  __UpdateBtnColor(param->confirmButtonColor, param->cancelButtonColor);
}

void DialogBox::updateBtnPos_(bool y, bool n) {
  auto setX = [](const engine::Ref<engine::ui::EventListener>& l, float x) {
    if (auto* b = l.get()) {
      engine::Vec3 p = b->transform().localPosition();
      b->transform().SetLocalPosition({x, p.y, p.z});
    }
  };
  // With the default offset of 200, two buttons sit at x = 200 (confirm) and x = -200 (cancel),
  // while a single one is centred at 0. Their y and z are kept.
  bool both = y && n;
  setX(ConfirmBtn, both ? X_Offset : 0);
  setX(CancelBtn, both ? -X_Offset : 0);
}

void DialogBox::__UpdateBtnColor(DialogParam::ButtonColor confirmColor, DialogParam::ButtonColor cancelColor) {
  auto paint = [](const engine::Ref<engine::ui::EventListener>& l, DialogParam::ButtonColor c) {
    auto* b = l.get();
    auto* sprite = b ? b->object().GetComponent<engine::ui::Sprite>() : nullptr;
    if (sprite) sprite->SetSpriteName(c == DialogParam::ButtonColor::Green ? kGreenSprite : kRedSprite);
  };
  paint(ConfirmBtn, confirmColor);
  paint(CancelBtn, cancelColor);
}

void DialogHelp::Show(const std::string& text) {
  object().SetActive(true);
  if (engine::Object* b = btnClose.get()) {
    engine::Ref<DialogHelp> self(this);
    // Set replaces the earlier click action, so showing the help box repeatedly does not pile up
    // handlers.
    engine::ui::EventListener::Get(b)->onClick.Set([self](engine::Object*) {
      if (DialogHelp* h = self.get()) h->object().SetActive(false);
    });
  }
  if (auto* c = content.get()) c->SetText(text);
}
