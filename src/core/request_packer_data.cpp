#include "src/core/request_packer_data.h"

#include <array>
#include <charconv>
#include <random>
#include <string_view>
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

// The bytes a text is not written with as they are: quote, backslash, the control characters
// and every byte from 0x80 on.
constexpr std::array<bool, 256> MakeSpecial() {
  std::array<bool, 256> special{};
  for (int c = 0; c < 256; ++c) special[static_cast<std::size_t>(c)] = c < 0x20 || c == '"' || c == '\\' || c >= 0x80;
  return special;
}

constexpr std::array<bool, 256> kSpecial = MakeSpecial();

// Writes a text between quotes as the library's compact dump does when every byte is ASCII:
// quote, backslash and the control characters escaped (\b \t \n \f \r, others \u00xx).
// False for any other byte, whose text the library writes (its UTF-8 check and replacement).
bool WriteAsciiText(std::string_view text, std::string& out) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::size_t i = 0;
  while (i < text.size() && !kSpecial[static_cast<unsigned char>(text[i])]) ++i;
  if (i == text.size()) {
    // The common case: nothing to escape.
    out += '"';
    out.append(text.data(), text.size());
    out += '"';
    return true;
  }
  out += '"';
  std::size_t run = 0;  // start of the bytes written as they are
  for (; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (!kSpecial[c]) continue;
    if (c >= 0x80) return false;
    out.append(text.data() + run, i - run);
    run = i + 1;
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\b': out += "\\b"; break;
      case '\t': out += "\\t"; break;
      case '\n': out += "\\n"; break;
      case '\f': out += "\\f"; break;
      case '\r': out += "\\r"; break;
      default: {
        const char escaped[6] = {'\\', 'u', '0', '0', kHex[c >> 4], kHex[c & 15]};
        out.append(escaped, 6);
      }
    }
  }
  out.append(text.data() + run, text.size() - run);
  out += '"';
  return true;
}

template <class N>
void WriteInteger(N n, std::string& out) {
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, n).ptr;
  out.append(digits, end);
}

// Writes a tree as dump(-1, ' ', false, replace) does, for trees of nulls, booleans, integers and
// ASCII texts in arrays and objects (members in their order). False for anything else (a
// floating-point number, a text with other bytes), which the caller has the library write.
bool WriteCompact(const Json& value, std::string& out) {
  switch (value.type()) {
    case Json::value_t::null: out.append("null", 4); return true;
    case Json::value_t::boolean:
      if (*value.get_ptr<const Json::boolean_t*>())
        out.append("true", 4);
      else
        out.append("false", 5);
      return true;
    case Json::value_t::number_integer: WriteInteger(*value.get_ptr<const Json::number_integer_t*>(), out); return true;
    case Json::value_t::number_unsigned: WriteInteger(*value.get_ptr<const Json::number_unsigned_t*>(), out); return true;
    case Json::value_t::string: return WriteAsciiText(*value.get_ptr<const Json::string_t*>(), out);
    case Json::value_t::array: {
      out += '[';
      bool first = true;
      for (const Json& e : *value.get_ptr<const Json::array_t*>()) {
        if (!first) out += ',';
        first = false;
        if (!WriteCompact(e, out)) return false;
      }
      out += ']';
      return true;
    }
    case Json::value_t::object: {
      out += '{';
      bool first = true;
      for (const auto& [key, member] : *value.get_ptr<const Json::object_t*>()) {
        if (!first) out += ',';
        first = false;
        if (!WriteAsciiText(key, out)) return false;
        out += ':';
        if (!WriteCompact(member, out)) return false;
      }
      out += '}';
      return true;
    }
    default: return false;
  }
}

}  // namespace

std::string RequestPackerData::FieldText(const Request& request) {
  std::string text;
  text.reserve(request.APIName.size() + 32);
  AppendFieldText(request, text);
  return text;
}

void RequestPackerData::AppendFieldText(const Request& request, std::string& text) {
  // The text of dumping [[name, params]], written straight into the text instead of dumping a
  // copied tree; the library writes only the parts the plain writer leaves to it.
  constexpr auto kReplace = Json::error_handler_t::replace;
  text.append("[[", 2);
  std::size_t mark = text.size();
  if (!WriteAsciiText(request.APIName, text)) {
    text.resize(mark);
    text.append(Json(request.APIName).dump(-1, ' ', false, kReplace));
  }
  text += ',';
  mark = text.size();
  if (!WriteCompact(request.APIParams, text)) {
    text.resize(mark);
    text.append(request.APIParams.dump(-1, ' ', false, kReplace));
  }
  text.append("]]", 2);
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

engine::net::FormBody RequestPackerData::GetWWWFrom(const std::string& requestUrl) {
  ServerLinkHost& host = ServerLink::host();
  const std::string token = host.Token();
  const bool zip = host.IntSetting("IsZip") == 1;
  // Each field text is written into one reused text and encoded straight into the body.
  engine::net::FormBody form(256 + requestData.size() * 96);
  // The address rarely changes: its "dev" value is looked up again only when it does.
  thread_local std::string devFrom, dev;
  if (devFrom != requestUrl) {
    dev = QueryParameter(requestUrl, "dev");
    devFrom = requestUrl;
  }
  form.AddField("dev", dev);
  if (!token.empty()) form.AddField("token", token);
  form.AddField("halt", std::to_string(NewHalt()));
  form.AddField("sign", "");
  form.AddField("vnId", host.VnId());
  if (!token.empty()) form.AddField("pkgIndex", std::to_string(pkgIndex));
  std::string text;
  text.reserve(256);
  for (const RequestPtr& r : requestData) {
    if (!r) continue;
    text.clear();
    AppendFieldText(*r, text);
    if (zip)
      form.AddField("*", ZipCodec::Compress(text));
    else
      form.AddField("*", text);
  }
  return form;
}

std::string RequestPackerData::GetUrlParam() const {
  return HttpRequestURLCreaterHelper::Create(requestData, static_cast<int>(serverSecond));
}
