#include "engine/net/curl_global.h"

#include <curl/curl.h>

#include <stdexcept>

namespace engine::net {

void EnsureCurlGlobal() {
  // A function-local static is initialised once even when threads race here.
  static const CURLcode code = curl_global_init(CURL_GLOBAL_DEFAULT);
  if (code != CURLE_OK) throw std::runtime_error(std::string("curl_global_init: ") + curl_easy_strerror(code));
}

}  // namespace engine::net
