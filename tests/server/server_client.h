// Packages posted to a test server over loopback, built and read back as the client does.
#pragma once

#include <gtest/gtest.h>
#include <httplib.h>

#include <cctype>
#include <cstdint>
#include <string>
#include <vector>

#include "server/testing/server.h"
#include "server/wire/codec.h"

namespace server::test {

using wire::Json;

// A package body as the client builds it: one "*" field per request.
inline std::string Package(const std::vector<std::string>& requests, const std::string& token = "", int pkgIndex = 0,
                           bool zip = false) {
  std::string body = "dev=master";
  if (!token.empty()) body += "&token=" + wire::PercentEncode(token);
  body += "&halt=123&sign=&vnId=";
  if (!token.empty()) body += "&pkgIndex=" + std::to_string(pkgIndex);
  for (const std::string& r : requests)
    body += "&*=" + wire::PercentEncode(zip ? wire::Base64Encode(wire::ZlibCompress(r)) : r);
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

// One logged-in player: its user id, its token and the index of its next package.
struct Session {
  std::int64_t userId = 0;
  std::string token;
  int pkgIndex = 0;
};

// The developer login of `name`, as a session whose first package is number 0.
inline Session DevLogin(testing::Server& server, const std::string& name) {
  std::string entry = Json::array({Json::array({"game.login", Json::array({name, "dev", "1001", 7})})}).dump();
  Json answer = Post(server, Package({entry}));
  const Json& msg = answer["msg"][0];
  return Session{msg["USER_ID"].get<std::int64_t>(), msg["TOKEN"].get<std::string>()};
}

// The first message of a one-request package of the session; the whole answer when it has none.
inline Json CallFirst(testing::Server& server, const std::string& api, const Json& params, Session& s) {
  std::string entry = Json::array({Json::array({api, params})}).dump();
  Json answer = Post(server, Package({entry}, s.token, s.pkgIndex++));
  return answer["msg"].is_array() && !answer["msg"].empty() ? answer["msg"][0] : answer;
}

// A message's code; -1 when it has none.
inline int Code(const Json& msg) { return msg.is_object() && msg.contains("code") ? msg["code"].get<int>() : -1; }

// How many units of the item the town payload's itemList holds; 0 when it lists none.
inline int Owned(const Json& town, int itemDefId) {
  auto it = town["itemList"].find(std::to_string(itemDefId));
  return it == town["itemList"].end() ? 0 : it->begin()->at("count").get<int>();
}

}  // namespace server::test
