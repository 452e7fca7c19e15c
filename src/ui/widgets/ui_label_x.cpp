/*
 * Wraps a text in an inline colour tag and its closing tag, then sets it on a label; the named
 * colours all go through CustomText.
 */
#include "src/ui/widgets/ui_label_x.h"

namespace UILabelX {

// Neither part is checked or escaped, so tags inside content reach the label as they are.
void CustomText(engine::ui::Label* label, std::string_view color, std::string_view content) {
  if (!label) return;
  std::string text = "[";
  text.append(color).append("]").append(content).append("[-]");
  label->SetText(text);
}

void WhiteText(engine::ui::Label* label, std::string_view content) { CustomText(label, "ffffffff", content); }
void RedText(engine::ui::Label* label, std::string_view content) { CustomText(label, "ff3000ff", content); }
void GreenText(engine::ui::Label* label, std::string_view content) { CustomText(label, "00ff3cff", content); }
void GrayText(engine::ui::Label* label, std::string_view content) { CustomText(label, "7f7f7fff", content); }
void BrownText(engine::ui::Label* label, std::string_view content) { CustomText(label, "8b7556ff", content); }
void BlackText(engine::ui::Label* label, std::string_view content) { CustomText(label, "000000ff", content); }

}  // namespace UILabelX
