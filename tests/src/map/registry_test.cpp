// What a placed thing shows of its orientation, and when it enters the map's registry.
#include "engine/core/app.h"
#include "engine/world/sprite_collection.h"
#include "src/core/request_queue_manager.h"
#include "engine/ui/box_collider.h"
#include "engine/ui/sprite.h"
#include "engine/world/map_camera.h"
#include "src/map/map_bubble_tip.h"
#include "src/map/map_feedback.h"
#include "src/map/thing_rotate.h"
#include "src/map/tp_sprites_manager.h"
#include "tests/src/map/map_fixture.h"

namespace map_test {
namespace {

TEST(ThingRotate, OnlyWestIsDrawnAsTheArtIs) {
  engine::testing::World world;
  struct Case {
    int orient;
    float scaleX;
  } cases[] = {{0, -1}, {1, -1}, {2, -1}, {3, 1}, {4, -1}, {5, -1}};
  engine::Object* o = engine::Object::Create("thing");
  for (const Case& c : cases) {
    ThingRotateWrap::Rotate(o, c.orient);
    EXPECT_EQ(o->transform().localScale().x, c.scaleX) << c.orient;
    EXPECT_EQ(o->transform().localScale().y, 1.0f);
  }
  EXPECT_EQ(ThingRotateWrap::MyThingRoate(o), ThingRotateWrap::MyThingRoate(o));  // added once
  EXPECT_EQ(ThingRotateWrap::MyThingRoate(nullptr), nullptr);
  ThingRotateWrap::Rotate(nullptr, 1);  // nothing to turn
}

class Registry : public MapTest {
 protected:
  PutItem Record(int x, int y) {
    PutItem item;
    item.itemDefId = 22010001;
    item.buidlingInfo = BuildingProxy::Instance().AddBuidingInfo(Grid(x, y), 22010001);
    return item;
  }
};

// A turned thing is drawn mirrored from the build on, and each turn flips what is drawn.
TEST_F(Registry, TurnedThingsAreDrawnMirrored) {
  Enter(TownText("[1,2,4]", {{2, 2, 11, 22010001, 1}, {7, 7, 12, 22010001, 3}}));
  ThingCtrller* turned = At(2, 2);
  ThingCtrller* west = At(7, 7);
  ASSERT_TRUE(turned && west);
  EXPECT_EQ(turned->object().transform().localScale().x, -1.0f);
  EXPECT_EQ(west->object().transform().localScale().x, 1.0f);
  map_->Select(west);
  ASSERT_TRUE(map_->RotateSelection());
  EXPECT_EQ(west->Item.orient(), 1);
  EXPECT_EQ(west->object().transform().localScale().x, -1.0f);
  EXPECT_TRUE(west->mirrored);
  ASSERT_TRUE(map_->RotateSelection());
  EXPECT_EQ(west->object().transform().localScale().x, 1.0f);
  EXPECT_FALSE(west->mirrored);
}

// The entry is there from the put on: a second put on the same cells in the same frame is
// refused, and the first fills its own entry when its object comes.
TEST_F(Registry, APutHoldsItsCellsBeforeItsObjectArrives) {
  Enter(TownText("[1,2,4]", {}));
  const std::size_t before = map_->All().size();
  std::vector<engine::Object*> done;
  auto record = [&done](engine::Object* o) { done.push_back(o); };
  map_->PutThing(Record(3, 3), true, true, record);
  ThingOnMap* waiting = map_->ThingAt(3, 3);
  ASSERT_NE(waiting, nullptr);
  EXPECT_EQ(waiting->ctrl, nullptr);
  EXPECT_FALSE(map_->IsAvailable(Grid(3, 3), Grid(3, 3), Record(3, 3), nullptr));
  map_->PutThing(Record(3, 3), true, true, record);  // refused: the cell is taken
  world_.StepFrames(1);
  ASSERT_EQ(done.size(), 2u);
  EXPECT_NE(done[0], nullptr);
  EXPECT_EQ(done[1], nullptr);
  EXPECT_EQ(map_->All().size(), before + 1);
  ASSERT_EQ(map_->ThingAt(3, 3), waiting);  // the same entry, now with its object
  EXPECT_NE(waiting->ctrl, nullptr);
  EXPECT_EQ(waiting->Trans.get(), done[0]);
}

// Among many waiting puts, a put on the cells of an early one (not checked for room) fills
// that entry, and each entry gets its own object.
TEST_F(Registry, APutOnAWaitingEntrysCellsAmongManyFillsThatEntry) {
  Enter(TownText("[1,2,4]", {}));
  const std::size_t before = map_->All().size();
  for (int i = 0; i < 300; ++i) map_->PutThing(Record(i % 30, 10 + i / 30), false, false);
  ThingOnMap* early = map_->ThingAt(2, 10);
  ASSERT_NE(early, nullptr);
  map_->PutThing(Record(2, 10), false, false);
  EXPECT_EQ(map_->All().size(), before + 300);
  world_.StepFrames(1);
  EXPECT_EQ(map_->All().size(), before + 301);  // the second object of the cell gets an entry of its own
  EXPECT_EQ(map_->ThingAt(2, 10), early);
  EXPECT_NE(early->ctrl, nullptr);
  std::size_t filled = 0;
  for (ThingOnMap* e : map_->All()) filled += e->ctrl != nullptr;
  EXPECT_EQ(filled, map_->All().size());
}

TEST(DropSound, ByKind) {
  struct Case {
    int def;
    Sound sound;
  } cases[] = {{21010001, Sound::Sound_Shop_Build02}, {26010001, Sound::Sound_Shop_Build02},
               {40010001, Sound::Sound_Plant},        {22010001, Sound::Sound_Shop_Build01},
               {23030001, Sound::Sound_Shop_Build01}, {25010001, Sound::UI_NewBuildingCon},
               {27010001, Sound::UI_NewBuildingCon},  {28010001, Sound::UI_NewBuildingCon}};
  for (const Case& c : cases) EXPECT_EQ(ConstructionManager::DropSound(c.def), c.sound) << c.def;
}

// A put the server refuses shows its message; the thing stays where the drop put it.
TEST_F(Registry, ARefusedPutShowsTheServersMessage) {
  Enter(TownText("[1,2,4]", {}));
  MapFeedback::Toasts().clear();
  ASSERT_EQ(map_->DropThing(22010001, Grid(3, 3)), "");
  world_.StepFrames(1);
  RequestPtr put;
  for (const auto& r : RequestQueueManager::Instance()->allRequests())
    if (r->APIName == "building.put") put = r;
  ASSERT_NE(put, nullptr);
  put->RunFail(30201, "It cannot be placed here");
  EXPECT_NE(std::find(MapFeedback::Toasts().begin(), MapFeedback::Toasts().end(), "message It cannot be placed here"),
            MapFeedback::Toasts().end());
  EXPECT_NE(At(3, 3), nullptr);
}

// A shown tip hangs over its thing and follows every camera move; a recycled one stays put.
TEST_F(Registry, BubbleTipsFollowTheCamera) {
  Enter(TownText("[1,2,4]", {{2, 2, 11, 22010001}}));
  map_->LookAt(Grid(4, 4));
  world_.StepFrames(1);
  ThingCtrller* bench = At(2, 2);
  ASSERT_NE(bench, nullptr);
  MapBubbleTipUI* tip = MapBubbleTipUIManager::Instance().GetUI(MapBubbleTipUIType::Normal);
  MapBubbleTipUI::ShowParam param;
  param.count = 1;
  param.mapTarget = &bench->object();
  tip->Show(param);
  auto hangsOver = [&] {
    const engine::Vec3 s = engine::world::MapCamera::main()->WorldToScreenPoint(bench->object().transform().position());
    const engine::Vec3 p = tip->transform().localPosition();
    return std::abs(p.x - s.x) < 0.01f && std::abs(p.y - s.y) < 0.01f;
  };
  EXPECT_TRUE(hangsOver());
  map_->LookAt(Grid(7, 7));
  world_.StepFrames(2);
  EXPECT_TRUE(hangsOver());
  const engine::Vec3 parked = tip->transform().localPosition();
  MapBubbleTipUIManager::Instance().RecycleUI(tip);
  map_->LookAt(Grid(3, 3));
  world_.StepFrames(2);
  EXPECT_EQ(tip->transform().localPosition().x, parked.x);
}

// Every widget of the tip takes the next depths once per bubble shown; past 100 the count
// starts again at 0 (99 + 2 widgets restarts, then 0..1 and 2..3 are handed out).
TEST(BubbleTips, DepthsRestartPastTheMaximum) {
  engine::testing::World world;
  MapBubbleTipUI* tip = MapBubbleTipUIManager::Instance().GetUI(MapBubbleTipUIType::Normal);
  MapBubbleTipUI::ms_CurrentDepth = 99;
  MapBubbleTipUI::ShowParam two;
  two.count = 2;
  tip->Show(two);
  ASSERT_EQ(tip->m_ListBubble.size(), 2u);
  auto depth = [&](std::size_t i) { return tip->m_ListBubble[i]->Find("item_icon")->GetComponent<engine::ui::Sprite>()->depth(); };
  EXPECT_EQ(depth(0), 2);
  EXPECT_EQ(depth(1), 3);
  EXPECT_EQ(MapBubbleTipUI::ms_CurrentDepth, 4);
  // Without an item a bubble shows no icon, and without a listener its tap area takes no taps.
  EXPECT_FALSE(tip->m_ListBubble[0]->Find("item_icon")->activeSelf());
  EXPECT_FALSE(tip->m_ListBubble[0]->Find("btn_bubble")->GetComponent<engine::ui::BoxCollider>()->enabled());
}

// A sprite tip shows the sprite it is given in every bubble.
TEST(BubbleTips, SpriteTipsShowTheirSprite) {
  engine::testing::World world;
  auto* tip = dynamic_cast<MapBubbleSpriteTipUI*>(MapBubbleTipUIManager::Instance().GetUI(MapBubbleTipUIType::Sprite));
  ASSERT_NE(tip, nullptr);
  MapBubbleSpriteTipUI::SpriteShowParam p;
  p.count = 1;
  p.spriteName = "bubble_order";
  tip->Show(p);
  EXPECT_EQ(tip->m_ListBubble[0]->Find("item_icon")->GetComponent<engine::ui::Sprite>()->spriteName(), "bubble_order");
}

// The registry the game draws from is filled from the loaded packed atlases: one running id over
// every atlas in load order, the first atlas answering for a name.
TEST(PackedSprites, TheGameRegistryIsFilledFromTheLoadedAtlases) {
  engine::testing::World world;
  auto atlas = [](const std::string& name, std::vector<std::string> sprites) {
    std::string text = R"({"name":")" + name + R"(","material":")" + name + R"(_mat","sprites":[)";
    for (std::size_t i = 0; i < sprites.size(); ++i)
      text += std::string(i ? "," : "") + R"({"name":")" + sprites[i] + R"(","width":10,"height":10})";
    return engine::world::ParseSpriteCollection(text + "]}", name);
  };
  engine::world::SpriteCollections::Add(atlas("ground", {"grass", "sand.png", "road"}));
  engine::world::SpriteCollections::Add(atlas("things", {"bench", "grass"}));
  TPSpritesManager* m = TPSpritesManager::Ensure();
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(TPSpritesManager::Ensure(), m);
  EXPECT_TRUE(TPSpritesManager::IsLoaded);
  EXPECT_EQ(m->GetSpriteIdByName("grass"), 0);
  EXPECT_EQ(m->GetSpriteIdByName("sand"), 1);
  EXPECT_EQ(m->GetSpriteIdByName("sand.png"), -1);
  EXPECT_EQ(m->GetSpriteIdByName("bench"), 3);
  std::string mat;
  int index = 0;
  EXPECT_TRUE(m->GetSpriteTogetherWithMaterialAndIndex("grass", mat, index));
  EXPECT_EQ(mat, "ground_mat");
  EXPECT_EQ(index, 0);
  EXPECT_FALSE(m->GetSpriteTogetherWithMaterialAndIndex("none", mat, index));
  EXPECT_EQ(mat, "");
  EXPECT_EQ(index, -1);
}

}  // namespace
}  // namespace map_test
