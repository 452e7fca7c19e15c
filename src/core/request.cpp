/*
 * Carries a server call from its callbacks to its outcome. The Do forms end in Keep, which stores
 * the callbacks and passes the request to the queue. The pipeline later enters through RunSucess
 * or RunFail, where a registered script patch can stand in for Sucess or Fail. During a success
 * step heldAnswer_ points at the message the pipeline holds, so it reaches the callback without a
 * copy; preHandled_ marks a failure that was already taken over.
 */
#include "src/core/request.h"

#include "engine/core/json_free.h"

#include "engine/lua/patch_points.h"
#include "src/core/singleton.h"

#include <utility>

#include "src/core/request_queue_manager.h"

namespace {

// Parameters as the array that is sent: null is no parameter, any other single value the only one.
Json AsParams(Json params) {
  // For example, null becomes [], 7 becomes [7], and [7, 8] passes through unchanged.
  if (params.is_null()) return Json::array();
  if (!params.is_array()) return Json::array({std::move(params)});
  return params;
}

}  // namespace

Request::Request(std::string command, Json commandParams)
    : APIName(std::move(command)), APIParams(AsParams(std::move(commandParams))) {}

Request::~Request() { engine::json::FreeTree(APIParams); }

Request& Request::SetParams(Json params) {
  APIParams = AsParams(std::move(params));
  return *this;
}

Request& Request::SetImmediate(bool value) {
  bImmediate = value;
  return *this;
}

Request& Request::SetNeedLoading(bool value) {
  bNeedLoading = value;
  return *this;
}

// Every form hands its callbacks to Keep by reference, so each is moved once, into its member.
void Request::Do(ServiceSuccess onSuccess, ServiceFail onFail) { Keep(std::move(onSuccess), nullptr, std::move(onFail)); }

void Request::DoWithFailHandle(ServiceSuccess onSuccess, ServiceFail2 onFail2) {
  Keep(std::move(onSuccess), std::move(onFail2), nullptr);
}

void Request::Do(ServiceSuccess onSuccess, ServiceFail2 onFail2, ServiceFail onFail) {
  // With both failure callbacks set, Fail runs the plain one first and then the record one.
  Keep(std::move(onSuccess), std::move(onFail2), std::move(onFail));
}

void Request::Keep(ServiceSuccess&& onSuccess, ServiceFail2&& onFail2, ServiceFail&& onFail) {
  RequestPtr self = weak_from_this().lock();
  if (!self) throw std::logic_error("Request::Do: the request " + APIName + " is not owned by a shared_ptr");
  successCallBack = std::move(onSuccess);
  failCallBack2 = std::move(onFail2);
  failCallBack = std::move(onFail);
  failHandle = false;
  // Comes last because an open, idle queue sends at once, so the callbacks must already be in
  // place.
  RequestQueueManager::Instance()->PackRequest(std::move(self));
}

void Request::Sucess(const Json& message) {
  // The message RunSucess moved into an answer is handed on in that answer.
  if (heldAnswer_ && std::any_cast<Json>(heldAnswer_) == &message)
    OnSuccessCallback(*heldAnswer_);
  else
    OnSuccessCallback(message);
}

Json* Request::TakeableMessage(const Json& message) const {
  Json* held = heldAnswer_ ? std::any_cast<Json>(heldAnswer_) : nullptr;
  // Compares addresses, not contents: an equal message stored elsewhere gives nullptr and must not
  // be moved from.
  return held == &message ? held : nullptr;
}

bool Request::RunSucessPatch(const Json& message) {
  // Checked first, so without patches no class name is built and the message is not dumped to
  // text.
  if (engine::lua::PatchPoints::Empty()) return false;
  std::string cls = singleton_detail::SimpleTypeName(typeid(*this));
  const auto* patch = engine::lua::PatchPoints::Find(cls.c_str(), "Sucess", 0);
  if (!patch) return false;
  engine::lua::CallPatch<void>(*patch, this, message.dump());
  return true;
}

void Request::RunSucess(const Json& message) {
  if (!RunSucessPatch(message)) Sucess(message);
}

void Request::RunSucess(Json&& message) {
  std::any answer(std::move(message));
  RunSucess(answer);
  // Nothing holds the answer past its step.
  engine::json::FreeTree(*std::any_cast<Json>(&answer));
}

void Request::RunSucess(std::any& answer) {
  Json& held = *std::any_cast<Json>(&answer);
  if (RunSucessPatch(held)) return;
  {
    // Restores the previous pointer even when Sucess throws, so heldAnswer_ never outlives its
    // answer and a nested step gives the outer one back.
    struct Hold {
      std::any*& slot;
      std::any* outer;
      ~Hold() { slot = outer; }
    } hold{heldAnswer_, std::exchange(heldAnswer_, &answer)};
    Sucess(held);
  }
}

void Request::RunFail(int code, const std::string& msg) {
  if (!engine::lua::PatchPoints::Empty()) {
    std::string cls = singleton_detail::SimpleTypeName(typeid(*this));
    if (const auto* patch = engine::lua::PatchPoints::Find(cls.c_str(), "Fail", 0)) {
      engine::lua::CallPatch<void>(*patch, this, code, msg);
      return;
    }
  }
  Fail(code, msg);
}

void Request::OnSuccessCallback(const std::any& ack) {
  // Dropped before the call: a callback that fails or re-enters cannot run twice.
  ServiceSuccess callback = std::exchange(successCallBack, nullptr);
  if (callback) callback(ack);
}

void Request::Fail(int code, const std::string& msg) {
  failHandle = preHandled_;
  if (failCallBack) failCallBack(code, msg);
  if (failCallBack2) {
    // The record starts with handle already true under FailHandled. A callback that clears it
    // changes nothing then, since preHandled_ is combined in again below; otherwise the callback's
    // choice decides failHandle.
    FailResponse response{code, msg, preHandled_, weak_from_this().lock()};
    ServiceFail2 callback = std::exchange(failCallBack2, nullptr);
    callback(response);
    failHandle = response.handle || preHandled_;
  }
  failCallBack = nullptr;
}

void Request::FailHandled(int code, const std::string& msg) {
  preHandled_ = true;
  try {
    RunFail(code, msg);
  } catch (...) {
    // Cleared on the throwing path too, or a later ordinary failure of this request would count as
    // handled.
    preHandled_ = false;
    throw;
  }
  preHandled_ = false;
}
