/*
 * Converts between raw bytes and their text forms (hex, percent encoding, base64), packs and
 * unpacks zlib streams, and splits query text into fields. The functions share no state. Decoders
 * that meet malformed input return nullopt and drop what they had decoded so far. ParseFields
 * builds on PercentDecode, which builds on HexDigit.
 */
#include "server/wire/codec.h"

#include <cctype>

#include <zlib.h>

#include <array>
#include <climits>

namespace server::wire {
namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// The padding sign '=' also gives -1, so Base64Decode has to deal with it before calling this.
int Sextet(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

}  // namespace

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string HexEncode(std::string_view bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  out.reserve(bytes.size() * 2);
  // Taken as unsigned, because a plain char of 0x80 or more may be negative and would index
  // outside the digits.
  for (unsigned char b : bytes) {
    out += kDigits[b >> 4];
    out += kDigits[b & 15];
  }
  return out;
}

std::string PercentEncode(std::string_view text) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : text) {
    // A blank becomes %20 and a plus sign %2B, so the result decodes to the same text whichever
    // way PercentDecode treats '+'.
    if (std::isalnum(c) || c == '*' || c == '-' || c == '.' || c == '_') {
      out += char(c);
    } else {
      out += '%';
      out += kDigits[c >> 4];
      out += kDigits[c & 15];
    }
  }
  return out;
}

std::string Base64Encode(std::string_view bytes) {
  std::string out;
  // Four characters for every started group of three bytes: 4 bytes give (4 + 2) / 3 * 4 = 8.
  out.reserve((bytes.size() + 2) / 3 * 4);
  std::size_t i = 0;
  for (; i + 2 < bytes.size(); i += 3) {
    unsigned v = (unsigned char)bytes[i] << 16 | (unsigned char)bytes[i + 1] << 8 | (unsigned char)bytes[i + 2];
    out += kAlphabet[v >> 18 & 63];
    out += kAlphabet[v >> 12 & 63];
    out += kAlphabet[v >> 6 & 63];
    out += kAlphabet[v & 63];
  }
  std::size_t rest = bytes.size() - i;
  if (rest > 0) {
    // One or two bytes are left, and the missing low bits are zero. "M" becomes "TQ==" and "Ma"
    // becomes "TWE=".
    unsigned v = (unsigned char)bytes[i] << 16;
    if (rest == 2) v |= (unsigned char)bytes[i + 1] << 8;
    out += kAlphabet[v >> 18 & 63];
    out += kAlphabet[v >> 12 & 63];
    out += rest == 2 ? kAlphabet[v >> 6 & 63] : '=';
    out += '=';
  }
  return out;
}

// Accepts padded text only, without blanks or line breaks. Empty text decodes to an empty string,
// which differs from nullopt.
std::optional<std::string> Base64Decode(std::string_view text) {
  if (text.size() % 4 != 0) return std::nullopt;
  std::string out;
  out.reserve(text.size() / 4 * 3);
  for (std::size_t i = 0; i < text.size(); i += 4) {
    bool last = i + 4 == text.size();
    int pad = 0;
    // Padding counts only at the end of the last group. An '=' anywhere else reaches Sextet and
    // fails the whole text.
    if (last && text[i + 3] == '=') pad = text[i + 2] == '=' ? 2 : 1;
    unsigned v = 0;
    for (int k = 0; k < 4; ++k) {
      int s = k >= 4 - pad ? 0 : Sextet(text[i + k]);
      if (s < 0) return std::nullopt;
      v = v << 6 | unsigned(s);
    }
    // Each padding sign drops one byte from the end: "TQ==" gives v = 0x4D0000, and only 0x4D is
    // written.
    out += char(v >> 16 & 255);
    if (pad < 2) out += char(v >> 8 & 255);
    if (pad < 1) out += char(v & 255);
  }
  return out;
}

std::string ZlibCompress(std::string_view bytes) {
  // compressBound is the worst case, so the buffer is large enough; compress2 then sets size to
  // the length really used.
  uLongf size = compressBound(uLong(bytes.size()));
  std::string out(size, '\0');
  int rc = compress2(reinterpret_cast<Bytef*>(out.data()), &size,
                     reinterpret_cast<const Bytef*>(bytes.data()), uLong(bytes.size()), Z_DEFAULT_COMPRESSION);
  if (rc != Z_OK) return {};  // only on memory exhaustion; the caller sends an empty text then
  out.resize(size);
  return out;
}

// Unpacks in chunks and gives up as soon as the output would pass maxBytes, so a small stream
// cannot fill the memory. All failures return nullopt; tooLarge, when given, sets this one apart.
std::optional<std::string> ZlibInflate(std::string_view stream, std::size_t maxBytes, bool* tooLarge) {
  if (tooLarge) *tooLarge = false;
  // avail_in is an unsigned int, and a longer size would be cut off silently.
  if (stream.size() > UINT_MAX) return std::nullopt;
  z_stream zs{};
  if (inflateInit(&zs) != Z_OK) return std::nullopt;
  zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(stream.data()));
  zs.avail_in = uInt(stream.size());
  std::string out;
  std::array<char, 16384> chunk;
  int rc = Z_OK;
  while (rc == Z_OK) {
    zs.next_out = reinterpret_cast<Bytef*>(chunk.data());
    zs.avail_out = uInt(chunk.size());
    rc = inflate(&zs, Z_NO_FLUSH);
    if (rc != Z_OK && rc != Z_STREAM_END) break;
    std::size_t produced = chunk.size() - zs.avail_out;
    // Checked before appending, so out never exceeds the limit; output of exactly maxBytes is
    // accepted.
    if (out.size() + produced > maxBytes) {
      if (tooLarge) *tooLarge = true;
      // Any code other than Z_STREAM_END makes the result incomplete below, and leaving by break
      // still reaches inflateEnd.
      rc = Z_MEM_ERROR;
      break;
    }
    out.append(chunk.data(), produced);
    if (rc == Z_OK && produced == 0 && zs.avail_in == 0) break;  // truncated stream
  }
  // Bytes left over after the end of the stream also count as failure.
  bool complete = rc == Z_STREAM_END && zs.avail_in == 0;
  inflateEnd(&zs);
  if (!complete) return std::nullopt;
  return out;
}

std::optional<std::string> PercentDecode(std::string_view text, bool plusIsBlank) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '%') {
      // Two characters must follow the sign: "%4" fails with 0 + 2 >= 2, while "%41" passes and
      // gives 'A'.
      if (i + 2 >= text.size()) return std::nullopt;
      int hi = HexDigit(text[i + 1]), lo = HexDigit(text[i + 2]);
      if (hi < 0 || lo < 0) return std::nullopt;
      out += char(hi << 4 | lo);
      i += 2;
    } else if (c == '+' && plusIsBlank) {
      out += ' ';
    } else {
      out += c;
    }
  }
  return out;
}

// Fields keep their order, and repeated names stay as separate entries. Empty pieces are skipped,
// so "a=1&&b" gives a with "1" and b with an empty value. One bad escape rejects the whole text.
std::optional<std::vector<Field>> ParseFields(std::string_view text, bool plusIsBlank) {
  std::vector<Field> fields;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find('&', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view piece = text.substr(start, end - start);
    if (!piece.empty()) {
      // Splitting comes before decoding, so an escaped %26 or %3D stays part of its name or value.
      // The first '=' alone separates: "a=b=c" gives a with "b=c".
      std::size_t eq = piece.find('=');
      auto name = PercentDecode(piece.substr(0, eq), plusIsBlank);
      auto value = PercentDecode(eq == std::string_view::npos ? std::string_view{} : piece.substr(eq + 1), plusIsBlank);
      if (!name || !value) return std::nullopt;
      fields.push_back({std::move(*name), std::move(*value)});
    }
    // After the last piece this is text.size() + 1, which ends the loop.
    start = end + 1;
  }
  return fields;
}

}  // namespace server::wire
