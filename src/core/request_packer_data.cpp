#include "src/core/request_packer_data.h"

#include <array>
#include <charconv>
#include <random>
#include <string_view>
#include <utility>

#include "engine/text/pattern.h"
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

// Writes into a text as it is (a field text for compression, tests and callers of FieldText).
class TextOut {
 public:
  explicit TextOut(std::string& text) : text_(text) {}
  void Put(char c) { text_ += c; }
  void Put(std::string_view part) { text_.append(part.data(), part.size()); }
  std::size_t Mark() const { return text_.size(); }
  void Rewind(std::size_t mark) { text_.resize(mark); }

 private:
  std::string& text_;
};

// Writes a text between quotes as the library's compact dump does when every byte is ASCII:
// quote, backslash and the control characters escaped (\b \t \n \f \r, others \u00xx).
// False for any other byte, whose text the library writes (its UTF-8 check and replacement).
// `Out` is TextOut or a form value (each character encoded as it is written).
template <class Out>
bool WriteAsciiText(std::string_view text, Out& out) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::size_t i = 0;
  while (i < text.size() && !kSpecial[static_cast<unsigned char>(text[i])]) ++i;
  if (i == text.size()) {
    // The common case: nothing to escape.
    out.Put('"');
    out.Put(text);
    out.Put('"');
    return true;
  }
  out.Put('"');
  std::size_t run = 0;  // start of the bytes written as they are
  for (; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (!kSpecial[c]) continue;
    if (c >= 0x80) return false;
    out.Put(text.substr(run, i - run));
    run = i + 1;
    switch (c) {
      case '"': out.Put("\\\""); break;
      case '\\': out.Put("\\\\"); break;
      case '\b': out.Put("\\b"); break;
      case '\t': out.Put("\\t"); break;
      case '\n': out.Put("\\n"); break;
      case '\f': out.Put("\\f"); break;
      case '\r': out.Put("\\r"); break;
      default: {
        const char escaped[6] = {'\\', 'u', '0', '0', kHex[c >> 4], kHex[c & 15]};
        out.Put(std::string_view(escaped, 6));
      }
    }
  }
  out.Put(text.substr(run));
  out.Put('"');
  return true;
}

template <class N, class Out>
void WriteInteger(N n, Out& out) {
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, n).ptr;
  out.Put(std::string_view(digits, static_cast<std::size_t>(end - digits)));
}

// Writes a tree as dump(-1, ' ', false, replace) does, for trees of nulls, booleans, integers and
// ASCII texts in arrays and objects (members in their order). False for anything else (a
// floating-point number, a text with other bytes), which the caller has the library write.
template <class Out>
bool WriteCompact(const Json& value, Out& out) {
  switch (value.type()) {
    case Json::value_t::null: out.Put("null"); return true;
    case Json::value_t::boolean:
      if (*value.get_ptr<const Json::boolean_t*>())
        out.Put("true");
      else
        out.Put("false");
      return true;
    case Json::value_t::number_integer: WriteInteger(*value.get_ptr<const Json::number_integer_t*>(), out); return true;
    case Json::value_t::number_unsigned: WriteInteger(*value.get_ptr<const Json::number_unsigned_t*>(), out); return true;
    case Json::value_t::string: return WriteAsciiText(*value.get_ptr<const Json::string_t*>(), out);
    case Json::value_t::array: {
      out.Put('[');
      bool first = true;
      for (const Json& e : *value.get_ptr<const Json::array_t*>()) {
        if (!first) out.Put(',');
        first = false;
        if (!WriteCompact(e, out)) return false;
      }
      out.Put(']');
      return true;
    }
    case Json::value_t::object: {
      out.Put('{');
      bool first = true;
      for (const auto& [key, member] : *value.get_ptr<const Json::object_t*>()) {
        if (!first) out.Put(',');
        first = false;
        if (!WriteAsciiText(key, out)) return false;
        out.Put(':');
        if (!WriteCompact(member, out)) return false;
      }
      out.Put('}');
      return true;
    }
    default: return false;
  }
}

constexpr auto kReplace = Json::error_handler_t::replace;

// "[[", the name's text and ",": how a field text starts.
template <class Out>
void WriteFieldStart(const std::string& name, Out& out) {
  out.Put("[[");
  std::size_t mark = out.Mark();
  if (!WriteAsciiText(name, out)) {
    out.Rewind(mark);
    out.Put(Json(name).dump(-1, ' ', false, kReplace));
  }
  out.Put(',');
}

// The parameters and "]]".
template <class Out>
void WriteFieldEnd(const Request& request, Out& out) {
  std::size_t mark = out.Mark();
  if (!WriteCompact(request.APIParams, out)) {
    out.Rewind(mark);
    out.Put(request.APIParams.dump(-1, ' ', false, kReplace));
  }
  out.Put("]]");
}

// The text of dumping [[name, params]], written straight out instead of dumping a copied tree;
// the library writes only the parts the plain writer leaves to it.
template <class Out>
void WriteFieldText(const Request& request, Out& out) {
  WriteFieldStart(request.APIName, out);
  WriteFieldEnd(request, out);
}

// The same into a form value. A package's requests mostly repeat a few names: the encoded start
// of the last name's field is kept and copied in while the next request has the same name.
void WriteFieldText(const Request& request, engine::net::FormBody::Value& out) {
  thread_local std::string name, start;
  if (start.empty() || name != request.APIName) {
    std::string text;
    TextOut plain(text);
    WriteFieldStart(request.APIName, plain);
    start.resize(text.size() * 3);
    start.resize(static_cast<std::size_t>(engine::net::form_detail::Encoded(start.data(), text) - start.data()));
    name = request.APIName;
  }
  out.PutEncoded(start);
  WriteFieldEnd(request, out);
}

}  // namespace

std::string RequestPackerData::FieldText(const Request& request) {
  std::string text;
  text.reserve(request.APIName.size() + 32);
  AppendFieldText(request, text);
  return text;
}

void RequestPackerData::AppendFieldText(const Request& request, std::string& text) {
  TextOut out(text);
  WriteFieldText(request, out);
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
  // Each field text is encoded as it is written into the body (compressed: written into one
  // reused text first).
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
  for (const RequestPtr& r : requestData) {
    if (!r) continue;
    if (zip) {
      text.clear();
      AppendFieldText(*r, text);
      form.AddField("*", ZipCodec::Compress(text));
    } else {
      // Written encoded, straight into the body.
      engine::net::FormBody::Value value = form.BeginValue("*");
      WriteFieldText(*r, value);
      value.End();
    }
  }
  return form;
}

std::string RequestPackerData::GetUrlParam() const {
  return HttpRequestURLCreaterHelper::Create(requestData, static_cast<int>(serverSecond));
}
