// The compression of request fields and answers when the setting "IsZip" is 1: the UTF-8 text as
// a zlib stream (RFC 1950), sent as standard base64 text.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

class ZipCodec {
 public:
  static std::string Base64Encode(std::string_view bytes);
  // Standard alphabet with padding; whitespace (line breaks of a wrapped answer) is skipped.
  static std::optional<std::string> Base64Decode(std::string_view text);

  static std::string ZlibCompress(std::string_view bytes);
  // Nothing for a damaged or truncated stream, or one that inflates beyond maxBytes.
  static std::optional<std::string> ZlibInflate(std::string_view stream, std::size_t maxBytes = 64u << 20);

  static std::string Compress(std::string_view text) { return Base64Encode(ZlibCompress(text)); }
  static std::optional<std::string> Decompress(std::string_view text);
};
