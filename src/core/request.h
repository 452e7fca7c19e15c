// A call to the game server: one API name, its positional parameters and the callbacks that
// report its outcome. A feature creates it (shared), sets its flags and calls Do; the request
// queue batches it into the next package; the transport later calls exactly one of Sucess or
// Fail, on the main thread.
//
//   auto r = MakeRequest<Request>(APINameConst::UpdateBubble, Json::array({userId}));
//   r->Do([](const std::any& ack) { ... }, [](int code, const std::string& msg) { ... });
//
// A subclass's Sucess turns the message into its typed answer with ReadAck<T>, applies it and
// ends with OnSuccessCallback(ack).
#pragma once

#include <any>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>

#include "engine/core/json.h"
#include "engine/core/pool.h"

using Json = engine::json::Json;

class Request;

// The failure as a record the callee may take over by setting `handle`.
struct FailResponse {
  int code = 0;
  std::string msg;
  bool handle = false;
  std::shared_ptr<Request> request;
};

// The answer: the typed answer object when the subclass converted it, else the raw Json message.
using ServiceSuccess = std::function<void(const std::any& ack)>;
using ServiceFail = std::function<void(int code, const std::string& msg)>;
using ServiceFail2 = std::function<void(FailResponse& response)>;

// A message that cannot be read as the request's answer type. The transport fails that request
// and goes on with the rest of the package.
class AckConversionError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class Request : public std::enable_shared_from_this<Request> {
 public:
  Request(std::string command, Json commandParams = Json::array());
  virtual ~Request();
  Request(const Request&) = delete;
  Request& operator=(const Request&) = delete;

  bool bImmediate = false;
  bool bNeedLoading = false;
  std::string APIName;
  Json APIParams;  // always a JSON array, sent in this order
  ServiceSuccess successCallBack;
  ServiceFail failCallBack;
  ServiceFail2 failCallBack2;
  bool failHandle = false;

  Request& SetParams(Json params);
  Request& SetImmediate(bool value);
  Request& SetNeedLoading(bool value);

  virtual void Do(ServiceSuccess onSuccess, ServiceFail onFail);
  virtual void DoWithFailHandle(ServiceSuccess onSuccess, ServiceFail2 onFail2);
  // Stores the callbacks and hands the request to the queue. The request must be owned by a
  // shared_ptr (the queue keeps it until its outcome).
  void Do(ServiceSuccess onSuccess, ServiceFail2 onFail2, ServiceFail onFail);

  virtual void Sucess(const Json& message);
  virtual void Fail(int code, const std::string& msg);
  // The pipeline's calls of the two outcome steps. A hot-fix replacement registered for the
  // request's class and "Sucess" (object, message text) or "Fail" (object, code, text) runs
  // instead of the step.
  void RunSucess(const Json& message);
  // The same for a message the pipeline gives up: it moves into the answer the success callback
  // receives and Sucess reads it there, so it is not copied.
  void RunSucess(Json&& message);
  // The same for a message the pipeline holds in an answer of its own (a Json in `answer`, which
  // it fills anew for each request of a package): Sucess reads it there and the success callback
  // receives `answer`; the message stays there for the pipeline to free.
  void RunSucess(std::any& answer);
  void RunFail(int code, const std::string& msg);
  virtual void OnLazyPack() {}

  // Calls the success callback once, then drops it.
  void OnSuccessCallback(const std::any& ack);

  // A failure the pipeline has already taken over (codes 20000 and 21112): the callbacks run
  // with `handle` set, so buttons and barriers waiting on the outcome are released, and no
  // generic display follows.
  void FailHandled(int code, const std::string& msg);

  // Reads a message into a typed answer with the reader's conversions; throws
  // AckConversionError naming the member at fault.
  template <class T>
  static T ReadAck(const Json& message) {
    T ack{};
    if (auto result = engine::json::FromJson(message, ack); !result)
      throw AckConversionError("answer does not convert: " + result.error);
    return ack;
  }

 protected:
  // The message Sucess was given, writable, when the pipeline holds it in an answer for this step
  // and frees it afterwards (RunSucess(Json&&), RunSucess(std::any&)), so a step that converts a
  // large message may move out of it; nullptr for a message the caller keeps.
  Json* TakeableMessage(const Json& message) const;

 private:
  // What every form of Do does: stores the callbacks and hands the request to the queue; throws
  // when no shared_ptr owns the request.
  void Keep(ServiceSuccess&& onSuccess, ServiceFail2&& onFail2, ServiceFail&& onFail);
  bool RunSucessPatch(const Json& message);
  bool preHandled_ = false;
  std::any* heldAnswer_ = nullptr;  // the answer the pipeline holds, while Sucess runs
};

// The queue holds requests as shared pointers.
using RequestPtr = std::shared_ptr<Request>;

// Makes a request of class T, with its shared count, in one block of the engine's per-thread
// pool. A package's requests are made and freed together by the hundred, more blocks of one size
// than the general allocator's per-thread cache keeps, so each one went through its slower bins;
// from the pool a block is a pop and a push. A request made with std::make_shared works the same.
template <class T, class... Args>
std::shared_ptr<T> MakeRequest(Args&&... args) {
  static_assert(std::is_base_of_v<Request, T>, "MakeRequest makes requests");
  return std::allocate_shared<T>(engine::pool::Allocator<T>(), std::forward<Args>(args)...);
}
