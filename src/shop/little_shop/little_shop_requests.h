// The "flowerShop" requests and the one road they take (FlowerLittleShopNetManager): each request
// takes the user id and the server second itself; shop and partner answers are merged into the
// own town's little-shop model before the caller hears of them.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "src/core/request.h"
#include "src/core/singleton.h"
#include "src/shop/little_shop/little_shop_friends.h"
#include "src/shop/little_shop/little_shop_model.h"

struct FlowerShopGetShopInfoAck {
  std::optional<Vo::FlowerShop> flowerShop;
};
using FlowerShopBuyCounterAck = FlowerShopGetShopInfoAck;
using FlowerShopFlushCounterAck = FlowerShopGetShopInfoAck;
struct FlowerShopPartnerAck {
  std::optional<Vo::PartnerShop> partnerShop;
};
using FlowerShopGetPartnerInfoAck = FlowerShopPartnerAck;

// A boolean answer: the message itself, else its member "status"; anything else does not convert.
bool LittleShopStatus(const engine::json::Json& message);

class FlowerShopGetShopInfoReq : public Request {
 public:
  FlowerShopGetShopInfoReq();
  void Sucess(const Json& message) override;
};
class FlowerShopBuyItemReq : public Request {
 public:
  explicit FlowerShopBuyItemReq(int index);
  void Sucess(const Json& message) override;
};
class FlowerShopBuyCounterReq : public Request {
 public:
  FlowerShopBuyCounterReq();
  void Sucess(const Json& message) override;
};
class FlowerShopFlushCounterReq : public Request {
 public:
  FlowerShopFlushCounterReq();
  void Sucess(const Json& message) override;
};
class FlowerShopPartnerReq : public Request {
 public:
  explicit FlowerShopPartnerReq(const std::vector<int>& itemList);
  void Sucess(const Json& message) override;
};
class FlowerShopEmployPartnerTimeReq : public Request {
 public:
  FlowerShopEmployPartnerTimeReq(int time, int type);
  void Sucess(const Json& message) override;
};
class FlowerShopGetPartnerItemReq : public Request {
 public:
  explicit FlowerShopGetPartnerItemReq(int index);
  void Sucess(const Json& message) override;
};
class FlowerShopGetPartnerInfoReq : public Request {
 public:
  FlowerShopGetPartnerInfoReq();
  void Sucess(const Json& message) override;
};

class FlowerLittleShopNetManager {
 public:
  static FlowerLittleShopNetManager& Instance();
  using ShopCallback = std::function<void(FlowerLittleShopData&)>;
  using PartnerCallback = std::function<void(FlowerLittleShopPartnerData&)>;
  using Done = std::function<void()>;

  void SendGetShopInfo(ShopCallback callback, ServiceFail2 failCallback);
  // A refusal, or an answer false, reaches the failure callback (the purchase is undone there).
  void SendBuyItem(int index, Done callback, ServiceFail2 failCallback);
  void SendBuyCounter(ShopCallback callback, ServiceFail2 failCallback);
  void SendFlushCounter(ShopCallback callback, ServiceFail failCallback);
  void SendPartner(const std::vector<int>& itemList, Done callback, ServiceFail2 failCallback);
  void SendEmployPartnerTime(int time, int type, Done callback, ServiceFail failCallback);
  void SendGetPartnerItem(int index, Done callback, ServiceFail failCallback);
  void SendGetPartnerInfo(PartnerCallback callback, ServiceFail2 failCallback);
};
