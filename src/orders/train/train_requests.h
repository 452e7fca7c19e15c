// The train calls whose answers become typed objects: loading a carriage of the own train or of
// a visited friend's, and fetching the caller's train orders.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "src/core/request.h"
#include "src/orders/train/train_order_proxy.h"

struct CommitOrderTrainAck {
  TrainCarbinInfo* cinfo = nullptr;
  TrainOrderPtr order;  // keeps the carriage's order alive
  Vo::OrderTrainVo orderTrainVo;
};

class CommitOrderTrainReq : public Request {
 public:
  CommitOrderTrainReq(TrainCarbinInfo* traininfo, TrainOrderPtr order, int userId, int slotIdss, int orderId,
                      int CarbinId, std::int64_t serverSecond, int isbuy);
  int userId, slotIdss, orderId, CarbinId;
  std::int64_t reqTime;
  int isbuy;
  TrainCarbinInfo* cinfo;
  TrainOrderPtr order;
  void Sucess(const Json& message) override;
};

class HelpCommitOrderTrainReq : public Request {
 public:
  HelpCommitOrderTrainReq(TrainCarbinInfo* traininfo, TrainOrderPtr order, int userId, int touserId, int slotIdss,
                          int orderId, int CarbinId, std::int64_t serverSecond);
  int userId, touserId, slotIdss, orderId, CarbinId;
  std::int64_t reqTime;
  TrainCarbinInfo* cinfo;
  TrainOrderPtr order;
  void Sucess(const Json& message) override;
};

class GetTrainOrderVoReq : public Request {
 public:
  GetTrainOrderVoReq(int userId, int otherId);
  int userId, otherId;
  void Sucess(const Json& message) override;
};

// A load answer as the handler takes it; throws AckConversionError on a mismatch.
Vo::OrderTrainVo ReadOrderTrainVo(const Json& message);
