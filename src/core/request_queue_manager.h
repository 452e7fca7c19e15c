// The single gate between the features and the game server. Requests wait in a pending list;
// everything pending leaves as one package ("game.sync" appended while logged in and in the own
// town when "GameSyncEnable" is 1). At most one package is in flight: requests queued meanwhile
// leave together once its answer has been handled. While held (AllowSendManually false) nothing
// leaves except by an explicit Send.
#pragma once

#include <memory>
#include <vector>

#include "src/core/http_request.h"
#include "src/core/request.h"
#include "src/core/request_packer_data.h"
#include "src/core/singleton.h"

class RequestQueueManager : public SingleInstance<RequestQueueManager> {
 public:
  // The open flag; true at start.
  static inline bool AllowSendManually = true;
  // The index the next package gets; set back to 0 whenever a login window opens.
  static inline int StaticPkgIndex = 0;

  std::string_view TypeName() const override { return "RequestQueueManager"; }

  // Called only by Request::Do.
  void PackRequest(RequestPtr request);
  // Packs everything pending into one package and sends it, open flag or not. With a package
  // still in flight the requests stay pending and leave right after its answer.
  void Send();
  // The transport handled the answer of the package in flight.
  void FinishTryNextSend();
  // Ends all traffic of the session: every request in flight and pending fails with -2, the
  // queue is held and the wait indicator ends.
  void Dispose();

  const std::vector<RequestPtr>& allRequests() const { return allRequests_; }
  const std::shared_ptr<RequestPackerData>& current() const { return current_; }
  HttpRequest& sender();

 private:
  void checkNeedLoading();
  void TryToSend();

  std::vector<RequestPtr> allRequests_;
  // The emptied list of the package last finished, kept for its room.
  std::vector<RequestPtr> spareList_;
  // Pending requests that asked for the wait indicator (their flag as they were queued).
  std::size_t pendingNeedLoading_ = 0;
  std::shared_ptr<RequestPackerData> current_;
  std::unique_ptr<HttpRequest> sender_;
};
