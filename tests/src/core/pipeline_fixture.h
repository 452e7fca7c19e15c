// The request pipeline against the reference server in the same process, over loopback, with a
// recording host standing in for the overlay, the session owner, settings and tables.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/time.h"
#include "engine/testing/world.h"
#include "server/api/api.h"
#include "server/testing/server.h"
#include "src/core/request.h"
#include "src/core/request_queue_manager.h"
#include "src/core/server_link_host.h"

class RecordingHost : public ServerLinkHost {
 public:
  std::map<std::string, int> ints{{"IsPost", 1},
                                  {"IsZip", 0},
                                  {"Network_waitResponseTime", 5},
                                  {"Network_maxTryTime", 2},
                                  {"GameSyncEnable", 0}};
  std::map<std::string, bool> bools;
  std::map<int, ErrorCodeRow> rows;
  std::string url, token, vnId, branch;
  bool available = false, loggedIn = false;
  AccountValues account;
  bool loading = false;
  int waits = 0, continues = 0;
  std::vector<std::string> events;  // what the player would see, in order
  std::vector<std::string> recorded;
  std::vector<std::function<void()>> dialogActions;

  bool IsLoading() override { return loading; }
  void Wait() override {
    if (loading) return;
    loading = true;
    ++waits;
  }
  void Continue() override {
    loading = false;
    ++continues;
  }
  void ShowDialog(const std::string& text, std::function<void()> onClose) override {
    events.push_back("dialog:" + text);
    dialogActions.push_back(std::move(onClose));
  }
  void ShowReconnect() override { events.push_back("reconnect"); }
  bool Available() override { return available; }
  bool IsGameLoggedIn() override { return loggedIn; }
  // As the session owner does: the session is cleared, which disposes the queue.
  void ReturnBackToLogin(const std::string& code, const std::string& msg, bool dialog) override {
    events.push_back("login:" + code + "|" + msg + "|" + (dialog ? "dialog" : "direct"));
    RequestQueueManager::Instance()->Dispose();
  }
  void AccountOnOtherDevicesAndShowNewGameDialog() override {
    events.push_back("otherDevice");
    RequestQueueManager::Instance()->Dispose();
  }
  void ClearAllThingsForLogin() override {
    events.push_back("clear");
    RequestQueueManager::Instance()->Dispose();
  }
  void OpenReportBugPanel() override { events.push_back("reportBug"); }
  void BeRemovedFromGuild() override { events.push_back("removedFromGuild"); }
  AccountValues Account() override { return account; }
  std::string RequestUrl() override { return url; }
  std::string Token() override { return token; }
  std::string VnId() override { return vnId; }
  std::string ServerBranch() override { return branch; }
  long long UserId() override { return 42; }
  int IntSetting(const std::string& key) override {
    auto it = ints.find(key);
    return it == ints.end() ? kMissingInt : it->second;
  }
  bool BoolParameter(const std::string& key) override { return bools.count(key) && bools[key]; }
  std::optional<ErrorCodeRow> FindErrorCode(int code) override {
    auto it = rows.find(code);
    if (it == rows.end()) return std::nullopt;
    return it->second;
  }
  std::string Text(const std::string& id) override { return id == "err_text" ? "Error {0} happened" : id; }
  void RecordGetUrl(const std::string& u) override { recorded.push_back(u); }
};

// What one request's callbacks received.
struct Outcome {
  int successes = 0;
  int failures = 0;
  Json ack;
  int code = 0;
  std::string msg;
  bool handledFlag = false;
};

// The packages the server decoded, in arrival order (server threads write, the test reads).
class PackageLog {
 public:
  void Add(const server::wire::Package& p) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      packages_.push_back(p);
    }
    added_.notify_all();
  }
  // Waits in real time until `n` packages were answered. Packages of one commit group answer in
  // any order: the client can be done with the last one while an earlier one is still on its way.
  bool WaitFor(std::size_t n, std::chrono::seconds limit = std::chrono::seconds(60)) const {
    std::unique_lock<std::mutex> lock(mutex_);
    return added_.wait_for(lock, limit, [&] { return packages_.size() >= n; });
  }
  std::vector<server::wire::Package> packages() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return packages_;
  }
  std::size_t size() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return packages_.size();
  }

 private:
  mutable std::mutex mutex_;
  mutable std::condition_variable added_;
  std::vector<server::wire::Package> packages_;
};

inline std::vector<std::string> ApiNames(const server::wire::Package& p) {
  std::vector<std::string> names;
  for (auto& r : p.requests) names.push_back(r.api);
  return names;
}

// The client's clock as a server handler sees it. A handler that holds until the client's clock
// has passed its response wait makes a resend certain however slowly the frames run (a fast-mode
// frame waits on the network in real time, so the client's clock and the server's differ).
struct ClientClock {
  std::atomic<double> seconds{0};
  void HoldPast(const server::Context& c, double at) const {
    for (int i = 0; i < 3000 && seconds.load() < at; ++i) c.Delay(std::chrono::milliseconds(10));
  }
};

class PipelineTest : public ::testing::Test {
 protected:
  explicit PipelineTest(server::testing::Options options = {}) : server_(std::make_unique<server::testing::Server>(options)) {
    ServerLink::SetHost(&host_);
    host_.url = server_->requestUrl();
    server_->Handle("test.echo", [](server::Context& c) { return server::Message::Ok({{"params", c.params()}}); });
    server_->game().SetAnswerHook([this](const server::wire::Package* p, server::wire::Answer& a) {
      if (p) log_.Add(*p);
      std::lock_guard<std::mutex> lock(hookMutex_);
      if (rewrite_) rewrite_(p, a);
    });
  }
  ~PipelineTest() override {
    // The app goes first: its transfers close their kept-alive connections, so the server stops
    // at once. Server threads call the hook; they end before the members it uses go.
    worldHolder_.reset();
    server_->Stop();
    server_->game().SetAnswerHook(nullptr);
    ServerLink::SetHost(nullptr);
  }

  server::testing::Server& server() { return *server_; }

  // Queues a request whose outcome lands in `out`.
  std::shared_ptr<Request> Queue(const std::string& api, Json params, Outcome& out, bool failHandle = false) {
    auto r = std::make_shared<Request>(api, std::move(params));
    auto onSuccess = [&out](const std::any& ack) {
      ++out.successes;
      if (auto* j = std::any_cast<Json>(&ack)) out.ack = *j;
    };
    if (failHandle) {
      r->DoWithFailHandle(onSuccess, [&out](FailResponse& f) {
        ++out.failures;
        out.code = f.code;
        out.msg = f.msg;
        out.handledFlag = f.handle;
        f.handle = true;
      });
    } else {
      r->Do(onSuccess, [&out](int code, const std::string& msg) {
        ++out.failures;
        out.code = code;
        out.msg = msg;
      });
    }
    return r;
  }

  // Runs frames until the queue is idle with nothing pending (or the frame budget is spent).
  bool RunUntilIdle(int maxFrames = 3000) {
    return world_.StepUntil(
        [] {
          auto* q = RequestQueueManager::Instance();
          return !q->current() && q->allRequests().empty();
        },
        maxFrames);
  }

  // As above, and the clock counts the client's seconds from this call.
  bool RunUntilIdle(ClientClock& clock, int maxFrames = 3000) {
    const double start = engine::Time::time();
    return world_.StepUntil(
        [&clock, start] {
          clock.seconds = engine::Time::time() - start;
          auto* q = RequestQueueManager::Instance();
          return !q->current() && q->allRequests().empty();
        },
        maxFrames);
  }

  void Rewrite(std::function<void(const server::wire::Package*, server::wire::Answer&)> fn) {
    std::lock_guard<std::mutex> lock(hookMutex_);
    rewrite_ = std::move(fn);
  }

  RecordingHost host_;
  std::unique_ptr<server::testing::Server> server_;
  PackageLog log_;
  std::mutex hookMutex_;
  std::function<void(const server::wire::Package*, server::wire::Answer&)> rewrite_;
  std::unique_ptr<engine::testing::World> worldHolder_ = std::make_unique<engine::testing::World>();
  engine::testing::World& world_ = *worldHolder_;
};
