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

namespace {

// A name the library writes as it is between quotes: printable ASCII without quote or backslash.
bool PlainName(const std::string& name) {
  for (char c : name)
    if (c < 0x20 || c > 0x7e || c == '"' || c == '\\') return false;
  return true;
}

}  // namespace

std::string RequestPackerData::FieldText(const Request& request) {
  // The text of dumping [[name, params]], written around one dump of the parameters instead of
  // dumping a copied tree; API names are plain, so they are quoted here as the library would.
  constexpr auto kReplace = Json::error_handler_t::replace;
  const std::string& name = request.APIName;
  std::string params = request.APIParams.dump(-1, ' ', false, kReplace);
  std::string text;
  text.reserve(name.size() + params.size() + 7);
  text.append("[[");
  if (PlainName(name))
    text.append("\"").append(name).append("\"");
  else
    text.append(Json(name).dump(-1, ' ', false, kReplace));
  text.append(",").append(params).append("]]");
  return text;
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
