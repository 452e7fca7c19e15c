// The transport of the request queue: one package becomes one HTTP exchange (a form post or a
// query), awaited by a routine on the queue's component. The answer sets the server clock and
// gives each request its own message: its success step, or the central error handling below.
// A package whose answer does not come in time is sent again "Network_maxTryTime" times; after
// that all traffic fails with -2 and the reconnect panel shows.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/routine.h"
#include "engine/net/fetch.h"
#include "src/core/request.h"
#include "src/core/request_packer_data.h"
#include "src/core/server_link_host.h"

class RequestQueueManager;

class HttpRequest {
 public:
  static constexpr const char* kConnectTimeoutText = "Connect timeout, please try again.";
  static constexpr const char* kNoMessageText = "Server does not return game.sync results!";
  static constexpr const char* kNoRowText = "server json is empty or contains errors!";
  static constexpr const char* kMaintenanceText = "Server is under maintainance!";

  // Reads "Network_waitResponseTime" and "Network_maxTryTime" once, here. Fetch routines run on
  // `owner`.
  HttpRequest(std::string requestURL, RequestQueueManager* owner);
  ~HttpRequest();
  HttpRequest(const HttpRequest&) = delete;
  HttpRequest& operator=(const HttpRequest&) = delete;

  // The request address with the server branch put in: every "dev=master" becomes "dev=" and the
  // branch, once per run, as soon as a branch is known.
  const std::string& requestURL();

  // First attempt or resend of a package.
  void Send(std::shared_ptr<RequestPackerData> package);
  // Fails every request still in the package in flight with -2, stops the fetch, forgets the
  // package. The resend counter stays.
  void Dispose();

  bool IsRepeat() const { return curRepeatCount < maxRepeatCount; }
  void repeatSend();
  void forceSend();
  void resetRepeatCount() { curRepeatCount = 0; }

  // The response timer expired or the transport failed: resend, or give up after the last one.
  void handleTimeout();
  // A transport error text of the last fetch.
  void parseWWWErrors();
  // A request whose code is not 0.
  void genericFilter(int code, const RequestPtr& request, const Json& message);
  // Distributes an answer, catching what the success steps throw; always finishes the send.
  bool handlerWithCatchException(int code, Json::array_t messages);

  // The POST target: scheme, host, a port that is not the scheme's default, and the path. The
  // port is kept so that a local or non-default server receives its own traffic.
  static std::string PostTarget(const std::string& requestUrl);

  // What the last exchange left, for the console and tests (an answer text over 64 KB is not kept
  // once handled).
  const std::string& getUrl() const { return getUrl_; }
  const std::string& sign() const { return sign_; }
  const std::string& wwwText() const { return wwwText_; }
  const std::string& otherErrorMsg() const { return otherErrorMsg_; }
  int principalCode = -2;
  int waitResponseTime = 0;
  int maxRepeatCount = 0;
  int curRepeatCount = 0;
  const std::shared_ptr<RequestPackerData>& current() const { return current_; }
  bool responseTimerArmed() const { return timerArmed_; }

 private:
  // An answer's messages: trees given whole, or the values of a text read in place, each built
  // when its request's turn comes.
  struct Messages;
  // An answer text read in place, with the items of its message list.
  struct AnswerReader;

  engine::Routine FetchRoutine(engine::net::FetchHandle www);
  void OnFetched(const engine::net::FetchHandle& www);
  void ParseAnswer();
  // The answer as one tree, for a text the in-place reader leaves to the library parser.
  void ParseAnswerTree(std::string_view text);
  bool Distribute(int code, Messages& messages);
  void handleReturn(int code, Messages& messages);
  void finishSend(const std::shared_ptr<RequestPackerData>& package);
  void StopFetch();
  std::string BuildGetUrl(const RequestPackerData& package, bool forRecorder);

  // The response timer: the heartbeat's delayed action, in game seconds.
  void StartCounting(float seconds);
  void StopCounting();

  void requestEatenByServer(const RequestPtr& request);
  void featureLocked(const RequestPtr& request, const Json& message);
  void tokenInvalid();
  void underMaintainance(const Json& message);
  void tokenExpired();
  void beRemovedFromGuild(const RequestPtr& request, const Json& message);
  void switchAccordingToConfig(int code, const RequestPtr& request);
  void showError(int code, const std::optional<ErrorCodeRow>& row, const std::string& text);
  std::string ErrorText(int code, const std::optional<ErrorCodeRow>& row);

  RequestQueueManager* owner_;
  std::string _requestURL;
  bool bInitRequestUrl = false;
  std::string postTargetFor_;  // the address postTarget_ was made from
  std::string postTarget_;
  engine::RoutineHandle fetchRoutine_;
  std::string getUrl_;
  std::string sign_;
  std::string wwwText_;
  std::string otherErrorMsg_;
  engine::net::FetchHandle www_;
  // Kept from answer to answer (its buffers grown once); an answer handled while another is
  // being distributed reads into one of its own.
  std::unique_ptr<AnswerReader> reader_;
  std::shared_ptr<RequestPackerData> current_;
  bool needLoading_ = false;
  bool timerArmed_ = false;
};
