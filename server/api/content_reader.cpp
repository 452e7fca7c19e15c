/*
 * Turns members of JSON documents into typed values, or throws a ContentError that spells out the
 * path to the bad member. The single-value readers look the member up through one shared check for
 * object and presence, then test its type. Integers pass through one range check, whether
 * required, optional or in a list. Table rows and cost slots are read on top of these.
 */
#include "server/api/content_reader.h"

#include <fstream>
#include <sstream>

namespace server::content {

// Parser exceptions are off so that malformed text, an empty file included, ends in a ContentError
// naming the path rather than in the library's own exception.
Json ReadJson(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw ContentError("cannot read " + path);
  std::ostringstream text;
  text << in.rdbuf();
  Json doc = Json::parse(text.str(), nullptr, /*allow_exceptions=*/false);
  if (doc.is_discarded()) throw ContentError(path + " is not JSON");
  return doc;
}

// The reference points into the caller's document, which must stay alive while it is used. A
// member holding null counts as present and is left to the caller's type check.
const Json& Member(const Json& object, const char* name, const std::string& where) {
  if (!object.is_object()) throw ContentError(where + " is not an object");
  auto it = object.find(name);
  if (it == object.end()) throw ContentError(where + "." + name + " is missing");
  return *it;
}

namespace {

std::int64_t CheckedInt(const Json& v, const char* name, const std::string& where, std::int64_t low) {
  if (!v.is_number_integer()) throw ContentError(where + "." + name + " is not an integer");
  // Large unsigned values must be refused before the signed read below. 18446744073709551615 would
  // turn into -1 there and pass whenever `low` is negative.
  if (v.is_number_unsigned() && v.get<std::uint64_t>() > std::uint64_t(std::numeric_limits<std::int32_t>::max()))
    throw ContentError(where + "." + name + " is out of range");
  std::int64_t value = v.get<std::int64_t>();
  if (value < low || value > std::numeric_limits<std::int32_t>::max())
    throw ContentError(where + "." + name + " is out of range");
  return value;
}

}  // namespace

std::int64_t Int(const Json& object, const char* name, const std::string& where, std::int64_t low) {
  return CheckedInt(Member(object, name, where), name, where, low);
}

// The fallback covers only an absent member: a null or a text still throws. Negative values are
// accepted down to the 32-bit minimum, and the fallback itself is not range checked.
std::int64_t IntOr(const Json& object, const char* name, const std::string& where, std::int64_t fallback) {
  if (!object.is_object()) throw ContentError(where + " is not an object");
  auto it = object.find(name);
  return it == object.end() ? fallback : CheckedInt(*it, name, where, std::numeric_limits<std::int32_t>::min());
}

double Real(const Json& object, const char* name, const std::string& where) {
  const Json& v = Member(object, name, where);
  if (!v.is_number()) throw ContentError(where + "." + name + " is not a number");
  return v.get<double>();
}

bool Flag(const Json& object, const char* name, const std::string& where) {
  const Json& v = Member(object, name, where);
  if (!v.is_boolean()) throw ContentError(where + "." + name + " is not true or false");
  return v.get<bool>();
}

std::string Text(const Json& object, const char* name, const std::string& where) {
  const Json& v = Member(object, name, where);
  if (!v.is_string()) throw ContentError(where + "." + name + " is not a text");
  return v.get<std::string>();
}

const Json& List(const Json& object, const char* name, const std::string& where) {
  const Json& v = Member(object, name, where);
  if (!v.is_array()) throw ContentError(where + "." + name + " is not a list");
  return v;
}

std::vector<int> IntList(const Json& object, const char* name, const std::string& where) {
  const Json& list = List(object, name, where);
  std::vector<int> out;
  for (std::size_t i = 0; i < list.size(); ++i) {
    const std::string field = std::string(name) + "[" + std::to_string(i) + "]";
    // The cast to int loses nothing, since CheckedInt has already held the value to 32 bits. The
    // index in the field name makes an error point at the element, as in "collections[2]".
    out.push_back(int(CheckedInt(list[i], field.c_str(), where, std::numeric_limits<std::int32_t>::min())));
  }
  return out;
}

std::string At(const std::string& where, std::size_t index) { return where + "[" + std::to_string(index) + "]"; }

const Json& Rows(const MapContent::Tables& tables, const std::string& name) {
  // Static, because the function returns a reference that must stay valid after the call when the
  // table is absent.
  static const Json kNone = Json::array();
  auto it = tables.find(name);
  if (it == tables.end()) return kNone;
  if (!it->second.is_array()) throw ContentError(name + ".json is not a list");
  return it->second;
}

bool EmptySlot(const std::string& entityId) { return entityId.empty() || entityId == "-1"; }

std::optional<Cost> CostSlot(const Json& row, const char* id, const char* count, const std::string& where,
                             std::int64_t low) {
  std::string entity = Text(row, id, where);
  // Tested before the count is read, so an empty slot may have a missing or odd count. The id
  // member itself must still be present as a text.
  if (EmptySlot(entity)) return std::nullopt;
  auto cost = ParseCost(entity, Int(row, count, where, low));
  if (!cost) throw ContentError(where + "." + id + " names no coins, diamonds or item");
  return cost;
}

}  // namespace server::content
