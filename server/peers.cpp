/*
 * Plays named accounts against the server and checks what it answers them. Login signs a token for
 * the name, sends a login and stores the user id, token and answer in `peers_`; Call and Expect
 * refuse a name that has no entry there. Call sends one API request as that peer and keeps the
 * answer, which Expect then compares, part by part, with a wanted value. Both senders go through
 * Send, which builds the form body and unwraps the reply.
 */
#include "server/peers.h"

#include <openssl/crypto.h>

#include <cctype>

#include "server/sdk_token.h"
#include "server/wire/codec.h"

namespace server {
namespace {

using wire::Json;

constexpr std::size_t kPeerMaxNameBytes = 64;
constexpr std::int64_t kTokenSeconds = 60 * 60;

// The printable form of an answer: a token it carries is left out.
std::string Shown(Json j) {
  // `j` is a copy, so hiding the token here leaves the answer stored for the peer unchanged.
  if (j.is_object() && j.contains("TOKEN")) j["TOKEN"] = "(not shown)";
  return j.dump();
}

// The characters are read as unsigned because std::isalnum is undefined for negative values, which
// bytes above 127 would be where char is signed.
bool ValidName(const std::string& name) {
  if (name.empty() || name.size() > kPeerMaxNameBytes) return false;
  for (unsigned char c : name)
    if (!std::isalnum(c) && c != '-' && c != '_') return false;
  return true;
}

}  // namespace

// `peer` is null for a login, which has no token or package index to send yet. The result is the
// first message of the reply, or the whole reply when it holds no message list, so error envelopes
// reach the caller. A reply that is not JSON comes back as a discarded value, not as an exception.
Json PeerSessions::Send(const std::string& request, const Peer* peer) {
  std::string body = "dev=master";
  if (peer) body += "&token=" + wire::PercentEncode(peer->token) + "&pkgIndex=" + std::to_string(peer->pkgIndex);
  // The request is JSON and may hold "&", "=" or "+", which would split or change the form fields
  // if not encoded.
  body += "&halt=0&sign=&vnId=&*=" + wire::PercentEncode(request);
  Json answer = Json::parse(server_.AnswerForm(body, "application/x-www-form-urlencoded"), nullptr, false);
  if (answer.is_object() && answer["msg"].is_array() && !answer["msg"].empty()) return answer["msg"][0];
  return answer;
}

PeerSessions::Outcome PeerSessions::Login(const std::string& name) {
  if (!ValidName(name)) return {false, "peer: " + name + " is not an account name (letters, digits, - and _)"};
  std::string error;
  auto key = LoadOrCreateSdkKey(keyFile_, &error);
  if (!key) return {false, "peer " + name + ": " + error};
  std::string token = SignSdkToken(*key, name, "", clock_.NowSeconds() + kTokenSeconds);
  // The key's last use is the signing above, so its bytes are wiped now; unlike a plain memset,
  // this call is not optimised away.
  OPENSSL_cleanse(key->data(), key->size());
  Json record{{"msg", ""}, {"code", 0}, {"sdk_id", name}, {"fb_id", ""}, {"token", token}, {"operation_type", 5}};
  Json login = Json::array({Json::array({"game.login", Json::array({name, "RiDir", "1001", 7, "peer", record, token})})});
  Json ack = Send(login.dump(), nullptr);
  if (!ack.is_object() || !ack.contains("USER_ID") || !ack["TOKEN"].is_string())
    return {false, "peer " + name + ": login refused: " + Shown(ack)};
  // Touched only once the login was accepted, so a refused one leaves an earlier session of that
  // name in place. A repeated login replaces it and starts the package index at 0 again.
  Peer& p = peers_[name];
  p = Peer{ack["USER_ID"].get<std::int64_t>(), ack["TOKEN"].get<std::string>(), 0, ack};
  return {true, "peer " + name + ": logged in as user " + std::to_string(p.userId)};
}

// Arguments are turned into JSON one by one: for a peer with user id 12, the words $me, 3 and
// 40x42 become [12,3,"40x42"]. A bad argument returns before Send, so the package index and the
// last answer stay as they were.
PeerSessions::Outcome PeerSessions::Call(const std::string& name, const std::string& api,
                                         const std::vector<std::string>& args, std::int64_t playerId) {
  auto it = peers_.find(name);
  if (it == peers_.end()) return {false, "peer " + name + ": not logged in (peer " + name + " login first)"};
  if (api.empty() || api.find_first_of(" \t\r\n") != std::string::npos) return {false, "peer: no API name"};
  Json params = Json::array();
  for (const std::string& a : args) {
    if (a == "$me") {
      params.push_back(it->second.userId);
    } else if (a == "$player") {
      params.push_back(playerId);
    } else if (a.size() > 1 && a[0] == '$') {
      auto other = UserId(a.substr(1));
      if (!other) return {false, "peer: " + a + " names no peer that is logged in"};
      params.push_back(*other);
    } else {
      // A list, object or quoted text must be JSON; any other word is JSON when it reads as
      // JSON (a number, true, false, null) and a text otherwise ("40x42").
      Json value = Json::parse(a, nullptr, false);
      // Tells a broken list from plain text: "[1,2" is an error, while "40x42" and an empty
      // argument are sent as strings.
      const bool mustBeJson = !a.empty() && std::string_view("[{\"").find(a[0]) != std::string_view::npos;
      if (value.is_discarded() && mustBeJson) return {false, "peer: argument " + a + " is not JSON"};
      params.push_back(value.is_discarded() ? Json(a) : std::move(value));
    }
  }
  Peer& p = it->second;
  Json answer = Send(Json::array({Json::array({api, params})}).dump(), &p);
  // Counted up after Send has read it, whatever the answer was: the first call after a login
  // carries 0, the next 1.
  ++p.pkgIndex;
  p.last = answer;
  return {true, "peer " + name + " " + api + ": " + Shown(answer)};
}

// Walks `path` through the last answer, one key per dot: "items.0.id" takes the member "items",
// its first element, then "id". An object is asked for the key as text, an array takes digits
// only.
PeerSessions::Outcome PeerSessions::Expect(const std::string& name, const std::string& path,
                                           const std::string& value) const {
  auto it = peers_.find(name);
  if (it == peers_.end()) return {false, "peer " + name + ": not logged in"};
  const Json* at = &it->second.last;
  std::size_t start = 0;
  // "." names the message itself (a bare value).
  while (start <= path.size() && !path.empty() && path != ".") {
    std::size_t dot = path.find('.', start);
    std::string key = path.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
    // The check must precede the lookup: `at` is const, and reading a missing key of a const
    // object is undefined.
    if (at->is_object() && at->contains(key)) {
      at = &(*at)[key];
    } else if (at->is_array() && !key.empty() && key.find_first_not_of("0123456789") == std::string::npos &&
               std::stoul(key) < at->size()) {
      at = &(*at)[std::stoul(key)];
    } else {
      return {false, "peer " + name + ": the last answer has no " + path};
    }
    if (dot == std::string::npos) break;
    start = dot + 1;
  }
  // `value` is compared as JSON when it parses, so 7 matches the number and "7" in quotes the
  // text. A bare word such as bob does not parse and matches only an equal string.
  Json wanted = Json::parse(value, nullptr, false);
  const bool same = wanted.is_discarded() ? (at->is_string() && at->get<std::string>() == value) : *at == wanted;
  if (!same) return {false, "peer " + name + ": " + path + " is " + Shown(*at) + ", not " + value};
  return {true, "peer " + name + ": " + path + " is " + value};
}

std::optional<std::int64_t> PeerSessions::UserId(const std::string& name) const {
  auto it = peers_.find(name);
  if (it == peers_.end()) return std::nullopt;
  return it->second.userId;
}

}  // namespace server
