// Labels coloured with inline colour tags: "[rrggbbaa]text[-]". Each does nothing without a label.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/label.h"

// A colour and a text; TextWithColours does nothing with a list of them.
struct ColoredText {
  engine::Color Colour = engine::Color::White();
  std::string Text;
};

namespace UILabelX {

void WhiteText(engine::ui::Label* label, std::string_view content);
void RedText(engine::ui::Label* label, std::string_view content);
void GreenText(engine::ui::Label* label, std::string_view content);
void GrayText(engine::ui::Label* label, std::string_view content);
void BrownText(engine::ui::Label* label, std::string_view content);
void BlackText(engine::ui::Label* label, std::string_view content);
// "[{color}]{content}[-]" with the colour text as given.
void CustomText(engine::ui::Label* label, std::string_view color, std::string_view content);
inline void TextWithColours(const std::vector<ColoredText>&) {}

}  // namespace UILabelX
