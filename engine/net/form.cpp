#include "engine/net/form.h"

#include <array>
#include <cstring>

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

// What each byte is written as: up to three characters and their count.
struct Code {
  char text[3];
  unsigned char size;
};

constexpr std::array<Code, 256> MakeCodes() {
  constexpr char kHex[] = "0123456789ABCDEF";
  std::array<Code, 256> codes{};
  for (int c = 0; c < 256; ++c) {
    Code& code = codes[static_cast<std::size_t>(c)];
    switch (kKinds[static_cast<std::size_t>(c)]) {
      case ByteKind::kKept: code = {{static_cast<char>(c), 0, 0}, 1}; break;
      case ByteKind::kBlank: code = {{'+', 0, 0}, 1}; break;
      case ByteKind::kEscaped: code = {{'%', kHex[c >> 4], kHex[c & 15]}, 3}; break;
    }
  }
  return codes;
}

constexpr std::array<Code, 256> kCodes = MakeCodes();

// Writes the encoded text at `out` and returns the end. Each byte writes all three characters
// of its code and moves on by its size, so `out` needs room for three characters a byte.
char* Encoded(char* out, std::string_view text) {
  for (char ch : text) {
    const Code& code = kCodes[static_cast<unsigned char>(ch)];
    std::memcpy(out, code.text, 3);
    out += code.size;
  }
  return out;
}

}  // namespace

std::string Form::Encode() const {
  FormBody body;
  for (const auto& [name, value] : fields_) body.AddField(name, value);
  return body.Take();
}

void FormBody::AddField(std::string_view name, std::string_view value) {
  // One resize to the worst case for the whole field, one cut to what was written.
  const bool first = text_.empty();
  const std::size_t at = text_.size();
  text_.resize(at + 2 + (name.size() + value.size()) * 3);
  char* out = text_.data() + at;
  if (!first) *out++ = '&';
  out = Encoded(out, name);
  *out++ = '=';
  out = Encoded(out, value);
  text_.resize(static_cast<std::size_t>(out - text_.data()));
}

}  // namespace engine::net
