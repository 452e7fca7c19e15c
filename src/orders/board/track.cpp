/*
 * Runs the delivery truck as a chain of steps, where the end of an animation, a road leg or a
 * timer starts the next one. Messenger events start a delivery, end the countdown or play the
 * collecting; bGoing, bArriving and moving_ together tell the stage, which Update and Describe
 * read. Update ends animations and hides the bubble, PathFinding's callback ends legs, and named
 * timers end the away time and the talk pause. TrackProxy loads the truck and keeps the home cell
 * from which SyncHome derives the roads. Arrive can cut a trip short, so pending steps are
 * cancelled or check that they still apply.
 */
#include "src/orders/board/track.h"

#include "engine/assets/instantiate.h"
#include "engine/core/log.h"
#include "engine/world/clickable_item.h"
#include "engine/world/mixed_sprite.h"
#include "engine/core/time.h"
#include "engine/world/text_mesh.h"
#include "src/config/config_manager.h"
#include "src/config/rows/Bm_gameConfig.h"
#include "src/core/feature_events.h"
#include "src/core/messenger.h"
#include "src/core/timer_wrap.h"
#include "src/data/data_manager.h"
#include "src/data/user_data_manager.h"
#include "src/map/map_feedback.h"
#include "src/map/map_ctrller.h"
#include "src/map/map_geometry.h"
#include "src/map/path_finding.h"
#include "src/orders/board/order_proxy.h"
#include "engine/audio/audio_source.h"
#include "src/ui/fx/efx.h"
#include "src/ui/fx/sound_fx.h"
#include "src/ui/ui_text.h"
#include "src/ui/window/ui_assets.h"

namespace {
// OnEnable and OnDisable walk this same list, so a name added here is both subscribed and
// released. It holds addresses because copying the strings during static initialisation could read
// one that is not constructed yet.
const std::string* const kEvents[] = {&OrderEvent::TrackDeliverOrder, &OrderEvent::DeliverTimerEnd,
                                      &OrderEvent::PlayHarvestAnim};

// Null when the table is missing or empty. The callers then use 0, which keeps the speech bubble's
// countdown off.
const Bellmeadow::Config::Bm_gameConfig* GameRow() {
  auto rows = Bellmeadow::Config::ConfigManager::Instance()->FindTable<Bellmeadow::Config::Bm_gameConfig>();
  return rows && !rows->empty() ? &rows->front() : nullptr;
}

float TrackNow() { return engine::Time::time(); }

// The running loop on the object's own audio source: played while it drives, paused when it stops.
void RunningLoop(engine::Object& o, Sound s, bool on) {
  // Without a SoundFX the truck drives silently and gets no audio source.
  if (!SoundFX::Exists()) return;
  if (!o.GetComponent<engine::audio::AudioSource>()) o.AddComponent<engine::audio::AudioSource>();
  if (on) SoundFX::Instance()->PlayLoop(s, &o);
  else SoundFX::Instance()->PauseLoop(s, &o);
}
}  // namespace

// Lives until the program ends, so TrackInitGrid is kept while trucks are destroyed and made
// again.
TrackProxy& TrackProxy::Instance() {
  static TrackProxy proxy;
  return proxy;
}

bool TrackProxy::IsActive() const { return truck != nullptr && truck->object().activeInHierarchy(); }

// An existing truck is only shown or hidden. Otherwise the template is requested, and its callback
// looks up the map and the proxy again instead of keeping pointers that may be stale by the time
// it runs.
void TrackProxy::GenerateTruck(bool active) {
  if (TrackCtrller* t = truck.get()) {
    t->object().SetActive(active);
    return;
  }
  MapCtrller* map = MapCtrller::I;
  if (!map) return;
  const std::string path = "Thing/" + kTemplateId + ".prefab" + UIAssets::BundleExt();
  // Remembered with the request: if the generation is 4 now and 5 when the template arrives, no
  // truck is put on the new map.
  const int generation = map->generation;
  UIAssets::Load(path, [path, active, generation](UITemplateResult r) {
    MapCtrller* map = MapCtrller::I;
    TrackProxy& proxy = Instance();
    // The map was cleared or rebuilt meanwhile, or another load came first.
    if (!map || map->generation != generation || proxy.truck != nullptr) return;
    if (!r || !*r) {
      engine::Log::Warning("Orders: truck " + path + " not loaded");
      return;
    }
    engine::Object* layer = map->object().Find("layer_Building");
    auto made = engine::assets::Instantiate(**r, layer ? layer : &map->object(), engine::assets::ComponentRegistry::Global(),
                                            UIAssets::NestedSource());
    if (!made) {
      engine::Log::Warning("Orders: truck not made: " + made.error());
      return;
    }
    engine::Object* o = *made;
    o->SetActive(active);
    // Held at once, so that a truck made hidden (orders still locked) can be shown later.
    TrackCtrller* t = o->GetComponent<TrackCtrller>();
    if (!t) t = o->AddComponent<TrackCtrller>();
    // OnEnable sets the same reference; this covers a truck whose OnEnable has not run yet.
    proxy.truck = t;
  });
}

// The broadcast makes OrderHandler empty its reward list, so no tap tries to collect from a truck
// that is gone. The reference is reset at once so that the next GenerateTruck loads a new truck
// instead of showing the destroyed one.
void TrackProxy::DestroyTrack() {
  Messenger::Broadcast(OrderEvent::ClearReward);
  if (TrackCtrller* t = truck.get()) engine::Destroy(&t->object());
  truck.reset();
}

// Subscribes, puts the truck at home and picks its first animation. OnDisable removes the
// listeners and timers again, so hiding and showing the truck does not make it react twice to one
// event.
void TrackCtrller::OnEnable() {
  const auto listener = CallbackDelegate::Bind(this, &TrackCtrller::OnEvent);
  for (const std::string* e : kEvents) Messenger::AddListener(*e, listener);
  TrackProxy::Instance().truck = this;
  // Each click area of the truck reports its tap.
  engine::Ref<TrackCtrller> self(this);
  // rfind with position 0 is a prefix test: "Car1" matches, "OldCar" does not. The handler holds a
  // Ref, so a tap after the truck is gone does nothing.
  for (const auto& c : object().children())
    if (c->name().rfind("Car", 0) == 0)
      if (auto* item = c->GetComponent<engine::world::ClickableItem>())
        item->OnClick.Add("truck", [self] {
          if (TrackCtrller* t = self.get()) t->OnClicked();
        });
  // Must come before the placement below, since it sets Road1Grid1.
  SyncHome();
  object().transform().SetLocalPosition(LocalOf(Road1Grid1));
  // A reward of the login payload waits on the truck from the start.
  if (OrderProxy::Automatic().IsInitGameWaitClickReward) {
    // Keeps Update from replacing the shining with an idle animation, and makes DeliverTimerEnd
    // return early.
    bArriving = true;
    Play("anmi_back", "pickup_shiningcoin");
  } else {
    Idle();
  }
  // Comes after the placement because sGrid is worked out from the truck's position.
  Depth(false);
  if (engine::Object* msg = object().Find("Box/Msg"))
    if (auto* t = msg->GetComponent<engine::world::TextMesh>()) t->SetText(UIText::GetTextByConfigId("order_tipchat"));
  ShowBubble(false);
  TimerWrap::Instance().DestroyTimer(talkTimer);
  if (DataManager::Mode() != GameMode::Other) CanTrackTipTalk();
}

// Update calls this in each frame in which the truck neither delivers nor drives. With the home at
// (57,34) the corner is (54,34), the far end (54,-6) and the entrance starts at (54,22). The far
// end's y is fixed, so the long road's length depends on where the board stands while its driving
// time does not.
void TrackCtrller::SyncHome() {
  // The roads: home on the board's cell, the corner three cells west, the far end off the map.
  const Grid at = TrackProxy::Instance().TrackInitGrid;
  const bool moved = !(at == origin_);
  origin_ = at;
  TrackProxy::Instance().TrackInitGrid = at;
  Road1Grid1 = at;
  Road1Grid2 = Grid(at.x - 3, at.y);
  Road2Grid2 = Grid(Road1Grid2.x, -6);
  RoadGuidence = Grid(Road1Grid2.x, Road1Grid2.y - 12);
  // A truck standing at home follows a board that was placed or moved.
  if (moved && !moving_ && !TimerWrap::Instance().HaveTimer(disappearTimer)) {
    // A truck that is driving or away is left where it is: Drive sets the start position of each
    // leg itself.
    object().transform().SetLocalPosition(LocalOf(Road1Grid1));
    Depth(false);
  }
}

// Leaves the order first and then joins one of its two groups, so a switch between standing and
// driving never lists the truck twice. A hidden truck is skipped, as OnDisable has already taken
// it out.
void TrackCtrller::Depth(bool moving) {
  MapCtrller* map = MapCtrller::I;
  if (!map || !object().activeInHierarchy()) return;
  map->depth.DelThing(this);
  if (moving) map->depth.AddMovingThing(this);
  else map->depth.AddStaticThing(this, true);
}

Grid TrackCtrller::sGrid() const { return CurrentGrid(); }

// The last cell covered, inclusive. From (57,34) the 3 by 2 footprint ends at (59,35) and the 2 by
// 3 one at (58,36).
Grid TrackCtrller::eGrid() const {
  const Grid s = sGrid(), size = bSNDirection ? m_SNGridSize : m_WEGridSize;
  return Grid(s.x + size.x - 1, s.y + size.y - 1);
}

// Only reports the tap; OrderHandler::ClickTrack decides between collecting, opening the board and
// doing nothing.
std::string TrackCtrller::OnClicked() {
  Messenger::Broadcast(OrderEvent::ClickTrack);
  return "truck";
}

void TrackCtrller::OnDestroy() {
  if (MapCtrller::I) MapCtrller::I->depth.DelThing(this);
  // Clears the reference only if it is still this truck, so the end of an old truck does not
  // unregister a newer one.
  if (TrackProxy::Instance().truck == this) TrackProxy::Instance().truck.reset();
}

// moving_ is cleared before Depth, because IsMovingDepthThing answers from it while the truck
// rejoins as a standing thing.
void TrackCtrller::Stopped() {
  moving_ = false;
  RunningLoop(object(), Sound::Sound_Truck, false);
  Depth(false);
}

void TrackCtrller::OnDisable() {
  if (auto* source = object().GetComponent<engine::audio::AudioSource>()) source->Stop();
  const auto listener = CallbackDelegate::Bind(this, &TrackCtrller::OnEvent);
  for (const std::string* e : kEvents) Messenger::RemoveListener(*e, listener);
  // The timers are global and found by name, so they would go on counting for a hidden truck
  // unless they are ended here.
  TimerWrap::Instance().DestroyTimer(talkTimer);
  TimerWrap::Instance().DestroyTimer(disappearTimer);
  if (MapCtrller::I) MapCtrller::I->depth.DelThing(this);
}

void TrackCtrller::OnEvent(const std::string& e, const Values&) {
  if (e == OrderEvent::TrackDeliverOrder) DeliverOrder();
  else if (e == OrderEvent::DeliverTimerEnd) {
    DeliverTimerEnd();
    // Sent even when DeliverTimerEnd returned early because the truck already stands waiting with
    // its reward.
    Messenger::Broadcast(OrderEvent::ButtonRedHint, {true});
  } else if (e == OrderEvent::PlayHarvestAnim) PlayHarvestAnim();
}

engine::Vec3 TrackCtrller::LocalOf(const Grid& g) const {
  // The truck stands on the Building layer's root, whose space is the map's.
  const engine::Vec2 a = MapMath::Grid2WorldPosition(g);
  // z stays as it is; grid cells decide x and y only.
  return {a.x, a.y, object().transform().localPosition().z};
}

Grid TrackCtrller::CurrentGrid() const {
  const engine::Vec3 p = object().transform().localPosition();
  // Half a cell up, so a truck standing on a cell's bottom vertex reads as that cell.
  return MapMath::WorldPosToGrid({p.x, p.y + 0.64f});
}

namespace {
// A view's picture: the truck itself, and the reward coin it carries while an animation shows one.
void ShowTruckPicture(engine::Object& view, bool coin) {
  // A view that already has a MixedSprite keeps its picture, so repeated calls from Play add no
  // second renderer.
  auto picture = [](engine::Object& o, const char* sprite) {
    if (o.GetComponent<engine::world::MixedSprite>()) return;
    o.AddComponent<engine::world::SpriteRenderer>();
    o.AddComponent<engine::world::MixedSprite>()->SetSprite(sprite);
  };
  picture(view, "delivery_truck");
  engine::Object* c = view.Find("coin");
  if (!c) {
    c = engine::Object::Create("coin", &view);
    c->transform().SetLocalPosition({0, 1.6f, -0.01f});
    picture(*c, "delivery_coin");
  }
  c->SetActive(coin);
}
}  // namespace

// Switches the view and its picture and records the names for Describe. It does not time the
// animation: callers that need an end set animEnd_ themselves.
void TrackCtrller::Play(const std::string& viewName, const std::string& anim, bool mirror) {
  view = viewName;
  animation = anim;
  mirrored = mirror;
  // The coin animations carry the delivery's reward; the last one hands it over.
  const bool coin = anim.find("coin") != std::string::npos && anim != "pickup_getcoin";
  if (engine::Object* parent = object().Find("TheFWord"))
    for (const auto& c : parent->children()) {
      c->SetActive(c->name() == viewName);
      const engine::Vec3 s = c->transform().localScale();
      if (c->name() == viewName) {
        // The sign is set from the absolute value, so mirroring twice does not flip back: 0.5
        // becomes -0.5 and stays -0.5 until a call without mirror.
        c->transform().SetLocalScale({mirror ? -std::abs(s.x) : std::abs(s.x), s.y, s.z});
        ShowTruckPicture(*c, coin);
      }
    }
}

// Hides the truck's parts while the truck object itself stays active, since deactivating that
// would run OnDisable and drop the away timer and the listeners. "Box" is left to ShowBubble.
void TrackCtrller::SetChildrenShown(bool on) {
  for (const auto& c : object().children())
    if (c->name() != "PlayOneShot" && c->name() != "Box") c->SetActive(on);
}

// With no follow-up set, Update picks the next idle animation when the 2 seconds are over, and
// goes on doing so while the truck stands free.
void TrackCtrller::Idle() {
  Play("anmi_back", "idle_huxi");
  afterAnim_ = nullptr;
  animEnd_ = TrackNow() + kIdleSeconds;
}

// Loading is the stage with bGoing set and moving_ still false. The follow-up may hold a plain
// this, because afterAnim_ is a member and goes with the truck.
void TrackCtrller::DeliverOrder() {
  SyncHome();
  bGoing = true;
  bArriving = false;
  Play("anmi_back", "pickup_item_flower");
  animEnd_ = TrackNow() + kLoadSeconds;
  afterAnim_ = [this] { DriveGo(); };
}

// Places the truck at the leg's start and hands PathFinding a single straight node. Only the
// newest leg may run its end step: if leg 7 is under way and Arrive raises driveId_ to 8, a late
// end of leg 7 is ignored.
void TrackCtrller::Drive(const Grid& from, const Grid& to, float seconds, std::function<void()> done) {
  const engine::Vec3 a = LocalOf(from), b = LocalOf(to);
  object().transform().SetLocalPosition(a);
  std::vector<PathFindingNode> nodes{PathFindingNode(a, b, PathFindingType::TYPE_LINE_ORIGIN, false, seconds)};
  PathFinding* mover = object().GetComponent<PathFinding>();
  if (!mover) mover = object().AddComponent<PathFinding>();
  const unsigned id = ++driveId_;
  // Only the first leg of a drive starts the sound and joins the moving things. At a corner
  // moving_ is still true, so the next leg carries on without a break.
  if (!moving_) {
    RunningLoop(object(), Sound::Sound_Truck, true);
    moving_ = true;
    trackedGrid_ = CurrentGrid();
    Depth(true);
  }
  engine::Ref<TrackCtrller> self(this);
  mover->EndMove = [self, id, done] {
    // The end step may start the next leg, which replaces this callback: work on copies.
    const engine::Ref<TrackCtrller> me = self;
    const std::function<void()> next = done;
    TrackCtrller* t = me.get();
    if (!t || t->driveId_ != id) return;
    if (next) next();
  };
  mover->SetNoZChange(true);
  mover->PathFindAccordingTo(nodes, TrackMoveSpeed);
}

// A full trip takes 1 s loading, 1 + 19 s out, 3 s away and 19 + 1 s back: 44 s in all, just
// inside the 45-second countdown. The truck is therefore normally home when DeliverTimerEnd
// arrives.
void TrackCtrller::DriveGo() {
  Play("anmi_back", "pickup_move_flower");
  // Set before Drive, whose call to Depth makes the map take in the truck with this footprint.
  bSNDirection = false;
  Drive(Road1Grid1, Road1Grid2, MoveDurationOne, [this] {
    // At the corner it turns onto the long road out.
    Play("anmi_back", "pickup_move_flower", true);
    bSNDirection = true;
    Drive(Road1Grid2, Road2Grid2, MoveDurationTwo, [this] {
      Stopped();
      MapFeedback::Play(Sound::Sound_TruckStop);
      // From here the away timer marks the trip: SyncHome asks for it before moving the truck, and
      // Describe before calling it idle.
      bGoing = false;
      SetChildrenShown(false);
      engine::Ref<TrackCtrller> self(this);
      TimerWrap::Instance().ListenToTimer(disappearTimer, nullptr, TimerWrap::EndDelegate([self](const Values*) {
                                            if (TrackCtrller* t = self.get()) t->DriveBack();
                                          }),
                                          kAwaySeconds, false, 0);
    });
  });
}

// The way out in reverse, with the other view and the coin shown. The parts hidden at the far end
// have to be switched on again first.
void TrackCtrller::DriveBack() {
  SetChildrenShown(true);
  Play("anmi_go", "pickup_move_coin", true);
  bSNDirection = true;
  Drive(Road2Grid2, Road1Grid2, MoveDurationTwo, [this] {
    Play("anmi_go", "pickup_move_coin");
    bSNDirection = false;
    Drive(Road1Grid2, Road1Grid1, MoveDurationOne, [this] {
      Stopped();
      MapFeedback::Play(Sound::Sound_TruckStop);
      Arrive();
    });
  });
}

// Passes 0 seconds to both legs, so TrackMoveSpeed sets their length in time. The returned view is
// null when the prefab has no such child.
engine::Object* TrackCtrller::PlayEntranceAnimation(std::function<void()> done) {
  SyncHome();
  SetChildrenShown(true);
  Play("anmi_go", "pickup_move_empty");
  Drive(RoadGuidence, Road1Grid2, 0, [this, done] {
    Play("anmi_go", "pickup_move_empty", true);
    Drive(Road1Grid2, Road1Grid1, 0, [this, done] {
      Idle();
      Stopped();
      MapFeedback::Play(Sound::Sound_TruckStop);
      // Called last, so whoever gets it finds the truck idle at home and moving() already false.
      if (done) done();
    });
  });
  return object().Find("TheFWord/anmi_go");
}

// Reached after the last leg or straight from DeliverTimerEnd at any earlier stage, so it sets
// everything anew: parts shown, position home, driving ended.
void TrackCtrller::Arrive() {
  bArriving = true;
  bGoing = false;
  // Raised before Stop, so that an end callback set off by stopping the mover belongs to an older
  // leg and starts nothing.
  ++driveId_;
  if (PathFinding* p = object().GetComponent<PathFinding>()) p->Stop();
  SetChildrenShown(true);
  object().transform().SetLocalPosition(LocalOf(Road1Grid1));
  Stopped();
  bSNDirection = false;
  Play("anmi_back", "pickup_shiningcoin");
  // Drops a pending follow-up, such as the DriveGo of a truck still loading, and leaves the
  // shining on until the reward is collected.
  afterAnim_ = nullptr;
  animEnd_ = -1;
  // The tutorial's trigger on the truck listens for the truck waiting with its reward.
  engine::DeclareMessage("OnWaitThing");
  object().SendMessage("OnWaitThing");
  CanTrackTipTalk();
}

void TrackCtrller::Update() {
  if (!bGoing && !moving_) SyncHome();
  // A driving truck re-sorts the moving things whenever it enters another cell.
  if (moving_) {
    const Grid g = CurrentGrid();
    if (!(g == trackedGrid_)) {
      trackedGrid_ = g;
      if (MapCtrller::I) MapCtrller::I->depth.SortMovingThings();
    }
  }
  const float now = TrackNow();
  if (animEnd_ >= 0 && now >= animEnd_) {
    // Cleared before the follow-up runs, because the follow-up may set the end of its own
    // animation.
    animEnd_ = -1;
    if (afterAnim_) {
      // Moved out before the call: the follow-up may assign afterAnim_, as Idle does, which would
      // otherwise destroy the function while it runs.
      auto next = std::move(afterAnim_);
      afterAnim_ = nullptr;
      next();
    } else if (!bGoing && !bArriving && !moving_) {
      // Idle: mostly the hand wave, now and then a breath.
      Play("anmi_back", std::rand() % 10 < 8 ? "idle_hushou" : "idle_huxi");
      animEnd_ = now + kIdleSeconds;
    }
  }
  if (bubbleHide_ >= 0 && now >= bubbleHide_) {
    bubbleHide_ = -1;
    ShowBubble(false);
    // Checks the level again and starts the next pause, which keeps the bubble coming back.
    CanTrackTipTalk();
  }
}

void TrackCtrller::DeliverTimerEnd() {
  if (bArriving) return;
  // Without this a truck cut short while away would still get its DriveBack and leave home again
  // with the reward already waiting.
  TimerWrap::Instance().DestroyTimer(disappearTimer);
  Arrive();
}

// bArriving is cleared first, so that the Idle following the one-second collecting animation can
// go on to further idle animations.
void TrackCtrller::PlayHarvestAnim() {
  bArriving = false;
  object().transform().SetLocalPosition(LocalOf(Road1Grid1));
  Play("anmi_back", "pickup_getcoin");
  animEnd_ = TrackNow() + kCollectSeconds;
  afterAnim_ = [this] { Idle(); };
  // Coins drop from the truck.
  if (EFX::Exists()) EFX::Instance()->Attach(&object().transform(), FX::EF_jinbidiaoluo, engine::Vec3{}, std::nullopt, {10});
}

void TrackCtrller::ShowBubble(bool on) {
  if (engine::Object* box = object().Find("Box")) box->SetActive(on);
}

// With an orderNoviceLv of 5 a player of level 5 gets the bubble and one of level 6 does not. Each
// successful call starts the pause from zero, so an order answer, which calls this through
// OrderHandler::FlushOrderBack, also puts the next bubble off.
bool TrackCtrller::CanTrackTipTalk() {
  const auto* row = GameRow();
  const int novice = row ? row->orderNoviceLv : 0;
  const auto& user = UserDataManager::Instance().user;
  if (!DataManager::Available() || !user || user->level > novice) {
    TimerWrap::Instance().DestroyTimer(talkTimer);
    return false;
  }
  RestartTalk();
  return true;
}

// The timer fires once, and the next pause begins when Update hides the bubble. With an interval
// of 30 an undisturbed bubble therefore appears 33 s after the one before.
void TrackCtrller::RestartTalk() {
  TimerWrap::Instance().DestroyTimer(talkTimer);
  const auto* row = GameRow();
  const int interval = row ? row->orderRemindInterval : 0;
  if (interval <= 0) return;
  engine::Ref<TrackCtrller> self(this);
  TimerWrap::Instance().ListenToTimer(talkTimer, nullptr, TimerWrap::EndDelegate([self](const Values*) {
                                        TrackCtrller* t = self.get();
                                        if (!t) return;
                                        t->ShowBubble(true);
                                        t->bubbleHide_ = TrackNow() + 3.0f;
                                      }),
                                      interval, false, 0);
}

// Tests waiting first, then driving, then loading. "away" replaces "idle" only while the away
// timer runs, since no flag is set in that stage.
std::string TrackCtrller::Describe() const {
  const Grid g = CurrentGrid();
  const char* state = bArriving ? "waiting" : moving_ ? (bGoing ? "outbound" : "returning") : bGoing ? "loading" : "idle";
  if (!bArriving && !bGoing && !moving_ && TimerWrap::Instance().HaveTimer(disappearTimer)) state = "away";
  return "truck (" + std::to_string(g.x) + "," + std::to_string(g.y) + ") " + state + " " + view + (mirrored ? " mirrored " : " ") +
         animation;
}
