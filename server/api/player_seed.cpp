// The "players" section of a seed file (see seed.h): one row per player, made from the starting
// town and changed by the row's members (the row format is documented where the players' tables
// are created, server/store/store.cpp).
#include <set>

#include "server/api/content_reader.h"
#include "server/api/farm_content.h"
#include "server/api/new_town.h"
#include "server/api/seed.h"
#include "server/api/town_rules.h"
#include "server/store/players.h"

namespace server {
namespace {

using wire::Json;

// Both limits are compared with size(), so they count bytes: a name in a multi-byte script reaches
// the limit with fewer than 64 characters.
constexpr std::size_t kSeedMaxNameBytes = 64;
constexpr std::size_t kSeedMaxCodeBytes = 16;
constexpr int kTownNameInfoType = 1;

// Reads optional whole numbers of one row and keeps the reason of the failure. It refers to the
// row without copying it, so the row must outlive it.
struct Reader {
  const Json& row;
  std::string error;

  bool Int(const char* name, std::int64_t& out, std::int64_t min, std::int64_t max) {
    auto it = row.find(name);
    // An absent member is a success that leaves `out` untouched, which is how the starting town's
    // value stays in force.
    if (it == row.end()) return true;
    if (!it->is_number_integer() || it->get<std::int64_t>() < min || it->get<std::int64_t>() > max) {
      error = std::string(name) + " is not a whole number from " + std::to_string(min) + " to " + std::to_string(max);
      return false;
    }
    out = it->get<std::int64_t>();
    return true;
  }
};

// The row's town: the starting town with the row's changes; an empty text, else the reason.
std::string ReadRow(const Json& row, const GameContent& content, StartingState& town, std::string& name,
                    std::optional<std::int64_t>& id, std::string& uniqueCode) {
  // Every member a row may have. A new member must be added here too, or the loop below refuses
  // the row before the member is read.
  static const std::set<std::string> kMembers = {"name",  "id",       "townName", "level",     "exp",  "coins",
                                                 "diamonds", "items", "buildings", "info", "uniqueCode"};
  if (!row.is_object()) return "the row is not an object";
  for (auto it = row.begin(); it != row.end(); ++it)
    if (!kMembers.contains(it.key())) return "no member " + it.key() + " in a player row";
  auto n = row.find("name");
  // The type is tested before the text is read, because get<std::string>() throws on any other
  // JSON type.
  if (n == row.end() || !n->is_string() || n->get<std::string>().empty() || n->get<std::string>().size() > kSeedMaxNameBytes)
    return "name is not a name of 1 to 64 bytes";
  name = n->get<std::string>();
  // The starting town is copied before any member is applied, so each part the row does not
  // mention keeps its starting value.
  town = content.start();
  Reader r{row, {}};
  if (row.contains("id")) {
    std::int64_t value = 0;
    auto& v = row["id"];
    if (!v.is_number_integer()) return "id is not a user id";
    value = v.get<std::int64_t>();
    // Both ends of the range are valid ids. The id stays empty when the row gives none, and
    // SeedPlayers then picks one.
    if (value < store::kFirstSeededUserId || value > store::kLastSeededUserId)
      return "id " + std::to_string(value) + " is not in the seeded players' range " +
             std::to_string(store::kFirstSeededUserId) + ".." + std::to_string(store::kLastSeededUserId);
    id = value;
  }
  if (row.contains("uniqueCode")) {
    // A known migration code, so that a script can type it on another device.
    const Json& c = row["uniqueCode"];
    if (!c.is_string() || c.get<std::string>().empty() || c.get<std::string>().size() > kSeedMaxCodeBytes ||
        c.get<std::string>().find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789") != std::string::npos)
      return "uniqueCode is not 1 to 16 capital letters and digits";
    uniqueCode = c.get<std::string>();
  }
  if (row.contains("townName")) {
    if (!row["townName"].is_string() || row["townName"].get<std::string>().empty()) return "townName is not a name";
    town.townName = row["townName"].get<std::string>();
    // The old entry is removed first so that one town name entry remains. The "info" list is
    // applied later, so an entry of this type there replaces this text but leaves town.townName as
    // set here.
    std::erase_if(town.info, [](const StartingInfo& i) { return i.infoType == kTownNameInfoType; });
    town.info.push_back({kTownNameInfoType, "\"" + town.townName + "\""});
  }
  // The floor of 1 keeps the allowed range from being empty when the level table reports a maximum
  // below 1.
  const std::int64_t maxLevel = std::max<std::int64_t>(1, content.farm().levels().MaxLevel());
  // The chain stops at the first member that fails, so the error returned belongs to that one.
  if (!r.Int("level", town.level, 1, maxLevel) || !r.Int("exp", town.exp, 0, INT32_MAX) ||
      !r.Int("coins", town.token, 0, INT32_MAX) || !r.Int("diamonds", town.money, 0, INT32_MAX))
    return r.error;
  if (row.contains("items")) {
    const Json& items = row["items"];
    if (!items.is_array()) return "items is not a list";
    // A given list replaces the starting items as a whole, so an empty list leaves the player with
    // none.
    town.items.clear();
    for (std::size_t i = 0; i < items.size(); ++i) {
      const std::string w = "items[" + std::to_string(i) + "]";
      const Json& item = items[i];
      if (!item.is_object() || !item.contains("itemDefId") || !item["itemDefId"].is_number_integer() ||
          !item.contains("count") || !item["count"].is_number_integer() || item["count"].get<std::int64_t>() < 1 ||
          item["count"].get<std::int64_t>() > INT32_MAX)
        return w + " is not {\"itemDefId\", \"count\" of at least 1}";
      const std::int64_t def = item["itemDefId"].get<std::int64_t>();
      if (!content.Item(def)) return w + ": item " + std::to_string(def) + " has no definition";
      town.items.push_back({def, item["count"].get<std::int64_t>()});
    }
  }
  if (row.contains("info")) {
    const Json& info = row["info"];
    if (!info.is_array()) return "info is not a list";
    for (std::size_t i = 0; i < info.size(); ++i) {
      const Json& e = info[i];
      if (!e.is_object() || !e.contains("infoType") || !e["infoType"].is_number_integer() ||
          e["infoType"].get<std::int64_t>() < 0 || !e.contains("info") || !e["info"].is_string())
        return "info[" + std::to_string(i) + "] is not {\"infoType\", \"info\" text}";
      const std::int64_t type = e["infoType"].get<std::int64_t>();
      // Info is merged by type, not replaced as a whole: starting entries of other types stay, and
      // when the list repeats a type the last one wins.
      std::erase_if(town.info, [type](const StartingInfo& s) { return s.infoType == type; });
      town.info.push_back({type, e["info"].get<std::string>()});
    }
  }
  if (row.contains("buildings")) {
    const Json& buildings = row["buildings"];
    if (!buildings.is_array()) return "buildings is not a list";
    town.buildings.clear();
    for (std::size_t i = 0; i < buildings.size(); ++i) {
      const Json& b = buildings[i];
      const std::string w = "buildings[" + std::to_string(i) + "]";
      // The tests run in this order because operator[] on a const Json needs an object that holds
      // the key. A missing key thus gives false.
      auto whole = [&b](const char* k) { return b.is_object() && b.contains(k) && b[k].is_number_integer(); };
      if (!whole("itemDefId") || !whole("x") || !whole("y") || (b.contains("orient") && !whole("orient")))
        return w + " is not {\"itemDefId\", \"x\", \"y\"[, \"orient\"]}";
      // A building without "orient" faces kWest.
      const int orient = int(b.value("orient", std::int64_t(kWest)));
      if (orient < kEast || orient > kNorth) return w + ".orient is out of range";
      town.buildings.push_back(
          {b["itemDefId"].get<std::int64_t>(), {int(b["x"].get<std::int64_t>()), int(b["y"].get<std::int64_t>())}, orient});
    }
  }
  // The things must have their rows and stand where the row's land and level allow.
  try {
    // These checks need the finished town, as they weigh the buildings against the level. They
    // also run when the row lists no buildings, since a changed level alone can matter. A
    // ContentError becomes the row's reason; other exceptions pass through.
    CheckTown(content, town, "town");
    CheckTownFarm(content, town, "town");
  } catch (const ContentError& e) {
    return e.what();
  }
  return {};
}

}  // namespace

// Handles the rows in order and stops at the first refusal, naming its index. Each accepted row is
// written to the seed's transaction before the next is read, so later rows are checked against
// earlier ones. A refusal undoes nothing here: the rows before it are already written to that
// transaction.
std::optional<SeedRefusal> SeedPlayers(SeedContext& seed, const Json& rows) {
  std::set<std::int64_t> ids;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const std::string where = "players[" + std::to_string(i) + "]";
    StartingState town;
    std::string name;
    std::optional<std::int64_t> id;
    std::string uniqueCode;
    if (std::string why = ReadRow(rows[i], seed.content(), town, name, id, uniqueCode); !why.empty())
      return SeedRefusal{where, why};
    // An empty code can only mean that the row gave none, because ReadRow refuses an empty text.
    if (!uniqueCode.empty() && store::FindPlayerByCode(seed.tx(), uniqueCode))
      return SeedRefusal{where, "the migration code " + uniqueCode + " is taken"};
    if (seed.PlayerId(name)) return SeedRefusal{where, "the name " + name + " is taken (earlier in the file or in the store)"};
    // Gaps are not filled: with the first id and the one five above it stored, the next is six
    // above the first. With none stored, the fallback of first - 1 plus 1 gives the first id. A
    // row that takes the last id therefore leaves none for later rows without an id.
    if (!id) {
      // The next free seeded id: after the highest one stored (this file's included).
      id = store::HighestUserId(seed.tx(), store::kFirstSeededUserId, store::kLastSeededUserId)
               .value_or(store::kFirstSeededUserId - 1) + 1;
      if (*id > store::kLastSeededUserId) return SeedRefusal{where, "no seeded user id is left"};
    }
    // This applies to given and picked ids alike, and refuses a repeat within the file as well as
    // a player already stored.
    if (ids.contains(*id) || store::LoadPlayer(seed.tx(), *id))
      return SeedRefusal{where, "user id " + std::to_string(*id) + " is taken"};
    ids.insert(*id);
    // All refusals for this row lie above this point, so a refused row writes nothing of its own.
    CreateTown(seed.tx(), seed.content(), town, seed.now(), *id);
    if (!uniqueCode.empty()) store::SetUniqueCode(seed.tx(), *id, uniqueCode);
    store::BindAccount(seed.tx(), SeededAccount(name), *id);
    // The name is recorded with its final id, after the town and the account binding are written.
    seed.AddPlayer(name, *id);
    seed.added.emplace_back(name, *id);
  }
  return std::nullopt;
}

}  // namespace server
