/*
 * Sends the train orders as positional parameter arrays and turns the answers into typed
 * callbacks. The two commit requests keep the carriage and order they were made for and hand them
 * back with the parsed answer. An answer of the wrong shape throws AckConversionError before the
 * callback is reached.
 */
#include "src/orders/train/train_requests.h"

Vo::OrderTrainVo ReadOrderTrainVo(const Json& message) {
  Vo::OrderTrainVo vo;
  if (!message.is_object()) throw AckConversionError("answer does not convert: not an object");
  // The state may come as text or as an integer and is kept as text, so 1 becomes "1"; other types
  // leave the default.
  if (auto it = message.find("state"); it != message.end()) {
    if (it->is_string()) vo.state = it->get<std::string>();
    else if (it->is_number_integer()) vo.state = std::to_string(it->get<long long>());
  }
  if (auto it = message.find("orderTrain"); it != message.end() && !it->is_null()) {
    std::string why;
    auto t = ReadOrderTrain(*it, &why);
    // A record that is present but unreadable is an error, unlike an absent or null one.
    if (!t) throw AckConversionError("answer does not convert: " + why);
    vo.orderTrain = std::move(*t);
  }
  return vo;
}

CommitOrderTrainReq::CommitOrderTrainReq(TrainCarbinInfo* c, TrainOrderPtr o, int u, int s, int oid, int cid,
                                         std::int64_t t, int buy)
    : Request("order.commitTrainOrder"), userId(u), slotIdss(s), orderId(oid), CarbinId(cid), reqTime(t), isbuy(buy),
      cinfo(c), order(std::move(o)) {
  // Position gives each value its meaning: buy goes before the time here, although the constructor
  // takes them the other way round.
  SetParams(Json::array({u, s, oid, cid, buy, t}));
  SetImmediate(true);
}

void CommitOrderTrainReq::Sucess(const Json& message) {
  // Holding order keeps its carriages alive until the answer comes, which cinfo relies on as a
  // plain pointer.
  OnSuccessCallback(CommitOrderTrainAck{cinfo, order, ReadOrderTrainVo(message)});
}

HelpCommitOrderTrainReq::HelpCommitOrderTrainReq(TrainCarbinInfo* c, TrainOrderPtr o, int u, int to, int s, int oid,
                                                 int cid, std::int64_t t)
    : Request("order.helpCommitTrainOrder"), userId(u), touserId(to), slotIdss(s), orderId(oid), CarbinId(cid),
      reqTime(t), cinfo(c), order(std::move(o)) {
  // Has the same tail as the own commit, with a fixed 0 in the place of buy.
  SetParams(Json::array({u, to, s, oid, cid, 0, t}));
  SetImmediate(true);
}

void HelpCommitOrderTrainReq::Sucess(const Json& message) {
  OnSuccessCallback(CommitOrderTrainAck{cinfo, order, ReadOrderTrainVo(message)});
}

GetTrainOrderVoReq::GetTrainOrderVoReq(int u, int other) : Request("order.getTrainOrderVo"), userId(u), otherId(other) {
  SetParams(Json::array({u, other}));
}

void GetTrainOrderVoReq::Sucess(const Json& message) {
  std::map<std::string, Vo::OrderTrain> out;
  if (message.is_object())
    for (const auto& [k, v] : message.items()) {
      std::string why;
      auto t = ReadOrderTrain(v, &why);
      // One unreadable record fails the whole answer, whereas TrainOrderProxy::Init skips such a
      // record and goes on.
      if (!t) throw AckConversionError("answer does not convert: " + k + ": " + why);
      out[k] = std::move(*t);
    }
  // An answer that is not an object reaches the callback as an empty map.
  OnSuccessCallback(out);
}
