// A package as the client sends it: the package fields and its requests in order.
//
// Form post (application/x-www-form-urlencoded), fields in this order:
//   dev, token*, halt, sign, vnId, pkgIndex*, then one "*" field per request
//   (* only when the client holds a token). Each "*" value is a JSON list of request entries,
//   [["api.name",[params...]]]; with compression every "*" value is base64 of a zlib stream of
//   that UTF-8 text. "+" means a blank, %XX a byte.
// Query (GET): "*=[entry,entry,...]&halt=..&sign=..&vnId=..[&token=..&pkgIndex=..]", plus whatever
//   the request address itself carries ("dev"). Never compressed; each value is percent-decoded
//   exactly once and "+" stays "+".
// A request entry is ["api.name",[params...]]: the API name and its positional parameters.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace server::wire {

// The path of the payment vendor's notices of paid orders (server to server, no package).
inline constexpr const char* kVendorPayPath = "/vendor/pay";

using Json = nlohmann::ordered_json;

// The object a stored JSON text holds; an empty object when it holds none (malformed, or not an
// object).
Json ParseObject(std::string_view text);

struct RequestEntry {
  std::string api;
  Json params = Json::array();  // always a JSON array
};

struct Package {
  std::string dev;
  std::optional<std::string> token;     // absent before login
  std::optional<int> halt;
  std::string sign;
  std::string vnId;
  std::optional<std::int64_t> pkgIndex;  // present whenever the token is
  std::vector<RequestEntry> requests;
};

struct DecodeLimits {
  std::size_t maxFieldBytes = 1 << 20;  // one inflated "*" field
  std::size_t maxRequests = 1000;
  std::size_t maxDepth = 64;            // nesting of arrays and objects in a request entry
};

// Either a package or the reason it could not be decoded (`tooLarge` when a limit was hit).
struct DecodeResult {
  std::optional<Package> package;
  std::string error;
  bool tooLarge = false;
};

DecodeResult DecodeForm(std::string_view body, bool zip, const DecodeLimits& limits = {});
DecodeResult DecodeQuery(std::string_view query, const DecodeLimits& limits = {});

}  // namespace server::wire
