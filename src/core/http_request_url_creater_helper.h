// The request list of a GET package: each request as ["api",[params]], joined with ",".
#pragma once

#include <string>
#include <vector>

#include "src/core/request.h"

class HttpRequestURLCreaterHelper {
 public:
  // `time` is not part of the text.
  static std::string Create(const std::vector<RequestPtr>& requests, int time);
  static std::string ParamtersPack(const std::string& commandId, const Json& args, long long time);
};
