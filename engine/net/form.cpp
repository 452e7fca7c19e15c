#include "engine/net/form.h"

namespace engine::net {

namespace {

// Bytes kept as they are: A-Z a-z 0-9 * - . _
constexpr bool Kept(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '*' || c == '-' ||
         c == '.' || c == '_';
}

// The encoded size of a text: a kept byte or a blank is one character, any other byte three.
std::size_t EncodedSize(std::string_view text) {
  std::size_t size = text.size();
  for (char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if (!Kept(c) && c != ' ') size += 2;
  }
  return size;
}

// Writes the encoded text at `out` (room for EncodedSize) and returns the end.
char* Encoded(char* out, std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  for (char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if (Kept(c)) {
      *out++ = ch;
    } else if (c == ' ') {
      *out++ = '+';
    } else {
      *out++ = '%';
      *out++ = kHex[c >> 4];
      *out++ = kHex[c & 15];
    }
  }
  return out;
}

}  // namespace

std::string Form::Encode() const {
  // Sized first, then written in place: one allocation for the whole body.
  std::size_t size = fields_.empty() ? 0 : fields_.size() * 2 - 1;
  for (const auto& [name, value] : fields_) size += EncodedSize(name) + EncodedSize(value);
  std::string out(size, '\0');
  char* at = out.data();
  for (const auto& [name, value] : fields_) {
    if (at != out.data()) *at++ = '&';
    at = Encoded(at, name);
    *at++ = '=';
    at = Encoded(at, value);
  }
  return out;
}

}  // namespace engine::net
