#include "src/core/request_packer_data.h"

#include <random>
#include <utility>

#include "engine/core/pattern.h"
#include "src/core/http_request_url_creater_helper.h"
#include "src/core/request_queue_manager.h"
#include "src/core/server_link_host.h"
#include "src/core/server_time.h"
#include "src/core/zip_codec.h"

RequestPackerData::RequestPackerData(std::vector<RequestPtr> requests) : requestData(std::move(requests)) {
  serverSecond = ServerTime::Instance().ServerSecond();
  pkgIndex = RequestQueueManager::StaticPkgIndex++;
  for (const RequestPtr& r : requestData) startedWait = startedWait || (r && r->bNeedLoading);
  NeedLoading = startedWait && RequestQueueManager::AllowSendManually;
}

std::string RequestPackerData::FieldText(const Request& request) {
  Json entry = Json::array({Json::array({request.APIName, request.APIParams})});
  return entry.dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::string RequestPackerData::QueryParameter(const std::string& url, const std::string& name) {
  static const engine::Pattern pattern(R"([\?&](([^&=]+)=([^&=#]*)))");
  for (const engine::Pattern::Match& m : pattern.FindAll(url))
    if (m[2] == name) return m[3];
  return {};
}

int RequestPackerData::NewHalt() {
  static std::mt19937 random{std::random_device{}()};
  return std::uniform_int_distribution<int>(1, 999)(random);
}

const engine::net::Form& RequestPackerData::GetWWWFrom(const std::string& requestUrl) {
  ServerLinkHost& host = ServerLink::host();
  const std::string token = host.Token();
  const bool zip = host.IntSetting("IsZip") == 1;
  form = engine::net::Form();
  form.AddField("dev", QueryParameter(requestUrl, "dev"));
  if (!token.empty()) form.AddField("token", token);
  form.AddField("halt", std::to_string(NewHalt()));
  form.AddField("sign", "");
  form.AddField("vnId", host.VnId());
  if (!token.empty()) form.AddField("pkgIndex", std::to_string(pkgIndex));
  for (const RequestPtr& r : requestData) {
    if (!r) continue;
    std::string text = FieldText(*r);
    form.AddField("*", zip ? ZipCodec::Compress(text) : std::move(text));
  }
  return form;
}

std::string RequestPackerData::GetUrlParam() const {
  return HttpRequestURLCreaterHelper::Create(requestData, static_cast<int>(serverSecond));
}
