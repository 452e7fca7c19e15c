// The town payload's map lists, built in one pass, against the member-by-member definition: a
// cell record per start cell in the order the town first names it, the last thing on a layer of
// a cell winning; a building record per decorId, a repeated id keeping its first place and taking
// the last record.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "server/api/town_records.h"
#include "server/wire/object_builder.h"

namespace server {
namespace {

using wire::Json;

// The lists as the ordered tree's own operator[] builds them, one walk of the town per cell.
Json GroundListByWalks(std::int64_t userId, const std::vector<store::PlacedBuilding>& town) {
  Json list = Json::object();
  for (const store::PlacedBuilding& b : town) {
    std::string id = CellId({b.x, b.y});
    if (!list.contains(id)) list[id] = GroundJson(userId, {b.x, b.y}, town);
  }
  return list;
}

Json BuildingListByWalks(const std::vector<store::PlacedBuilding>& town) {
  Json list = Json::object();
  for (const store::PlacedBuilding& b : town) list[std::to_string(b.decorId)] = BuildingJson(b);
  return list;
}

store::PlacedBuilding Thing(std::int64_t decorId, int x, int y, int layer, int status = 0) {
  store::PlacedBuilding b;
  b.decorId = decorId;
  b.userId = 7;
  b.buildingDefId = 22010001;
  b.x = x;
  b.y = y;
  b.layer = layer;
  b.status = status;
  return b;
}

TEST(TownRecords, MapListsEqualTheirMemberByMemberDefinition) {
  const struct {
    const char* what;
    std::vector<store::PlacedBuilding> town;
  } cases[] = {
      {"empty", {}},
      {"three layers of one cell", {Thing(1, 3, 3, 1), Thing(2, 3, 3, 2), Thing(3, 3, 3, 3), Thing(4, 5, 5, 3)}},
      {"a layer twice: the last wins", {Thing(1, 3, 3, 3), Thing(2, 4, 4, 3), Thing(3, 3, 3, 3)}},
      {"a layer outside 1 to 3", {Thing(1, 3, 3, 0), Thing(2, 3, 3, 4), Thing(3, 6, 6, 2)}},
      {"negative and far cells", {Thing(1, -1, 2, 3), Thing(2, 2, -1, 3), Thing(3, -1, -1, 1), Thing(4, 100000, 1, 3)}},
      {"a decorId twice: first place, last record", {Thing(9, 1, 1, 3, 0), Thing(8, 2, 2, 3), Thing(9, 3, 3, 3, 5)}},
      {"a decorId twice in a row", {Thing(4, 1, 1, 3), Thing(5, 2, 2, 3, 0), Thing(5, 3, 3, 3, 5), Thing(6, 4, 4, 3)}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(GroundList(7, c.town).dump(), GroundListByWalks(7, c.town).dump());
    EXPECT_EQ(BuildingList(c.town).dump(), BuildingListByWalks(c.town).dump());
  }
  // A mixed town of a few hundred things, cells shared by layers and revisited out of order.
  std::vector<store::PlacedBuilding> town;
  for (int i = 0; i < 600; ++i) town.push_back(Thing(1000 + i % 550, i * 7 % 40, i * 13 % 30, 1 + i % 3));
  EXPECT_EQ(GroundList(7, town).dump(), GroundListByWalks(7, town).dump());
  EXPECT_EQ(BuildingList(town).dump(), BuildingListByWalks(town).dump());
}

// Twenty thousand things on their own cells: every record listed once, in the town's order.
TEST(TownRecords, ALargeTownListsEveryThingInOrder) {
  constexpr int kThings = 20000;
  std::vector<store::PlacedBuilding> town;
  for (int i = 0; i < kThings; ++i) town.push_back(Thing(i + 1, i % 200, i / 200, 3));
  const Json grounds = GroundList(7, town), buildings = BuildingList(town);
  ASSERT_EQ(grounds.size(), static_cast<std::size_t>(kThings));
  ASSERT_EQ(buildings.size(), static_cast<std::size_t>(kThings));
  EXPECT_EQ(grounds.begin().key(), "0x0");
  EXPECT_EQ(grounds["199x99"]["layer3"], kThings);
  EXPECT_EQ((--buildings.end()).key(), std::to_string(kThings));
}

TEST(TownRecords, TheObjectBuilderKeepsTheFirstPlaceOfAKeySetAgain) {
  wire::ObjectBuilder b;
  b["b"] = 1;
  b["a"] = 2;
  b["b"] = 3;
  EXPECT_TRUE(b.contains("a"));
  EXPECT_FALSE(b.contains("c"));
  EXPECT_EQ(b.size(), 2u);
  EXPECT_EQ(b.Take().dump(), R"({"b":3,"a":2})");
  EXPECT_EQ(b.size(), 0u);
  EXPECT_EQ(b.Take().dump(), "{}");
}

}  // namespace
}  // namespace server
