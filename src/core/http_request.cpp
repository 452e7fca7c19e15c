#include "src/core/http_request.h"

#include <utility>

#include "engine/core/app.h"
#include "engine/core/format.h"
#include "engine/core/json_free.h"
#include "engine/core/json_lazy.h"
#include "engine/core/log.h"
#include "engine/net/url.h"
#include "src/core/heart_beat.h"
#include "src/core/network_const.h"
#include "src/core/request_queue_manager.h"
#include "src/core/server_time.h"
#include "src/core/zip_codec.h"

namespace {

ServerLinkHost& Host() { return ServerLink::host(); }

std::string ReplaceAll(std::string text, const std::string& from, const std::string& to) {
  if (from.empty()) return text;
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

// A table text with the code put into {0}; a text whose braces do not form a format shows as it is.
std::string FillCode(const std::string& text, int code) {
  try {
    return engine::Format(text, code);
  } catch (const engine::FormatError&) {
    return text;
  }
}

// The answer text kept after its answer is handled, at most: the next answer is read into its room.
constexpr std::size_t kKeptAnswerText = 64 * 1024;

}  // namespace

struct HttpRequest::AnswerReader {
  engine::json::LazyDocument document;
  std::vector<simdjson::dom::element> items;
};

struct HttpRequest::Messages {
  Json::array_t* trees = nullptr;
  const std::vector<simdjson::dom::element>* values = nullptr;

  std::size_t size() const { return trees ? trees->size() : values ? values->size() : 0; }
  // Message i put into `out`, in its room; each is taken once.
  void TakeInto(std::size_t i, Json& out) {
    if (trees) {
      engine::json::FreeTree(out);
      out = std::move((*trees)[i]);
    } else {
      engine::json::BuildTreeInto((*values)[i], out);
    }
  }
};

HttpRequest::HttpRequest(std::string requestURL, RequestQueueManager* owner)
    : waitResponseTime(Host().IntSetting("Network_waitResponseTime")),
      maxRepeatCount(Host().IntSetting("Network_maxTryTime")),
      owner_(owner),
      _requestURL(std::move(requestURL)) {}

HttpRequest::~HttpRequest() {
  StopCounting();
  if (www_) www_->Dispose();
}

const std::string& HttpRequest::requestURL() {
  if (!bInitRequestUrl) {
    std::string branch = Host().ServerBranch();
    if (!branch.empty()) {
      _requestURL = ReplaceAll(_requestURL, "dev=master", "dev=" + branch);
      bInitRequestUrl = true;
    }
  }
  return _requestURL;
}

std::string HttpRequest::PostTarget(const std::string& requestUrl) {
  auto url = engine::net::ParseUrl(requestUrl);
  if (!url) return requestUrl;  // the fetch reports the address as its error
  int defaultPort = url->scheme == "https" ? 443 : url->scheme == "http" ? 80 : 0;
  std::string target = url->scheme;
  target.append("://").append(url->host);
  if (url->port != 0 && url->port != defaultPort) target.append(":").append(std::to_string(url->port));
  return target.append(url->path);
}

void HttpRequest::Send(std::shared_ptr<RequestPackerData> package) {
  if (!package) return;
  current_ = std::move(package);
  needLoading_ = current_->NeedLoading;
  if (needLoading_) Host().Wait();
  StopFetch();
  for (const RequestPtr& r : current_->requestData)
    if (r) r->OnLazyPack();
  const std::string url = requestURL();
  if (Host().IntSetting("IsPost") == 1) {
    // The target is worked out again only when the address changed.
    if (postTargetFor_ != url) {
      postTarget_ = PostTarget(url);
      postTargetFor_ = url;
    }
    www_ = engine::net::Fetch::PostForm(postTarget_, current_->GetWWWFrom(url));
  } else {
    getUrl_ = BuildGetUrl(*current_, false);
    Host().RecordGetUrl(BuildGetUrl(*current_, true));
    www_ = engine::net::Fetch::Get(getUrl_);
  }
  StartCounting(static_cast<float>(waitResponseTime));
  fetchRoutine_ = engine::StartRoutine(owner_, FetchRoutine(www_));
}

std::string HttpRequest::BuildGetUrl(const RequestPackerData& package, bool forRecorder) {
  using engine::net::EscapeDataString;
  ServerLinkHost& host = Host();
  const std::string token = host.Token();
  // Every value is one data component, so text in parameters cannot add or end query fields.
  std::string list = "[";
  list.append(package.GetUrlParam()).append("]");
  std::string query = "*=";
  query.append(EscapeDataString(list))
      .append("&halt=")
      .append(std::to_string(RequestPackerData::NewHalt()))
      .append("&sign=&vnId=")
      .append(EscapeDataString(host.VnId()));
  if (!token.empty()) {
    // The recorder keeps addresses; the token never goes into it.
    if (!forRecorder) query.append("&token=").append(EscapeDataString(token));
    query.append("&pkgIndex=").append(std::to_string(package.pkgIndex));
  }
  if (!forRecorder) sign_ = query;
  // The address around {0} is escaped as an address; the query is already escaped.
  const std::string& format = requestURL();
  std::size_t at = format.find("{0}");
  if (at == std::string::npos) return engine::net::EscapeUrl(format);
  return engine::net::EscapeUrl(format.substr(0, at)) + query + engine::net::EscapeUrl(format.substr(at + 3));
}

engine::Routine HttpRequest::FetchRoutine(engine::net::FetchHandle www) {
  co_await engine::Until([&www] { return www->isDone(); });
  OnFetched(www);
}

void HttpRequest::OnFetched(const engine::net::FetchHandle& www) {
  if (www != www_) return;  // a later send replaced this fetch
  wwwText_ = www->text();
  otherErrorMsg_ = www->error();
  StopCounting();
  if (otherErrorMsg_.empty())
    ParseAnswer();
  else
    parseWWWErrors();
  // A large answer's text (a grown town's payload) is not held once it has been handled.
  if (wwwText_.capacity() > kKeptAnswerText) std::string().swap(wwwText_);
}

void HttpRequest::ParseAnswer() {
  if (wwwText_.empty()) {
    handlerWithCatchException(NetworkConst::EMPTY_ERROR_CODE, {});
    return;
  }
  std::string inflatedText;
  std::string_view text = wwwText_;
  if (Host().IntSetting("IsZip") == 1) {
    auto inflated = ZipCodec::Decompress(wwwText_);
    // An answer that cannot be read would leave the package in flight for good: it is handled as
    // an empty answer so the traffic goes on.
    if (!inflated) {
      engine::Log::Warning("HttpRequest: the answer is not valid base64 zlib text");
      handlerWithCatchException(NetworkConst::EMPTY_ERROR_CODE, {});
      return;
    }
    inflatedText = std::move(*inflated);
    text = inflatedText;
  }
  // The text is read in place and no message list is built: each message becomes a tree only
  // when its request's turn comes, and is freed when the request is done with it.
  std::unique_ptr<AnswerReader> reader = std::move(reader_);
  if (!reader) reader = std::make_unique<AnswerReader>();
  struct GiveBack {
    std::unique_ptr<AnswerReader>& slot;
    std::unique_ptr<AnswerReader>& reader;
    ~GiveBack() {
      // Every message is built and handled: a large answer's buffers go now, not at the next answer.
      reader->document.ReleaseLarge();
      if (!slot) slot = std::move(reader);
    }
  } giveBack{reader_, reader};
  if (!reader->document.Parse(text)) {
    ParseAnswerTree(text);
    return;
  }
  using simdjson::dom::element;
  simdjson::dom::object answer;
  element gmt, code, msg;
  if (reader->document.root().get_object().get(answer) || !engine::json::FindMember(answer, "gmt", gmt) ||
      !engine::json::IsInteger(gmt) || !engine::json::FindMember(answer, "code", code) ||
      !engine::json::IsInteger(code)) {
    engine::Log::Warning("HttpRequest: the answer is not a JSON object with integer gmt and code");
    handlerWithCatchException(NetworkConst::EMPTY_ERROR_CODE, {});
    return;
  }
  ServerTime::Instance().SetServerSecond(engine::json::Integer(gmt));
  std::vector<element>& items = reader->items;
  items.clear();
  if (engine::json::FindMember(answer, "msg", msg) && !msg.is_null()) {
    if (simdjson::dom::array list; !msg.get_array().get(list))
      for (element item : list) items.push_back(item);
    else
      items.push_back(msg);  // a text counts as the single message
  }
  Messages messages{nullptr, &items};
  Distribute(static_cast<int>(engine::json::Integer(code)), messages);
}

void HttpRequest::ParseAnswerTree(std::string_view text) {
  auto parsed = engine::json::ParseJson(text);
  Json& answer = parsed.value;
  if (!parsed || !answer.is_object() || !answer.contains("gmt") || !answer["gmt"].is_number_integer() ||
      !answer.contains("code") || !answer["code"].is_number_integer()) {
    engine::Log::Warning("HttpRequest: the answer is not a JSON object with integer gmt and code");
    handlerWithCatchException(NetworkConst::EMPTY_ERROR_CODE, {});
    return;
  }
  ServerTime::Instance().SetServerSecond(answer["gmt"].get<std::int64_t>());
  Json::array_t messages;
  if (auto it = answer.find("msg"); it != answer.end() && !it->is_null()) {
    // The parsed answer is this call's own: its list of messages is taken over whole.
    if (Json::array_t* list = it->get_ptr<Json::array_t*>())
      messages = std::move(*list);
    else
      messages.push_back(std::move(*it));  // a text counts as the single message
  }
  std::int64_t code = answer["code"].get<std::int64_t>();
  engine::json::FreeTree(answer);
  handlerWithCatchException(static_cast<int>(code), std::move(messages));
}

bool HttpRequest::handlerWithCatchException(int code, Json::array_t messages) {
  Messages list{&messages, nullptr};
  return Distribute(code, list);
}

bool HttpRequest::Distribute(int code, Messages& messages) {
  principalCode = code;
  std::shared_ptr<RequestPackerData> package = current_;
  try {
    handleReturn(code, messages);
  } catch (const std::exception& e) {
    engine::Log::Error(std::string("HttpRequest: an answer could not be handled: ") + e.what());
    Host().ClearAllThingsForLogin();
    Host().OpenReportBugPanel();
  } catch (...) {
    engine::Log::Error("HttpRequest: an answer could not be handled");
    Host().ClearAllThingsForLogin();
    Host().OpenReportBugPanel();
  }
  finishSend(package);
  curRepeatCount = 0;
  return true;
}

void HttpRequest::handleReturn(int code, Messages& messages) {
  if (!current_) return;
  const std::shared_ptr<RequestPackerData> package = current_;
  std::vector<RequestPtr> internalRequests = std::move(package->requestData);
  package->requestData.clear();
  const bool matched = messages.size() == internalRequests.size();
  // One answer for the package's success steps, filled with each request's own message when its
  // turn comes (in the room the last one left); the message is freed when its step is done.
  std::any answer(Json{});
  Json& message = *std::any_cast<Json>(&answer);
  for (std::size_t i = 0; i < internalRequests.size(); ++i) {
    const RequestPtr& request = internalRequests[i];
    if (!request) continue;
    int requestCode = code;
    if (matched)
      messages.TakeInto(i, message);
    else
      engine::json::FreeTree(message);
    bool hasMessage = false;
    if (matched) {
      hasMessage = !message.is_null();
      if (message.is_object()) {
        auto it = message.find("code");
        // A message's own code wins in either direction.
        if (it != message.end() && it->is_number_integer()) requestCode = static_cast<int>(it->get<std::int64_t>());
      }
    }
    if (requestCode != NetworkConst::SUCCESS) {
      genericFilter(requestCode, request, message);
    } else if (hasMessage) {
      try {
        request->RunSucess(answer);
      } catch (const AckConversionError& e) {
        // Only this request's answer is unreadable: it fails, the others still get theirs.
        engine::Log::Warning("HttpRequest: " + request->APIName + ": " + e.what());
        request->RunFail(NetworkConst::EMPTY_ERROR_CODE, kNoRowText);
      }
    } else {
      request->RunFail(NetworkConst::EMPTY_ERROR_CODE, kNoMessageText);
      if (!request->failHandle) Host().ReturnBackToLogin("0", "", true);
    }
    engine::json::EmptyTree(message);
  }
  engine::json::FreeTree(message);
  // The emptied list goes back to the package, whose queue takes it for its next package.
  internalRequests.clear();
  if (package->requestData.empty()) package->requestData.swap(internalRequests);
}

void HttpRequest::finishSend(const std::shared_ptr<RequestPackerData>& package) {
  // A package disposed during its distribution was already ended by the queue's Dispose (which
  // also ended the wait); a newer package in flight is not this one's to finish.
  if (!package || current_ != package) return;
  if (needLoading_ || package->startedWait) Host().Continue();
  needLoading_ = false;
  current_.reset();
  owner_->FinishTryNextSend();
}

void HttpRequest::Dispose() {
  StopCounting();
  if (current_ && !current_->requestData.empty()) {
    std::vector<RequestPtr> requests = std::move(current_->requestData);
    current_->requestData.clear();
    for (const RequestPtr& r : requests) {
      if (!r) continue;
      try {
        r->RunFail(NetworkConst::OTHER_ERROR_CODE, kConnectTimeoutText);
      } catch (const std::exception& e) {
        engine::Log::Error("HttpRequest: a failure step threw: " + std::string(e.what()));
      } catch (...) {
      }
    }
  }
  StopFetch();
  current_.reset();
  needLoading_ = false;
}

void HttpRequest::StopFetch() {
  engine::StopRoutine(fetchRoutine_);
  fetchRoutine_ = {};
  if (www_) www_->Dispose();
}

void HttpRequest::StartCounting(float seconds) {
  HeartBeat* beat = HeartBeat::Instance();
  beat->StopCounting();  // one response timer, for the attempt in flight
  timerArmed_ = true;
  beat->StartCounting(seconds, [this] {
    timerArmed_ = false;
    handleTimeout();
  });
}

void HttpRequest::StopCounting() {
  if (!timerArmed_) return;
  timerArmed_ = false;
  if (HeartBeat::Exists()) HeartBeat::Instance()->StopCounting();
}

void HttpRequest::handleTimeout() {
  StopCounting();
  StopFetch();
  if (!current_) return;
  if (IsRepeat()) {
    repeatSend();
    return;
  }
  curRepeatCount = 0;
  owner_->Dispose();
  Host().ShowReconnect();
  Host().Continue();
}

void HttpRequest::repeatSend() {
  ++curRepeatCount;
  forceSend();
}

void HttpRequest::forceSend() {
  if (current_) Send(current_);
}

void HttpRequest::parseWWWErrors() {
  principalCode = NetworkConst::OTHER_ERROR_CODE;
  if (otherErrorMsg_.find("ExtCertPathValidator") != std::string::npos) {
    // The device clock is far off; a resend would fail the same way.
    Host().ShowDialog(Host().Text("sys_hint_timeNotSynchronized"),
                      [] { ServerLink::host().ReturnBackToLogin("", "", true); });
    return;
  }
  handleTimeout();
}

void HttpRequest::genericFilter(int code, const RequestPtr& request, const Json& message) {
  switch (code) {
    case NetworkConst::REQUEST_EATEN_BY_SERVER: requestEatenByServer(request); break;
    case NetworkConst::FEATURE_LOCKED: featureLocked(request, message); break;
    case NetworkConst::TOKEN_INVALID: tokenInvalid(); break;
    case NetworkConst::UNDER_MAINTAINANCE: underMaintainance(message); break;
    case NetworkConst::TOKEN_EXPIRED: tokenExpired(); break;
    case NetworkConst::BE_REMOVED_FROM_GUILD: beRemovedFromGuild(request, message); break;
    default: switchAccordingToConfig(code, request); break;
  }
}

void HttpRequest::requestEatenByServer(const RequestPtr& request) {
  request->RunFail(NetworkConst::REQUEST_EATEN_BY_SERVER, engine::Format("Request {0} does not execute", request->APIName));
}

namespace {

// The message's own text: the message itself when it is a text, else its member "msg".
std::string MessageText(const Json& message, const std::string& fallback) {
  if (message.is_string()) return message.get<std::string>();
  if (message.is_object()) {
    auto it = message.find("msg");
    if (it != message.end()) return it->is_string() ? it->get<std::string>() : it->dump();
  }
  return fallback;
}

}  // namespace

void HttpRequest::featureLocked(const RequestPtr& request, const Json& message) {
  // Shown to nobody, but the outcome reaches the caller so its button and barriers are released.
  request->FailHandled(NetworkConst::FEATURE_LOCKED, MessageText(message, "Feature locked"));
}

void HttpRequest::tokenInvalid() { Host().AccountOnOtherDevicesAndShowNewGameDialog(); }

void HttpRequest::underMaintainance(const Json& message) {
  Host().ReturnBackToLogin(std::to_string(NetworkConst::UNDER_MAINTAINANCE), MessageText(message, kMaintenanceText),
                           true);
}

void HttpRequest::tokenExpired() { Host().ReturnBackToLogin("", "", false); }

void HttpRequest::beRemovedFromGuild(const RequestPtr& request, const Json& message) {
  request->FailHandled(NetworkConst::BE_REMOVED_FROM_GUILD, MessageText(message, "Removed from the guild"));
  Host().BeRemovedFromGuild();
}

std::string HttpRequest::ErrorText(int code, const std::optional<ErrorCodeRow>& row) {
  if (!row) return kNoRowText;
  return FillCode(Host().Text(row->desId), code);
}

void HttpRequest::switchAccordingToConfig(int code, const RequestPtr& request) {
  std::optional<ErrorCodeRow> row = Host().FindErrorCode(code);
  std::string text = ErrorText(code, row);
  request->RunFail(code, text);
  if (!request->failHandle) showError(code, row, text);
}

void HttpRequest::showError(int code, const std::optional<ErrorCodeRow>& row, const std::string& text) {
  ServerLinkHost& host = Host();
  if (host.BoolParameter("GmEnable")) {
    host.ReturnBackToLogin(std::to_string(code), "", true);
    return;
  }
  if (!row) {
    host.ReturnBackToLogin("", "", false);
    return;
  }
  if (row->typeId == 1) return;
  if (row->typeId == 2) {
    host.ShowDialog(text, nullptr);
    return;
  }
  host.ReturnBackToLogin(std::to_string(code), text, true);
}
