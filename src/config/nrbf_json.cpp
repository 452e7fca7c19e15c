/*
 * Turns a decoded value tree into JSON by recursion. TreeToJson sets up one Budget for the whole
 * run, and Convert draws a unit from it for each value before it looks at the kind, then calls
 * itself for items, entries and members. When the budget runs out, an exception unwinds the
 * recursion and TreeToJson answers nullopt, so no partial JSON gets out.
 */
#include "src/config/nrbf_json.h"

#include "engine/nrbf/views.h"

namespace Bellmeadow::Config {

using engine::json::Json;
using engine::nrbf::Value;

namespace {

// Shared nodes are printed in full wherever they are referenced; a crafted stream where each
// node refers twice to the next would print 2^depth nodes, so the output is counted.
struct Budget {
  std::size_t left;
  // Tests before it subtracts, so a budget of 3 admits three values and a budget of 0 refuses even
  // the root; the unsigned count cannot wrap.
  void Take() {
    if (left == 0) throw TreeTooLarge();
    --left;
  }
};

Json Convert(const Value& v, Budget& budget);

}  // namespace

const char* TreeTooLarge::what() const noexcept { return "the tree expands to too many values to print"; }

std::optional<Json> TreeToJson(const Value& v, std::string* error, std::size_t maxValues) {
  Budget budget{maxValues};
  try {
    return Convert(v, budget);
  } catch (const TreeTooLarge& e) {
    if (error) *error = e.what();
    return std::nullopt;
  }
}

namespace {

Json Convert(const Value& v, Budget& budget) {
  budget.Take();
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
      for (const Value& item : v.array()->items) out.push_back(Convert(item, budget));
      return out;
    }
    case Value::Kind::Object: break;
  }
  // The list and dictionary views come before the member dump below, which would otherwise print a
  // collection's internal members.
  if (auto items = engine::nrbf::AsList(v)) {
    Json out = Json::array();
    for (const Value& item : *items) out.push_back(Convert(item, budget));
    return out;
  }
  if (auto entries = engine::nrbf::AsDictionary(v)) {
    bool textKeys = true;
    // One key that is not a string switches the whole table to the pair form; an empty dictionary
    // stays an object.
    for (auto& e : *entries) textKeys = textKeys && e.key.kind() == Value::Kind::String;
    Json out = textKeys ? Json::object() : Json::array();
    for (auto& e : *entries) {
      // Text keys cost no budget but converted keys do: two entries take 3 units as an object
      // (itself and two values) and 5 as pairs.
      if (textKeys) out[e.key.text()] = Convert(e.value, budget);
      else out.push_back(Json{{"key", Convert(e.key, budget)}, {"value", Convert(e.value, budget)}});
    }
    return out;
  }
  const engine::nrbf::Object& o = *v.object();
  Json out = Json::object();
  // Stops at the shorter of the two lists, so neither index runs past its end.
  for (std::size_t i = 0; i < o.values.size() && i < o.info->memberNames.size(); ++i)
    out[o.info->memberNames[i]] = Convert(o.values[i], budget);
  return out;
}

}  // namespace

}  // namespace Bellmeadow::Config
