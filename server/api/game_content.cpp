/*
 * Reads the content folder into one GameContent that is shared as const once built. Load gathers
 * the table names each part asks for, reads the files that exist and hands the parsed documents to
 * FromJson. FromJson reads the start state and the item definitions, lets each part parse its own
 * tables, and then checks the starting towns against the finished content. Bad data surfaces as a
 * ContentError while loading, before anyone holds the object.
 */
#include "server/api/game_content.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <limits>

#include "server/api/content_reader.h"
#include "server/api/farm_content.h"
#include "server/api/town_rules.h"

namespace server {
namespace {

using wire::Json;
using namespace content;

// Reads one town's opening state and serves both the new player's document and the robot friend's.
// The label w goes into each member's error path, so a fault in the second item reads like
// "new_player.json.items[1]".
StartingState ReadStart(const Json& doc, const std::string& w) {
  StartingState s;
  s.townName = Text(doc, "townName", w);
  s.timezoneOffset = Int(doc, "timezoneOffset", w, std::numeric_limits<std::int32_t>::min());
  const Json& profile = Member(doc, "profile", w);
  const std::string wp = w + ".profile";
  s.level = Int(profile, "level", wp, 1);
  s.exp = Int(profile, "exp", wp);
  s.token = Int(profile, "token", wp);
  s.freeToken = Int(profile, "freeToken", wp);
  s.purchasedToken = Int(profile, "purchasedToken", wp);
  s.commodityValue = Int(profile, "commodityValue", wp);
  s.energy = Int(profile, "energy", wp);
  s.energyLimit = Int(profile, "energyLimit", wp);
  const Json& payment = Member(doc, "payment", w);
  const std::string wm = w + ".payment";
  s.money = Int(payment, "money", wm);
  s.bonusMoney = Int(payment, "bonusMoney", wm);
  s.purchasedMoney = Int(payment, "purchasedMoney", wm);
  const Json& items = List(doc, "items", w);
  for (std::size_t i = 0; i < items.size(); ++i) {
    const std::string wi = w + ".items[" + std::to_string(i) + "]";
    s.items.push_back({Int(items[i], "itemDefId", wi, 1), Int(items[i], "count", wi, 1)});
  }
  const Json& info = List(doc, "info", w);
  for (std::size_t i = 0; i < info.size(); ++i) {
    const std::string wi = w + ".info[" + std::to_string(i) + "]";
    s.info.push_back({Int(info[i], "infoType", wi), Text(info[i], "info", wi)});
  }
  // Buildings may be left out and then the town starts with none, whereas items and info are read
  // without such a check.
  if (doc.contains("buildings")) {
    const Json& buildings = List(doc, "buildings", w);
    for (std::size_t i = 0; i < buildings.size(); ++i) {
      const std::string wb = At(w + ".buildings", i);
      const Json& b = buildings[i];
      s.buildings.push_back({Int(b, "itemDefId", wb, 1), {int(Int(b, "x", wb)), int(Int(b, "y", wb))},
                             int(Int(b, "orient", wb, kEast))});
      // The upper end of the orientation range is tested after the push; the throw discards the
      // whole state, so the bad entry never gets out.
      if (s.buildings.back().orient > kNorth) throw ContentError(wb + ".orient is out of range");
    }
  }
  return s;
}

}  // namespace

// Only three documents are required: the new player's, the item definitions and the game settings.
// They are read without an existence check at the end, while the other files may be absent and are
// simply not passed on.
std::shared_ptr<const GameContent> GameContent::Load(const std::string& folder) {
  MapContent::Tables tables;
  std::vector<std::string> names = MapContent::TableNames();
  for (const std::string& name : FarmContent::TableNames()) names.push_back(name);
  // Taking begin and end from two separate calls works only because both refer to one lasting
  // vector; if TableNames returned a copy, the iterators would belong to different vectors.
  names.insert(names.end(), ProductionContent::TableNames().begin(), ProductionContent::TableNames().end());
  for (const std::string& name : OrderContent::TableNames()) names.push_back(name);
  // Some parts share tables with the parts before them, so these names are added only when not yet
  // listed. A name listed twice would make its file be read twice, with the second result dropped
  // by emplace.
  for (const std::string& name : BuildingContent::TableNames())
    if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
  for (const std::string& name : GoodsContent::TableNames())
    if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
  for (const std::string& name : ProfileContent::TableNames()) names.push_back(name);
  for (const std::string& name : GuildContent::TableNames()) names.push_back(name);
  for (const std::string& name : GuildGiftsContent::TableNames()) names.push_back(name);
  for (const std::string& name : BigOrderContent::TableNames()) names.push_back(name);
  for (const std::string& name : LittleShopContent::TableNames())
    if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
  for (const std::string& name : GachaPartyContent::TableNames()) names.push_back(name);
  for (const std::string& name : StoreContent::TableNames())
    if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
  names.push_back(SpeedupTable::kTableName);
  for (const std::string& name : MissionContent::TableNames()) names.push_back(name);
  for (const std::string& name : MarketContent::TableNames()) names.push_back(name);
  for (const std::string& name : GuideContent::TableNames()) names.push_back(name);
  for (const std::string& name : CollectionContent::TableNames()) names.push_back(name);
  for (const std::string& name : RankContent::TableNames()) names.push_back(name);
  for (const std::string& name : JournalContent::TableNames()) names.push_back(name);
  for (const std::string& name : EventContent::TableNames()) names.push_back(name);
  for (const std::string& name : names) {
    std::string path = folder + "/tables/" + name + ".json";
    std::error_code ec;
    // A missing file leaves the table out of the map rather than failing. With the error code, a
    // file system error while looking counts as missing too and does not throw.
    if (std::filesystem::exists(path, ec)) tables.emplace(name, ReadJson(path));
  }
  // Server documents are kept in a map of their own, apart from the game's tables, and reach only
  // the parts that take serverDocs.
  MapContent::Tables docs;
  std::vector<std::string> documents = ProfileContent::DocumentNames();
  documents.push_back(kRobotTownDocument);
  documents.push_back(RankContent::kDocument);
  for (const std::string& name : EventContent::DocumentNames()) documents.push_back(name);
  for (const std::string& name : documents) {
    std::string path = folder + "/server/" + name + ".json";
    std::error_code ec;
    if (std::filesystem::exists(path, ec)) docs.emplace(name, ReadJson(path));
  }
  // The file is called 1 but is stored under the constant's name, so readers have to look it up by
  // kEnglishTextsDocument.
  if (std::string path = folder + "/texts/1.json"; std::filesystem::exists(path))
    docs.emplace(kEnglishTextsDocument, ReadJson(path));
  // The client's type-define settings the server's rules share (tab-separated: name, value).
  if (std::ifstream defines(folder + "/settings/TypeDefine.txt"); defines) {
    Json values = Json::object();
    std::string line;
    while (std::getline(defines, line)) {
      // Splits at the first tab only: "name", tab, "5" stores "5" under name, and further tabs
      // stay in the value. A line without a tab is skipped, and a repeated name keeps its last
      // value.
      const std::size_t tab = line.find('\t');
      if (tab != std::string::npos) values[line.substr(0, tab)] = line.substr(tab + 1);
    }
    docs.emplace(kTypeDefinesDocument, std::move(values));
  }
  return FromJson(ReadJson(folder + "/server/new_player.json"), ReadJson(folder + "/tables/Module_item_defConfig.json"),
                  ReadJson(folder + "/tables/Bm_gameConfig.json"), tables, docs);
}

// Fills a mutable object and returns it as a pointer to const, so it can change only inside this
// function. A throw on the way releases the half-built object.
std::shared_ptr<const GameContent> GameContent::FromJson(const Json& newPlayer, const Json& itemTable,
                                                         const Json& gameTable, const MapContent::Tables& mapTables,
                                                         const MapContent::Tables& serverDocs) {
  auto content = std::make_shared<GameContent>();
  content->start_ = ReadStart(newPlayer, "new_player.json");
  if (!itemTable.is_array()) throw ContentError("Module_item_defConfig.json is not a list");
  for (std::size_t i = 0; i < itemTable.size(); ++i) {
    const std::string w = "Module_item_defConfig.json[" + std::to_string(i) + "]";
    const Json& row = itemTable[i];
    ItemDef def;
    def.itemDefId = Int(row, "itemDefId", w, 1);
    def.type = Int(row, "type", w, std::numeric_limits<std::int32_t>::min());
    const Json& cost = Member(row, "quickBuyCost", w);
    // The price is checked by hand because it may be a fraction of a diamond: 0.25 passes, -1 is
    // refused, and 0 means the item is not for quick purchase.
    if (!cost.is_number() || cost.get<double>() < 0) throw ContentError(w + ".quickBuyCost is not a price");
    def.quickBuyCost = cost.get<double>();
    def.recycleId = Text(row, "recycleId", w);
    def.recycleCount = Int(row, "recycleCount", w);
    def.unlockLv = IntOr(row, "unlockLv", w, 0);
    // An absent flag means no collection piece; the flag is read only when the row has it.
    def.isCollection = row.contains("isCollection") && Flag(row, "isCollection", w);
    def.warehouseId = IntOr(row, "warehouseId", w, 0);
    // The first row of an id wins, as the client's lookups take the first.
    content->items_.emplace(def.itemDefId, def);
  }
  // The settings are taken from row 0, so an empty list has to be refused before it is indexed.
  if (!gameTable.is_array() || gameTable.empty()) throw ContentError("Bm_gameConfig.json has no row");
  content->gemGoldRatio_ = Int(gameTable[0], "gemGoldRatio", "Bm_gameConfig.json[0]");
  // Each part gets the raw tables and none is handed another part, so a new one can be added
  // anywhere in this run, as long as it comes before the checks below.
  content->map_ = MapContent::FromJson(mapTables);
  content->farm_ = FarmContent::FromJson(mapTables, gameTable);
  content->production_ = ProductionContent::FromJson(mapTables);
  content->buildings_ = BuildingContent::FromJson(mapTables);
  content->orders_ = OrderContent::FromJson(mapTables, gameTable);
  content->goods_ = GoodsContent::FromJson(mapTables);
  content->guild_ = GuildContent::FromJson(mapTables, gameTable);
  content->guildGifts_ = GuildGiftsContent::FromJson(mapTables, itemTable, gameTable);
  content->bigOrder_ = BigOrderContent::FromJson(mapTables, itemTable, gameTable);
  content->littleShop_ = LittleShopContent::FromJson(mapTables);
  content->gachaParty_ = GachaPartyContent::FromJson(mapTables);
  content->store_ = StoreContent::FromJson(mapTables);
  content->profile_ = ProfileContent::FromJson(mapTables, gameTable, serverDocs);
  content->speedups_ = SpeedupTable::FromJson(mapTables);
  content->missions_ = MissionContent::FromJson(mapTables, itemTable);
  content->market_ = MarketContent::FromJson(mapTables);
  content->guide_ = GuideContent::FromJson(mapTables);
  content->collections_ = CollectionContent::FromJson(itemTable, mapTables);
  content->rankings_ = RankContent::FromJson(mapTables, serverDocs);
  content->journal_ = JournalContent::FromJson(mapTables);
  content->events_ = EventContent::FromJson(mapTables, serverDocs);
  // The checks take the whole content, so they come after the last part is filled; called earlier
  // they would judge the town by empty tables.
  CheckStartingTown(*content);
  CheckStartingFarm(*content);
  // The robot's town is optional, and robotTown_ stays unset without its document. When present it
  // goes through the same reader and its own town and farm checks, labelled "robot_town.json".
  if (auto robot = serverDocs.find(kRobotTownDocument); robot != serverDocs.end()) {
    const std::string w = std::string(kRobotTownDocument) + ".json";
    content->robotTown_ = ReadStart(robot->second, w);
    CheckTown(*content, *content->robotTown_, w);
    CheckTownFarm(*content, *content->robotTown_, w);
  }
  return content;
}

// Returns null for an unknown id, which callers have to test, as OnShelf does before it reads the
// depot. The pointer refers into this object, so it lasts only as long as the content is held.
const ItemDef* GameContent::Item(std::int64_t itemDefId) const {
  auto it = items_.find(itemDefId);
  return it == items_.end() ? nullptr : &it->second;
}

}  // namespace server
