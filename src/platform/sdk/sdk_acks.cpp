/*
 * Copies the four order fields of a pay answer, dropping result, account and price.
 */
#include "src/platform/sdk/sdk_acks.h"

PayData PayData::CopyFormPayAck(const SDKPayAck& ack) {
  PayData d;
  d.game_id = ack.game_id;
  d.game_product_id = ack.game_product_id;
  d.vn_order_id = ack.vn_order_id;
  d.pay_type = ack.pay_type;
  return d;
}
