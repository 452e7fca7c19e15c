// Web addresses: parsing and percent-encoding.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace engine::net {

struct Url {
  std::string scheme;  // lower case: "http", "https"
  std::string host;    // an IPv6 address keeps its brackets: "[::1]"
  int port = 0;        // the explicit port, else the scheme's default (http 80, https 443)
  std::string path;    // "/" at least
  std::string query;   // without the "?"; empty when there is none
};

// Parses an absolute address with a scheme and a host. Fails on anything else (no guessing),
// with a message in `error` when given.
std::optional<Url> ParseUrl(std::string_view text, std::string* error = nullptr);

// Percent-encodes a whole address: unreserved and reserved characters (":/?#[]@!$&'()*+,;=")
// stay, every other byte (also "%", blanks, quotes, braces, non-ASCII) becomes %XX.
std::string EscapeUrl(std::string_view address);

// Percent-encodes one data component: every byte but A-Z a-z 0-9 - _ . ~ becomes %XX.
std::string EscapeDataString(std::string_view data);

// Decodes %XX sequences; a "%" not followed by two hex digits stays as it is, "+" stays "+".
std::string UnescapeDataString(std::string_view text);

}  // namespace engine::net
