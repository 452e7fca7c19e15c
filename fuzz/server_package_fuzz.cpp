// The reference server's package decoder on arbitrary bytes: the form body (plain and with
// zlib + base64 fields), the query, and the codecs under them. The first byte picks the reader.
// A decoded package must keep the decoder's promises; any crash, hang or exception is a fault.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "server/wire/codec.h"
#include "server/wire/package.h"

namespace {

void Check(const server::wire::DecodeResult& r, const server::wire::DecodeLimits& limits) {
  if (r.package.has_value() == !r.error.empty()) std::abort();  // exactly one of package and reason
  if (!r.package) return;
  if (r.package->requests.size() > limits.maxRequests) std::abort();
  if (r.package->token.has_value() != r.package->pkgIndex.has_value()) std::abort();
  for (const server::wire::RequestEntry& e : r.package->requests)
    if (!e.params.is_array()) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
  // Small limits so that the limit paths are reached with small inputs.
  server::wire::DecodeLimits limits;
  limits.maxFieldBytes = 4096;
  limits.maxRequests = 16;
  limits.maxDepth = 8;
  switch (data[0] % 5) {
    case 0: Check(server::wire::DecodeForm(text, false, limits), limits); break;
    case 1: Check(server::wire::DecodeForm(text, true, limits), limits); break;
    case 2: Check(server::wire::DecodeQuery(text, limits), limits); break;
    case 3: {
      bool tooLarge = false;
      auto out = server::wire::ZlibInflate(text, 4096, &tooLarge);
      if (out && (tooLarge || out->size() > 4096)) std::abort();
      break;
    }
    default: {
      if (auto bytes = server::wire::Base64Decode(text); bytes && server::wire::Base64Encode(*bytes).size() != text.size())
        std::abort();
      (void)server::wire::ParseFields(text, true);
      (void)server::wire::ParseFields(text, false);
      break;
    }
  }
  return 0;
}
