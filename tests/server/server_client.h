// Packages posted to a test server over loopback, built and read back as the client does.
#pragma once

#include <gtest/gtest.h>
#include <httplib.h>

#include <cctype>
#include <string>
#include <vector>

#include "server/testing/server.h"
#include "server/wire/codec.h"

namespace server::test {

using wire::Json;

inline std::string Escape(const std::string& text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : text) {
    if (isalnum(c) || c == '*' || c == '-' || c == '.' || c == '_') {
      out += char(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

// A package body as the client builds it: one "*" field per request.
inline std::string Package(const std::vector<std::string>& requests, const std::string& token = "", int pkgIndex = 0,
                           bool zip = false) {
  std::string body = "dev=master";
  if (!token.empty()) body += "&token=" + Escape(token);
  body += "&halt=123&sign=&vnId=";
  if (!token.empty()) body += "&pkgIndex=" + std::to_string(pkgIndex);
  for (const std::string& r : requests)
    body += "&*=" + Escape(zip ? wire::Base64Encode(wire::ZlibCompress(r)) : r);
  return body;
}

inline Json Post(testing::Server& server, const std::string& body, bool zip = false) {
  httplib::Client client("127.0.0.1", server.port());
  auto res = client.Post("/", body, "application/x-www-form-urlencoded");
  if (!res) {
    ADD_FAILURE() << "no answer";
    return nullptr;
  }
  EXPECT_EQ(res->status, 200);
  std::string text = res->body;
  if (zip) {
    auto bytes = wire::Base64Decode(text);
    if (!bytes) return "not base64: " + text;
    text = wire::ZlibInflate(*bytes, 1 << 20).value_or("not a zlib stream");
  }
  return Json::parse(text, nullptr, false);
}

}  // namespace server::test
