/*
 * Splits an absolute address into its parts with libcurl's URL parser and turns text into %XX form
 * and back, byte by byte. ParseUrl copies each part out of a temporary CURLU handle and stops at
 * the first part that cannot be read, with a message for the caller. Both escapers run the same
 * loop and differ only in the test that says which bytes stay.
 */
#include "engine/net/url.h"

#include <curl/curl.h>

#include <memory>

#include "engine/net/curl_global.h"

namespace engine::net {

namespace {

constexpr char kHex[] = "0123456789ABCDEF";

bool IsUnreserved(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '_' || c == '.' || c == '~';
}

bool IsReserved(unsigned char c) {
  static constexpr std::string_view kReserved = ":/?#[]@!$&'()*+,;=";
  return kReserved.find(static_cast<char>(c)) != std::string_view::npos;
}

template <typename Keep>
std::string Escape(std::string_view text, Keep keep) {
  std::string out;
  out.reserve(text.size());
  for (char ch : text) {
    // Unsigned, so a byte from 0x80 up is not negative and its upper half indexes kHex correctly:
    // 0xE9 gives 14 and 9, thus "%E9".
    auto c = static_cast<unsigned char>(ch);
    if (keep(c)) {
      out += ch;
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

// The -1 tells UnescapeDataString that the percent sign starts no escape.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

struct UrlDeleter {
  void operator()(CURLU* u) const { curl_url_cleanup(u); }
};

// Reads one part; a missing optional part gives empty text.
bool GetPart(CURLU* u, CURLUPart part, unsigned flags, std::string& out, CURLUcode& code) {
  char* value = nullptr;
  code = curl_url_get(u, part, &value, flags);
  if (code != CURLUE_OK) return false;
  out = value;
  curl_free(value);
  return true;
}

}  // namespace

std::optional<Url> ParseUrl(std::string_view text, std::string* error) {
  EnsureCurlGlobal();
  auto fail = [&](std::string message) -> std::optional<Url> {
    if (error) *error = "Invalid URL \"" + std::string(text) + "\": " + message;
    return std::nullopt;
  };
  // Embedded NULs would silently cut the address short in curl's parser.
  if (text.find('\0') != std::string_view::npos) return fail("contains a NUL character");
  std::unique_ptr<CURLU, UrlDeleter> u(curl_url());
  if (!u) return fail("out of memory");
  std::string copy(text);
  // The flag admits schemes libcurl has no handler for; a scheme is still required, since no flag
  // asks curl to guess one.
  CURLUcode code = curl_url_set(u.get(), CURLUPART_URL, copy.c_str(), CURLU_NON_SUPPORT_SCHEME);
  if (code != CURLUE_OK) return fail(curl_url_strerror(code));

  Url url;
  std::string port;
  if (!GetPart(u.get(), CURLUPART_SCHEME, 0, url.scheme, code)) return fail(curl_url_strerror(code));
  if (!GetPart(u.get(), CURLUPART_HOST, 0, url.host, code) || url.host.empty())
    return fail("no host");
  if (!GetPart(u.get(), CURLUPART_PORT, CURLU_DEFAULT_PORT, port, code)) {
    if (code != CURLUE_NO_PORT) return fail(curl_url_strerror(code));
    port.clear();  // a scheme curl knows no default port for
  }
  url.port = port.empty() ? 0 : std::stoi(port);
  if (!GetPart(u.get(), CURLUPART_PATH, 0, url.path, code)) return fail(curl_url_strerror(code));
  if (!GetPart(u.get(), CURLUPART_QUERY, 0, url.query, code)) {
    if (code != CURLUE_NO_QUERY) return fail(curl_url_strerror(code));
    url.query.clear();
  }
  return url;
}

std::string EscapeUrl(std::string_view address) {
  return Escape(address, [](unsigned char c) { return IsUnreserved(c) || IsReserved(c); });
}

std::string EscapeDataString(std::string_view data) { return Escape(data, IsUnreserved); }

std::string UnescapeDataString(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Two characters must follow: for "%4" at the end of the text the sign is copied as it stands.
    if (text[i] == '%' && i + 2 < text.size()) {
      int hi = HexValue(text[i + 1]), lo = HexValue(text[i + 2]);
      if (hi >= 0 && lo >= 0) {
        out += static_cast<char>(hi * 16 + lo);
        // With the loop's own step this passes the whole escape, so decoded output is not decoded
        // again: "%2541" becomes "%41".
        i += 2;
        continue;
      }
    }
    out += text[i];
  }
  return out;
}

}  // namespace engine::net
