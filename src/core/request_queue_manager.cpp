#include "src/core/request_queue_manager.h"

#include <utility>

#include "engine/core/log.h"
#include "engine/core/reset.h"
#include "src/core/network_const.h"
#include "src/core/server_link_host.h"
#include "src/core/sync.h"

namespace {

[[maybe_unused]] const bool kStaticsReset = [] {
  engine::AddResetHook([] {
    RequestQueueManager::AllowSendManually = true;
    RequestQueueManager::StaticPkgIndex = 0;
  });
  return true;
}();

}  // namespace

HttpRequest& RequestQueueManager::sender() {
  // The request address is read once, when the queue is first used. The reader's conversions of
  // answer values (text <-> numbers, int <-> long) are built into engine::json.
  if (!sender_) sender_ = std::make_unique<HttpRequest>(ServerLink::host().RequestUrl(), this);
  return *sender_;
}

void RequestQueueManager::PackRequest(RequestPtr request) {
  if (!request) return;
  sender();
  if (request->bNeedLoading) ++pendingNeedLoading_;
  allRequests_.push_back(std::move(request));
  checkNeedLoading();
  TryToSend();
}

void RequestQueueManager::checkNeedLoading() {
  // A count instead of a walk over everything pending, which made a burst quadratic.
  if (pendingNeedLoading_ == 0) return;
  ServerLinkHost& host = ServerLink::host();
  if (!host.IsLoading()) host.Wait();
}

void RequestQueueManager::TryToSend() {
  if (AllowSendManually && !current_) Send();
}

void RequestQueueManager::Send() {
  if (allRequests_.empty() || current_) return;
  ServerLinkHost& host = ServerLink::host();
  if (host.Available() && host.IsGameLoggedIn() && host.IntSetting("GameSyncEnable") == 1)
    allRequests_.push_back(MakeRequest<Sync>());
  // Taken before the hand-off, so a request queued while the package is built stays pending.
  // The pending list changes place with the emptied list of the last package, so neither
  // grows again for each package.
  std::vector<RequestPtr> requests = std::move(spareList_);
  spareList_.clear();
  requests.swap(allRequests_);
  pendingNeedLoading_ = 0;
  current_ = std::make_shared<RequestPackerData>(std::move(requests));
  sender().Send(current_);
}

void RequestQueueManager::FinishTryNextSend() {
  if (current_ && current_->requestData.empty()) spareList_ = std::move(current_->requestData);
  current_.reset();
  TryToSend();
}

void RequestQueueManager::Dispose() {
  sender().Dispose();
  std::vector<RequestPtr> pending = std::move(allRequests_);
  allRequests_.clear();
  pendingNeedLoading_ = 0;
  for (const RequestPtr& r : pending) {
    if (!r) continue;
    try {
      r->RunFail(NetworkConst::OTHER_ERROR_CODE, HttpRequest::kConnectTimeoutText);
    } catch (const std::exception& e) {
      engine::Log::Error("RequestQueueManager: a failure step threw: " + std::string(e.what()));
    } catch (...) {
    }
  }
  allRequests_.clear();
  pendingNeedLoading_ = 0;
  current_.reset();
  AllowSendManually = false;
  ServerLink::host().Continue();
}
