#include "engine/net/form.h"

#include <array>

namespace engine::net {

namespace {

// What each byte becomes: kept (A-Z a-z 0-9 * - . _), "+" (a blank) or %XX.
enum class ByteKind : unsigned char { kKept, kBlank, kEscaped };

constexpr std::array<ByteKind, 256> MakeKinds() {
  std::array<ByteKind, 256> kinds{};
  for (int c = 0; c < 256; ++c) {
    const bool kept = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '*' ||
                      c == '-' || c == '.' || c == '_';
    kinds[static_cast<std::size_t>(c)] = kept ? ByteKind::kKept : c == ' ' ? ByteKind::kBlank : ByteKind::kEscaped;
  }
  return kinds;
}

constexpr std::array<ByteKind, 256> kKinds = MakeKinds();

// The encoded size of a text: a kept byte or a blank is one character, any other byte three.
std::size_t EncodedSize(std::string_view text) {
  std::size_t size = text.size();
  for (char ch : text)
    if (kKinds[static_cast<unsigned char>(ch)] == ByteKind::kEscaped) size += 2;
  return size;
}

// Writes the encoded text at `out` (room for EncodedSize) and returns the end.
char* Encoded(char* out, std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  for (char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    switch (kKinds[c]) {
      case ByteKind::kKept: *out++ = ch; break;
      case ByteKind::kBlank: *out++ = '+'; break;
      case ByteKind::kEscaped:
        out[0] = '%';
        out[1] = kHex[c >> 4];
        out[2] = kHex[c & 15];
        out += 3;
        break;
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

void AppendFormEncoded(std::string& out, std::string_view text) {
  // Room for the worst case (every byte escaped), then cut to what was written; the text grows
  // geometrically, so a body written field by field is copied a few times at most.
  const std::size_t at = out.size();
  out.resize(at + text.size() * 3);
  char* end = Encoded(out.data() + at, text);
  out.resize(static_cast<std::size_t>(end - out.data()));
}

void FormBody::AddField(std::string_view name, std::string_view value) {
  if (!text_.empty()) text_ += '&';
  AppendFormEncoded(text_, name);
  text_ += '=';
  AppendFormEncoded(text_, value);
}

}  // namespace engine::net
