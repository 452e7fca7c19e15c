// "game.login": the request that opens a game session, and its answer. Constructing one ends all
// traffic of the previous session (every pending request fails with -2) and reopens the queue,
// so the login leaves at once, alone in its package. Its success step closes the reconnect panel
// and the message box, reads the version file again and hands the answer on only when the client
// is still current.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/reflect.h"
#include "src/core/request.h"

// The answer of "game.login", mapped by member name; every member is required with its JSON
// type (the two flags are JSON booleans).
struct GameLoginAck {
  std::string WEB_HOST;
  std::string CDN_HOST;
  std::int32_t USER_ID = 0;
  std::string TOKEN;
  std::string LANG;
  std::string PHP_VER;
  std::int32_t TIME_OFFSET = 0;
  bool IS_COMPRESS = false;
  bool IS_INSTALL = false;
};
BM_FIELDS(GameLoginAck, WEB_HOST, CDN_HOST, USER_ID, TOKEN, LANG, PHP_VER, TIME_OFFSET, IS_COMPRESS, IS_INSTALL)

// Reads the answer strictly; false with `error` naming the member at fault.
bool ReadGameLoginAck(const Json& message, GameLoginAck& out, std::string& error);

// Copies the nine members into the session values of AppData.
void CopyToAppData(const GameLoginAck& ack);

class GameLoginReq : public Request {
 public:
  // The version re-check: calls sameVersion only when the client is current; otherwise it ends
  // the session with its own dialog. Replaceable for tests; the default asks the launch driver.
  using VersionCheck = std::function<void(std::function<void()> sameVersion)>;
  static void SetVersionCheck(VersionCheck check);
  static void CheckVersion(std::function<void()> sameVersion);

  explicit GameLoginReq(Json params);

  // Sends only while the game is not logged in; otherwise the request is dropped and neither
  // callback ever runs.
  void Do(ServiceSuccess onSuccess, ServiceFail onFail) override;
  // Success gives the mapped GameLoginAck; an unreadable answer fails with -3 naming the member.
  void Sucess(const Json& message) override;
};
