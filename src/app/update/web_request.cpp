#include "src/app/update/web_request.h"

#include "engine/core/log.h"
#include "engine/core/time.h"

namespace app {

std::shared_ptr<WWWHelper> WWWHelper::Start(std::string url, engine::Component* host, ErrorCallback onError) {
  std::shared_ptr<WWWHelper> h(new WWWHelper());
  h->url_ = std::move(url);
  h->mono_ = host;
  h->monoRef_ = engine::Ref<engine::Component>(host);
  h->errorCallback_ = std::move(onError);
  h->Retry();
  return h;
}

void WWWHelper::Retry() {
  if (isRequest_ || !monoRef_.get()) return;
  mono_->StartRoutine(Run());
}

void WWWHelper::Dispose() {
  if (www_) www_->Dispose();
}

engine::Routine WWWHelper::Run() {
  auto self = shared_from_this();  // alive while the routine runs
  isRequest_ = true;
  isDone_ = false;
  if (www_) www_->Dispose();
  www_ = engine::net::Fetch::Get(url_, 60);
  auto* fetch = www_.get();
  co_await engine::Until([fetch] { return fetch->isDone(); });
  isRequest_ = false;
  if (!www_->error().empty()) {
    lastError_ = www_->error();
    engine::Log::Warning("fetch of " + url_ + " failed: " + lastError_);
    if (errorCallback_) errorCallback_(*this);
  } else {
    lastError_.clear();
    isDone_ = true;
  }
}

std::int64_t DefaultWebRequestManager::Agent::DownloadSize() const {
  if (verifying) return unit.length;
  if (!www) return 0;
  auto percent = static_cast<std::int64_t>(www->progress() * 100.0f);
  return unit.length * percent / 100;
}

void DefaultWebRequestManager::SetDownloadEvent(FinishCallback finish, ProgressCallback progress,
                                                FailureCallback failure, FileCallback downloadSuccess) {
  finish_ = std::move(finish);
  progress_ = std::move(progress);
  failure_ = std::move(failure);
  downloadSuccess_ = std::move(downloadSuccess);
}

void DefaultWebRequestManager::Requests(std::vector<DownLoadFileUnit> list) {
  list_ = std::move(list);
  next_ = 0;
  Check();
  // Nothing could be started (all units skipped): the run is over at once.
  if (IsSuccess()) {
    list_.clear();
    if (finish_) finish_();
  }
}

int DefaultWebRequestManager::Transferring() const {
  int n = 0;
  for (auto& a : agents_) n += a->run && !a->verifying && a->www ? 1 : 0;
  return n;
}

void DefaultWebRequestManager::Check() {
  // Files whose transfer a failure cut off (or whose digest it left unchecked) go first.
  for (auto& a : agents_) {
    if (Transferring() >= MAX_REQUEST) return;
    if (a->run && !a->verifying && !a->www) StartAgent(*a);
  }
  while (next_ < list_.size()) {
    const auto& unit = list_[next_];
    if (unit.downloadUrl.empty() || unit.savePath.empty()) {
      ++next_;
      continue;
    }
    if (!Request(unit)) break;
    ++next_;
  }
}

DefaultWebRequestManager::~DefaultWebRequestManager() { digests_.Stop(); }

DefaultWebRequestManager::Agent* DefaultWebRequestManager::FreeAgent() {
  if (Transferring() >= MAX_REQUEST) return nullptr;
  for (auto& a : agents_)
    if (!a->run) return a.get();
  // Besides those, up to kVerifyQueue whose files wait for their digest check.
  if (agents_.size() >= MAX_REQUEST + kVerifyQueue) return nullptr;
  agents_.push_back(std::make_unique<Agent>());
  return agents_.back().get();
}

bool DefaultWebRequestManager::Request(const DownLoadFileUnit& unit) {
  if (unit.downloadUrl.empty() || unit.savePath.empty()) return false;
  Agent* agent = FreeAgent();
  if (!agent) return false;
  disconnect_ = false;
  Alive();
  agent->unit = unit;
  StartAgent(*agent);
  return true;
}

void DefaultWebRequestManager::StartAgent(Agent& agent) {
  agent.progress = 0;
  agent.received = 0;
  agent.written = 0;
  agent.writeError.clear();
  agent.run = true;
  agent.verifying = false;
  agent.file = std::make_unique<engine::PendingFile>(agent.unit.savePath);
  agent.hold = agent.unit.length >= 0 && agent.unit.length <= kHoldBytes;
  agent.held.clear();
  if (agent.hold) agent.held.reserve(static_cast<std::size_t>(agent.unit.length));
  Agent* a = &agent;
  agent.www = engine::net::Fetch::Stream(
      agent.unit.downloadUrl, [this, a](std::string_view bytes) { return Receive(*a, bytes); },
      [this, a](engine::net::Fetch& fetch) { Finished(*a, fetch); });
}

bool DefaultWebRequestManager::Receive(Agent& agent, std::string_view bytes) {
  if (agent.written + static_cast<std::int64_t>(bytes.size()) > agent.unit.length) {
    agent.writeError = "received more than the list's " + std::to_string(agent.unit.length) + " bytes";
    return false;
  }
  if (agent.hold) agent.held.append(bytes);
  else if (!agent.file->Write(bytes, &agent.writeError)) return false;
  agent.written += static_cast<std::int64_t>(bytes.size());
  return true;
}

void DefaultWebRequestManager::Finished(Agent& agent, engine::net::Fetch& fetch) {
  const auto& unit = agent.unit;
  std::string why;
  if (!agent.writeError.empty()) {
    why = agent.writeError;
  } else if (!fetch.error().empty()) {
    why = fetch.error();
  } else if (agent.written != unit.length) {
    why = "received " + std::to_string(agent.written) + " bytes, the list says " + std::to_string(unit.length);
  }
  if (!why.empty()) {
    agent.file->Discard();
    std::string().swap(agent.held);
    OnFailure(unit.fileName + ": " + why);
    return;
  }
  agent.www.reset();  // the fetch that is calling: it allows being released here
  agent.verifying = true;
  digests_.Add(agent.file.get(), std::move(agent.held));
  agent.held.clear();
  // The next transfers start before the digests are taken, so the network keeps working.
  Check();
  TakeDigests();
}

void DefaultWebRequestManager::TakeDigests() {
  while (!disconnect_ && !list_.empty()) {
    // With no transfer left to run (the end of the list, or every agent waits for its digest)
    // there is nothing else to do here: wait for the digest thread.
    auto result = digests_.Take(Transferring() == 0);
    if (!result) return;
    Place(*result);
  }
}

void DefaultWebRequestManager::Place(const engine::PendingDigests::Result& result) {
  Agent* found = nullptr;
  for (auto& a : agents_)
    if (a->verifying && a->file.get() == result.file) found = a.get();
  if (!found) return;
  Agent& agent = *found;
  std::string why = result.error;  // not written or not read back
  if (why.empty() && result.md5 != agent.unit.md5)
    why = "digest " + result.md5 + " does not match the list's " + agent.unit.md5;
  // The commit puts a whole, verified file at the save path, or nothing.
  if (why.empty()) agent.file->Commit(&why);
  if (!why.empty()) {
    OnFailure(agent.unit.fileName + ": " + why);
    return;
  }
  agent.file.reset();
  agent.verifying = false;
  agent.run = false;
  OnSuccess(agent);
}

void DefaultWebRequestManager::Alive() {
  lastTime_ = engine::Time::time();
  lastReal_ = std::chrono::steady_clock::now();
}

bool DefaultWebRequestManager::Stalled() const {
  float game = engine::Time::time() - lastTime_;
  double real = std::chrono::duration<double>(std::chrono::steady_clock::now() - lastReal_).count();
  return game > stallTimeout_ && real > stallTimeout_;
}

void DefaultWebRequestManager::Update() {
  if (list_.empty() || disconnect_) return;
  if (Stalled()) {
    OnFailure("no data for " + std::to_string(stallTimeout_) + " seconds");
    return;
  }
  bool moved = false;
  for (auto& agent : agents_) {
    if (!agent->www) continue;
    // Bytes arriving count as a sign of life even while the length is not known yet.
    if (agent->www->received() != agent->received) {
      agent->received = agent->www->received();
      Alive();
    }
    float p = agent->www->progress();
    if (p != agent->progress) {
      agent->progress = p;
      Alive();
      moved = true;
    }
  }
  if (moved && progress_) progress_(GetCurDownloadSize());
  // Digests that became ready while no transfer ended (one hangs, or none is left).
  TakeDigests();
}

void DefaultWebRequestManager::OnSuccess(Agent& agent) {
  successSize_ += agent.unit.length;
  curReconnectionCount_ = 0;
  if (downloadSuccess_) downloadSuccess_(agent.unit);
  if (progress_) progress_(GetCurDownloadSize());
  if (IsSuccess()) {
    list_.clear();
    next_ = 0;
    digests_.Stop();
    if (finish_) finish_();
  } else {
    Check();
  }
}

void DefaultWebRequestManager::OnFailure(std::string why) {
  engine::Log::Warning("download failed: " + why);
  lastFailure_ = std::move(why);
  // The digest thread lets go of the files before they are discarded.
  digests_.Stop();
  for (auto& a : agents_) {
    if (a->www) a->www->Dispose();
    a->www.reset();
    if (a->file) a->file->Discard();
    std::string().swap(a->held);
    a->verifying = false;  // fetched again on the retry
  }
  disconnect_ = true;
  curReconnectionCount_ = 0;
  if (failure_) failure_(*this);
}

void DefaultWebRequestManager::Reconnection() {
  if (!disconnect_) return;
  disconnect_ = false;
  Alive();
  ++curReconnectionCount_;
  Check();
}

bool DefaultWebRequestManager::IsSuccess() const { return next_ >= list_.size() && !IsRun(); }

bool DefaultWebRequestManager::IsRun() const {
  for (auto& a : agents_)
    if (a->run) return true;
  return false;
}

int DefaultWebRequestManager::runningAgents() const {
  int n = 0;
  for (auto& a : agents_) n += a->run ? 1 : 0;
  return n;
}

std::int64_t DefaultWebRequestManager::GetCurDownloadSize() const {
  std::int64_t total = successSize_;
  for (auto& a : agents_) total += a->DownloadSize();
  return total;
}

}  // namespace app
