// The account and payment SDK's answer records. Each answer is one JSON object whose keys are the
// field names below; absent keys keep the defaults. Field order is wire order ("game.login" sends
// SDKLoginAck whole).
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/reflect.h"

struct SDKInitAck {
  std::string msg;
  std::int32_t code = 0;
  std::int32_t timestamp = 0;
};
BM_FIELDS(SDKInitAck, msg, code, timestamp)

struct SDKLoginAck {
  std::string msg;
  std::int32_t code = 0;
  std::int32_t timestamp = 0;
  std::string sdk_id;
  std::string fb_id;
  std::string gg_id;
  std::string gc_id;
  std::string vn_id;
  std::string token;
  std::int32_t operation_type = 0;
};
BM_FIELDS(SDKLoginAck, msg, code, timestamp, sdk_id, fb_id, gg_id, gc_id, vn_id, token, operation_type)

struct SDKAccountBindAck {
  std::string msg;
  std::int32_t code = 0;
  std::int32_t timestamp = 0;
  std::string sdk_id;
  std::string fb_id;
  std::string gg_id;
  std::string gc_id;
  std::string vn_id;
  std::int32_t platform = 0;
};
BM_FIELDS(SDKAccountBindAck, msg, code, timestamp, sdk_id, fb_id, gg_id, gc_id, vn_id, platform)

struct SDKPayAck {
  std::string msg;
  std::int32_t code = 0;
  std::int32_t timestamp = 0;
  std::string sdk_id;
  std::int32_t game_id = 0;
  std::string game_product_id;
  std::string vn_order_id;
  std::string pay_type;
  std::string currency;
  std::string amount;
};
BM_FIELDS(SDKPayAck, msg, code, timestamp, sdk_id, game_id, game_product_id, vn_order_id, pay_type,
          currency, amount)

struct PayData {
  std::int32_t game_id = 0;
  std::string game_product_id;
  std::string vn_order_id;
  std::string pay_type;
  static PayData CopyFormPayAck(const SDKPayAck& ack);
};
BM_FIELDS(PayData, game_id, game_product_id, vn_order_id, pay_type)

// A Facebook profile.
struct FBFriendData {
  std::string id;
  std::string name;
  std::string headUrl;
};
BM_FIELDS(FBFriendData, id, name, headUrl)

enum class SDKAccountType : std::int32_t { None = 0, Varnel = 1, Facebook = 2, Google = 3, Apple = 4 };
