/*
 * Converts between raw bytes, Base64 text and zlib streams. Decompress chains the two decoders:
 * text to bytes, then bytes to inflated data. Bad input to a decoder gives an empty optional,
 * while a failed compression throws.
 */
#include "src/core/zip_codec.h"

#include <zlib.h>

#include <stdexcept>

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// The inverse of kAlphabet; -1 marks a character outside it, including '=', which the decoder
// handles before calling this.
int Sextet(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

}  // namespace

std::string ZipCodec::Base64Encode(std::string_view bytes) {
  std::string out;
  // Rounds up to whole groups of three: 4 bytes need (4 + 2) / 3 * 4 = 8 characters.
  out.reserve((bytes.size() + 2) / 3 * 4);
  std::size_t i = 0;
  // Written as i + 2 < size because size - 2 would wrap around for inputs shorter than two bytes.
  for (; i + 2 < bytes.size(); i += 3) {
    unsigned v = (static_cast<unsigned char>(bytes[i]) << 16) | (static_cast<unsigned char>(bytes[i + 1]) << 8) |
                 static_cast<unsigned char>(bytes[i + 2]);
    out += kAlphabet[(v >> 18) & 63];
    out += kAlphabet[(v >> 12) & 63];
    out += kAlphabet[(v >> 6) & 63];
    out += kAlphabet[v & 63];
  }
  // One or two bytes left over are padded to a full group: "M" (77) gives sextets 19 and 16, hence
  // "TQ==".
  if (std::size_t rest = bytes.size() - i; rest > 0) {
    unsigned v = static_cast<unsigned char>(bytes[i]) << 16;
    if (rest == 2) v |= static_cast<unsigned char>(bytes[i + 1]) << 8;
    out += kAlphabet[(v >> 18) & 63];
    out += kAlphabet[(v >> 12) & 63];
    out += rest == 2 ? kAlphabet[(v >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

std::optional<std::string> ZipCodec::Base64Decode(std::string_view text) {
  std::string clean;
  clean.reserve(text.size());
  for (char c : text)
    if (c != '\r' && c != '\n' && c != ' ' && c != '\t') clean += c;
  // Checked after blanks and line breaks are dropped, so wrapped text is accepted; empty text
  // decodes to empty bytes.
  if (clean.size() % 4 != 0) return std::nullopt;
  std::string out;
  out.reserve(clean.size() / 4 * 3);
  for (std::size_t i = 0; i < clean.size(); i += 4) {
    int s[4];
    int pad = 0;
    for (int k = 0; k < 4; ++k) {
      char c = clean[i + k];
      if (c == '=') {
        // Padding only in the last group, only at its end.
        if (i + 4 != clean.size() || k < 2) return std::nullopt;
        s[k] = 0;
        ++pad;
      } else {
        // A data character after '=' in the same group, as in "TQ=A", is rejected.
        if (pad > 0) return std::nullopt;
        s[k] = Sextet(c);
        if (s[k] < 0) return std::nullopt;
      }
    }
    unsigned v = (s[0] << 18) | (s[1] << 12) | (s[2] << 6) | s[3];
    out += static_cast<char>((v >> 16) & 255);
    // Each '=' removes one output byte: "TQ==" yields one byte and a single '=' yields two.
    if (pad < 2) out += static_cast<char>((v >> 8) & 255);
    if (pad < 1) out += static_cast<char>(v & 255);
  }
  return out;
}

std::string ZipCodec::ZlibCompress(std::string_view bytes) {
  // compressBound gives the worst-case size; compress2 then overwrites size with the actual
  // length, which the resize below uses.
  uLongf size = compressBound(static_cast<uLong>(bytes.size()));
  std::string out(size, '\0');
  int rc = compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(bytes.data()),
                     static_cast<uLong>(bytes.size()), Z_DEFAULT_COMPRESSION);
  if (rc != Z_OK) throw std::runtime_error("zlib compress failed");
  out.resize(size);
  return out;
}

std::optional<std::string> ZipCodec::ZlibInflate(std::string_view stream, std::size_t maxBytes) {
  z_stream z{};
  if (inflateInit(&z) != Z_OK) return std::nullopt;
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(stream.data()));
  z.avail_in = static_cast<uInt>(stream.size());
  std::string out;
  char buffer[16384];
  int rc = Z_OK;
  while (rc == Z_OK) {
    z.next_out = reinterpret_cast<Bytef*>(buffer);
    z.avail_out = sizeof buffer;
    rc = inflate(&z, Z_NO_FLUSH);
    // Leaves the loop rather than returning, so that inflateEnd still releases the stream state.
    if (rc != Z_OK && rc != Z_STREAM_END) break;
    out.append(buffer, sizeof buffer - z.avail_out);
    // Tested after each chunk of up to 16384 bytes, so the output may pass the limit by less than
    // one chunk before it is refused, even if the stream has just ended.
    if (out.size() > maxBytes) rc = Z_MEM_ERROR;
    // Input is used up and the buffer has room left, so another round could add nothing. A full
    // buffer may still have output pending, so the loop goes on.
    if (rc == Z_OK && z.avail_in == 0 && z.avail_out != 0) rc = Z_BUF_ERROR;  // truncated
  }
  // Bytes left after the end of the stream also make the result fail.
  bool complete = rc == Z_STREAM_END && z.avail_in == 0;
  inflateEnd(&z);
  if (!complete) return std::nullopt;
  return out;
}

std::optional<std::string> ZipCodec::Decompress(std::string_view text) {
  auto bytes = Base64Decode(text);
  if (!bytes) return std::nullopt;
  // Uses the default output limit; empty text fails here, as no bytes form no complete stream.
  return ZlibInflate(*bytes);
}
