#include "engine/net/transfers.h"

#include <algorithm>
#include <chrono>
#include <iterator>
#include <map>
#include <stdexcept>
#include <thread>

#include "engine/core/app.h"
#include "engine/net/curl_global.h"
#include "engine/net/fetch.h"

namespace engine::net {

Transfers::Transfers() {
  EnsureCurlGlobal();
  multi_ = curl_multi_init();
  if (!multi_) throw std::runtime_error("curl_multi_init failed");
}

Transfers::~Transfers() {
  // The App (or thread) that polled these is gone: whatever is still in flight can never end.
  for (Fetch* f : active_) {
    curl_multi_remove_handle(multi_, f->easy_);
    f->Abandon();
  }
  for (auto& [f, code] : failed_) f->Abandon();
  for (auto& [easy, kind] : idleHandles_) curl_easy_cleanup(easy);
  curl_multi_cleanup(multi_);
}

namespace {

// Static initialisation runs on the main thread, the one the frame loop runs on. The current App
// is process-wide, so other threads (server handlers, tools) must not join its transfers.
const std::thread::id kMainThread = std::this_thread::get_id();

}  // namespace

std::shared_ptr<Transfers> Transfers::Current(bool create) {
  if (App::HasCurrent() && std::this_thread::get_id() == kMainThread) {
    // Keyed by App; an entry expires with its App, whose frame hook owns the transfers.
    static std::map<const App*, std::weak_ptr<Transfers>> perApp;
    App& app = App::Current();
    if (auto it = perApp.find(&app); it != perApp.end()) {
      if (auto t = it->second.lock()) return t;
    }
    if (!create) return nullptr;
    std::erase_if(perApp, [](const auto& entry) { return entry.second.expired(); });
    auto t = std::make_shared<Transfers>();
    t->appOwned_ = true;
    perApp[&app] = t;
    app.AddFrameHook([t] { t->Poll(); });
    // The rest of a frame after the updates would be spent asleep: streamed downloads started in
    // it (the next file of a list) keep moving until the frame's time is up.
    app.AddEndOfFrameHook([t] { t->PollCallbacks(); });
    return t;
  }
  thread_local std::shared_ptr<Transfers> local;
  if (!local && create) local = std::make_shared<Transfers>();
  return local;
}

void Transfers::Add(Fetch* fetch) {
  CURLMcode code = curl_multi_add_handle(multi_, fetch->easy_);
  if (code != CURLM_OK) {
    AddFailed(fetch, CURLE_FAILED_INIT);
    return;
  }
  active_.push_back(fetch);
}

CURL* Transfers::TakeHandle(HandleKind kind, bool& kept) {
  kept = false;
  if (idleHandles_.empty()) return curl_easy_init();
  // The most recently given back of the same kind, else the most recent of any.
  auto it = idleHandles_.end() - 1;
  if (kind != HandleKind::kOther) {
    auto same = std::find_if(idleHandles_.rbegin(), idleHandles_.rend(), [kind](const auto& h) { return h.second == kind; });
    if (same != idleHandles_.rend()) {
      it = std::prev(same.base());
      kept = true;
    }
  }
  CURL* easy = it->first;
  idleHandles_.erase(it);
  if (!kept) curl_easy_reset(easy);
  return easy;
}

void Transfers::GiveBackHandle(CURL* easy, HandleKind kind) {
  // As many as run at once in practice (the request queue's one, a hot update's four).
  constexpr std::size_t kKept = 4;
  if (idleHandles_.size() < kKept)
    idleHandles_.emplace_back(easy, kind);
  else
    curl_easy_cleanup(easy);
}

void Transfers::AddFailed(Fetch* fetch, CURLcode code) { failed_.emplace_back(fetch, code); }

void Transfers::Remove(Fetch* fetch) {
  if (auto it = std::find(active_.begin(), active_.end(), fetch); it != active_.end()) {
    curl_multi_remove_handle(multi_, fetch->easy_);
    active_.erase(it);
  }
  std::erase_if(failed_, [fetch](const auto& entry) { return entry.first == fetch; });
}

bool Transfers::PerformAndFinish() {
  int running = 0;
  curl_multi_perform(multi_, &running);
  bool polledEnded = false;
  int left = 0;
  // One message at a time: a callback may remove other handles, whose messages libcurl then drops.
  while (CURLMsg* msg = curl_multi_info_read(multi_, &left)) {
    if (msg->msg != CURLMSG_DONE) continue;
    CURL* easy = msg->easy_handle;
    CURLcode result = msg->data.result;
    auto it = std::find_if(active_.begin(), active_.end(), [easy](Fetch* f) { return f->easy_ == easy; });
    if (it == active_.end()) continue;
    Fetch* f = *it;
    active_.erase(it);
    curl_multi_remove_handle(multi_, easy);
    if (!f->hasDoneCallback()) polledEnded = true;
    f->Finish(result);  // may release f
  }
  return polledEnded;
}

bool Transfers::AnyConnecting() const {
  // The time to the start of the transfer is set once the request is about to go out.
  return std::any_of(active_.begin(), active_.end(), [](const Fetch* f) {
    curl_off_t pretransfer = 0;
    return curl_easy_getinfo(f->easy_, CURLINFO_PRETRANSFER_TIME_T, &pretransfer) == CURLE_OK && pretransfer == 0;
  });
}

bool Transfers::AnyWithCallback() const {
  return std::any_of(active_.begin(), active_.end(), [](const Fetch* f) { return f->hasDoneCallback(); });
}

double Transfers::FrameBudgetSeconds() const {
  if (!appOwned_ || !App::HasCurrent()) return 0;
  App& app = App::Current();
  int rate = app.targetFrameRate();
  if (app.mode() == App::Mode::Fast) return rate > 0 ? 1.0 / rate : 1.0 / 30;
  if (rate <= 0) return 0;
  // The frame loop sleeps until one frame length after this frame began; the wait takes its place.
  double left = app.timeState().lastReal + 1.0 / rate - app.clock().MonotonicSeconds();
  return std::clamp(left, 0.0, 1.0 / rate);
}

void Transfers::Poll() {
  if (!active_.empty() && AnyWithCallback()) {
    using Clock = std::chrono::steady_clock;
    auto deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                       std::chrono::duration<double>(FrameBudgetSeconds()));
    for (;;) {
      bool polledEnded = PerformAndFinish();
      if (polledEnded || active_.empty() || !AnyWithCallback()) break;
      auto left = std::chrono::duration_cast<std::chrono::microseconds>(deadline - Clock::now()).count();
      if (left <= 0) break;
      // Rounded up: the frame loop would otherwise sleep out the last part of a millisecond.
      curl_multi_poll(multi_, nullptr, 0, static_cast<int>((left + 999) / 1000), nullptr);
    }
  } else if (!active_.empty()) {
    PerformAndFinish();
    if (!active_.empty() && appOwned_ && App::HasCurrent() && App::Current().mode() == App::Mode::Fast) {
      int rate = App::Current().targetFrameRate();
      int frameMs = rate > 0 ? std::max(1, 1000 / rate) : 33;
      // One wait for the answers, of up to a frame's length. Waits while a fetch is still
      // setting up its connection (the request goes out only once it is up; up to a frame's
      // length too) do not count: once it is up, the wait for the answers follows with a whole
      // frame's length, so a fetch on a new connection is answered in the frame one on a
      // kept-alive connection is, with the same time to answer.
      using Clock = std::chrono::steady_clock;
      const auto frame = std::chrono::milliseconds(frameMs);
      auto until = Clock::now() + frame;
      for (;;) {
        const bool connecting = AnyConnecting();
        const auto left = std::chrono::duration_cast<std::chrono::microseconds>(until - Clock::now()).count();
        // Rounded up, as the frame's other waits.
        curl_multi_poll(multi_, nullptr, 0, static_cast<int>((std::max<long long>(left, 0) + 999) / 1000), nullptr);
        if (PerformAndFinish() || active_.empty() || !connecting) break;
        if (!AnyConnecting())
          until = Clock::now() + frame;
        else if (Clock::now() >= until)
          break;
      }
    }
  }
  if (!failed_.empty()) {
    auto failed = std::move(failed_);
    failed_.clear();
    for (auto& [f, code] : failed) f->Finish(code);
  }
}

void Transfers::PollCallbacks() {
  if (!active_.empty() && AnyWithCallback() && App::HasCurrent() && App::Current().mode() == App::Mode::RealTime)
    Poll();
}

void Transfers::WaitForActivity(int milliseconds) {
  if (active_.empty()) {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
    return;
  }
  curl_multi_poll(multi_, nullptr, 0, milliseconds, nullptr);
}

}  // namespace engine::net
