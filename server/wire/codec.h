// Byte-level codecs of the wire: base64, zlib streams (RFC 1950) and form/query field lists.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace server::wire {

// Standard alphabet with "=" padding.
// Lower-case hex digits of the bytes; the value of one hex digit (either case), -1 for another byte.
std::string HexEncode(std::string_view bytes);
int HexDigit(char c);

std::string Base64Encode(std::string_view bytes);
// Strict: only the standard alphabet, length a multiple of 4, padding only at the end.
std::optional<std::string> Base64Decode(std::string_view text);

// A complete zlib stream (header, deflate data, Adler-32).
std::string ZlibCompress(std::string_view bytes);
// Fails on a damaged or truncated stream, on trailing bytes, and when the output would exceed
// `maxBytes` (a small stream can inflate to gigabytes); `tooLarge` tells that last case apart.
std::optional<std::string> ZlibInflate(std::string_view stream, std::size_t maxBytes, bool* tooLarge = nullptr);

// Escapes every byte but letters, digits and "*-._" as %XX, as the client's form bodies are written.
std::string PercentEncode(std::string_view text);
// Decodes %XX sequences; fails on a "%" without two hex digits. A form body turns "+" into a
// blank; a query keeps "+" (a JSON number such as 1e+5 is sent unescaped there).
std::optional<std::string> PercentDecode(std::string_view text, bool plusIsBlank);

struct Field {
  std::string name;
  std::string value;
};

// "a=1&b=2&a=3" into its fields in order; a name may repeat; empty pieces are skipped; a piece
// without "=" is a field with an empty value.
std::optional<std::vector<Field>> ParseFields(std::string_view text, bool plusIsBlank);

}  // namespace server::wire
