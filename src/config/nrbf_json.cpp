#include "src/config/nrbf_json.h"

#include "engine/nrbf/views.h"

namespace Bellmeadow::Config {

using engine::json::Json;
using engine::nrbf::Value;

Json TreeToJson(const Value& v) {
  switch (v.kind()) {
    case Value::Kind::Null: return nullptr;
    case Value::Kind::Boolean: return v.boolean();
    case Value::Kind::Byte:
    case Value::Kind::UInt16:
    case Value::Kind::UInt32:
    case Value::Kind::UInt64:
    case Value::Kind::Char: return v.unsignedInteger();
    case Value::Kind::SByte:
    case Value::Kind::Int16:
    case Value::Kind::Int32:
    case Value::Kind::Int64:
    case Value::Kind::DateTime:
    case Value::Kind::TimeSpan:
    case Value::Kind::Reference: return v.integer();
    case Value::Kind::Single: return static_cast<double>(v.single());
    case Value::Kind::Double: return v.real();
    case Value::Kind::Decimal:
    case Value::Kind::String: return v.text();
    case Value::Kind::Array: {
      Json out = Json::array();
      for (const Value& item : v.array()->items) out.push_back(TreeToJson(item));
      return out;
    }
    case Value::Kind::Object: break;
  }
  if (auto items = engine::nrbf::AsList(v)) {
    Json out = Json::array();
    for (const Value& item : *items) out.push_back(TreeToJson(item));
    return out;
  }
  if (auto entries = engine::nrbf::AsDictionary(v)) {
    bool textKeys = true;
    for (auto& e : *entries) textKeys = textKeys && e.key.kind() == Value::Kind::String;
    Json out = textKeys ? Json::object() : Json::array();
    for (auto& e : *entries) {
      if (textKeys) out[e.key.text()] = TreeToJson(e.value);
      else out.push_back(Json{{"key", TreeToJson(e.key)}, {"value", TreeToJson(e.value)}});
    }
    return out;
  }
  const engine::nrbf::Object& o = *v.object();
  Json out = Json::object();
  for (std::size_t i = 0; i < o.values.size() && i < o.info->memberNames.size(); ++i)
    out[o.info->memberNames[i]] = TreeToJson(o.values[i]);
  return out;
}

}  // namespace Bellmeadow::Config
