// One package: the requests that leave together in one HTTP exchange, under one package index.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/net/form.h"
#include "src/core/request.h"

class RequestPackerData {
 public:
  // Takes the server second, the next package index and the wait flag at this moment.
  explicit RequestPackerData(std::vector<RequestPtr> requests);

  int pkgIndex = 0;
  std::vector<RequestPtr> requestData;
  std::int64_t serverSecond = 0;
  // The wait indicator shows while this package is in flight.
  bool NeedLoading = false;
  // Some request asked for the indicator (it started when the request was queued), also when
  // the package was packed while the queue was held; ended when the package finishes.
  bool startedWait = false;

  std::vector<RequestPtr>& RequestData() { return requestData; }

  // The POST form: "dev", "token"*, "halt", "sign", "vnId", "pkgIndex"*, then one "*" per
  // request (* only with a token), encoded. `requestUrl` gives the "dev" query value.
  engine::net::FormBody GetWWWFrom(const std::string& requestUrl);
  // The GET request list: [\"api\",[params]] entries joined with ",".
  std::string GetUrlParam() const;

  // One "*" field text: [["api",[params]]], without spaces.
  static std::string FieldText(const Request& request);
  // The same appended to `out`.
  static void AppendFieldText(const Request& request, std::string& out);
  // A new "halt": a random integer from 1 to 999, drawn for each send.
  static int NewHalt();
  // The value of a query parameter of an address, or empty.
  static std::string QueryParameter(const std::string& url, const std::string& name);
};
