/*
 * Scans a text byte by byte and returns a fixed reason for the first forbidden character, or null.
 * The UTF-8 check must come first, because the later tests recognise characters by their lead byte
 * and the bytes after it. Stepping through single bytes is enough: continuation bytes lie in 0x80
 * to 0xBF and cannot be mistaken for the lead bytes tested.
 */
#include "server/api/player_text.h"

#include "engine/text/pattern.h"

namespace server {

const char* PlayerTextFault(std::string_view text, bool lineBreaks) {
  if (!engine::IsValidUtf8(text)) return "the text is no well-formed UTF-8";
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto b = static_cast<unsigned char>(text[i]);
    if (b < 0x20 && !(lineBreaks && (b == '\n' || b == '\r' || b == '\t'))) return "the text holds a control character";
    if (b == 0x7F) return "the text holds a control character";
    // The UTF-8 is well formed, so a lead byte's continuation bytes follow it.
    const auto next = i + 1 < text.size() ? static_cast<unsigned char>(text[i + 1]) : 0;
    const auto third = i + 2 < text.size() ? static_cast<unsigned char>(text[i + 2]) : 0;
    // No lower bound is needed, since a continuation byte is at least 0x80: C2 85 is U+0085 and
    // refused, C2 A0 is U+00A0 and passes.
    if (b == 0xC2 && next <= 0x9F) return "the text holds a control character";        // U+0080–U+009F
    if (b == 0xD8 && next == 0x9C) return "the text holds a bidirectional mark";          // U+061C
    if (b == 0xE2 && next == 0x80 && (third == 0x8E || third == 0x8F || (third >= 0xAA && third <= 0xAE)))
      return "the text holds a bidirectional mark";                                        // U+200E/F, U+202A–E
    if (b == 0xE2 && next == 0x81 && third >= 0xA6 && third <= 0xA9)
      return "the text holds a bidirectional mark";                                        // U+2066–U+2069
  }
  return nullptr;
}

}  // namespace server
