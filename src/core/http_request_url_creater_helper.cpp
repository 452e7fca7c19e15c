/*
 * Turns queued requests into compact JSON pairs; Create skips null entries and puts no outer
 * brackets around the joined text.
 */
#include "src/core/http_request_url_creater_helper.h"

std::string HttpRequestURLCreaterHelper::Create(const std::vector<RequestPtr>& requests, int time) {
  std::string text;
  for (const RequestPtr& r : requests) {
    if (!r) continue;
    if (!text.empty()) text += ',';
    text += ParamtersPack(r->APIName, r->APIParams, time);
  }
  return text;
}

std::string HttpRequestURLCreaterHelper::ParamtersPack(const std::string& commandId, const Json& args,
                                                       long long /*time*/) {
  // Parameters that are not an array, null included, become [], so an entry has two elements.
  Json entry = Json::array({commandId, args.is_array() ? args : Json::array()});
  return entry.dump(-1, ' ', false, Json::error_handler_t::replace);
}
