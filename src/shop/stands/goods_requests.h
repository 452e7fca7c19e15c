// The "goods" family: each request takes the user id and the server second itself, fills its
// parameters in the server's order and hands its typed answer to the success callback. None of
// them changes a data holder.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "src/core/request.h"
#include "src/data/vo.h"
#include "src/shop/stands/flower_stand_proxy.h"

struct GoodsOnShelfAck {
  Vo::ItemLogs itemLogs;
};
BM_FIELDS(GoodsOnShelfAck, itemLogs)
struct GoodsOnSellAck {};
struct GoodsBuyWrapperAck {
  Vo::GoodsWrapper goods;
};
BM_FIELDS(GoodsBuyWrapperAck, goods)
struct GoodsBuyGiftAck {
  Vo::GoodsGift goods;
};
BM_FIELDS(GoodsBuyGiftAck, goods)
// The answer of "goods.recycleCashier", "goods.sell" and "goods.sellUpSpeed" (the last without
// members the stand reads).
struct GoodsCashierAck {
  std::optional<Vo::ModuleProfile> moduleProfile;
  std::optional<Vo::ModuleProfileInfo> moduleProfileInfo;
};
BM_FIELDS(GoodsCashierAck, moduleProfile, moduleProfileInfo)
using GoodsRecycleCashierAck = GoodsCashierAck;
// The answer of "goods.sellUpSpeed": the diamonds the server charged and the balance left.
struct GoodsSellUpSpeedAck {
  std::optional<std::int32_t> cost, money;
};
BM_FIELDS(GoodsSellUpSpeedAck, cost, money)
using GoodsSellAck = GoodsCashierAck;

// A boolean status answer: the message itself, else its member "status".
bool GoodsStatus(const engine::json::Json& message);

class GoodsOnShelfReq : public Request {
 public:
  GoodsOnShelfReq(const std::string& gridId, int gridLayer, int itemDefId, int count, int wrapperId,
                  const std::vector<int>& gifts, int isOnSell);
  void Sucess(const Json& message) override;
};
class GoodsOnSellReq : public Request {
 public:
  GoodsOnSellReq(const std::string& gridId, int gridLayer);
  void Sucess(const Json& message) override;
};
class GoodsOffShelfRequest : public Request {
 public:
  GoodsOffShelfRequest(const std::string& gridId, int gridLayer);
  void Sucess(const Json& message) override;
};
class GoodsGetExpReq : public Request {
 public:
  GoodsGetExpReq(const std::string& gridId, int gridLayer);
  void Sucess(const Json& message) override;
};
class GoodsSellUpSpeedReq : public Request {
 public:
  GoodsSellUpSpeedReq(const std::string& gridId, int gridLayer, int cliCost);
  void Sucess(const Json& message) override;
};
class GoodsBuyWrapperReq : public Request {
 public:
  GoodsBuyWrapperReq(int itemId, int isUnlock);
  void Sucess(const Json& message) override;
};
class GoodsBuyGiftReq : public Request {
 public:
  explicit GoodsBuyGiftReq(int itemId);
  void Sucess(const Json& message) override;
};
class GoodsRecycleCashierReq : public Request {
 public:
  GoodsRecycleCashierReq();
  void Sucess(const Json& message) override;
};
class GoodsSellReq : public Request {
 public:
  GoodsSellReq(const std::string& gridId, int gridLayer);
  void Sucess(const Json& message) override;
};
