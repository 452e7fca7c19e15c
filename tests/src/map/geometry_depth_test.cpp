#include <algorithm>
#include <gtest/gtest.h>

#include <vector>

#include "src/buildings/building_info.h"
#include "src/map/map_geometry.h"
#include "src/map/thing_depth.h"

namespace {

TEST(CellGeometry, WorldPointsFallIntoTheCellsOfTheirDiamonds) {
  struct Case {
    float wx, wy;
    int x, y, x2, y2;  // floor and ceiling cells
  } cases[] = {
      {8.96f, 8.96f, 10, 3, 11, 4},   // the centre of (10, 3)
      {0.f, 0.f, 0, 0, 0, 0},         // the map's bottom corner
      {0.f, -0.1f, -1, -1, 0, 0},     // just below it: off the map
      {8.96f, 8.32f, 9, 2, 10, 3},    // the position of (10, 3) itself rounds into (9, 2) in single precision
      {0.f, 126.72f, 99, 99, 99, 99},  // (99, 99)'s position: exactly on its vertex in single precision
  };
  for (const Case& c : cases) {
    const Grid g = MapMath::WorldPosToGrid({c.wx, c.wy});
    const Grid g2 = MapMath::WorldPosToGrid2({c.wx, c.wy});
    EXPECT_EQ(g.x, c.x) << c.wx << "," << c.wy;
    EXPECT_EQ(g.y, c.y) << c.wx << "," << c.wy;
    EXPECT_EQ(g2.x, c.x2) << c.wx << "," << c.wy;
    EXPECT_EQ(g2.y, c.y2) << c.wx << "," << c.wy;
  }
  // Every cell's centre comes back as the cell.
  for (int x = 0; x < 100; x += 7)
    for (int y = 0; y < 100; y += 11) {
      engine::Vec2 p = MapMath::Grid2WorldPosition(Grid(x, y));
      p.y = p.y + 0.64f;
      const Grid g = MapMath::WorldPosToGrid(p);
      EXPECT_TRUE(g.x == x && g.y == y) << x << "," << y << " came back as " << g.x << "," << g.y;
    }
}

TEST(CellGeometry, PositionsFootprintsTurnsAndNearestCells) {
  const engine::Vec2 p = MapMath::Grid2WorldPosition(Grid(99, 0));
  EXPECT_FLOAT_EQ(p.x, 126.72f);
  EXPECT_FLOAT_EQ(p.y, 63.36f);
  EXPECT_EQ(MapMath::Depth(Grid(0, 0)), -50);
  EXPECT_EQ(MapMath::Depth(Grid(99, 99)), -248);
  struct End {
    int w, h, orient, x, y;
  } ends[] = {{3, 2, 1, 11, 12}, {3, 2, 3, 12, 11}, {3, 2, 4, 12, 11}, {3, 2, 0, 12, 11}, {1, 1, 1, 10, 10}};
  for (const End& e : ends) {
    const Grid g = EndGridByOrient(Grid(10, 10), e.w, e.h, e.orient);
    EXPECT_TRUE(g.x == e.x && g.y == e.y) << e.w << "x" << e.h << " orient " << e.orient;
  }
  const int turns[][2] = {{1, 3}, {3, 1}, {2, 4}, {4, 2}, {0, 3}, {5, 3}};
  for (auto [from, to] : turns) EXPECT_EQ(MirrorOrient(from), to) << from;
  EXPECT_FALSE(MapMath::nearestGrid(Grid(1, 1), {}).has_value());
  // (0, 2) and (2, 0) are equally far from (1, 1): the earlier one wins.
  const auto n = MapMath::nearestGrid(Grid(1, 1), {Grid(0, 2), Grid(2, 0)});
  ASSERT_TRUE(n.has_value());
  EXPECT_EQ(n->x, 0);
}

TEST(CellGeometry, ServerCellIdsParseOnlyTwoIntegers) {
  struct Case {
    const char* text;
    bool ok;
    int x, y;
  } cases[] = {{"12x34", true, 12, 34}, {"0x0", true, 0, 0}, {"-1x5", true, -1, 5}, {"12", false, 0, 0},
               {"12x", false, 0, 0},    {"x3", false, 0, 0}, {"1ax3", false, 0, 0}, {"1x3x4", false, 0, 0},
               {"", false, 0, 0}};
  for (const Case& c : cases) {
    auto g = ParseServerGridId(c.text);
    ASSERT_EQ(g.has_value(), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(g->x, c.x);
      EXPECT_EQ(g->y, c.y);
      EXPECT_EQ(ServerGridId(*g), c.text);
    }
  }
}

TEST(CellGeometry, PerCellDepthByHand) {
  // z = (-50 - (x / 60 + 2y) + 200 layer + sub) * -0.01
  struct Case {
    int x, y, layer;
    float sub, z;
  } cases[] = {{0, 0, 0, 0, 0.5f}, {0, 1, 0, 0, 0.52f}, {60, 0, 0, 0, 0.51f}, {0, 0, 3, 0, -5.5f}, {0, 0, 3, 1, -5.51f}};
  for (const Case& c : cases)
    EXPECT_NEAR(MapMath::GridDepth(Grid(c.x, c.y), static_cast<PutItemLayer>(c.layer), c.sub), c.z, 1e-5f)
        << c.x << "," << c.y << " layer " << c.layer;
}

struct Thing : ISortableThing {
  Thing(Grid s, Grid e, int pri = 10000, float wx = 0, float wy = 0) : s(s), e(e), pri(pri), wx(wx), wy(wy) {}
  Grid s, e;
  int pri;
  float wx, wy, zz = 99;
  int priority() const override { return pri; }
  Grid sGrid() const override { return s; }
  Grid eGrid() const override { return e; }
  float z() const override { return zz; }
  void SetZ(float z) override { zz = z; }
  float worldX() const override { return wx; }
  float worldY() const override { return wy; }
};

// The shoppers' walk range holds 1150 empty cells (88 + 244 + 324 + 494, no overlaps); each takes
// a slot, and 28 of them (x 46..49, y -7..-1) come before row 0.
constexpr int kWalkCells = 1150, kWalkBeforeRow0 = 28;

TEST(DepthOrder, StaticPassByHand) {
  Thing a(Grid(0, 0), Grid(0, 0)), b(Grid(1, 0), Grid(1, 0));
  ThingDepthManager m;
  m.AddStaticThing(&b, false);
  m.AddStaticThing(&a, true);
  float n = kWalkCells + 2;
  EXPECT_FLOAT_EQ(a.zz, -17.99f + kWalkBeforeRow0 * (1.99f / n));
  EXPECT_FLOAT_EQ(b.zz, -17.99f + (kWalkBeforeRow0 + 1) * (1.99f / n));
  ASSERT_EQ(m.staticThings().size(), 2u);
  EXPECT_EQ(m.staticThings()[0], &a);

  // A thing over two rows is emitted at its last row, before the rest of its first row; in one
  // cell the lower priority takes the slot.
  Thing c(Grid(0, 0), Grid(0, 1)), d(Grid(1, 0), Grid(1, 0)), low(Grid(2, 0), Grid(2, 0), 1), high(Grid(2, 0), Grid(2, 0), 20000);
  ThingDepthManager m2;
  for (Thing* t : {&d, &high, &low, &c}) m2.AddStaticThing(t, false);
  m2.SortStaticThings();
  const std::vector<ISortableThing*> order(m2.staticThings().begin(), m2.staticThings().end());
  const std::vector<ISortableThing*> want = {&c, &d, &high, &low};
  EXPECT_EQ(order, want);
  n = kWalkCells + 3;
  EXPECT_FLOAT_EQ(c.zz, -17.99f + kWalkBeforeRow0 * (1.99f / n));
  EXPECT_FLOAT_EQ(d.zz, -17.99f + (kWalkBeforeRow0 + 1) * (1.99f / n));
  EXPECT_FLOAT_EQ(low.zz, -17.99f + (kWalkBeforeRow0 + 2) * (1.99f / n));
  EXPECT_FLOAT_EQ(high.zz, 99);  // the cell's other things keep their z
}

TEST(DepthOrder, FaultyFootprintsAreSkippedOrKept) {
  // Outside the sorted grid: logged, left out of the pass, still listed; a start row above its
  // end row covers the same rows; nothing pops an empty stack.
  Thing out(Grid(150, 3), Grid(150, 3)), back(Grid(3, 4), Grid(3, 2)), ok(Grid(1, 1), Grid(1, 1));
  ThingDepthManager m;
  for (Thing* t : {&out, &back, &ok}) m.AddStaticThing(t, false);
  m.SortStaticThings();
  EXPECT_EQ(m.skippedLastPass, 1);
  EXPECT_EQ(m.staticThings().size(), 3u);
  EXPECT_FLOAT_EQ(out.zz, 99);
  EXPECT_LT(ok.zz, back.zz);  // row 1 before rows 2..4
}

TEST(DepthOrder, OverlappingColumnsListEachThingOncePassAfterPass) {
  // A tall thing shares its column's cells with two others that arrived first: it is emitted
  // with each shared cell, yet the list keeps it once, and repeated passes give the same order.
  Thing first(Grid(3, 4), Grid(3, 4)), second(Grid(3, 5), Grid(3, 5)), tall(Grid(3, 3), Grid(3, 6)), near(Grid(4, 4), Grid(4, 4));
  ThingDepthManager m;
  for (Thing* t : {&first, &second, &tall, &near}) m.AddStaticThing(t, false);
  std::vector<ISortableThing*> last;
  for (int pass = 0; pass < 4; ++pass) {
    m.SortStaticThings();
    const std::vector<ISortableThing*> order(m.staticThings().begin(), m.staticThings().end());
    EXPECT_EQ(order.size(), 4u) << pass;
    for (Thing* t : {&first, &second, &tall, &near}) {
      EXPECT_EQ(std::count(order.begin(), order.end(), t), 1) << pass;
    }
    if (pass > 0) {
      EXPECT_EQ(order, last) << pass;
    }
    last = order;
  }
}

TEST(DepthOrder, MoversSlotIntoTheirCellsFromTheBack) {
  // (30, 50) lies in the shoppers' walk range, so it has a slot between the static things.
  Thing anchor(Grid(0, 0), Grid(0, 0));
  Thing back(Grid(30, 50), Grid(30, 50), 10000, 0, 5), front(Grid(30, 50), Grid(30, 50), 10000, 0, 1),
      unplaced(Grid(0, 0), Grid(0, 0), 10000, 0, 0), other(Grid(31, 50), Grid(31, 50));
  ThingDepthManager m;
  m.AddStaticThing(&anchor, true);
  // A mover still at (0, 0) is skipped; the movers listed after it are still sorted.
  for (Thing* t : {&unplaced, &front, &back, &other}) m.AddMovingThing(t);
  m.SortMovingThings();
  EXPECT_FLOAT_EQ(unplaced.zz, 99);
  EXPECT_NE(front.zz, 99);
  EXPECT_NE(other.zz, 99);
  EXPECT_LT(front.zz, back.zz);  // nearer the viewer, drawn over
  EXPECT_NEAR(back.zz - front.zz, 0.0001f, 2e-6f);
}

TEST(DepthOrder, MoversInOneCellOrderByYThenXThenPriorityThenList) {
  Thing anchor(Grid(0, 0), Grid(0, 0));
  // In one cell: farther back first (larger world y, then larger world x, then lower priority);
  // movers alike in all three keep the order they were added in. Each later one is nearer.
  Thing nearY(Grid(30, 50), Grid(30, 50), 10000, 0, 1), farY(Grid(30, 50), Grid(30, 50), 10000, 0, 2),
      farX(Grid(30, 50), Grid(30, 50), 10000, 3, 1), highPri(Grid(30, 50), Grid(30, 50), 20000, 0, 1),
      twin(Grid(30, 50), Grid(30, 50), 10000, 0, 1);
  ThingDepthManager m;
  m.AddStaticThing(&anchor, true);
  for (Thing* t : {&nearY, &highPri, &twin, &farX, &farY}) m.AddMovingThing(t);
  m.SortMovingThings();
  const std::vector<Thing*> backToFront = {&farY, &farX, &nearY, &twin, &highPri};
  for (std::size_t i = 1; i < backToFront.size(); ++i) {
    EXPECT_NEAR(backToFront[i - 1]->zz - backToFront[i]->zz, 0.0001f, 2e-6f) << i;
  }
  // A second pass with nothing moved gives every mover the same z.
  std::vector<float> before;
  for (Thing* t : backToFront) before.push_back(t->zz);
  m.SortMovingThings();
  for (std::size_t i = 0; i < backToFront.size(); ++i) EXPECT_EQ(backToFront[i]->zz, before[i]) << i;
}

}  // namespace
