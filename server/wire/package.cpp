/*
 * Turns a form body or a query string into a Package, or into an error text when something in it
 * is malformed. Both decoders split their text into fields and hand them to Assemble, which takes
 * the "*" fields as lists of requests and the known names as package fields. Failures travel back
 * as return values, and a package that fails part way is dropped whole.
 */
#include "server/wire/package.h"

#include <charconv>

#include "server/wire/codec.h"

namespace server::wire {
namespace {

DecodeResult Error(std::string text, bool tooLarge = false) {
  DecodeResult r;
  r.error = std::move(text);
  r.tooLarge = tooLarge;
  return r;
}

template <typename T>
bool ParseInteger(std::string_view text, T& out) {
  // The whole text has to be one number: "12" reads, while "12x" stops before its end and "+5" is
  // refused because from_chars takes no plus sign. A value too large for T fails through ec.
  if (text.empty()) return false;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && end == text.data() + text.size();
}

// Deepest nesting of arrays and objects, counted on the text so that nothing deeper than the
// limit is ever built (printing or walking a deep tree recursively overflows the stack).
std::size_t NestingDepth(std::string_view text) {
  std::size_t depth = 0, deepest = 0;
  bool inString = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (inString) {
      // Steps over the escaped character, so that \" does not end the string and brackets after it
      // are still taken as text.
      if (c == '\\') ++i;
      else if (c == '"') inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      // The list and the entry count as levels too: [["a",[]]] has a depth of 3.
      deepest = std::max(deepest, ++depth);
    } else if ((c == ']' || c == '}') && depth > 0) {
      // The depth > 0 test keeps the unsigned counter from wrapping on a stray closing bracket.
      // Such text is left for the parser to refuse.
      --depth;
    }
  }
  return deepest;
}

// Appends the entries of one "*" value, a JSON list of ["name",[params]].
std::string AddEntries(std::string_view text, const DecodeLimits& limits, Package& package) {
  if (NestingDepth(text) > limits.maxDepth) return "request field nested too deeply";
  Json list = Json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (list.is_discarded()) return "request field is not JSON";
  if (!list.is_array() || list.empty()) return "request field is not a list of requests";
  for (auto& entry : list) {
    if (!entry.is_array() || entry.size() != 2 || !entry[0].is_string() || !entry[1].is_array())
      return "request entry is not [\"api.name\",[parameters]]";
    // Counts the requests of the whole package, so spreading them over several "*" fields does not
    // raise the limit.
    if (package.requests.size() >= limits.maxRequests) return "too many requests";
    package.requests.push_back({entry[0].get<std::string>(), std::move(entry[1])});
  }
  return {};
}

// Applies the fields in order; `zip` says whether "*" values are base64 zlib streams.
DecodeResult Assemble(const std::vector<Field>& fields, bool zip, const DecodeLimits& limits) {
  Package package;
  bool seen[6] = {};
  // The positions here are the case labels of the switch below and the indexes of seen. A new name
  // needs a new case and a larger bound in the search loop.
  static constexpr std::string_view kNames[6] = {"dev", "token", "halt", "sign", "vnId", "pkgIndex"};
  for (const Field& field : fields) {
    if (field.name == "*") {
      std::string text = field.value;
      if (zip) {
        auto bytes = Base64Decode(field.value);
        if (!bytes) return Error("request field is not base64");
        bool tooLarge = false;
        auto inflated = ZlibInflate(*bytes, limits.maxFieldBytes, &tooLarge);
        // Tested before the null check, so that an oversized stream is reported with tooLarge set
        // and not as a broken one.
        if (tooLarge) return Error("request field inflates too large", true);
        if (!inflated) return Error("request field is not a zlib stream");
        text = std::move(*inflated);
      } else if (text.size() > limits.maxFieldBytes) {
        return Error("request field too large", true);
      }
      // The tooLarge flag hangs on the exact error text, so rewording it in AddEntries means
      // changing it here as well.
      if (std::string error = AddEntries(text, limits, package); !error.empty())
        return Error(std::move(error), error == "too many requests");
      continue;
    }
    int k = 0;
    while (k < 6 && kNames[k] != field.name) ++k;
    if (k == 6) continue;  // the request address may carry parameters of its own
    // Only named fields are held to one occurrence; "*" has already left the loop body through
    // continue.
    if (seen[k]) return Error("field \"" + field.name + "\" repeated");
    seen[k] = true;
    switch (k) {
      case 0: package.dev = field.value; break;
      // An empty token counts as no token at all, which also drops the index below.
      case 1: if (!field.value.empty()) package.token = field.value; break;
      case 2: {
        int halt = 0;
        if (!ParseInteger(field.value, halt)) return Error("\"halt\" is not an integer");
        package.halt = halt;
        break;
      }
      case 3: package.sign = field.value; break;
      case 4: package.vnId = field.value; break;
      case 5: {
        std::int64_t index = 0;
        if (!ParseInteger(field.value, index) || index < 0) return Error("\"pkgIndex\" is not a package index");
        package.pkgIndex = index;
        break;
      }
    }
  }
  if (package.requests.empty()) return Error("no request field \"*\"");
  // The stored answers are keyed by (token, pkgIndex): a token without an index cannot be replayed.
  if (package.token && !package.pkgIndex) return Error("\"token\" without \"pkgIndex\"");
  // An index without a token is discarded, so after this point both are present or both are
  // absent.
  if (!package.token) package.pkgIndex.reset();
  DecodeResult r;
  r.package = std::move(package);
  return r;
}

}  // namespace

Json ParseObject(std::string_view text) {
  Json parsed = Json::parse(text, nullptr, false);
  if (!parsed.is_object()) return Json::object();
  return parsed;
}

DecodeResult DecodeForm(std::string_view body, bool zip, const DecodeLimits& limits) {
  auto fields = ParseFields(body, /*plusIsBlank=*/true);
  if (!fields) return Error("form body has a broken %-escape");
  return Assemble(*fields, zip, limits);
}

DecodeResult DecodeQuery(std::string_view query, const DecodeLimits& limits) {
  auto fields = ParseFields(query, /*plusIsBlank=*/false);
  if (!fields) return Error("query has a broken %-escape");
  return Assemble(*fields, /*zip=*/false, limits);
}

}  // namespace server::wire
