/*
 * Packs one statistics entry into a request whose validity is decided once, in the constructor, by
 * whether a user is loaded. Send builds and fires one in a single call.
 */
#include "src/platform/statistics_save_log_req.h"

#include <memory>
#include <utility>

#include "src/core/api_name_const.h"
#include "src/data/user_data_manager.h"

StatisticsSaveLogReq::StatisticsSaveLogReq(std::string a, std::string t, std::string i, std::string v)
    : Request(APINameConst::StatisticsSaveLog) {
  const auto& user = UserDataManager::Instance().user;
  if (!user) {
    isValid = false;
    return;
  }
  // The parameters must be built before the moves below, which would leave empty strings to send.
  SetParams(Json::array({user->userId, a, Json::array({t, i, v})}));
  act = std::move(a);
  tid = std::move(t);
  item = std::move(i);
  value = std::move(v);
}

void StatisticsSaveLogReq::Do(ServiceSuccess onSuccess, ServiceFail onFail) {
  if (!isValid) return;
  Request::Do(std::move(onSuccess), std::move(onFail));
}

void StatisticsSaveLogReq::Send(std::string act, std::string tid, std::string item, std::string value) {
  auto r = MakeRequest<StatisticsSaveLogReq>(std::move(act), std::move(tid), std::move(item), std::move(value));
  r->Do(nullptr, nullptr);
}
