/*
 * Sends the login request and turns its JSON answer into a checked GameLoginAck. The raw answer
 * first waits behind a version check; when that calls back, the message is read and ends either in
 * the success callback or in Fail. AppData is not written on this path: the login windows call
 * CopyToAppData from their success callbacks, before "game.init" needs the user id.
 */
#include "src/platform/game_login_req.h"

#include <utility>

#include "engine/core/log.h"
#include "engine/core/reset.h"
#include "src/app/game_version_manager.h"
#include "src/config/app_data.h"
#include "src/core/api_name_const.h"
#include "src/core/network_const.h"
#include "src/core/request_queue_manager.h"
#include "src/data/data_manager.h"
#include "src/ui/widgets/global_bubble.h"

namespace {

// A function-local static exists from its first use, whatever the order of static initialisation.
// Empty means that CheckVersion falls back to the version manager.
GameLoginReq::VersionCheck& Check() {
  static GameLoginReq::VersionCheck check;
  return check;
}
const bool kLoginReqHooked = [] {
  engine::AddResetHook([] { Check() = nullptr; });
  return true;
}();

enum class Kind { Text, Int, Bool };

bool Has(const Json& m, const char* name, Kind kind, std::string& error) {
  auto it = m.find(name);
  if (it == m.end()) {
    error = std::string("member ") + name + " is missing";
    return false;
  }
  // The range is tested on the 64-bit value, before anything is narrowed: 2147483648 is a valid
  // JSON integer but is refused here as one above INT32_MAX.
  bool ok = kind == Kind::Text  ? it->is_string()
            : kind == Kind::Int ? it->is_number_integer() && it->get<std::int64_t>() >= INT32_MIN &&
                                      it->get<std::int64_t>() <= INT32_MAX
                                : it->is_boolean();
  if (!ok) {
    error = std::string("member ") + name + " is not " +
            (kind == Kind::Text ? "a text" : kind == Kind::Int ? "a 32-bit integer" : "a JSON boolean");
    return false;
  }
  return true;
}

}  // namespace

bool ReadGameLoginAck(const Json& m, GameLoginAck& out, std::string& error) {
  if (!m.is_object()) {
    error = "the answer is not a JSON object";
    return false;
  }
  // The chain stops at the first failing member, so `error` names that one. The reads below rely
  // on it: m is const, so a missing key could not be created there.
  if (!Has(m, "WEB_HOST", Kind::Text, error) || !Has(m, "CDN_HOST", Kind::Text, error) ||
      !Has(m, "USER_ID", Kind::Int, error) || !Has(m, "TOKEN", Kind::Text, error) ||
      !Has(m, "LANG", Kind::Text, error) || !Has(m, "PHP_VER", Kind::Text, error) ||
      !Has(m, "TIME_OFFSET", Kind::Int, error) || !Has(m, "IS_COMPRESS", Kind::Bool, error) ||
      !Has(m, "IS_INSTALL", Kind::Bool, error))
    return false;
  // Filled apart from `out`, which therefore stays unchanged when the last check fails.
  GameLoginAck ack;
  ack.WEB_HOST = m["WEB_HOST"].get<std::string>();
  ack.CDN_HOST = m["CDN_HOST"].get<std::string>();
  ack.USER_ID = m["USER_ID"].get<std::int32_t>();
  ack.TOKEN = m["TOKEN"].get<std::string>();
  ack.LANG = m["LANG"].get<std::string>();
  ack.PHP_VER = m["PHP_VER"].get<std::string>();
  ack.TIME_OFFSET = m["TIME_OFFSET"].get<std::int32_t>();
  ack.IS_COMPRESS = m["IS_COMPRESS"].get<bool>();
  ack.IS_INSTALL = m["IS_INSTALL"].get<bool>();
  if (ack.USER_ID <= 0 || ack.TOKEN.empty()) {
    error = ack.USER_ID <= 0 ? "member USER_ID is not a user id" : "member TOKEN is empty";
    return false;
  }
  out = std::move(ack);
  return true;
}

void CopyToAppData(const GameLoginAck& ack) {
  AppData::WEB_HOST = ack.WEB_HOST;
  AppData::CDN_HOST = ack.CDN_HOST;
  AppData::USER_ID = ack.USER_ID;
  AppData::TOKEN = ack.TOKEN;
  AppData::LANG = ack.LANG;
  AppData::PHP_VER = ack.PHP_VER;
  AppData::TIME_OFFSET = ack.TIME_OFFSET;
  AppData::IS_COMPRESS = ack.IS_COMPRESS;
  AppData::IS_INSTALL = ack.IS_INSTALL;
}

void GameLoginReq::SetVersionCheck(VersionCheck check) { Check() = std::move(check); }

void GameLoginReq::CheckVersion(std::function<void()> sameVersion) {
  if (Check()) Check()(std::move(sameVersion));
  // The version manager re-reads the version file and ends the session with its fixed dialogs
  // when the client is no longer current.
  else app::GameVersionManager::Instance().CheckVersion(std::move(sameVersion), false);
}

// The old traffic ends on construction, not on sending: even a request that Do then drops has
// already emptied the queue. Build one only when a new login is really meant.
GameLoginReq::GameLoginReq(Json params) : Request(APINameConst::sGameLogin, std::move(params)) {
  RequestQueueManager::Instance()->Dispose();
  RequestQueueManager::AllowSendManually = true;
}

void GameLoginReq::Do(ServiceSuccess onSuccess, ServiceFail onFail) {
  if (DataManager::IsGameLoggedIn) return;
  Request::Do(std::move(onSuccess), std::move(onFail));
}

void GameLoginReq::Sucess(const Json& message) {
  if (GlobalBubble::I) {
    GlobalBubble::I->TryToCloseReconnectPop();
    GlobalBubble::I->CloseDialog();
  }
  // The re-check answers on a later frame; the request stays alive until then.
  std::shared_ptr<Request> self = shared_from_this();
  // The message is captured by copy, since the caller's reference need not outlive this call. When
  // the client is not current the lambda is not called, so neither callback runs from here.
  CheckVersion([self, message] {
    GameLoginAck ack;
    std::string error;
    if (!ReadGameLoginAck(message, ack, error)) {
      engine::Log::Warning("game.login: " + error);
      self->Fail(NetworkConst::EMPTY_ERROR_CODE, "game.login answer: " + error);
      return;
    }
    self->OnSuccessCallback(ack);
  });
}
