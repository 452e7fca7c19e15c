// The map's own life and helpers: packed sprites, path movers, butterflies over flowers,
// fixed-depth props, ambient animation and parallax, and the decoration-to-cell look-up.
#include <cmath>

#include "engine/world/map_camera.h"
#include "engine/world/sprite_collection.h"
#include "src/map/butterflies.h"
#include "src/map/environment_animation.h"
#include "src/map/map_random.h"
#include "src/map/path_finding.h"
#include "src/map/scene_data_util.h"
#include "src/map/rail_props.h"
#include "src/map/tp_sprites_manager.h"
#include "tests/src/map/map_fixture.h"

namespace map_test {
namespace {

// Builds the smallest atlas text the parser is given here: each sprite is 8 by 8, and the material
// is the atlas name plus "_mat", so "a" gives "a_mat". Names go into the JSON unescaped, so they
// must hold no quotes or backslashes.
engine::world::CollectionPtr Atlas(const std::string& name, const std::vector<std::string>& sprites) {
  std::string json = R"({"name": ")" + name + R"(", "material": ")" + name + R"(_mat", "sprites": [)";
  for (std::size_t i = 0; i < sprites.size(); ++i)
    json += (i ? "," : "") + std::string(R"({"name": ")") + sprites[i] + R"(", "width": 8, "height": 8})";
  return engine::world::ParseSpriteCollection(json + "]}", name);
}

// The registry the login's map step fills from the loaded atlases (none made by hand).
class TownAtlases : public MapTest {};

// Ids run on across atlases in the order they were added: a's three sprites take 0, 1 and 2, so
// b's daisy gets 3. The second "rose" does not replace the first, which keeps id 0 and a's
// material.
TEST_F(TownAtlases, RunningIdsFirstAtlasWinsAndPngIsDropped) {
  engine::world::SpriteCollections::Add(Atlas("a", {"rose", "tulip.png", "lily"}));
  engine::world::SpriteCollections::Add(Atlas("b", {"daisy", "rose"}));
  Enter(TownText("1,2", {}));
  // Without this check a registry left from elsewhere could satisfy the test before the background
  // step has run.
  ASSERT_EQ(TPSpritesManager::I, nullptr);
  bool generated = false;
  GenerateTownBackground([&generated] { generated = true; });
  world_.StepUntil([&generated] { return generated; }, 400);
  TPSpritesManager* m = TPSpritesManager::I;
  ASSERT_NE(m, nullptr) << "the town's background step makes the registry";
  EXPECT_TRUE(TPSpritesManager::IsLoaded);
  struct Case {
    const char* name;
    int id;
    const char* material;
  } cases[] = {{"rose", 0, "a_mat"}, {"tulip", 1, "a_mat"}, {"lily", 2, "a_mat"}, {"daisy", 3, "b_mat"},
               {"tulip.png", -1, ""}, {"none", -1, ""}};
  for (const Case& c : cases) {
    EXPECT_EQ(m->GetSpriteIdByName(c.name), c.id) << c.name;
    // Neither start value is a valid answer here, so a failed look-up must write both outputs
    // itself: an empty material and index -1.
    std::string mat = "stale";
    int index = 99;
    auto s = m->GetSpriteTogetherWithMaterialAndIndex(c.name, mat, index);
    EXPECT_EQ(index, c.id) << c.name;
    EXPECT_EQ(mat, c.material) << c.name;
    EXPECT_EQ(static_cast<bool>(s), c.id >= 0) << c.name;
    EXPECT_EQ(static_cast<bool>(m->GetSprite(c.name)), c.id >= 0) << c.name;
  }
}


// Undoes the cell-to-world formula x = 1.28 (gx - gy), y = 0.64 (gx + gy). The factor is 1 / (2 *
// 1.28 * 0.64). For (8.96, 8.32) the sums are 16.384 and 4.9152, which give cell [10,3]. Rounding
// to nearest absorbs float error that a plain cast would turn into the cell below.
std::string Cells(const PathFindingNode& n) {
  std::string out;
  for (const engine::Vec3& p : n.nodes)  // each point is a cell's bottom vertex
    out += GridText(Grid(static_cast<int>(std::lround((1.28f * p.y + 0.64f * p.x) * 0.6103515625f)),
                         static_cast<int>(std::lround((1.28f * p.y - 0.64f * p.x) * 0.6103515625f))));
  return out;
}

// LINE_X walks x to its end first and then y, LINE_Y the other way round, and the corner cell is
// listed once. The other types keep just the two ends. Equal start and end collapse to a single
// point in both types tried.
TEST(PathMovers, SegmentsFromCellsLayOutTheirPoints) {
  struct Case {
    PathFindingType type;
    Grid s, e;
    const char* cells;
  } cases[] = {
      {PathFindingType::TYPE_LINE_X, Grid(2, 5), Grid(4, 3), "[2,5][3,5][4,5][4,4][4,3]"},
      {PathFindingType::TYPE_LINE_Y, Grid(2, 5), Grid(4, 3), "[2,5][2,4][2,3][3,3][4,3]"},
      {PathFindingType::TYPE_LINE_CORSS, Grid(2, 5), Grid(4, 3), "[2,5][4,3]"},
      {PathFindingType::TYPE_LINE_ORIGIN, Grid(2, 5), Grid(4, 3), "[2,5][4,3]"},
      {PathFindingType::TYPE_ASTAR, Grid(2, 5), Grid(4, 3), "[2,5][4,3]"},
      {PathFindingType::TYPE_LINE_X, Grid(3, 3), Grid(3, 3), "[3,3]"},
      {PathFindingType::TYPE_ASTAR, Grid(3, 3), Grid(3, 3), "[3,3]"},
  };
  for (const Case& c : cases) {
    PathFindingNode n(c.s, c.e, c.type, false);
    EXPECT_EQ(Cells(n), c.cells) << static_cast<int>(c.type);
    // Segments built from cells without a duration argument carry 0, unlike the timed ones built
    // from points below.
    EXPECT_FLOAT_EQ(n.duration, 0.f);
  }
}

class Walk : public ::testing::Test {
 protected:
  // world_ is a member, so it is already built when this body creates the object. Both hooks write
  // to one log, which lets a test check the order of events as well as their number.
  Walk() {
    go_ = engine::Object::Create("mover");
    path_ = go_->AddComponent<PathFinding>();
    path_->chgGrid = [this](const Grid& g) { log_ += "grid" + GridText(g) + " "; };
    path_->OnFlip = [this](bool f) { log_ += f ? "right " : "left "; };
  }
  engine::Vec3 Pos() const { return go_->transform().localPosition(); }
  engine::testing::World world_;
  engine::Object* go_;
  PathFinding* path_;
  std::string log_;
};

TEST_F(Walk, AWalkInPlaceEndsInsideTheCall) {
  const engine::Vec2 p = MapMath::Grid2WorldPosition(Grid(3, 3));
  // Standing exactly on the cell's position makes the leg zero-length, which is what lets the walk
  // finish within the call.
  go_->transform().SetLocalPosition({p.x, p.y, -7});
  std::vector<PathFindingNode> road{PathFindingNode(Grid(3, 3), Grid(3, 3), PathFindingType::TYPE_LINE_X, false)};
  int started = 0;
  bool ended = false;
  // Must be set before the call, because the walk ends before PathFindAccordingTo returns.
  path_->EndMove = [&] { log_ += "end"; };
  PathFinding* p2 = PathFinding::PathFindAccordingTo(go_, &road, 1, {this, [&] { ++started; }}, true);
  ASSERT_EQ(p2, path_);
  EXPECT_EQ(started, 1);
  EXPECT_EQ(log_, "left grid[3,3] end");  // a zero-length leg flips with false
  EXPECT_FALSE(path_->walking());
  // An end handler set after the call is not raised for that walk; the start callback is held once.
  path_->EndMove = [&] { ended = true; };
  // Registers under the same owner again. If the first callback were still held as well, started
  // would go from 1 to 3 instead of 2.
  PathFinding::PathFindAccordingTo(go_, &road, 1, {this, [&] { ++started; }}, true);
  EXPECT_EQ(started, 2);
  EXPECT_EQ(path_->StartMove.size(), 1u);
  EXPECT_TRUE(ended);
  EXPECT_EQ(PathFinding::PathFindAccordingTo(nullptr, &road, 1), nullptr);
  EXPECT_EQ(PathFinding::PathFindAccordingTo(go_, nullptr, 1), nullptr);
}

TEST_F(Walk, TimedSegmentsTakeTheirTimeAndJumpsSkipToTheirStart) {
  // Two timed segments of 2 s a leg; the object stands elsewhere and does not jump.
  const engine::Vec3 a{0, 0, 0}, b{1, 0, 0}, c{5, 0, 0}, d{9, 0, 0};
  go_->transform().SetLocalPosition({-3, 0, 4});
  // The last argument is the time for one leg. The mover first spends 2 s getting from its place
  // to a, then 2 s from a to b, so this one segment takes 4 s.
  std::vector<PathFindingNode> road{PathFindingNode(a, b, PathFindingType::TYPE_LINE_X, false, 2)};
  bool ended = false;
  path_->EndMove = [&] { ended = true; };
  path_->PathFindAccordingTo(road, 1);
  world_.Advance(1.0);
  EXPECT_NEAR(Pos().x, -1.5f, 0.1f);  // half way to a after 1 s of 2
  EXPECT_NEAR(Pos().z, 2.f, 0.1f);    // a plain walk moves z too
  world_.Advance(1.05);
  // After 2.05 s the second leg has run for 0.05 s of 2, so x is about 0.025, within the
  // tolerance.
  EXPECT_NEAR(Pos().x, 0.f, 0.05f);
  world_.Advance(2.0);
  EXPECT_TRUE(ended);
  EXPECT_FLOAT_EQ(Pos().x, 1.f);
  // With a jump on every segment the object only moves to the segments' ends.
  log_.clear();
  // The end handler from the first walk is still installed and writes to this flag. Without the
  // reset the later check would pass on the first walk's end.
  ended = false;
  std::vector<PathFindingNode> jumps{PathFindingNode(c, d, PathFindingType::TYPE_LINE_X, true, 1),
                                     PathFindingNode(a, b, PathFindingType::TYPE_LINE_X, true, 1)};
  path_->SetNoZChange(true);
  go_->transform().SetLocalPosition({1, 0, 4});
  path_->PathFindAccordingTo(jumps, 1);
  EXPECT_FLOAT_EQ(Pos().x, 5.f);  // at c at once
  EXPECT_FLOAT_EQ(Pos().z, 4.f);  // keep-z: the depth stays
  world_.Advance(1.05);
  // The tolerance leaves 0.01 to 0.09, so a mover still standing at a, with x = 0, would fail.
  EXPECT_NEAR(Pos().x, 0.05f, 0.04f);  // reached d, jumped to a and set off for b
  world_.Advance(1.05);
  EXPECT_TRUE(ended);
  EXPECT_FLOAT_EQ(Pos().x, 1.f);
  EXPECT_FLOAT_EQ(Pos().z, 4.f);
}

// Stop ends the walk either way. Its flag decides whether the end, cell and start listeners go
// too, so a caller that wants to reuse the mover's hooks passes false.
TEST_F(Walk, StoppingKeepsOrDropsTheListeners) {
  std::vector<PathFindingNode> road{PathFindingNode(engine::Vec3{0, 0, 0}, engine::Vec3{4, 0, 0}, PathFindingType::TYPE_LINE_X, false, 1)};
  path_->EndMove = [] {};
  PathFinding::PathFindAccordingTo(go_, &road, 1, {this, [] {}});
  PathFinding::Stop(go_, false);
  EXPECT_FALSE(path_->walking());
  EXPECT_TRUE(path_->EndMove && path_->chgGrid);
  EXPECT_EQ(path_->StartMove.size(), 1u);
  PathFinding::Stop(go_, true);
  EXPECT_FALSE(path_->EndMove || path_->chgGrid);
  EXPECT_TRUE(path_->StartMove.empty());
  EXPECT_TRUE(static_cast<bool>(path_->OnFlip));  // the facing hook stays
}


TEST(RailProps, FixedDepthsWhateverTheCellAndInTheirOrder) {
  engine::testing::World world;
  engine::Object* layer = engine::Object::Create("layer");
  layer->transform().SetLocalPosition({0, 0, 3});  // the world z is set, not the local one
  engine::Object* o[4];
  FixedDepthThing* t[4];
  for (int i = 0; i < 4; ++i) o[i] = engine::Object::Create("prop", layer);
  t[0] = o[0]->AddComponent<TrafficLightCtrller>();
  t[1] = o[1]->AddComponent<RightRailCtrller>();
  t[2] = o[2]->AddComponent<RestStationCtrller>();
  t[3] = o[3]->AddComponent<LeftRailCtrller>();
  // Compared exactly, not within a tolerance. Floats of this size are about 0.00000095 apart, so
  // -14.499998 is a different value from -14.5 and must not be rounded when edited.
  const float want[4] = {-14.499998f, -14.299997f, -14.199997f, -14.699999f};
  for (int i = 0; i < 4; ++i) {
    EXPECT_FALSE(t[i]->UseNewDepth());
    for (const Grid& g : {Grid(0, 0), Grid(40, 70), Grid(99, 3)}) {
      // Puts z back to 0 before each cell, so a depth left from the previous cell cannot pass for
      // a new one.
      o[i]->transform().SetLocalPosition({1.5f, 2.5f, 0});
      t[i]->ReDepth(g);
      EXPECT_EQ(o[i]->transform().position().z, want[i]) << i << " at " << GridText(g);
      EXPECT_FLOAT_EQ(o[i]->transform().position().x, 1.5f);
    }
  }
  EXPECT_NE(want[0], -14.5f);
  EXPECT_LT(want[0], want[1]);  // the light is nearest, then the right rail, then the station
  EXPECT_LT(want[1], want[2]);
}


std::string Groups(const std::vector<std::vector<Grid>>& groups) {
  std::string out;
  for (const auto& g : groups) {
    out += "{";
    for (const Grid& c : g) out += GridText(c);
    out += "}";
  }
  return out;
}

// Diagonal cells count as neighbours, so [11,11] joins [10,10], while [13,10] is two columns away
// and starts its own group. In the second case [12,10] opens a group before [11,10] arrives. The
// late cell touches both, goes to the first, and the two stay apart, so the result depends on
// input order.
TEST(ButterflyGroups, CellsJoinTheFirstNeighbouringGroupAndGroupsNeverMerge) {
  struct Case {
    std::vector<Grid> cells;
    const char* groups;
  } cases[] = {
      {{Grid(10, 10), Grid(11, 11), Grid(13, 10)}, "{[10,10][11,11]}{[13,10]}"},
      {{Grid(10, 10), Grid(12, 10), Grid(11, 10)}, "{[10,10][11,10]}{[12,10]}"},
      {{}, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(Groups(ButterFlyProxy::AllGroupGrids(c.cells)), c.groups);
}

// Flowers stand in the registry as farming will put them (type 40, sub type 4001).
class Butterflies : public MapTest {
 protected:
  void SetUp() override {
    MapTest::SetUp();
    // A fixed seed makes the random choices repeat from run to run.
    MapRandom::Seed(7);
    ButterFlyProxy::Instance().hasCrop = [this](const Grid& g) {
      for (const Grid& c : crops_)
        if (c.x == g.x && c.y == g.y) return true;
      return false;
    };
  }
  void TearDown() override {
    // The hook captures this fixture, but the proxy is a shared instance that outlives it. Left in
    // place, it would later be called with a dangling pointer.
    ButterFlyProxy::Instance().hasCrop = nullptr;
    MapTest::TearDown();
  }
  void Flower(int x, int y, int sub = 4001) {
    auto e = std::make_shared<ThingOnMap>();
    // Sub type 4001 gives id 40010001.
    e->DefID = sub * 10000 + 1;
    e->Type = 40;
    e->Subtype = sub;
    e->Start = e->End = Grid(x, y);
    e->Layer = 2;
    map_->thingsOnMap[40].push_back(e);
    // The list was changed directly, so the map has to be told.
    MapCtrller::ThingsChanged();
  }
  // Collects butterflies that are active together with all their parents. A creater may hold more
  // than it shows, so this can be shorter than mButterFlys. The pointers are borrowed and must not
  // be used after the butterflies are removed.
  std::vector<ButterFlyCtrller*> Shown() {
    std::vector<ButterFlyCtrller*> out;
    for (auto& c : ButterFlyProxy::Instance().mButterCreaters)
      for (auto& b : c->mButterFlys)
        if (b.get() && b->object().IsActiveInHierarchy()) out.push_back(b.get());
    return out;
  }
  std::vector<Grid> crops_;
};

TEST_F(Butterflies, EachGroupShowsHalfItsCellsUpToTwoAndOnlyWithCrops) {
  Enter(TownText("[1,2,4]", {}));
  Flower(2, 2);
  Flower(3, 3);
  Flower(7, 2);
  Flower(8, 8, 4002);  // another sub type draws none
  // The lone flower at [7,2] has a crop too, so its count of 0 comes from halving one cell (1 / 2
  // = 0), not from a missing crop.
  crops_ = {Grid(2, 2), Grid(7, 2)};
  ButterFlyProxy::Instance().RefreshButterFly();
  world_.StepFrames(3);  // the templates arrive
  auto& creaters = ButterFlyProxy::Instance().mButterCreaters;
  ASSERT_EQ(creaters.size(), 2u);
  EXPECT_EQ(creaters[0]->mButterFlyCount, 1);
  EXPECT_EQ(creaters[1]->mButterFlyCount, 0);
  // Each cell brings four fields, itself included, and the two diagonal cells share one: 4 + 4 - 1
  // = 7.
  EXPECT_EQ(creaters[0]->mFields.size(), 7u);  // both cells with their three neighbours, once each
  EXPECT_EQ(creaters[0]->mButterFlys.size(), 2u);
  auto shown = Shown();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_TRUE(creaters[0]->Holds(shown[0]->sGrid())) << GridText(shown[0]->sGrid());
  EXPECT_EQ(shown[0]->anim, "fly");
  EXPECT_FLOAT_EQ(shown[0]->object().transform().localPosition().z, -7.f);
  EXPECT_FALSE(shown[0]->skin.empty());
  EXPECT_NE(map_->Dump().find("butterfly ["), std::string::npos);
  // Without crops the group's butterflies hide but stay.
  crops_.clear();
  ButterFlyProxy::Instance().RefreshButterFly();
  EXPECT_TRUE(Shown().empty());
  EXPECT_EQ(creaters[0]->mButterFlys.size(), 2u);
  // Four cells show two; clearing the map removes them.
  Flower(2, 3);
  // With [2,3] and [3,2] the first group has four cells, and half of four reaches the limit of
  // two.
  Flower(3, 2);
  crops_ = {Grid(3, 2)};
  ButterFlyProxy::Instance().RefreshButterFly();
  EXPECT_EQ(Shown().size(), 2u);
  map_->ClearAllThings();
  world_.StepFrames(1);
  EXPECT_TRUE(ButterFlyProxy::Instance().mButterCreaters.empty());
  EXPECT_TRUE(Shown().empty());
}

TEST_F(Butterflies, ARestOnAFlowerLastsTwoToEightSecondsElsewhereTheyFlyOn) {
  Enter(TownText("[1,2,4]", {}));
  Flower(2, 2);
  Flower(3, 2);
  crops_ = {Grid(2, 2)};
  ButterFlyProxy::Instance().RefreshButterFly();
  world_.StepFrames(3);
  auto shown = Shown();
  ASSERT_EQ(shown.size(), 1u);
  ButterFlyCtrller* b = shown[0];
  // Only the flower's own cell to fly to: it lands there at once, rests, and the next
  // flight (to the same cell) starts 2 to 8 seconds later.
  std::vector<float> walks;
  auto* path = b->GetComponent<PathFinding>();
  ASSERT_NE(path, nullptr);
  // Records when each flight starts. The gap between two starts is the length of the rest, since
  // the flight to its own cell takes no time.
  path->StartMove.push_back({this, [&] { walks.push_back(engine::Time::time()); }});
  b->SetRoads({Grid(2, 2)});
  EXPECT_EQ(b->anim, "idle");
  EXPECT_TRUE(b->resting());
  // Just over the longest rest of 8 s, so a second start must have happened whatever length was
  // drawn.
  world_.Advance(8.2);
  ASSERT_GE(walks.size(), 2u);
  EXPECT_GE(walks[1] - walks[0], 2.f - 0.05f);
  EXPECT_LE(walks[1] - walks[0], 8.f + 0.05f);
  EXPECT_EQ(GridText(b->sGrid()), "[2,2]");
  // Drops the recorder, which holds a reference to the local list, before the flights of the
  // second half.
  path->StartMove.clear();
  b->SetRoads({Grid(6, 6)});  // no flower: it never rests
  for (int i = 0; i < 30 * 6; ++i) {
    world_.StepFrames(1);
    EXPECT_EQ(b->anim, "fly");
    // One failure is enough; without the break each of the 180 frames could report its own.
    if (b->anim != "fly") break;
  }
}


class Ambient : public MapTest {};

TEST_F(Ambient, TheTownPlaysItsAmbientLifeAndKeepsTheCloudCoverOffOnceBuilt) {
  Enter(TownText("[1,2,4]", {}));
  EnvironmentAnimation* env = EnvironmentAnimation::Instance;
  ASSERT_NE(env, nullptr);
  EXPECT_NE(map_->Dump().find("ambient Sunshine playing, FallingFlower playing, CloudFlow playing, CloudStationary stopped"),
            std::string::npos)
      << map_->Dump();
  EXPECT_TRUE(env->m_AutoAnimation);
  EXPECT_FALSE(env->Find(EnvironmentAnimType::CloudStationary)->animPlayer->IsActiveSelf());
  // Pausing keeps the players' objects; stopping hides them.
  env->PauseAll();
  EXPECT_TRUE(env->Find(EnvironmentAnimType::Sunshine)->animPlayer->IsActiveSelf());
  EXPECT_EQ(env->Find(EnvironmentAnimType::Sunshine)->look, "paused");
  env->StopAll();
  EXPECT_FALSE(env->Find(EnvironmentAnimType::Sunshine)->animPlayer->IsActiveSelf());
}

TEST_F(Ambient, AutomaticPlaysWaitTheirFirstIntervalAndSomeNeverCome) {
  Enter(TownText("[1,2,4]", {}));
  EnvironmentAnimation* env = EnvironmentAnimation::Instance;
  ASSERT_NE(env, nullptr);
  // With both values at 3 the wait is fixed. One play falls due within the 3.5 s below and the
  // next not before 6 s, so the count must rise by exactly one.
  env->m_ListAnimData[0].deltaTime = {3, 3};
  env->Clear();
  EXPECT_FALSE(env->m_AutoAnimation);
  for (auto& d : env->m_ListAnimData) EXPECT_EQ(d.nextPlayTime, -1.f);
  env->PlayAll(false);
  std::vector<int> plays;
  // Taken after PlayAll, so plays it starts itself are part of the baseline and not mistaken for
  // automatic ones.
  for (auto& d : env->m_ListAnimData) plays.push_back(d.plays);
  // The first check finds nextPlayTime at -1, meaning nothing is planned, and sets a time instead
  // of playing.
  env->AutoCheck();  // only schedules
  for (std::size_t i = 0; i < plays.size(); ++i) EXPECT_EQ(env->m_ListAnimData[i].plays, plays[i]) << i;
  EXPECT_GT(env->m_ListAnimData[0].nextPlayTime, 0.f);
  EXPECT_EQ(env->Find(EnvironmentAnimType::CloudStationary)->nextPlayTime, -1.f);  // never automatic
  world_.Advance(3.5);  // the once-a-second check plays the first entry after its interval
  EXPECT_EQ(env->m_ListAnimData[0].plays, plays[0] + 1);
  // Index 3 relies on CloudStationary being the fourth entry of the list.
  EXPECT_EQ(env->Find(EnvironmentAnimType::CloudStationary)->plays, plays[3]);
}

TEST_F(Ambient, CloudsWrapAndTheBackdropSlidesAcrossTheBoundary) {
  Enter(TownText("[1,2,4]", {}));
  engine::Object* cloud = engine::Object::Create("cloud");
  cloud->AddComponent<MapParallaxCloud>();
  // The limit is strict and tested before the cloud moves: 0.4 drifts on to 0.40008 without
  // wrapping, while 0.41 goes to -0.4 and gets a new height.
  struct Case { float x; bool wraps; } cases[] = {{0.41f, true}, {0.4f, false}, {-0.2f, false}};
  for (const Case& c : cases) {
    cloud->transform().SetLocalPosition({c.x, 0.5f, 3});
    world_.StepFrames(1);
    const engine::Vec3 p = cloud->transform().localPosition();
    if (c.wraps) {
      EXPECT_FLOAT_EQ(p.x, -0.4f);
      EXPECT_GE(p.y, 0.1f);
      EXPECT_LE(p.y, 0.15f);
    } else {
      EXPECT_FLOAT_EQ(p.x, c.x + 8e-5f);
      EXPECT_FLOAT_EQ(p.y, 0.5f);
    }
    EXPECT_FLOAT_EQ(p.z, 3.f);
  }
  engine::Object* backdrop = map_->camera()->object().Find("MapParallax");
  ASSERT_NE(backdrop, nullptr);
  auto* par = backdrop->GetComponent<MapParallax>();
  auto* cam = map_->camera();
  // Width of the view in world units, taken between opposite viewport corners at the near plane.
  const float W = cam->ViewportToWorldPoint({1, 1, cam->nearClipPlane}).x - cam->ViewportToWorldPoint({0, 0, cam->nearClipPlane}).x;
  const float u = par->imgWidth;
  // At each camera limit an edge of the backdrop meets the same edge of the view, so no gap opens
  // beside it. With an image 10 wide and a view 6 wide, x is 2 at the left limit and -2 at the
  // right.
  struct Edge { float camX, backdropX; } edges[] = {{par->left, u / 2 - W / 2}, {par->right, -u / 2 + W / 2}};
  for (const Edge& e : edges) {
    engine::Vec3 p = cam->transform().localPosition();
    cam->transform().SetLocalPosition({e.camX, p.y, p.z});
    // Called by hand because the camera's transform was set directly and no frame runs before the
    // checks.
    par->OnCameraMoved();
    EXPECT_NEAR(backdrop->transform().localPosition().x, e.backdropX, 1e-3f) << e.camX;
    // Local y drops by as much as the camera rises, which cancels the camera's vertical movement.
    EXPECT_FLOAT_EQ(backdrop->transform().localPosition().y, par->Top - p.y);
  }
}


TEST_F(Ambient, ADecorationIdFindsItsOwnBuildingsGround) {
  // Two benches of one kind: each id answers with its own cell, not the first of the kind.
  Enter(TownText("[1,2,4]", {{2, 2, 11, 22010001}, {4, 3, 12, 22010001}}));
  // Ids 13 and 0 match no placed building and give an empty text rather than a default cell.
  struct Case { int decorId; const char* grid; } cases[] = {{11, "2x2"}, {12, "4x3"}, {13, ""}, {0, ""}};
  for (const Case& c : cases) EXPECT_EQ(SceneDataUtil::DecorId2GridId(c.decorId), c.grid) << c.decorId;
  BuildingProxy::Automatic().buildingList["14"] = nullptr;  // an empty record answers nothing
  EXPECT_EQ(SceneDataUtil::DecorId2GridId(14), "");
}

}  // namespace
}  // namespace map_test
