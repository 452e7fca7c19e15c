/*
 * Builds the collection lookup out of two tables and then answers read-only queries on it. Item
 * rows that play some collection role are kept by item id, and suit rows become series in table
 * order. Integer and list columns go through the content readers, so a value of the wrong kind
 * there stops the load with an error naming the row. The pointers handed out point into this
 * object's own containers and must not outlive it.
 */
#include "server/api/collection_content.h"

#include <algorithm>

#include "server/api/content_reader.h"

namespace server {

using namespace content;

// For "100100000025" the text from position 4 is "00000025", so the result is 25. Any other length
// gives 0, and so does a tail that does not begin with a number, because stoll then throws.
std::int64_t CollectionItem::RequestedId() const {
  if (requestEntity.size() != 12) return 0;
  try {
    return std::stoll(requestEntity.substr(4));
  } catch (const std::exception&) {
    return 0;
  }
}

const std::vector<std::string>& CollectionContent::TableNames() {
  static const std::vector<std::string> kNames = {"Bm_item_collection_suitConfig"};
  return kNames;
}

CollectionContent CollectionContent::FromJson(const Json& itemTable, const MapContent::Tables& tables) {
  CollectionContent out;
  for (std::size_t i = 0; i < itemTable.size(); ++i) {
    const Json& row = itemTable[i];
    const std::string w = At("Module_item_defConfig.json", i);
    CollectionItem item;
    item.itemDefId = Int(row, "itemDefId", w, 1);
    // Flag throws on a missing member, so the contains test is what makes an absent column mean
    // false.
    item.isCollection = row.contains("isCollection") && Flag(row, "isCollection", w);
    item.unlockLv = IntOr(row, "unlockLv", w, 0);
    item.changeToCollectionCoin = IntOr(row, "changeToCollectionCoin", w, 0);
    if (row.contains("collectionRequests")) {
      const Json& requests = List(row, "collectionRequests", w);
      // Only the first request counts. With an empty list, or a first entry that is no object,
      // requestEntity stays "" and RequestedId gives 0.
      if (!requests.empty() && requests[0].is_object()) {
        item.requestEntity = Text(requests[0], "entityId", w + ".collectionRequests[0]");
        item.requestCount = Int(requests[0], "count", w + ".collectionRequests[0]");
        // Request ids name the module at characters 2 and 3 and the item in the last eight.
        if (item.isCollection && item.requestEntity.size() != 12)
          throw ContentError(w + ".collectionRequests[0].entityId is not 12 characters");
      }
    }
    if (row.contains("collectionRewards"))
      for (const Json& r : List(row, "collectionRewards", w))
        if (r.is_object() && r.contains("entityId") && r["entityId"].is_string() && !r["entityId"].get<std::string>().empty())
          item.rewards[r["entityId"].get<std::string>()] = Int(r, "count", w + ".collectionRewards");
    if (row.contains("handbookSubmits"))
      for (int v : IntList(row, "handbookSubmits", w)) item.handbookSubmits.push_back(v);
    // The completion reward: the last object of a JSON list of objects; anything else is none.
    if (row.contains("handbookReward") && row["handbookReward"].is_string()) {
      // The column is a text that itself holds JSON. Parsing with exceptions off turns bad text
      // into a discarded value, which fails the is_array test and leaves the reward empty instead
      // of stopping the load.
      Json list = Json::parse(row["handbookReward"].get<std::string>(), nullptr, false);
      if (list.is_array() && !list.empty() && list.back().is_object()) {
        for (auto it = list.back().begin(); it != list.back().end(); ++it)
          if (it->is_number_integer()) item.handbookReward[it.key()] = it->get<std::int64_t>();
      }
    }
    // Rows without a collection role are dropped, so Item returns null for them. emplace keeps the
    // first row when an itemDefId appears twice.
    if (item.isCollection || !item.handbookSubmits.empty() || item.changeToCollectionCoin > 0)
      out.items_.emplace(item.itemDefId, std::move(item));
  }
  const std::string ws = "Bm_item_collection_suitConfig.json";
  const Json& suits = Rows(tables, "Bm_item_collection_suitConfig");
  for (std::size_t i = 0; i < suits.size(); ++i) {
    const std::string w = At(ws, i);
    CollectionSeries s;
    s.suitId = Int(suits[i], "suitId", w, 1);
    for (int id : IntList(suits[i], "collections", w)) s.collections.push_back(id);
    s.level = IntOr(suits[i], "level", w, 0);
    s.type = Int(suits[i], "type", w);
    out.series_.push_back(std::move(s));
  }
  return out;
}

const CollectionItem* CollectionContent::Item(std::int64_t itemDefId) const {
  auto it = items_.find(itemDefId);
  return it == items_.end() ? nullptr : &it->second;
}

// Scans the series in table order, so an item listed in two of them belongs to the earlier one.
const CollectionSeries* CollectionContent::SeriesOf(std::int64_t itemDefId) const {
  for (const CollectionSeries& s : series_)
    if (std::find(s.collections.begin(), s.collections.end(), itemDefId) != s.collections.end()) return &s;
  return nullptr;
}

}  // namespace server
