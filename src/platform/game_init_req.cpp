#include "src/platform/game_init_req.h"

#include <exception>
#include <type_traits>
#include <utility>

#include "engine/core/log.h"
#include "engine/core/reset.h"
#include "src/app/ui_manager.h"
#include "src/core/api_name_const.h"
#include "src/core/feature_events.h"
#include "src/core/messenger.h"
#include "src/core/network_const.h"
#include "src/core/request_queue_manager.h"
#include "src/data/data_manager.h"
#include "src/platform/login_flow.h"
#include "src/ui/window/ui_module.h"
#include "src/ui/window/window_name.h"

namespace {
GameInitReq::Hooks& HookSlot() {
  static GameInitReq::Hooks h;
  return h;
}
const bool kHooked = [] {
  engine::AddResetHook([] { HookSlot() = GameInitReq::Hooks{}; });
  return true;
}();

bool RequireObject(const Json& m, const char* name, std::string& error) {
  auto it = m.find(name);
  if (it == m.end() || it->is_null()) {
    error = std::string("member ") + name + " is missing";
    return false;
  }
  if (!it->is_object()) {
    error = std::string("member ") + name + " is not an object";
    return false;
  }
  return true;
}
}  // namespace

GameInitReq::Hooks& GameInitReq::hooks() { return HookSlot(); }

GameInitReq::GameInitReq(int userId) : Request(APINameConst::sGameInit, Json::array({userId})) {}

namespace {
// The members an own-town entry needs, then the mapping (a tree given up is moved, not copied).
template <class J>
bool ReadEntry(J&& message, GameInitAck& out, std::string& error) {
  if (!message.is_object()) {
    error = "the answer is not a JSON object";
    return false;
  }
  // The own town is entered from the profile and the diamonds; without them every proxy would
  // start from nothing and the session would look like a new empty account.
  if (!RequireObject(message, "profile", error) || !RequireObject(message, "profilePayment", error)) return false;
  GameInitAck ack;
  engine::json::Result r;
  if constexpr (std::is_rvalue_reference_v<J&&>)
    r = MapGameInitAckTaking(std::move(message), ack);
  else
    r = MapGameInitAck(message, ack);
  if (!r) {
    error = r.error;
    return false;
  }
  out = std::move(ack);
  return true;
}
}  // namespace

bool GameInitReq::ReadForEntry(const Json& message, GameInitAck& out, std::string& error) {
  return ReadEntry(message, out, error);
}

bool GameInitReq::ReadForEntry(Json&& message, GameInitAck& out, std::string& error) {
  return ReadEntry(std::move(message), out, error);
}

void GameInitReq::FailEntry(const std::string& why) {
  engine::Log::Error("game.init: the game cannot be entered: " + why);
  LoginFlow::NoteEntryFailed();
  DataManager::Instance()->ClearAllThingsForLogin();
  // Clearing holds the queue; the login window must be able to send again.
  RequestQueueManager::AllowSendManually = true;
  if (auto& open = hooks().openReportBugPanel) open();
  else UIModule::Instance().GetWindow(WindowName::ReportBugPanel).SetPanelMode(PanelMode::Cover, true, true).Open();
  Request::Fail(NetworkConst::EMPTY_ERROR_CODE, "game.init: " + why);
}

void GameInitReq::Sucess(const Json& message) {
  // One payload for the session and the success callback: a grown town's is megabytes.
  auto ack = DataManager::NewPayload();
  std::string error;
  // The message is freed after this step: its large members move into the payload.
  Json* own = TakeableMessage(message);
  if (!(own ? ReadForEntry(std::move(*own), *ack, error) : ReadForEntry(message, *ack, error))) {
    FailEntry(error);
    return;
  }
  try {
    DataManager::Instance()->Init(ack);
    // The town is entered: the loading screen (left up by the login's version re-check) goes,
    // background included.
    app::UIManager::Instance()->CloseLoading(false);
    UIModule::Instance().CloseWindow(WindowName::SLoginPanel());
    Messenger::Broadcast(GameEnterEvent::LoginSuccess, {DataManager::Mode()});
    if (auto& report = hooks().broadcastCondition) report(kEntryCondition, kEntryConditionDelay);
  } catch (const std::exception& e) {
    FailEntry(e.what());
    return;
  } catch (...) {
    FailEntry("unknown exception");
    return;
  }
  LoginFlow::NoteEntered();
  OnSuccessCallback(std::shared_ptr<const GameInitAck>(std::move(ack)));
}

void GameInitReq::Fail(int code, const std::string& msg) {
  if (code == kResendCode) {
    int taken = m_RequestedCount++;
    if (taken < m_MaxRequestedCount) {
      Request::Do(successCallBack, failCallBack2, failCallBack);
      failHandle = true;  // after the sending, which clears it: no central display
      return;
    }
  }
  bool loggingIn = !DataManager::IsGameLoggedIn;
  if (loggingIn) LoginFlow::NoteEntryFailed();
  Request::Fail(code, msg);
  // The pipeline shows nothing for 20000 and 21112, which would leave the login on "Logging in"
  // for good, and a server that keeps answering 20013 must not be asked again unseen: show the
  // error with its code and wait for the player, who logs in again from the login window.
  if (loggingIn && (code == kResendCode || code == NetworkConst::FEATURE_LOCKED ||
                    code == NetworkConst::BE_REMOVED_FROM_GUILD)) {
    failHandle = true;
    DataManager::Instance()->ReturnBackToLogin(std::to_string(code), LoginFlow::ErrorWithCode(code, msg), true);
  }
}
