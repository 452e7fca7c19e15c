// Decorate mode on the town map: the building shop's run paints the shop's pieces, the commit
// buys what is missing, takes back the replaced tiles and puts the new ones, a roll-back restores
// them, and a town built again shows what was put.
#include <gtest/gtest.h>

#include <functional>

#include "engine/assets/template.h"
#include "src/buildings/thing_factory_run.h"
#include "src/config/rows/Bm_gameConfig.h"
#include "src/data/data_hooks.h"
#include "src/map/map_windows.h"
#include "src/map/shop_drag.h"
#include "src/map/simple_depth.h"
#include "src/shop/building/flower_shop_ctrller.h"
#include "src/shop/shop_setup.h"
#include "src/shop/stands/flower_stand_controller.h"
#include "src/ui/ui_components.h"
#include "tests/src/map/map_fixture.h"

namespace shop_test {
namespace {

using namespace map_test;

constexpr int kWall = 20010001, kFloor = 20020001, kOldFloor = 20020002, kPicture = 23020001;
constexpr int kStand = 28120001, kTable = 23030001, kCarpet = 23040001;

// Shop land 38..45 x 66..71 (pivot 45,71) with the strip before it; a floor of kOldFloor put at
// (43, 70). Floors cost 5 coins, the old floor is not sold.
class DecorateMapTest : public MapTest {
 protected:
  void AddTables(config_test::ConfigBundle& b) override {
    b.Table(std::vector<Bm_ground_areaConfig>{{1, 30, 55, 44, 64}, {2, 45, 55, 46, 71}, {3, 33, 65, 44, 65}, {4, 38, 66, 45, 71}});
    b.Table(std::vector<Bm_ground_blockConfig>{Block(2, {2, 3}, 3), Block(1, {1}, 1), Block(3, {4}, 2)});
    b.Table(std::vector<Bm_ground_block_costConfig>{Cost(1), Cost(2), Cost(3)});
    std::vector<Bm_buildingConfig> rows;
    std::vector<Module_item_defConfig> defs{data_test::Def(11000001, 1100)};
    std::vector<Module_item_storeConfig> store;
    for (int id : {kWall, kFloor, kOldFloor}) {
      Bm_buildingConfig r = Row(id, 1, 1, true, 2);
      r.layer = id / 10000 == 2001 ? 2 : 1;
      r.limits = {{"1", 200}};
      rows.push_back(r);
      defs.push_back(data_test::Def(id, id / 10000));
      if (id == kOldFloor) continue;
      Module_item_storeConfig s;
      s.itemDefId = id;
      s.storeType = 1;
      s.level = 1;
      s.moneyType = "0741111000001";
      s.priceBase = 5;
      s.priceRiseRate = 1;
      s.discount = 1.0;
      store.push_back(s);
    }
    Bm_buildingConfig picture = Row(kPicture, 1, 1, true, 2);
    picture.layer = 3;
    rows.push_back(picture);
    defs.push_back(data_test::Def(kPicture, 2302));
    // A stand, a table and a carpet, placed inside the shop from the stock.
    for (int id : {kStand, kTable, kCarpet}) {
      Bm_buildingConfig r = Row(id, 1, 1, true, 2);
      r.layer = id == kCarpet ? 2 : 3;
      rows.push_back(r);
      defs.push_back(id == kStand ? Res(id, "flower_stand") : data_test::Def(id, id / 10000));
    }
    // The table is sold too, at the floors' price.
    Module_item_storeConfig table = store.front();
    table.itemDefId = kTable;
    store.push_back(table);
    b.Table(rows);
    b.Table(defs);
    b.Table(store);
    b.Table(Unlocks());
    Bm_gameConfig game;
    game.wallMiddles = {45, 71};
    b.Table(std::vector<Bm_gameConfig>{game});
  }
  void SetUp() override {
    MapTest::SetUp();
    UiComponentRegistry();
    InstallFlowerShop();
    std::vector<Placed> placed{{43, 70, 801, kOldFloor}};
    for (const Placed& p : Extra()) placed.push_back(p);
    std::string town = TownText("[1,2,3]", placed, 500);
    const std::string from = R"("layer3":801)";
    town.replace(town.find(from), from.size(), R"("layer1":801)");
    Enter(town);
    ASSERT_NE(FlowerShopOnMap(), nullptr);
    // The placement conditions only (purchases report their own).
    DataHooks::Get().reportCondition = [this](int type, int, float) {
      if (type == 301 || type == 2001 || type == 2101) reports.push_back(type);
    };
  }
  void TearDown() override {
    ThingFactoryRun::Instance().Reset();
    MapTest::TearDown();
  }
  // Further things of a test's starting town.
  virtual std::vector<Placed> Extra() const { return {}; }
  FlowerShopCtrller* shop() { return FlowerShopOnMap(); }
  std::string Slot(int x, int y, int slot) {
    return shop()->things.at(std::to_string(x) + "x" + std::to_string(y)).Deco->GetComponent<FlowerShopDeco>()->Sprites[slot];
  }
  int RecordAt(int x, int y, int layer) {
    BuildingInfo* b = BuildingProxy::Instance().GetBuidlingByGrid(Grid(x, y), layer);
    return b ? b->defId() : 0;
  }
  // The requests of the package handed to the transport (it never answers here), then those
  // pending, as "name params".
  std::vector<std::string> Requests() {
    std::vector<std::string> out;
    if (const auto& p = RequestQueueManager::Instance()->current())
      for (const auto& r : p->requestData) out.push_back(r->APIName + " " + r->APIParams.dump());
    for (const std::string& s : Sent()) out.push_back(s);
    std::erase_if(out, [](const std::string& s) { return s.rfind("game.", 0) == 0; });
    return out;
  }
  std::vector<std::string> Names() {
    std::vector<std::string> out;
    for (const std::string& s : Requests()) out.push_back(s.substr(0, s.find(' ')));
    return out;
  }
  std::vector<int> reports;
};

TEST_F(DecorateMapTest, TheShopShowsThePutFloorAndItsDefaults) {
  EXPECT_EQ(Slot(43, 70, 0), "20020002");
  EXPECT_EQ(shop()->DefIdsAt(Grid(43, 70))[0], kOldFloor);
  EXPECT_EQ(Slot(42, 70, 0), "default_floor");
  EXPECT_EQ(Slot(44, 71, 1), "default_wall_left");
}

// The map places the shop's object after the shop built its pieces: each piece still stands on
// its own cell in the world.
TEST_F(DecorateMapTest, EveryPieceStandsOnItsCellWhereverTheShopsObjectStands) {
  world_.StepFrames(1);
  ASSERT_FALSE(shop()->things.empty());
  for (const auto& [key, rec] : shop()->things) {
    const engine::Vec3 at = rec.Deco->transform().position();
    const engine::Vec2 want = MapMath::Grid2WorldPosition(rec.Start);
    EXPECT_NEAR(at.x, want.x, 1e-3) << key;
    EXPECT_NEAR(at.y, want.y, 1e-3) << key;
  }
}

TEST_F(DecorateMapTest, ThreeChangesWithOneOwnedBuyTwoThenTakeBackAndPut) {
  ItemProxy::Instance().AddItem(kFloor, 1);
  for (int x : {44, 43, 42}) ASSERT_TRUE(shop()->DecorateFromShop(Grid(x, 70), kFloor));
  EXPECT_TRUE(Sent().empty()) << "painting sends nothing";
  ASSERT_FALSE(MapEffectLog::Entries().empty());
  EXPECT_EQ(MapEffectLog::Entries().back(), "put dust at [42,70] size 1x1") << "each painted floor gets the put dust";
  ASSERT_TRUE(shop()->Commit());
  // Two purchases at the rising price (5, then 6), then per change a take-back of the replaced
  // storable floor and the put, in the order painted.
  EXPECT_EQ(Names(), (std::vector<std::string>{"item.buy", "item.buy", "building.put", "building.takeback", "building.put",
                                               "building.put"}));
  EXPECT_NE(Requests()[3].find(R"("43x70",1])"), std::string::npos) << Requests()[3];
  EXPECT_EQ(HeldCount(11000001), 489);
  EXPECT_EQ(ItemProxy::Instance().GetItemCount(kFloor), 0);
  EXPECT_EQ(ItemProxy::Instance().GetItemCount(kOldFloor), 1);
  for (int x : {44, 43, 42}) {
    EXPECT_EQ(RecordAt(x, 70, 1), kFloor) << x;
    EXPECT_EQ(shop()->DefIdsAt(Grid(x, 70))[0], kFloor) << x;
    EXPECT_EQ(Slot(x, 70, 0), "20020001") << x;
  }
  EXPECT_EQ(shop()->getTempDecorateTimes(), 0);
  EXPECT_EQ(reports, (std::vector<int>{301, 2001, 2101}));
  // A later change of a put floor takes it back by its cell and layer.
  const std::size_t before = Names().size();
  ASSERT_TRUE(shop()->DecorateFromShop(Grid(44, 70), kOldFloor));
  ItemProxy::Instance().AddItem(kOldFloor, 0);
  ASSERT_TRUE(shop()->Commit());
  const std::vector<std::string> names = Names();
  EXPECT_EQ(std::vector<std::string>(names.begin() + static_cast<std::ptrdiff_t>(before), names.end()),
            (std::vector<std::string>{"building.takeback", "building.put"}));
  EXPECT_EQ(RecordAt(44, 70, 1), kOldFloor);
  EXPECT_EQ(ItemProxy::Instance().GetItemCount(kFloor), 1);
  // A wall paints the wall slot.
  ItemProxy::Instance().AddItem(kWall, 1);
  ASSERT_TRUE(shop()->DecorateFromShop(Grid(44, 71), kWall));
  EXPECT_EQ(Slot(44, 71, 1), "20010001l");
  ASSERT_TRUE(shop()->Commit());
  EXPECT_EQ(RecordAt(44, 71, 2), kWall);
}

TEST_F(DecorateMapTest, ACommitThatCannotPaySendsNothingAndRestoresThePieces) {
  // The 35 floors cost 5 + 6 + ... + 39 = 770 coins, more than the 500 held: none is bought.
  int painted = 0;
  for (const Grid& g : std::vector<Grid>(shop()->floorGrids)) painted += shop()->DecorateFromShop(g, kFloor) != nullptr;
  ASSERT_EQ(painted, 35);
  EXPECT_FALSE(shop()->Commit());
  EXPECT_TRUE(Names().empty());
  EXPECT_EQ(HeldCount(11000001), 500);
  EXPECT_EQ(Slot(43, 70, 0), "20020002");
  EXPECT_EQ(Slot(42, 70, 0), "default_floor");
  EXPECT_EQ(shop()->getTempDecorateTimes(), 0);
  EXPECT_TRUE(reports.empty());
  // With nothing changed a commit sends and reports nothing.
  EXPECT_TRUE(shop()->Commit());
  EXPECT_TRUE(Names().empty());
  EXPECT_TRUE(reports.empty());
}

TEST_F(DecorateMapTest, TheShopsRunPaintsByTapsAndItsCancelRollsBack) {
  ThingFactoryRun& run = ThingFactoryRun::Instance();
  run.Reset();
  run.onDecorateStart(kFloor);
  // The floor layer of every piece is greyed while a floor is chosen.
  EXPECT_TRUE(shop()->things.at("42x70").Deco->GetComponent<FlowerShopDeco>()->slotGray[1]);
  EXPECT_EQ(run.onDecorationRelease(kFloor, Grid(42, 69), 3), "");
  ASSERT_TRUE(map_->ClickBlockCallback);
  map_->ClickBlockCallback(Grid(42, 69));
  map_->ClickBlockCallback(Grid(41, 69));
  EXPECT_EQ(run.decoratedTimes, 2);
  EXPECT_EQ(Slot(42, 69, 0), "20020001");
  run.handleNo();
  EXPECT_EQ(Slot(42, 69, 0), "default_floor");
  EXPECT_EQ(Slot(41, 69, 0), "default_floor");
  EXPECT_FALSE(shop()->things.at("42x70").Deco->GetComponent<FlowerShopDeco>()->slotGray[1]);
  EXPECT_TRUE(Names().empty());
  EXPECT_FALSE(map_->ClickBlockCallback);
  // Confirmed, the piece is bought and put.
  run.onDecorateStart(kFloor);
  run.onDecorationRelease(kFloor, Grid(42, 69), 3);
  map_->ClickBlockCallback(Grid(41, 69));
  run.handleYes();
  EXPECT_EQ(Names(), (std::vector<std::string>{"item.buy", "building.put"}));
  EXPECT_EQ(RecordAt(41, 69, 1), kFloor);
}

// Pictures hung on the left wall facing East and on the right wall facing West.
class WallPictureTest : public DecorateMapTest {
 protected:
  std::vector<Placed> Extra() const override { return {{42, 71, 802, kPicture, 1}, {45, 67, 803, kPicture, 3}, {41, 68, 804, kPicture, 1}}; }
  ThingCtrller* At(int x, int y) {
    ThingOnMap* e = map_->ThingAt(x, y);
    return e ? e->ctrl : nullptr;
  }
};

TEST_F(WallPictureTest, APieceOnAWallTurnsToFaceItsWall) {
  struct Case {
    int x, y, orient;
    bool turned;
  };
  // Left wall West, right wall East; off the walls nothing turns.
  for (const Case& c : {Case{42, 71, 3, true}, Case{45, 67, 1, true}, Case{41, 68, 1, false}}) {
    SCOPED_TRACE(std::to_string(c.x) + "x" + std::to_string(c.y));
    ThingCtrller* t = At(c.x, c.y);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->Item.orient(), c.orient);
    EXPECT_EQ(t->Item.OrientChanged, c.turned);  // a turn is sent with the next release
    EXPECT_EQ(t->mirrored, c.orient == 1);
  }
}

// A stand just inside the left wall, in front of the wall piece at (44, 71).
class WallDepthTest : public DecorateMapTest {
 protected:
  std::vector<Placed> Extra() const override { return {{44, 70, 805, kStand}}; }
  engine::Object& Piece(int x, int y) { return *shop()->things.at(std::to_string(x) + "x" + std::to_string(y)).Deco; }
  // A piece's z among the map's things (its own z over the shop's).
  float ThingsZ(engine::Object& piece) {
    return piece.transform().localPosition().z + shop()->object().transform().localPosition().z;
  }
};

TEST_F(WallDepthTest, WallPiecesSortWithTheThingsBeforeThem) {
  // Every wall piece is one 1 x 1 static thing of the map's depth order; floors are not.
  const auto& sorted = map_->depth.staticThings();
  for (const auto* cells : {&shop()->leftWallGrids, &shop()->rightWallGrids})
    for (const Grid& c : *cells) {
      SCOPED_TRACE(GridText(c));
      auto* wall = Piece(c.x, c.y).GetComponent<SimpleWallCtrller>();
      ASSERT_NE(wall, nullptr);
      EXPECT_NE(std::find(sorted.begin(), sorted.end(), wall), sorted.end());
      EXPECT_EQ(GridText(wall->sGrid()), GridText(c));
      EXPECT_EQ(GridText(wall->eGrid()), GridText(c));
      EXPECT_GE(ThingsZ(Piece(c.x, c.y)), ThingDepthManager::LayerMinZ);
      EXPECT_LE(ThingsZ(Piece(c.x, c.y)), ThingDepthManager::LayerMaxZ);
    }
  EXPECT_EQ(Piece(42, 70).GetComponent<SimpleWallCtrller>(), nullptr);
  // The stand before the wall draws in front of it (nearer the camera), and stays so after the
  // shop's object moves and its pieces follow.
  ThingOnMap* stand = map_->ThingAt(44, 70);
  ASSERT_NE(stand, nullptr);
  ASSERT_NE(stand->ctrl, nullptr);
  EXPECT_LT(stand->ctrl->z(), ThingsZ(Piece(44, 71)));
  const float wallZ = ThingsZ(Piece(44, 71));
  engine::Vec3 at = shop()->object().transform().localPosition();
  shop()->object().transform().SetLocalPosition({at.x + 1, at.y, at.z - 0.5f});
  shop()->LateUpdate();
  EXPECT_FLOAT_EQ(ThingsZ(Piece(44, 71)), wallZ);
  // A town built again starts a fresh order and hands the shop's pooled object, pieces kept,
  // its state again: the walls join the new order.
  map_->depth.ResetThings();
  shop()->RefreshState();
  const auto& again = map_->depth.staticThings();
  for (const Grid& c : shop()->wallGrids) {
    auto* wall = Piece(c.x, c.y).GetComponent<SimpleWallCtrller>();
    ASSERT_NE(wall, nullptr) << GridText(c);
    EXPECT_NE(std::find(again.begin(), again.end(), wall), again.end()) << GridText(c);
  }
  // A piece destroyed leaves the order.
  auto* wall = Piece(44, 71).GetComponent<SimpleWallCtrller>();
  engine::DestroyImmediate(&Piece(44, 71));
  EXPECT_EQ(std::find(again.begin(), again.end(), wall), again.end());
}

// The stand's goods and sale change its pictures, not its place in the order: through each
// state it keeps the z the order gave it (the one a fresh sort gives it), before the wall.
TEST_F(WallDepthTest, AStandKeepsItsPlaceInTheOrderThroughItsSale) {
  ThingOnMap* e = map_->ThingAt(44, 70);
  ASSERT_NE(e, nullptr);
  auto* stand = dynamic_cast<FlowerStandController*>(e->ctrl);
  ASSERT_NE(stand, nullptr);
  const float sorted = stand->z();
  ASSERT_GE(sorted, ThingDepthManager::LayerMinZ);
  ASSERT_LE(sorted, ThingDepthManager::LayerMaxZ);
  using State = FlowerStandController::FlowerStandState;
  struct Step {
    const char* what;
    std::function<void()> run;
    State state;
  } steps[] = {
      {"goods shown", [&] { stand->OnShelf(false, 40010001, 3, -1, {}); }, State::GoodsOnStand},
      {"on sale", [&] { stand->OnShelf(true, 40010001, 3, -1, {}); }, State::GoodsOnSell},
      {"sale over", [&] { Clock(ServerTime::Instance().ServerSecond() + 100); }, State::RewardsToGet},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.run();
    ASSERT_EQ(stand->__GetCurrentState(), step.state);
    EXPECT_FLOAT_EQ(stand->z(), sorted);
    EXPECT_LT(stand->z(), ThingsZ(Piece(44, 71)));
  }
  map_->depth.SortStaticThings();
  EXPECT_FLOAT_EQ(stand->z(), sorted);
}

// A stand just inside the door, a carpet a row in front of the floor cell (41, 69) and one a row
// behind it.
class PieceDepthTest : public DecorateMapTest {
 protected:
  std::vector<Placed> Extra() const override { return {{44, 70, 821, kStand}, {41, 68, 822, kCarpet}, {41, 70, 823, kCarpet}}; }
  engine::Object& Piece(int x, int y) { return *shop()->things.at(std::to_string(x) + "x" + std::to_string(y)).Deco; }
  // The world z of a slot of a piece: the piece's own sprite for its lowest slot, else its child.
  float SlotZ(int x, int y, int slot) {
    engine::Object& piece = Piece(x, y);
    engine::Object* child = piece.Find("slot" + std::to_string(slot));
    return (child ? *child : piece).transform().position().z;
  }
  float ThingZ(int x, int y) {
    ThingOnMap* e = map_->ThingAt(x, y);
    return e && e->ctrl ? e->ctrl->object().transform().position().z : 0.f;
  }
  static float CellDepth(int x, int y, int layer) {
    return MapMath::GridDepth(Grid(x, y), static_cast<PutItemLayer>(layer), 0);
  }
};

TEST_F(PieceDepthTest, EachSlotOfAPieceLiesAtItsCellsDepthOneLayerOverItsOwn) {
  // A carpet and a table painted on the floor cell (41, 69), a picture on the wall cell (43, 71).
  ASSERT_TRUE(shop()->DecorateFromShop(Grid(41, 69), kCarpet));
  ASSERT_TRUE(shop()->DecorateFromShop(Grid(41, 69), kTable));
  ASSERT_TRUE(shop()->DecorateFromShop(Grid(43, 71), kPicture));
  struct Case {
    int x, y, slot, layer;
  };
  // The floor on layer 2, the carpet over it on 3, the table on 4; floors further back deeper.
  for (const Case& c : {Case{41, 69, 0, 2}, Case{41, 69, 1, 3}, Case{41, 69, 2, 4}, Case{42, 69, 0, 2},
                        Case{41, 70, 0, 2}, Case{38, 66, 0, 2}})
    EXPECT_NEAR(SlotZ(c.x, c.y, c.slot), CellDepth(c.x, c.y, c.layer), 1e-5f) << c.x << "x" << c.y << " slot " << c.slot;
  EXPECT_LT(SlotZ(41, 69, 2), SlotZ(41, 69, 1));
  EXPECT_LT(SlotZ(41, 69, 1), SlotZ(41, 69, 0));
  EXPECT_LT(SlotZ(41, 69, 0), SlotZ(41, 70, 0)) << "the floor a row back lies behind";
  EXPECT_LT(SlotZ(41, 69, 0), SlotZ(42, 69, 0)) << "the floor a column back lies behind";
  // Against the things: the carpet a row in front is nearer than the floor, the one behind
  // farther; the stand and the shoppers, sorted with the walls, stand on every floor.
  EXPECT_LT(ThingZ(41, 68), SlotZ(41, 69, 0));
  EXPECT_GT(ThingZ(41, 70), SlotZ(41, 69, 0));
  EXPECT_LT(ThingZ(44, 70), SlotZ(41, 69, 2));
  // The picture hangs on its sorted wall, in front of it and behind the stand before the wall.
  EXPECT_LT(SlotZ(43, 71, 2), SlotZ(43, 71, 1));
  EXPECT_GT(SlotZ(43, 71, 2), ThingZ(44, 70));
  // The shop's object moved (the map places it after the build): every depth stays.
  std::map<std::string, float> before;
  for (const auto& [key, rec] : shop()->things)
    for (int slot = 0; slot < 3; ++slot) before[key + "/" + std::to_string(slot)] = SlotZ(rec.Start.x, rec.Start.y, slot);
  const engine::Vec3 at = shop()->object().transform().localPosition();
  shop()->object().transform().SetLocalPosition({at.x + 1, at.y, at.z - 0.5f});
  shop()->LateUpdate();
  for (const auto& [key, z] : before) {
    const Grid c = shop()->things.at(key.substr(0, key.find('/'))).Start;
    EXPECT_FLOAT_EQ(SlotZ(c.x, c.y, key.back() - '0'), z) << key;
  }
  // A town built again (coming home from a visit) gives every piece the same depth.
  map_->depth.ResetThings();
  map_->depth.AddStaticThing(map_->ThingAt(44, 70)->ctrl, false);
  shop()->RefreshState();
  map_->depth.SortStaticThings();
  for (const auto& [key, z] : before) {
    const Grid c = shop()->things.at(key.substr(0, key.find('/'))).Start;
    EXPECT_FLOAT_EQ(SlotZ(c.x, c.y, key.back() - '0'), z) << key;
  }
}

TEST_F(DecorateMapTest, TheShopTakesTapsOnItsLandAndTurnedItemsKeepTheirOrientation) {
  struct Case {
    int x, y;
    bool shop;
  };
  for (const Case& c : {Case{45, 71, true}, Case{38, 66, true}, Case{42, 69, true}, Case{37, 70, false},
                        Case{46, 71, false}, Case{45, 65, false}})
    EXPECT_EQ(shop()->TakesTapAt(Grid(c.x, c.y)), c.shop) << c.x << "x" << c.y;
  EXPECT_EQ(shop()->OnClicked(), "camera to the shop");
  // A turned wall-layer item: its slot's orientation and the cells it covers.
  FlowerShopCtrller::CacheInfo& rec = shop()->things.at("44x71");
  rec.DefIds[1] = kWall;
  shop()->UpdateDecroOrient(Grid(44, 71), 2, 1);
  EXPECT_EQ(rec.orients[1], 1);
  ASSERT_EQ(rec.grids.size(), 1u);
  EXPECT_EQ(rec.grids[0].x, 44);
  for (int layer : {0, 4, -1}) shop()->UpdateDecroOrient(Grid(44, 71), layer, 3);
  shop()->UpdateDecroOrient(Grid(30, 30), 2, 3);
  EXPECT_EQ(rec.orients, (std::array<int, 3>{-1, 1, -1}));
}

TEST_F(DecorateMapTest, ADecoratingDragsGhostJudgesEachCellAsItsReleaseWill) {
  // The shop's check changes nothing and agrees with the paint, cell by cell: inside the floor,
  // on the old floor, on a wall, off the shop, a picture on and off its wall.
  struct Case {
    int def, x, y;
  };
  for (const Case& c : {Case{kFloor, 42, 70}, Case{kFloor, 43, 70}, Case{kFloor, 30, 60}, Case{kWall, 44, 71},
                        Case{kWall, 42, 69}, Case{kPicture, 42, 71}, Case{kPicture, 42, 69}, Case{kOldFloor, 43, 70}}) {
    const Grid g(c.x, c.y);
    const std::string before = shop()->PieceText(g);
    const bool predicted = shop()->CanDecorateAt(g, c.def);
    EXPECT_EQ(shop()->PieceText(g), before) << c.def << " at " << GridText(g);
    EXPECT_EQ(predicted, shop()->DecorateFromShop(g, c.def) != nullptr) << c.def << " at " << GridText(g);
  }
  // A painted floor painted again is taken back: that release does something too.
  EXPECT_TRUE(shop()->CanDecorateAt(Grid(42, 70), kFloor));
  shop()->RollBack();

  // A picture dragged out of the shop: on its wall the ghost fits, and the town's own placement
  // agrees (the shop's own entry is no occupant); in the middle of the floor it does not, and
  // there the release paints nothing.
  EXPECT_TRUE(FitsAt(kPicture, Grid(42, 71), 3));
  EXPECT_FALSE(FitsAt(kPicture, Grid(42, 69), 3));
  engine::Object* entry = engine::Object::Create("Cell_picture");
  auto* item = entry->AddComponent<GameDragDropItem>();
  item->itemDefId = kPicture;
  item->fitsAt = [](int def, const Grid& g, int) { return ThingFactoryRun::Instance().DecorationFits(def, g); };
  map_->LookAt(Grid(42, 70));
  world_.StepFrames(1);
  auto point = [this](int x, int y) { return map_->CellScreenPoint(Grid(x, y)).value_or(engine::Vec2{0, 0}); };
  ASSERT_TRUE(ShopDrag::Live().Begin(entry, point(42, 71), [](int, const Grid&, int) { return std::string(); }));
  for (const Case& c : {Case{1, 42, 71}, Case{0, 42, 69}}) {
    ShopDrag::Live().Move(point(c.x, c.y));
    world_.StepFrames(1);
    ASSERT_NE(ShopDrag::Live().ghost(), nullptr);
    EXPECT_EQ(ShopDrag::Live().ghost()->fits, c.def == 1) << GridText(Grid(c.x, c.y));
  }
  ShopDrag::Live().Release();
  engine::DestroyImmediate(entry);
}

// Things that stand inside the shop are placed, moved and turned on its floor: the shop's own
// registry entry is no occupant there, a carpet may lie under other things, nothing else overlaps,
// and the walls and the land outside refuse them.
TEST_F(DecorateMapTest, StandsTablesAndCarpetsArePlacedMovedAndTurnedInsideTheShop) {
  for (int id : {kStand, kTable, kCarpet}) ItemProxy::Instance().AddItem(id, 3);
  struct Case {
    int def;
    Grid at;
    bool placed;
  } cases[] = {
      {kStand, Grid(40, 67), true},  {kTable, Grid(41, 67), true},   {kCarpet, Grid(41, 67), true},
      {kCarpet, Grid(41, 67), false}, {kTable, Grid(40, 67), false}, {kStand, Grid(44, 71), false},
      {kStand, Grid(35, 60), false},
  };
  for (const Case& c : cases) {
    const std::string why = map_->DropThing(c.def, c.at);
    EXPECT_EQ(why.empty(), c.placed) << c.def << " at " << c.at.x << "," << c.at.y << ": " << why;
    world_.StepFrames(2);
  }
  ThingOnMap* e = map_->ThingAt(40, 67);
  ASSERT_NE(e, nullptr);
  ASSERT_EQ(e->DefID, kStand);
  ThingCtrller* stand = e->ctrl;
  EXPECT_TRUE(map_->IsAvailable(Grid(40, 68), Grid(40, 68), stand->Item, stand));  // a move to free floor
  EXPECT_TRUE(map_->IsAvailable(Grid(40, 67), Grid(40, 67), stand->Item, stand));  // its own cell
  EXPECT_FALSE(map_->IsAvailable(Grid(41, 67), Grid(41, 67), stand->Item, stand));  // the table's
  map_->Select(stand);
  std::string why;
  EXPECT_TRUE(map_->RotateSelection(&why)) << why;
  map_->EndManipulation();
  // A stand holding goods neither turns nor goes back into the stock.
  auto* fs = dynamic_cast<FlowerStandController*>(stand);
  ASSERT_NE(fs, nullptr);
  fs->OnShelf(false, 40010001, 1, -1, {});
  map_->Select(stand);
  EXPECT_FALSE(map_->RotateSelection(&why));
  EXPECT_FALSE(map_->StoreSelection(&why));
  EXPECT_NE(map_->ThingAt(40, 67), nullptr);
}

// A stand on the floor, a carpet under nothing and a picture on the left wall stand as things;
// the picture, table and carpet are painted on the shop's cells.
class PaintedDecorationTest : public DecorateMapTest {
 protected:
  std::vector<Placed> Extra() const override { return {{40, 67, 811, kStand}, {41, 68, 812, kCarpet}, {42, 71, 813, kPicture}}; }
  RequestPtr Pending(const std::string& api) {
    RequestPtr found;
    if (const auto& p = RequestQueueManager::Instance()->current())
      for (const auto& r : p->requestData)
        if (r->APIName == api) found = r;
    for (const auto& r : RequestQueueManager::Instance()->allRequests())
      if (r->APIName == api) found = r;
    return found;
  }
};

// Where each decoration may be painted: a picture on a wall cell alone; a table and a carpet on
// the floor, clear of the walls, the corner, the doors and the cell inside a door; a table not
// over the stand but over the carpet, a carpet over the stand but not on the other carpet; no
// decoration off the shop's land or on a wall already holding its kind.
TEST_F(PaintedDecorationTest, EachDecorationIsPaintedOnlyOnTheCellsItsKindTakes) {
  struct Case {
    const char* where;
    int x, y;
    bool picture, table, carpet;
  };
  const Case cases[] = {
      {"left wall", 43, 71, true, false, false},
      {"floor", 42, 69, false, true, true},         {"door", 45, 70, false, false, false},
      {"inside a door", 44, 70, false, false, false}, {"corner", 45, 71, false, false, false},
      {"strip before the shop", 37, 69, false, false, false}, {"outside", 35, 60, false, false, false},
      {"the stand's cell", 40, 67, false, false, true}, {"the carpet's cell", 41, 68, false, true, false},
      {"the picture's wall cell", 42, 71, false, false, false},
  };
  for (const Case& c : cases)
    for (auto [def, want] : {std::pair{kPicture, c.picture}, {kTable, c.table}, {kCarpet, c.carpet}}) {
      SCOPED_TRACE(std::string(c.where) + " " + std::to_string(def));
      const Grid g(c.x, c.y);
      EXPECT_EQ(shop()->CanDecorateAt(g, def), want);
      auto undo = shop()->DecorateFromShop(g, def);
      EXPECT_EQ(undo != nullptr, want);
      if (undo) undo();
      EXPECT_EQ(shop()->getTempDecorateTimes(), 0);
    }
}

// Painted through the building shop's run and confirmed: the piece's slot shows the decoration,
// the put names its footprint; a put the server
// refuses is undone on screen and the unit is back in stock.
TEST_F(PaintedDecorationTest, APaintedDecorationIsPutAndARefusedOneIsUndone) {
  ThingFactoryRun& run = ThingFactoryRun::Instance();
  ItemProxy::Instance().AddItem(kTable, 1);
  run.Reset();
  run.onDecorateStart(kTable);
  EXPECT_EQ(run.onDecorateFlowerShop(kTable, Grid(42, 69), 3), "");
  EXPECT_EQ(run.decoratedTimes, 1);
  EXPECT_EQ(shop()->PieceText(Grid(42, 69)), "shop piece [42,69] floor default_floor furniture 23030001 (not sent)");
  run.handleYes();
  EXPECT_EQ(Names(), (std::vector<std::string>{"building.put"}));
  EXPECT_NE(Requests()[0].find(R"(["42x69","42x69"])"), std::string::npos) << Requests()[0];
  EXPECT_EQ(RecordAt(42, 69, 3), kTable);
  EXPECT_EQ(ItemProxy::Instance().GetItemCount(kTable), 0);
  EXPECT_EQ(shop()->PieceText(Grid(42, 69)), "shop piece [42,69] floor default_floor furniture 23030001");
  // Refused by the server: the table is gone from the slot and the records, the unit is back.
  RequestPtr put = Pending("building.put");
  ASSERT_NE(put, nullptr);
  put->RunFail(30206, "Something is already standing there.");
  EXPECT_EQ(shop()->PieceText(Grid(42, 69)), "shop piece [42,69] floor default_floor");
  EXPECT_EQ(shop()->DefIdsAt(Grid(42, 69))[2], -1);
  EXPECT_EQ(RecordAt(42, 69, 3), 0);
  EXPECT_EQ(ItemProxy::Instance().GetItemCount(kTable), 1);

  // Put by the server: the table leaves its tile for a thing of its own on the map at once,
  // which can be picked up and moved like the decorations of earlier logins.
  run.Reset();
  run.onDecorateStart(kTable);
  ASSERT_EQ(run.onDecorateFlowerShop(kTable, Grid(42, 69), 3), "");
  run.handleYes();
  put = Pending("building.put");
  ASSERT_NE(put, nullptr);
  // The server's answer: the record as put, with the server's ids.
  BuildingInfo* painted = BuildingProxy::Instance().GetBuidlingByGrid(Grid(42, 69), 3);
  ASSERT_TRUE(painted && painted->building && painted->ground);
  Vo::Building b = *painted->building;
  Vo::Ground g = *painted->ground;
  b.decorId = 901;
  g.layer3 = 901;
  put->RunSucess(Json{{"ground", engine::json::ToJson(g)}, {"building", engine::json::ToJson(b)}});
  EXPECT_EQ(shop()->PieceText(Grid(42, 69)), "shop piece [42,69] floor default_floor");
  EXPECT_EQ(shop()->DefIdsAt(Grid(42, 69))[2], -1);
  EXPECT_EQ(RecordAt(42, 69, 3), kTable);
  // The thing's entry is on the map from the put on (its object follows a frame later).
  ThingOnMap* e = map_->ThingAt(42, 69);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->DefID, kTable);
  EXPECT_EQ(e->Layer, 3);
}

}  // namespace
}  // namespace shop_test
