#include "server/game_server.h"

#include <httplib.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <algorithm>
#include <chrono>

#include "server/content/content_root.h"
#include "server/http_front.h"
#include "server/wire/codec.h"
#include "server/wire/codes.h"

namespace server {
namespace {

// A vendor notice is a handful of short fields.
constexpr std::size_t kVendorBodyBytes = 4096;

bool IsFormType(std::string_view contentType) {
  return contentType.empty() || contentType.starts_with("application/x-www-form-urlencoded");
}

}  // namespace

GameServer::GameServer(ServerOptions options, const Api& api, const Clock& clock)
    : options_(std::move(options)),
      clock_(clock),
      store_(std::make_unique<store::Store>(options_.dbPath)),
      runner_(*store_, api, clock, options_.developerMode, stop_) {}

GameServer::~GameServer() { Stop(); }

bool GameServer::Start(std::string* error) {
  if (http_) return true;
  const char* answerType = options_.zip ? "text/plain" : "application/json";
  // A connection past the front's limits learns why before it is closed; nothing of it ran.
  auto http = MakeHttpFront(
      options_.connections,
      [this] { return Encode(nullptr, runner_.Failure(codes::kServerError, "the server takes no more connections now")); },
      answerType);
  // Bodies longer than this are skipped unread and answered as too large.
  http->set_payload_max_length(options_.maxBodyBytes);
  // The library's default SO_REUSEPORT lets a second server bind the same port and take half
  // of the packages; a taken port must fail to bind instead. Accepted sockets inherit
  // TCP_NODELAY: an answer's headers and body go out as two writes, and without it the body
  // waits for the client's delayed acknowledgement (tens of milliseconds per package).
  http->set_socket_options([](int sock) {
    int yes = 1;
    setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    setsockopt(sock, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
  });
  FrontRoutes routes;
  if (options_.content) {
    options_.content->Resume();
    options_.content->Mount(routes);  // before the catch-all routes
  }
  // The payment vendor's notices of paid orders, ahead of the package routes.
  routes.postAt.emplace_back(wire::kVendorPayPath, [this](const httplib::Request&, httplib::Response& res,
                                                          const httplib::ContentReader& content) {
    std::string body;
    const bool complete = content([&](const char* data, std::size_t size) {
      if (size > kVendorBodyBytes - body.size()) return false;
      body.append(data, size);
      return true;
    });
    Json answer = Json{{"code", codes::kVendorNoticeRefused}, {"msg", "no vendor notices are taken"}};
    auto handler = runner_.api().vendorHandler();
    if (!complete) {
      CloseConnectionAfterAnswer();
      res.set_header("Connection", "close");
      answer["msg"] = "the notice could not be read";
    } else if (handler) {
      std::map<std::string, std::string> fields;
      for (std::string_view rest = body; !rest.empty();) {
        const std::size_t amp = rest.find('&');
        const std::string_view pair = rest.substr(0, amp);
        rest = amp == std::string_view::npos ? std::string_view{} : rest.substr(amp + 1);
        const std::size_t eq = pair.find('=');
        auto name = wire::PercentDecode(pair.substr(0, eq), true);
        auto value = wire::PercentDecode(eq == std::string_view::npos ? std::string_view{} : pair.substr(eq + 1), true);
        if (name && value) fields.emplace(std::move(*name), std::move(*value));
      }
      const std::int64_t now = clock_.NowSeconds();
      try {
        store_->RunPackage([&](store::Transaction& tx) { answer = handler(fields, tx, now); });
      } catch (const std::exception&) {
        answer = Json{{"code", codes::kServerError}, {"msg", "the notice could not be applied"}};
      }
    }
    res.status = 200;
    res.set_content(answer.dump(), "application/json");
  });
  // The body is read here, not by the library, whose own form handling refuses form bodies
  // beyond 8 KB and parses them a second time.
  routes.post = [this, answerType](const httplib::Request& req, httplib::Response& res,
                                   const httplib::ContentReader& content) {
    std::string body;
    bool tooLarge = false;
    bool complete = false;
    if (req.is_multipart_form_data()) {
      // Read to its end so that the connection stays in step; the content type is refused below.
      complete = content([](const httplib::MultipartFormData&) { return true; },
                         [](const char*, std::size_t) { return true; });
    } else {
      complete = content([&](const char* data, std::size_t size) {
        if (size > options_.maxBodyBytes - body.size()) {
          tooLarge = true;
          return false;
        }
        body.append(data, size);
        return true;
      });
    }
    std::string answer;
    if (!complete) {
      // The rest of the body may still be on its way: it must not be read as another request.
      CloseConnectionAfterAnswer();
      res.set_header("Connection", "close");
      wire::DecodeResult unread;
      unread.tooLarge = tooLarge || res.status == 413;
      unread.error = unread.tooLarge ? "package too large" : "the body could not be read";
      answer = Reply(unread);
    } else {
      answer = ReplyOverHttp(DecodeBody(body, req.get_header_value("Content-Type")));
    }
    res.status = 200;
    res.set_content(answer, answerType);
  };
  routes.get = [this, answerType](const httplib::Request& req, httplib::Response& res) {
    std::string_view target = req.target;
    std::size_t mark = target.find('?');
    const std::string_view query = mark == std::string_view::npos ? std::string_view{} : target.substr(mark + 1);
    res.set_content(ReplyOverHttp(wire::DecodeQuery(query, options_.limits)), answerType);
  };
  SetRoutes(*http, std::move(routes));
  // A request the front refuses (too large, unreadable, a method nothing answers) still gets an
  // envelope, so the client does not resend it. The content root's own answers stay as they are.
  std::string mount = options_.content ? options_.content->mount() + "/" : std::string();
  http->set_error_handler([this, answerType, mount](const httplib::Request& req, httplib::Response& res) {
    if (res.status >= 500 || (!mount.empty() && req.path.starts_with(mount))) return;
    if (const char* refused = FrontRefusal()) {
      std::string why = std::string(refused) + " (HTTP " + std::to_string(res.status) + ")";
      res.status = 200;
      res.set_content(Encode(nullptr, runner_.Failure(codes::kMalformedPackage, why)), answerType);
      return;
    }
    bool tooLarge = res.status == 413 || res.status == 414;
    std::string why = tooLarge ? "package too large" : "the request is not a package (HTTP " + std::to_string(res.status) + ")";
    res.status = 200;
    res.set_content(Encode(nullptr, runner_.Failure(tooLarge ? codes::kPackageTooLarge : codes::kMalformedPackage, why)),
                    answerType);
  });
  int port = options_.port;
  if (port == 0) {
    port = http->bind_to_any_port(options_.host);
    if (port < 0) port = 0;
  } else if (!http->bind_to_port(options_.host, port)) {
    port = 0;
  }
  if (port == 0) {
    if (error) *error = "cannot bind " + options_.host + ":" + std::to_string(options_.port);
    return false;
  }
  WidenListenBacklog(*http);
  stop_.Reset();
  {
    std::lock_guard lock(testMutex_);
    stopping_ = false;
  }
  port_ = port;
  http_ = std::move(http);
  listenEnded_ = false;
  thread_ = std::thread([this, server = http_.get()] {
    server->listen_after_bind();
    listenEnded_ = true;
  });
  // A stop before the loop runs would be lost; wait until it does.
  while (!http_->is_running() && !listenEnded_) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return true;
}

void GameServer::Stop() {
  if (!http_) return;
  if (options_.content) options_.content->Interrupt();
  stop_.Stop();
  {
    // Held answers go now, so that the workers can end.
    std::lock_guard lock(testMutex_);
    stopping_ = true;
  }
  testReleased_.notify_all();
  http_->stop();
  if (thread_.joinable()) thread_.join();
  http_.reset();
}

wire::DecodeResult GameServer::DecodeBody(std::string_view body, std::string_view contentType) const {
  if (!IsFormType(contentType)) {
    wire::DecodeResult bad;
    bad.error = "content type is not application/x-www-form-urlencoded";
    return bad;
  }
  if (body.size() > options_.maxBodyBytes) {
    wire::DecodeResult big;
    big.error = "package too large";
    big.tooLarge = true;
    return big;
  }
  return wire::DecodeForm(body, options_.zip, options_.limits);
}

std::string GameServer::AnswerForm(std::string_view body, std::string_view contentType) {
  return Reply(DecodeBody(body, contentType));
}

std::string GameServer::AnswerQuery(std::string_view query) { return Reply(wire::DecodeQuery(query, options_.limits)); }

std::string GameServer::ReplyOverHttp(const wire::DecodeResult& decoded) {
  if (decoded.package) {
    std::unique_lock lock(testMutex_);
    if (coded_.Takes(*decoded.package)) {
      wire::Answer answer = runner_.Failure(code_, codeText_);
      answer.msg = wire::Json::array();
      for (std::size_t i = 0; i < decoded.package->requests.size(); ++i) answer.msg.push_back(codeText_);
      lock.unlock();
      return Encode(&*decoded.package, std::move(answer));
    }
  }
  std::string body = Reply(decoded);
  if (!decoded.package) return body;
  std::unique_lock lock(testMutex_);
  if (!hold_.Takes(*decoded.package)) return body;
  ++held_;
  const std::uint64_t release = releases_;
  testReleased_.wait(lock, [&] { return stopping_ || releases_ != release; });
  return body;
}

bool GameServer::TestSwitch::Takes(const wire::Package& package) {
  if (count == 0) return false;
  if (!api.empty() &&
      std::none_of(package.requests.begin(), package.requests.end(), [&](const auto& r) { return r.api == api; }))
    return false;
  if (count > 0) --count;
  return true;
}

void GameServer::HoldAnswers(int count, std::string api) {
  std::lock_guard lock(testMutex_);
  hold_ = TestSwitch{count, std::move(api)};
}

void GameServer::AnswerWithCode(int code, int count, std::string api, std::string text) {
  std::lock_guard lock(testMutex_);
  coded_ = TestSwitch{count, std::move(api)};
  code_ = code;
  codeText_ = std::move(text);
}

void GameServer::ClearTestAnswers() {
  {
    std::lock_guard lock(testMutex_);
    hold_ = {};
    coded_ = {};
    ++releases_;
  }
  testReleased_.notify_all();
}

int GameServer::heldAnswers() const {
  std::lock_guard lock(testMutex_);
  return held_;
}

std::string GameServer::Reply(const wire::DecodeResult& decoded) {
  if (!decoded.package) {
    int code = decoded.tooLarge ? codes::kPackageTooLarge : codes::kMalformedPackage;
    return Encode(nullptr, runner_.Failure(code, decoded.error));
  }
  return Encode(&*decoded.package, runner_.Run(*decoded.package));
}

std::string GameServer::Encode(const wire::Package* package, wire::Answer answer) {
  AnswerHook answerHook;
  BodyHook bodyHook;
  {
    std::lock_guard lock(hookMutex_);
    answerHook = answerHook_;
    bodyHook = bodyHook_;
  }
  if (answerHook) {
    answer.msgText.clear();  // the hook may change the messages
    answerHook(package, answer);
  }
  std::string body = wire::EncodeAnswer(answer, options_.zip);
  if (bodyHook) bodyHook(body);
  // Freeing a town's tree takes longer than sending its text: it is freed once the answer is out.
  if (answer.msg.is_structured() && !answer.msg.empty())
    AfterAnswer([msg = std::make_shared<wire::Json>(std::move(answer.msg))]() mutable { msg.reset(); });
  return body;
}

void GameServer::SetAnswerHook(AnswerHook hook) {
  std::lock_guard lock(hookMutex_);
  answerHook_ = std::move(hook);
}

void GameServer::SetBodyHook(BodyHook hook) {
  std::lock_guard lock(hookMutex_);
  bodyHook_ = std::move(hook);
}

}  // namespace server
