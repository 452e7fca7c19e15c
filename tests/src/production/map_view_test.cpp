// What the producers show on the map and in the workbench window: the skeleton plays as the
// slots start and stop, the speed-up effect on the building, the tool's effect and animation on
// the mine, one drop collected at a time, the bees of an apiary, and the icon flying to a slot.
#include <gtest/gtest.h>

#include "engine/audio/audio_log.h"
#include "engine/audio/audio_source.h"
#include "engine/skeleton/skeleton_animation_player.h"
#include "engine/ui/sprite.h"
#include "engine/ui/tweens.h"
#include "engine/world/camera_focus.h"
#include "engine/world/map_camera.h"
#include "engine/world/physics2d.h"
#include "engine/world/renderer.h"
#include "engine/world/touch_camera.h"
#include "engine/world/mixed_sprite.h"
#include "engine/world/sprite_collection.h"
#include "engine/skeleton/skeleton_animation.h"
#include "src/config/rows/EffectConfig.h"
#include "src/core/feature_events.h"
#include "src/core/messenger.h"
#include "src/map/map_focus.h"
#include "src/production/building_workmen_handler.h"
#include "src/production/mine.h"
#include "src/production/mine_handler.h"
#include "src/production/production_ctrllers.h"
#include "src/production/production_windows.h"
#include "src/ui/fx/efx.h"
#include "src/ui/fx/sound_fx.h"
#include "src/ui/window/ui_module.h"
#include "tests/src/production/production_fixture.h"

namespace production_test {
namespace {

using engine::skeleton::SkeletonAnimationPlayer;

class MapView : public ProductionTest {
 protected:
  void AddTables(config_test::ConfigBundle& b) override {
    ProductionTest::AddTables(b);
    std::vector<EffectConfig> rows;
    for (const char* n : {"EF_jiasuxiaoguoA01", "FX_kuangdong_chutou_A01", "EF_huodewupin"}) {
      EffectConfig r;
      r.efIndex = 1;
      r.name = n;
      r.duration = 2;
      r.scale = 1;
      rows.push_back(r);
    }
    b.Table(rows);
  }
  void SetUp() override {
    ProductionTest::SetUp();
    handler_ = std::make_unique<BuildingWorkmenHandler>();
    mine_ = std::make_unique<MineHandler>();
  }
  // Opens the workshop's window and starts a plank in its first slot (answered, ending at 1020).
  BuildingWorkmenInfo* StartPlank() {
    BuildingWorkmenInfo* w = Producer("1x1");
    Messenger::Broadcast(BuildingWorkmenEvent::OpenPanel, {w->myBuidlingInfo});
    Messenger::Broadcast(BuildingWorkmenEvent::AddProduceToSlot, {w->produces[0].get()});
    EXPECT_TRUE(Answer("building.produce", ProduceAck(5, kPlank, 1020)));
    return w;
  }
  // The thing at the cell with the animator its template carries: "start", "working", "off", "idle".
  template <class T>
  T* WithAnimator(int x, int y, std::vector<const char*> animations = {"start", "working", "off", "idle"}) {
    auto* c = dynamic_cast<T*>(At(x, y));
    if (!c) return nullptr;
    engine::Object* a = engine::Object::Create("SelfAnimator", &c->object());
    for (const char* n : animations) engine::Object::Create(n, a);
    c->RefreshState();
    return c;
  }
  static std::string Playing(ThingCtrller* c) {
    return c->object().Find("SelfAnimator")->GetComponent<SkeletonAnimationPlayer>()->currentAnimationName();
  }
  static bool HasEffect(FX fx, const engine::Object& on) {
    for (const auto& d : EFX::Instance()->Datas())
      if (d->FXtype == fx && d->fx && d->fx->transform().parent() == &on.transform()) return true;
    return !EFX::Instance()->Find([fx](const EFXData& d) { return d.FXtype == fx; }).empty();
  }
  std::unique_ptr<BuildingWorkmenHandler> handler_;
  std::unique_ptr<MineHandler> mine_;
};

TEST_F(MapView, TheWorkshopSkeletonFollowsItsSlots) {
  EnterTown(Town("", {{kLog, 4}}));
  auto* c = WithAnimator<BuildingWorkmenCtrller>(1, 1);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(Playing(c), "idle");
  BuildingWorkmenInfo* w = StartPlank();
  // The idle loop gives way at its next end.
  world_.Advance(1.1f);
  world_.StepFrames(2);
  EXPECT_EQ(Playing(c), "working");
  // Finished for diamonds: "off" once, the speed-up effect on this building, then it rests.
  Messenger::Broadcast(BuildingWorkmenEvent::SkipProduceTime, {w->slotQueue->slots[0].get()});
  EXPECT_EQ(Playing(c), "off");
  EXPECT_TRUE(HasEffect(FX::EF_jiasuxiaoguoA01, c->object()));
  // The finished plank floats as a bubble; its picture sits in the part that bounces.
  engine::Object* bubble = c->object().Find("BubbleList/Bubble_0");
  ASSERT_NE(bubble, nullptr);
  EXPECT_EQ(bubble->GetComponent<BuildingWorkmenBubble>()->Describe(), "bubble 31010001");
  engine::Object* picture = bubble->Find("TheBubble/Sprite");
  ASSERT_NE(picture, nullptr);
  EXPECT_NE(picture->GetComponent<engine::world::MixedSprite>(), nullptr);
  EXPECT_NE(bubble->Find("TheBubble")->GetComponent<engine::ui::TweenScale>(), nullptr);
  world_.Advance(1.1f);
  world_.StepFrames(2);
  EXPECT_TRUE(c->object().Find("SelfAnimator")->GetComponent<SkeletonAnimationPlayer>()->isStop());
  // Started from rest: "start" once, then "working".
  Messenger::Broadcast(BuildingWorkmenEvent::AddProduceToSlot, {w->produces[0].get()});
  ASSERT_TRUE(Answer("building.produce", ProduceAck(6, kPlank, 1040, 1)));
  EXPECT_EQ(Playing(c), "start");
  world_.Advance(1.1f);
  world_.StepFrames(2);
  EXPECT_EQ(Playing(c), "working");
}

// A turned workshop is drawn mirrored, its bubbles are not: turned before and after its first
// bubble, and turned back.
TEST_F(MapView, ATurnedWorkshopsBubblesAreNotMirrored) {
  EnterTown(Town("", {{kLog, 4}}));
  auto* c = dynamic_cast<BuildingWorkmenCtrller*>(At(1, 1));
  ASSERT_NE(c, nullptr);
  c->OnSetOrient(1);
  BuildingWorkmenInfo* w = StartPlank();
  Messenger::Broadcast(BuildingWorkmenEvent::SkipProduceTime, {w->slotQueue->slots[0].get()});
  engine::Object* bubble = c->object().Find("BubbleList/Bubble_0");
  ASSERT_NE(bubble, nullptr);
  for (int orient : {1, 3, 1}) {
    c->OnSetOrient(orient);
    EXPECT_EQ(c->transform().lossyScale().x, orient == 3 ? 1.0f : -1.0f) << orient;
    EXPECT_GT(bubble->transform().lossyScale().x, 0) << orient;
  }
}

// While the workshop's skeleton plays its work the skeleton shows the workshop's own picture in
// place of the sprite; at rest the sprite shows again and the skeleton's slot is empty.
TEST_F(MapView, AWorkingWorkshopShowsItsPictureOnItsSkeletonInsteadOfItsSprite) {
  const std::string picture = "r" + std::to_string(kSerial);
  engine::world::SpriteCollections::Add(engine::world::ParseSpriteCollection(
      R"({"name": "workshops", "sprites": [{"name": ")" + picture + R"(", "width": 40, "height": 30}]})", "workshops"));
  EnterTown(Town("", {{kLog, 4}}));
  auto* c = WithAnimator<BuildingWorkmenCtrller>(1, 1);
  ASSERT_NE(c, nullptr);
  auto* own = c->object().GetComponent<engine::world::SpriteRenderer>();
  ASSERT_TRUE(own && own->sprite());
  ASSERT_EQ(own->sprite().sprite->name, picture);
  auto* skel = c->object().Find("SelfAnimator")->GetComponent<engine::skeleton::SkeletonAnimation>();
  ASSERT_NE(skel, nullptr);
  auto shown = [&] { return std::pair{own->enabled(), skel->SlotAttachmentName(0)}; };
  EXPECT_EQ(Playing(c), "idle");
  EXPECT_EQ(shown(), (std::pair<bool, std::string>{true, ""}));
  BuildingWorkmenInfo* w = StartPlank();
  world_.Advance(1.1f);
  world_.StepFrames(2);
  ASSERT_EQ(Playing(c), "working");
  EXPECT_EQ(shown(), (std::pair<bool, std::string>{false, picture}));
  const engine::skeleton::RegionAttachment* a = skel->GetSlotAttachment(0);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->atlas, "workshops");
  const engine::world::Bounds b = own->sprite().collection->TrimmedBounds(*own->sprite().sprite);
  EXPECT_FLOAT_EQ(a->width, b.size().x);
  EXPECT_FLOAT_EQ(a->height, b.size().y);
  // Finished: "off" still on the skeleton, then the rest shows the sprite.
  Messenger::Broadcast(BuildingWorkmenEvent::SkipProduceTime, {w->slotQueue->slots[0].get()});
  EXPECT_EQ(Playing(c), "off");
  EXPECT_EQ(shown(), (std::pair<bool, std::string>{false, picture}));
  world_.Advance(1.1f);
  world_.StepFrames(2);
  c->UpdateAnimation();
  EXPECT_EQ(shown(), (std::pair<bool, std::string>{true, ""}));
}

TEST_F(MapView, AToolPlaysItsEffectAndAnimationOnTheMine) {
  EnterTown(Town("", {{kPick, 1}}));
  auto* mine = WithAnimator<MineCtrller>(7, 4, {"working", "idle"});
  ASSERT_NE(mine, nullptr);
  EXPECT_EQ(Playing(mine), "idle");
  ASSERT_EQ(DropMineTool(kPick, Grid(8, 5)), "");
  EXPECT_TRUE(HasEffect(FX::FX_kuangdong_chutou_A01, mine->object()));
  EXPECT_NE(mine->CellNote().find("tool chutou animation"), std::string::npos) << mine->CellNote();
  world_.Advance(0.5f);
  world_.StepFrames(2);
  ASSERT_TRUE(Answer("mine.burst", Json{{"drop", {{Id(72, kOre), 2}}}, {"requireId", kPick}, {"exp", 5}}));
  // The idle loop gives way at its next end; the animation's object goes once its play is over.
  world_.Advance(1.1f);
  world_.StepFrames(2);
  EXPECT_EQ(Playing(mine), "working");
  EXPECT_EQ(mine->CellNote().find("tool chutou"), std::string::npos) << mine->CellNote();
}

TEST_F(MapView, DropsCanBeCollectedOneAtATime) {
  EnterTown(Town("", {{kPick, 1}}));
  auto* mine = dynamic_cast<MineCtrller*>(At(7, 4));
  ASSERT_NE(mine, nullptr);
  ASSERT_EQ(DropMineTool(kPick, Grid(8, 5)), "");
  world_.Advance(0.5f);
  world_.StepFrames(2);
  ASSERT_TRUE(Answer("mine.burst", Json{{"drop", {{Id(72, kOre), 2}}}, {"requireId", kPick}, {"exp", 5}}));
  const int exp0 = UserDataManager::Instance().user->exp;
  EXPECT_FALSE(mine->TryToHarvestProduct(5));  // no such entry
  EXPECT_TRUE(mine->TryToHarvestProduct(1));
  EXPECT_FALSE(mine->TryToHarvestProduct(1));  // already collected
  EXPECT_EQ(ItemProxy::Instance().GetItemCount(kOre), 1);
  EXPECT_EQ(UserDataManager::Instance().user->exp, exp0 + 5);
  EXPECT_FALSE(MineProxy::Instance().isWorking);
  EXPECT_EQ(Count("mine.receive"), 0);
  // The last one sends the receipt, once.
  EXPECT_TRUE(mine->TryToHarvestProduct(0));
  EXPECT_EQ(ItemProxy::Instance().GetItemCount(kOre), 2);
  EXPECT_EQ(UserDataManager::Instance().user->exp, exp0 + 10);
  EXPECT_EQ(Count("mine.receive"), 1);
  EXPECT_EQ(MineProxy::Instance().AvailableRewordCount(), 0);
}

TEST_F(MapView, AnApiaryHumsOnceWhileSeenAndWorking) {
  EnterTown(Town("", {{kLog, 2}}));
  auto* c = WithAnimator<BuildingWorkmenCtrller>(1, 1);
  ASSERT_NE(c, nullptr);
  BuildingWorkmenInfo* w = Producer("1x1");
  Messenger::Broadcast(BuildingWorkmenEvent::OpenPanel, {w->myBuidlingInfo});
  Messenger::Broadcast(BuildingWorkmenEvent::AddProduceToSlot, {w->produces[0].get()});
  c->object().AddComponent<engine::audio::AudioSource>();
  SoundFX::Instance();
  engine::audio::AudioLog::Clear();
  auto bees = [] {
    int n = 0;
    for (const auto& r : engine::audio::AudioLog::Entries()) n += r.id.rfind("Amb_Bee_", 0) == 0;
    return n;
  };
  // Seen: no sound before 5 s, one within 25 s, and no more.
  c->becameVisibleCount = 1;
  engine::StartRoutine(c, c->PlayAmbBee());
  world_.StepFrames(2);
  EXPECT_EQ(bees(), 0);
  for (int i = 0; i < 26; ++i) {
    world_.Advance(1.0f);
    world_.StepFrames(1);
  }
  EXPECT_EQ(bees(), 1);
  // Out of view before it wakes: no sound.
  engine::StartRoutine(c, c->PlayAmbBee());
  c->becameVisibleCount = 0;
  for (int i = 0; i < 26; ++i) {
    world_.Advance(1.0f);
    world_.StepFrames(1);
  }
  EXPECT_EQ(bees(), 1);
}

// A tap on a ready producer lying off the central area: the producer alone brings the camera to
// itself (the map's own glide toward the central area stays out) and no building click sounds;
// the mine, with no sound of its own, clicks.
TEST_F(MapView, ATappedProducerCentresTheCameraItselfAndOnlyTheMineClicks) {
  EnterTown(Town());
  auto* c = dynamic_cast<BuildingWorkmenCtrller*>(At(1, 1));
  ASSERT_NE(c, nullptr);
  ASSERT_EQ(c->state, ConstructionState::Finish);
  SoundFX::Instance();
  engine::Vec3 dst;
  ASSERT_TRUE(LookOffCentre(c, Grid(1, 1), dst));
  engine::world::MapCamera* cam = map_->camera();
  auto tap = [&](int x, int y) {
    auto at = map_->CellScreenPoint(Grid(x, y));
    ASSERT_TRUE(at.has_value());
    map_->touch()->FingerDown(3, *at);
    world_.StepFrames(1);
    map_->touch()->FingerUp(3, *at);
    world_.StepFrames(1);
  };
  auto clicks = [] {
    int n = 0;
    for (const auto& r : engine::audio::AudioLog::Entries()) n += r.id == "Sound_Building_ClickDefault";
    return n;
  };
  // Where a glide from here to a point ends.
  engine::world::CameraFocus* focus = Focus::I();
  ASSERT_NE(focus, nullptr);
  const engine::Vec3 start = cam->object().transform().position();
  auto glideTo = [&](engine::Vec3 p) {
    focus->SetPosition(start);
    focus->FocusCameraOnWorldPos(Focus::MoveMode::Sin, p);
    world_.Advance(1.0f);
    world_.StepFrames(2);
    return cam->object().transform().position();
  };
  engine::world::Bounds b;
  const engine::Vec3 own = glideTo(engine::world::Renderer::BoundsOfChildren(c->object(), b) ? b.center : c->transform().position());
  const engine::Vec3 mapGlide = glideTo(dst);
  ASSERT_GT(std::abs(own.x - mapGlide.x) + std::abs(own.y - mapGlide.y), 0.1f)
      << start.x << "," << start.y << " own " << own.x << "," << own.y << " map " << mapGlide.x << "," << mapGlide.y << " dst " << dst.x << "," << dst.y;
  focus->SetPosition(start);
  world_.StepFrames(1);
  engine::audio::AudioLog::Clear();
  tap(1, 1);
  world_.Advance(1.0f);
  world_.StepFrames(2);
  const engine::Vec3 ended = cam->object().transform().position();
  EXPECT_NEAR(ended.x, own.x, 0.01f);
  EXPECT_NEAR(ended.y, own.y, 0.01f);
  EXPECT_EQ(clicks(), 0);
  UIModule::Instance().CloseAllWindows(false);
  world_.StepFrames(1);
  map_->LookAt(Grid(7, 4));
  world_.StepFrames(1);
  tap(7, 4);
  EXPECT_EQ(clicks(), 1);
}

TEST_F(MapView, AFlyingIconMovesAndShrinksForOneSecond) {
  engine::Object* window = engine::Object::Create("Window");
  engine::Object* icon = engine::Object::Create("FlyingIcon", window);
  icon->AddComponent<engine::ui::Sprite>();
  auto* fly = icon->AddComponent<CloneFlowerFlyingAni>();
  fly->Fly({-300, 100, 0}, {300, -100, 0});
  engine::Ref<engine::Object> ref(icon);
  world_.StepFrames(1);
  world_.Advance(0.5f);
  world_.StepFrames(1);
  // Part way: on the line between the rows, shrunk by the same share of the way.
  const engine::Vec3 p = icon->transform().localPosition();
  const float f = (p.x + 300) / 600;
  EXPECT_GT(f, 0.3f);
  EXPECT_LT(f, 0.8f);
  EXPECT_NEAR(p.y, 100 - 200 * f, 0.5f);
  EXPECT_NEAR(icon->transform().localScale().x, 2 - 1.7f * f, 0.01f);
  world_.Advance(0.6f);
  world_.StepFrames(2);
  EXPECT_EQ(ref, nullptr);
  engine::DestroyImmediate(window);
}

TEST_F(MapView, TheBuilding25170001StaysTappableWhileItsLevelIsNotReached) {
  EnterTown(Town());
  auto* c = dynamic_cast<BuildingWorkmenCtrller*>(At(1, 1));
  ASSERT_NE(c, nullptr);
  auto* collider = c->AddComponent<engine::world::BoxCollider2D>();
  c->ControlUnlockByLevelUp = true;
  // Neither id has an item row, so the base rule finds both locked.
  for (auto [defId, tappable] : {std::pair{99990001, false}, std::pair{25170001, true}}) {
    SCOPED_TRACE(defId);
    c->Item.itemDefId = defId;
    c->applyAvailable(1);
    EXPECT_EQ(c->IsClickable(), tappable);
    EXPECT_EQ(collider->enabled(), tappable);
  }
}

}  // namespace
}  // namespace production_test
