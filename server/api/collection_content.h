// The collection and handbook columns of the item table and the series table, as the server's
// collection rules read them.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "server/api/map_content.h"
#include "server/wire/answer.h"

namespace server {

struct CollectionItem {
  std::int64_t itemDefId = 0;
  bool isCollection = false;
  std::string requestEntity;  // the first collection request: 12 characters, "" for none
  std::int64_t requestCount = 0;
  wire::Json rewards = wire::Json::object();  // entity id -> amount
  std::int64_t changeToCollectionCoin = 0;
  std::vector<std::int64_t> handbookSubmits;
  wire::Json handbookReward = wire::Json::object();  // the last object of the list, else empty
  std::int64_t unlockLv = 0;

  // The request's module characters are "01": completed by handing in items.
  bool ItemRequest() const { return requestEntity.size() == 12 && requestEntity.compare(2, 2, "01") == 0; }
  // The item or fragment the request names (its last eight characters); 0 without a request.
  std::int64_t RequestedId() const;
  std::int64_t HandbookTotal() const { return handbookSubmits.empty() ? 0 : handbookSubmits.back(); }
};

struct CollectionSeries {
  std::int64_t suitId = 0;
  std::vector<std::int64_t> collections;
  std::int64_t level = 0;
  std::int64_t type = 0;  // 1 handbook, 2 collections
};

class CollectionContent {
 public:
  static CollectionContent FromJson(const wire::Json& itemTable, const MapContent::Tables& tables);
  static const std::vector<std::string>& TableNames();

  const CollectionItem* Item(std::int64_t itemDefId) const;
  const std::vector<CollectionSeries>& series() const { return series_; }
  // The series holding the item, or null.
  const CollectionSeries* SeriesOf(std::int64_t itemDefId) const;

 private:
  std::map<std::int64_t, CollectionItem> items_;
  std::vector<CollectionSeries> series_;
};

}  // namespace server
