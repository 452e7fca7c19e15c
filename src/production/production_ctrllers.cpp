/*
 * Draws the producers and the mine on the map and turns taps on them into production events. The
 * controllers keep no production data of their own: they read the proxies and redraw animation,
 * effects and bubbles when RefreshState runs or news about their building arrives. A tap on a
 * producer broadcasts a harvest or open request, and the bubbles change when the success event
 * comes back; the mine books its drops directly. Producer bubbles hold raw pointers into the
 * proxy's records, so UpdateBubbles must follow a change of the finished goods.
 */
#include "src/production/production_ctrllers.h"
#include "engine/world/physics2d.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/audio/audio_source.h"
#include "engine/core/time.h"
#include "engine/skeleton/skeleton_animation_player.h"
#include "engine/ui/tweens.h"
#include "engine/world/mixed_sprite.h"
#include "engine/world/renderer.h"
#include "src/map/map_ctrller.h"
#include "src/map/map_focus.h"
#include "src/map/map_random.h"
#include "src/production/production_windows.h"
#include "src/ui/fx/efx.h"
#include "src/ui/fx/sound_fx.h"
#include "src/ui/fx/skeleton_resources.h"
#include "src/ui/fx/sound_manager.h"
#include "src/ui/lists/common_rows.h"
#include "src/buildings/building_info.h"
#include "src/config/config_manager.h"
#include "src/config/rows/Module_item_defConfig.h"
#include "src/core/feature_events.h"
#include "src/data/data_manager.h"
#include "src/data/entity_manager.h"
#include "src/data/user_data_manager.h"
#include "src/map/put_item.h"
#include "src/production/building_workmen_handler.h"
#include "src/production/mine.h"
#include "src/production/workmen_proxy.h"
#include "src/ui/window/ui_module.h"

using Bellmeadow::Config::ConfigManager;
using Bellmeadow::Config::Module_item_defConfig;

namespace {
// Subscribe and OnDestroy walk this same list, so an event added here is both registered and
// released. It holds addresses, so no string is read before its own initialisation.
const std::string* const kEvents[] = {&BuildingWorkmenEvent::AddProduceToSlotSuccess, &BuildingWorkmenEvent::CompleteOneProduct,
                                      &BuildingWorkmenEvent::HarvestProductSuccess,
                                      &BuildingWorkmenEvent::SkipProduceTimeSuccess};

// The key under which the proxy is asked for a producer: the ground's own id where it has one,
// otherwise an id made from the start cell.
std::string CtrllersGridIdOf(const BuildingInfo& b) {
  return b.ground && !b.ground->gridId.empty() ? b.ground->gridId : ServerGridId(b.startGrid);
}

// The child `name` of `parent`, made when the template has none.
engine::Object* Child(engine::Object& parent, const std::string& name) {
  if (engine::Object* o = parent.Find(name)) return o;
  return engine::Object::Create(name, &parent);
}

// The stored type must be exactly T*: a const pointer or one to a derived class does not match and
// gives null, as does an index past the end.
template <class T>
T* CtrllersArg(const Values& p, std::size_t i) {
  if (i >= p.size()) return nullptr;
  if (auto* v = std::any_cast<T*>(&p[i])) return *v;
  return nullptr;
}

// The skeleton player of "SelfAnimator" (a stand-in where the template brings no skeleton data).
engine::skeleton::SkeletonAnimationPlayer* AnimatorOf(engine::Object& thing) {
  return StandInAnimator(thing.Find("SelfAnimator"), thing.name());
}

// The part of a bubble that bounces: "TheBubble" holds the picture ("Sprite") and the count
// ("Count"), so the bounce scales them while the bubble's own tap area stays as it is.
engine::Object& BubbleBody(engine::Object& bubble) {
  if (engine::Object* body = bubble.Find("TheBubble")) return *body;
  engine::Object* body = engine::Object::Create("TheBubble", &bubble);
  body->SetLayer(bubble.layer());
  // The parts keep their local placement when they move under the body, so the picture does not
  // jump.
  for (const char* part : {"Sprite", "Count"})
    if (engine::Object* o = bubble.Find(part)) o->transform().SetParent(&body->transform(), false);
  auto* bounce = body->AddComponent<engine::ui::TweenScale>();
  bounce->from = {1, 1, 1};
  bounce->to = {1.1f, 1.1f, 1};
  bounce->duration = 0.6f;
  bounce->style = engine::ui::Tween::Style::PingPong;
  bounce->PlayForward();
  return *body;
}

// A bubble's picture: the item's icon on its "Sprite".
void ShowIcon(engine::Object& bubble, int itemDefId) {
  if (itemDefId <= 0) return;
  // Sought under the body, because BubbleBody has moved the template's "Sprite" there; looking
  // under the bubble itself would make a second one.
  engine::Object* sprite = Child(BubbleBody(bubble), "Sprite");
  if (!sprite->GetComponent<engine::world::SpriteRenderer>()) sprite->AddComponent<engine::world::SpriteRenderer>();
  auto* mixed = sprite->GetComponent<engine::world::MixedSprite>();
  if (!mixed) mixed = sprite->AddComponent<engine::world::MixedSprite>();
  mixed->SetSprite(RowItemIcon(itemDefId));
}

void Play(Sound s, engine::Object* source = nullptr) {
  if (SoundFX::Exists()) SoundFX::Instance()->PlayFx(s, source);
}
}  // namespace

// ---- bubble ----
void BuildingWorkmenBubble::OnClicked() {
  // Cells are reused, and one without a finished good has a null produce.
  if (!produce || !myBuildingWorkmen) return;
  if (UIModule::Instance().IsOpen("ManipulateUI")) UIModule::Instance().CloseWindow("ManipulateUI");
  Messenger::Broadcast(BuildingWorkmenEvent::HarvestProduct, {produce, myBuildingWorkmen->startGrid});
  // The effect hangs on the list at the bubble's position, not on the bubble, because the harvest
  // may switch the bubble off.
  if (engine::Object* parent = object().parent())
    EFX::Instance()->Attach(&parent->transform(), FX::EF_huodewupin, object().transform().localPosition());
}

std::string BuildingWorkmenBubble::Describe() const {
  return "bubble " + std::to_string(itemDefId) + (count >= 2 ? " x" + std::to_string(count) : "");
}

// ---- workshop / workbench ----
BuildingWorkmenInfo* BuildingWorkmenCtrller::workmenInfo() const {
  // Looked up afresh at each call and not stored, so a record moved to another grid or replaced is
  // not reached through an old pointer.
  if (!Item.buidlingInfo) return nullptr;
  return BuildingWorkmenProxy::Automatic().GetBuildingWorkmenInfo(CtrllersGridIdOf(*Item.buidlingInfo), false);
}

bool BuildingWorkmenCtrller::needPlay() const {
  BuildingWorkmenInfo* w = workmenInfo();
  return w && w->slotQueue->isWorking();
}

// RefreshState calls this again and again; the flag keeps it to one registration per event.
void BuildingWorkmenCtrller::Subscribe() {
  if (subscribed_) return;
  subscribed_ = true;
  for (const std::string* e : kEvents) {
    Messenger::AddListener(*e, CallbackDelegate::Bind(this, &BuildingWorkmenCtrller::OnEvent));
    Messenger::MarkAsPermanent(*e);
  }
}

void BuildingWorkmenCtrller::OnDestroy() {
  // The listeners are bound to this object's address, so they have to go before it does. Binding
  // the same object and method again is what identifies them.
  if (subscribed_)
    for (const std::string* e : kEvents) Messenger::RemoveListener(*e, CallbackDelegate::Bind(this, &BuildingWorkmenCtrller::OnEvent));
  subscribed_ = false;
  ConstructionCtrller2::OnDestroy();
}

// Each producer on the map hears the events of all the others, so the first argument is compared
// with its own building. That argument is a slot for a completion, a building for a speed-up and a
// workmen record for the other two. Slot and record are confirmed as live before they are read,
// because the sender's pointer may be outdated by then.
bool BuildingWorkmenCtrller::Concerns(const std::string& name, const Values& args) const {
  const BuildingInfo* mine = Item.buidlingInfo;
  if (!mine) return false;
  if (name == BuildingWorkmenEvent::CompleteOneProduct) {
    auto* s = CtrllersArg<BuildingWorkmenSlotInfo>(args, 0);
    return s && IsLiveSlot(s) && s->workmenInfo->myBuidlingInfo == mine;
  }
  if (name == BuildingWorkmenEvent::SkipProduceTimeSuccess) return CtrllersArg<BuildingInfo>(args, 0) == mine;
  auto* w = CtrllersArg<BuildingWorkmenInfo>(args, 0);
  return w && w == workmenInfo() && w->myBuidlingInfo == mine;
}

void BuildingWorkmenCtrller::OnEvent(const std::string& name, const Values& args) {
  if (!Concerns(name, args)) return;
  if (name == BuildingWorkmenEvent::AddProduceToSlotSuccess) {
    UpdateAnimation();
    UpdateWorkingFX();
  } else if (name == BuildingWorkmenEvent::CompleteOneProduct) {
    // A completion changes both the work and the finished goods, while a start touches the work
    // alone and a harvest the bubbles alone.
    UpdateAnimation();
    UpdateWorkingFX();
    UpdateBubbles();
  } else if (name == BuildingWorkmenEvent::HarvestProductSuccess) {
    UpdateBubbles();
  } else if (name == BuildingWorkmenEvent::SkipProduceTimeSuccess) {
    EFX::Instance()->Attach(FX::EF_jiasuxiaoguoA01, &object().transform(), {0.34f, 0.25f, 0}, 1, {}, true, 0);
  }
}

void BuildingWorkmenCtrller::RefreshState() {
  // A moved producer keeps its record: the proxy is keyed by the start cell.
  if (Item.buidlingInfo) {
    const std::string grid = CtrllersGridIdOf(*Item.buidlingInfo);
    // The record has to move before anything below asks for it by the new grid. On the first
    // refresh lastGrid_ is empty and nothing moves.
    if (!lastGrid_.empty() && lastGrid_ != grid)
      BuildingWorkmenProxy::Automatic().MoveBuilding(lastGrid_, grid, Item.buidlingInfo->defId());
    lastGrid_ = grid;
  }
  ConstructionCtrller2::RefreshState();
  Subscribe();
  // Only a finished building of the own town asks for its timers; one under construction or in a
  // visited town is merely drawn.
  if (state == ConstructionState::Finish && DataManager::Available())
    if (BuildingWorkmenInfo* w = workmenInfo()) Messenger::Broadcast(BuildingWorkmenEvent::FlushSlotTimer, {w});
  UpdateBubbles();
  UpdateAnimation();
  UpdateWorkingFX();
  WatchVisibility();
}

void BuildingWorkmenCtrller::WatchVisibility() {
  // The division keeps the first four digits: 25020001 gives 2502 and passes, 25170001 gives 2517
  // and does not. The flag is set after the renderer is found, so a building without one yet is
  // tried again at the next refresh.
  if (watching_ || Item.itemDefId / 10000 != 2502) return;
  auto* r = object().GetComponent<engine::world::Renderer>();
  if (!r) return;
  watching_ = true;
  // The building's own sound: heard near it only, with the sound volume and mute.
  if (!object().GetComponent<engine::audio::AudioSource>()) {
    auto* audio = object().AddComponent<engine::audio::AudioSource>();
    audio->spatialBlend = 1;
    audio->rolloffMode = engine::audio::RolloffMode::Linear;
    // Full volume up to 3 units away, then falling in a straight line to silence at 18.
    audio->minDistance = 3;
    audio->maxDistance = 18;
    audio->dopplerLevel = 0;
    audio->loop = false;
    SoundManager::AddAudioSource(SoundManager::SoundType, audio);
  }
  // The renderer's callbacks can run after this controller is gone, so they hold a Ref and test it
  // instead of using the bare pointer.
  engine::Ref<BuildingWorkmenCtrller> self(this);
  r->onBecameVisible.push_back([self] {
    if (BuildingWorkmenCtrller* c = self.get()) {
      // Raised before the routine starts, because its loop ends at once while the count is zero.
      ++c->becameVisibleCount;
      engine::StartRoutine(c, c->PlayAmbBee());
    }
  });
  r->onBecameInvisible.push_back([self] {
    if (BuildingWorkmenCtrller* c = self.get()) --c->becameVisibleCount;
  });
}

engine::Routine BuildingWorkmenCtrller::PlayAmbBee() {
  // Index(n) yields 0 to n - 1, so the wait is 5 to 24 seconds; a draw of 7 waits 12.
  const double wake = engine::Time::realtimeSinceStartupAsDouble() + MapRandom::Index(20) + 5;
  // Plays one sound per appearance on screen. If the producer is not working when the wait is
  // over, the test repeats each frame until it is, or until the building leaves the view.
  while (becameVisibleCount > 0) {
    engine::skeleton::SkeletonAnimationPlayer* player = AnimatorOf(object());
    if (engine::Time::realtimeSinceStartupAsDouble() > wake && needPlay() && player && player->hasAnimation("working")) {
      static constexpr Sound kBees[] = {Sound::Amb_Bee_01, Sound::Amb_Bee_02, Sound::Amb_Bee_03};
      Play(kBees[MapRandom::Index(3)], &object());
      co_return;
    }
    co_await engine::NextFrame();
  }
}

// The running effect is found by the building pointer stored in its AdditionInfo, not by a member
// here, so repeated calls do not stack a second one. Work without an effect attaches one, an
// effect without work is destroyed, and the two remaining cases change nothing.
void BuildingWorkmenCtrller::UpdateWorkingFX() {
  const auto* def = ConfigManager::Instance()->Find<Module_item_defConfig>(
      [id = Item.itemDefId](const Module_item_defConfig& r) { return r.itemDefId == id; });
  if (!def || def->type != 2705 || !Item.buidlingInfo) return;
  // The const matters: std::any matches exact types, so the pointer stored in AdditionInfo and the
  // cast that looks for it must both be const BuildingInfo*.
  const BuildingInfo* mine = Item.buidlingInfo;
  auto found = EFX::Instance()->Find([mine](const EFXData& d) {
    const auto* tag = std::any_cast<const BuildingInfo*>(&d.AdditionInfo);
    return tag && *tag == mine;
  });
  const bool w = needPlay();
  if (!found.empty() && !w) EFX::Instance()->DestoryEFX(found.front());
  if (found.empty() && w)
    if (EFXDataPtr fx = EFX::Instance()->Attach(FX::FX_shoushijihuohuaA01, &object().transform(), {-0.61f, 2.21f, 0}, 0,
                                                {0.4f, 0.4f, 0.4f}, true, 0.5f)) {
      fx->speeds["lizi01"] = 1;
      fx->speeds["lizi02"] = 1;
      fx->AdditionInfo = mine;
    }
}

std::vector<BuildingWorkmenSlotProduceInfo*> BuildingWorkmenCtrller::bubbles() const {
  auto done = BuildingWorkmenProxy::Automatic().GetDoneProduces(workmenInfo());
  // Goods beyond the cells have no bubble until earlier ones are harvested; UpdateBubbles indexes
  // its cells by this list.
  if (done.size() > kBubbleCells) done.resize(kBubbleCells);
  return done;
}

namespace {
// The bubble list takes the building's horizontal scale: under a mirrored building the two
// flips cancel.
void UnmirrorBubbleList(engine::Object& building, engine::Object& list) {
  engine::Vec3 scale = list.transform().localScale();
  scale.x = building.transform().localScale().x;
  list.transform().SetLocalScale(scale);
}
}  // namespace

// The base turns the building first, because the list copies the horizontal scale that results
// from it. Without a list yet there is nothing to do: UpdateBubbles sets the scale when it makes
// one.
void BuildingWorkmenCtrller::OnSetOrient(int orient) {
  ConstructionCtrller2::OnSetOrient(orient);
  if (engine::Object* list = object().Find(bubbleName)) UnmirrorBubbleList(object(), *list);
}

ThingCtrller::BubbleTap BuildingWorkmenCtrller::TapBubbleAt(engine::Vec2, engine::Vec2 world) {
  engine::Object* list = object().Find(bubbleName);
  if (!list) return BubbleTap::None;
  // A later bubble stands nearer and is drawn over the earlier ones.
  for (int i = kBubbleCells - 1; i >= 0; --i) {
    engine::Object* cell = list->Find("Bubble_" + std::to_string(i));
    auto* b = cell ? cell->GetComponent<BuildingWorkmenBubble>() : nullptr;
    // Cells switched off by UpdateBubbles have a null produce and are passed over. The first hit
    // ends the search, so one tap harvests one bubble even where several overlap.
    if (!b || !b->produce || !BubbleDrawnAt(*cell, world)) continue;
    b->OnClicked();
    return BubbleTap::Handled;
  }
  return BubbleTap::None;
}

// Cells are made once and then reused: those beyond the finished goods are emptied and switched
// off, not destroyed. It is therefore fine to call this after any change, in any state of the
// building.
void BuildingWorkmenCtrller::UpdateBubbles() {
  engine::Object* list = Child(object(), bubbleName);
  UnmirrorBubbleList(object(), *list);
  // The bubbles stand just before the building, each later one a little nearer.
  auto nearer = [](engine::Object& o, float z) {
    engine::Vec3 p = o.transform().localPosition();
    p.z = z;
    o.transform().SetLocalPosition(p);
  };
  nearer(*list, -0.001f);
  const auto done = bubbles();
  for (int i = 0; i < kBubbleCells; ++i) {
    engine::Object* cell = Child(*list, "Bubble_" + std::to_string(i));
    // The offsets add up with the list's own: cell 2 lies at -0.002 inside a list at -0.001, so
    // -0.003 from the building.
    nearer(*cell, -0.001f * static_cast<float>(i));
    auto* b = cell->GetComponent<BuildingWorkmenBubble>();
    if (!b) b = cell->AddComponent<BuildingWorkmenBubble>();
    const bool has = i < static_cast<int>(done.size());
    // Emptied cells get null, so that no bubble keeps a pointer to a good already harvested.
    b->produce = has ? done[static_cast<std::size_t>(i)] : nullptr;
    b->myBuildingWorkmen = Item.buidlingInfo;
    // 0 stands for no known item, and ShowIcon leaves the picture alone for it.
    b->itemDefId = has && done[static_cast<std::size_t>(i)]->produceConfig
                       ? done[static_cast<std::size_t>(i)]->produceConfig->iconEntity.itemDefId
                       : 0;
    b->count = has && done[static_cast<std::size_t>(i)]->produces.size() >= 2
                   ? done[static_cast<std::size_t>(i)]->produces.front().count()
                   : 0;
    cell->SetActive(has);
    if (has) ShowIcon(*cell, b->itemDefId);
  }
}

// Picks among start, working, off and idle from two facts: whether the producer works now and
// which animation was running. When work ends during "working", a skeleton with "off" plays that
// once; one without it goes straight to idle with a reset. A producer under construction is never
// idle here.
void BuildingWorkmenCtrller::UpdateAnimation() {
  const bool w = needPlay();
  engine::skeleton::SkeletonAnimationPlayer* player = AnimatorOf(object());
  // Without a skeleton the last name chosen here stands in for the player's, so the transitions
  // still work and CellNote can report them.
  const std::string current = player ? player->currentAnimationName() : animation_;
  // With no player every animation counts as present, which keeps the choice independent of the
  // template's data.
  auto has = [player](const char* name) { return !player || player->hasAnimation(name); };
  // Needs a stopped player, so a refresh during a running animation does not begin "start" again.
  const bool start = w && player && player->isStop() && player->hasAnimation("start");
  bool working = false, off = false, reset = false;
  if (w) {
    working = has("working");
  } else {
    // "off" follows "working" alone; a producer that was already idle has nothing to wind down.
    off = current == "working" && has("off");
    reset = current == "working";
  }
  const bool idle = state == ConstructionState::Finish && !start && !working && !off;
  // The own picture shows while locked, idle or in a construction state (whose views it draws);
  // while the skeleton plays start, working or off, the skeleton shows it instead.
  const bool playing = player && state == ConstructionState::Finish && !idle;
  if (auto* own = object().GetComponent<engine::world::SpriteRenderer>()) {
    ShowStandInPicture(object().Find("SelfAnimator"), object(), playing);
    own->SetEnabled(!playing);
  }
  engine::Object* huafen = object().Find("huafenAnim");
  auto play = [&](const char* name, int count, bool resetFirst) {
    animation_ = name;
    if (player) player->Play(name, count, resetFirst, nullptr, "default", true);
  };
  if (idle) {
    play("idle", 0, reset);
    if (huafen) huafen->SetActive(false);
  }
  if (start) {
    play("start", 1, false);
  } else if (off) {
    play("off", 1, true);
    if (huafen) huafen->SetActive(false);
  }
  // When "start" was chosen, "working" is handed over right after it without a reset, so both
  // calls belong together in this order.
  if (start || working) {
    play("working", 0, false);
    if (huafen) huafen->SetActive(true);
  }
  // Outside the finished state nothing may have been chosen, and the old name would otherwise stay
  // in CellNote and count as the current animation.
  if (state != ConstructionState::Finish && !idle && !start && !working && !off) animation_.clear();
  // The ambient loop follows the work only while the producer's own window shows it.
  if (!SoundFX::Exists() || !Item.buidlingInfo) return;
  const UIModule& ui = UIModule::Instance();
  bool shown = false;
  if (ui.IsOpen("BuildingWorkmenPanel"))
    if (auto* p = dynamic_cast<BuildingWorkmenPanel*>(ui.GetUIBase("BuildingWorkmenPanel"))) shown = p->IsProducer(Item.buidlingInfo);
  if (!shown && ui.IsOpen("FlowerMakeTablePanel"))
    if (auto* p = dynamic_cast<FlowerMakeTablePanel*>(ui.GetUIBase("FlowerMakeTablePanel"))) shown = p->IsProducer(Item.buidlingInfo);
  // A producer whose window is closed leaves the loop as it is, neither starting nor stopping it.
  if (!shown) return;
  const Sound loop = SoundFX::BuildIdToSound(Item.itemDefId);
  SoundFX& fx = *SoundFX::Instance();
  // Both branches ask what is playing first, so repeated refreshes neither restart the loop nor
  // stop it twice.
  if (working && !fx.IsPlayEnvironmental(loop)) fx.PlayEnvironmental(loop, 0.8f, 1);
  else if (!working && fx.IsPlayEnvironmental(loop)) fx.StopEnvironmental(loop, 0.8f);
}

// Finished goods come before the window: with two ready, the first two taps harvest and the third
// opens the panel, provided nothing else finishes meanwhile. The returned word names what the tap
// did, and an empty one means nothing happened.
std::string BuildingWorkmenCtrller::OnClicked() {
  if (state != ConstructionState::Finish) return ConstructionCtrller2::OnClicked();
  BuildingWorkmenInfo* w = workmenInfo();
  if (!w || !Item.buidlingInfo) return "";
  // A visitor may look, never harvest.
  if (BuildingWorkmenSlotProduceInfo* p = DataManager::Available() ? BuildingWorkmenProxy::Automatic().GetCanHarvestProduce(w) : nullptr) {
    Messenger::Broadcast(BuildingWorkmenEvent::HarvestProduct, {p, Item.buidlingInfo->startGrid});
    return "harvest";
  }
  // The camera comes to the producer before its window opens.
  if (engine::world::CameraFocus* f = Focus::I()) {
    engine::world::Bounds b;
    // The centre of all the drawn parts is used where there are any, since the object's own
    // position need not lie in the middle of the picture.
    const engine::Vec3 at = engine::world::Renderer::BoundsOfChildren(object(), b) ? b.center : object().transform().position();
    f->FocusCameraOnWorldPos(Focus::MoveMode::Sin, at);
  }
  Messenger::Broadcast(BuildingWorkmenEvent::OpenPanel, {Item.buidlingInfo});
  return "open";
}

// Construction time has precedence; after that the first shown slot alone counts, even if another
// one ends sooner.
long long BuildingWorkmenCtrller::SecondsLeft() const {
  if (const long long base = ConstructionCtrller2::SecondsLeft(); base > 0) return base;
  BuildingWorkmenInfo* w = state == ConstructionState::Finish ? workmenInfo() : nullptr;
  if (!w) return 0;
  auto shown = w->slotQueue->CanShowSlots();
  if (shown.empty()) return 0;
  const BuildingWorkmenSlotProduceInfo* p = shown.front()->workingProduce();
  if (!p) return 0;
  // An end time of 1000 at second 940 leaves 60; at second 1005 the difference is -5 and 0 is
  // returned.
  const long long left = static_cast<long long>(p->endTime) - WorkmenNow();
  return left > 0 ? left : 0;
}

// The text starts with a space because it is made to be appended. The number after "bubbles"
// counts all the drawn ones, while goods without a configuration add no id, so fewer ids than that
// may follow.
std::string BuildingWorkmenCtrller::CellNote() const {
  BuildingWorkmenInfo* w = workmenInfo();
  if (!w) return {};
  std::string out = " slots";
  for (BuildingWorkmenSlotInfo* s : w->slotQueue->CanShowSlots()) {
    out += " " + std::to_string(s->slotId) + ":" + SlotStateName(s->slotState());
    if (auto* p = s->workingProduce(); p && p->produceConfig) out += "(" + std::to_string(p->produceConfig->config->produceId()) + ")";
  }
  const auto b = bubbles();
  out += " bubbles " + std::to_string(b.size());
  for (auto* p : b)
    if (p->produceConfig) out += " " + std::to_string(p->produceConfig->iconEntity.itemDefId);
  if (!animation_.empty()) out += " anim " + animation_;
  return out;
}

// ---- mine ----
namespace {
// The mine refreshed last. Held as a Ref, so Live() gives null once that controller is gone.
engine::Ref<MineCtrller> gLiveMine;
}  // namespace

MineCtrller* MineCtrller::Live() { return gLiveMine.get(); }

void MineCtrller::RefreshState() {
  ConstructionCtrller2::RefreshState();
  gLiveMine = engine::Ref<MineCtrller>(this);
  MineProxy& p = MineProxy::Automatic();
  engine::Ref<MineCtrller> self(this);
  // The proxy keeps this callback longer than the controller may live, so it reaches the
  // controller through a Ref and does nothing after its end.
  auto cb = [self] {
    if (MineCtrller* m = self.get()) m->FinishedMine();
  };
  // An existing model keeps its waiting drops and just gets the new callback; InitInfoData would
  // replace it with an empty one.
  if (p.InfoData)
    p.RefreshDropItems = cb;
  else
    p.InitInfoData(Item.itemDefId, cb);
  RefreshAnimation();
  RefreshBubbles();
}

// The callback in the proxy and gLiveMine can stay behind, since both go through a Ref.
void MineCtrller::OnDestroy() { ConstructionCtrller2::OnDestroy(); }

void MineCtrller::ShowMinePanel() { Messenger::Broadcast(MineEvent::OpenMinePanel, {this}); }

void MineCtrller::FinishedMine() {
  RefreshAnimation();
  RefreshBubbles();
}

void MineCtrller::RefreshAnimation() {
  animation_ = MineProxy::Automatic().NeedPlayWorkingAnim ? "working" : "idle";
  if (auto* player = AnimatorOf(object())) player->Play(animation_, 0, false, nullptr, "default", true);
}

// Place i shows entry i, so a collected entry leaves a gap and the others do not move. Entries
// beyond the places are not drawn, but collecting all still takes them.
void MineCtrller::RefreshBubbles() {
  engine::Object* list = Child(object(), bubbleList);
  MineInfo* info = MineProxy::Automatic().InfoData.get();
  for (int i = 0; i < kBubblePlaces; ++i) {
    engine::Object* b = Child(*list, "children_" + std::to_string(i));
    const bool show = info && i < static_cast<int>(info->Rewards.size()) && info->Rewards[static_cast<std::size_t>(i)] &&
                      info->Rewards[static_cast<std::size_t>(i)]->itemDefId > 0;
    b->SetActive(show);
    if (show) ShowIcon(*b, info->Rewards[static_cast<std::size_t>(i)]->itemDefId);
  }
}

// Takes all the waiting drops or none: the whole list is checked in one call before anything is
// booked. It works on the own town's proxy and returns true when the goods were given out.
bool MineCtrller::HavestAllProduct() {
  if (!DataManager::Available()) return false;
  MineProxy& own = MineProxy::Instance();
  if (!own.InfoData) return false;
  std::vector<EntityData> list;
  for (const auto& r : own.InfoData->Rewards)
    if (r) list.push_back(*r);
  if (list.empty()) return false;
  if (!EntityManager::Instance().Checks(list, EntityParam())) return false;  // the checker tells why
  EntityParam param;
  EntityManager::Instance().Do(list, param);
  const auto* row = MineDropRow(MineProxy::Automatic().CurConsumeItemId);
  int entries = 0;
  // Entries are emptied here and not through GainReward, which would send the receipt by itself at
  // the last one. They are counted before the reset, as the experience is paid per entry: three
  // entries at 5 each make three calls of 5.
  for (auto& r : own.InfoData->Rewards) {
    own.isWorking = false;
    entries += r.has_value();
    r.reset();
  }
  RefreshBubbles();
  // The receipt goes before the experience: a level reached here makes other rooms ask the
  // server for what the level opens, and the server must have granted the level by then.
  Messenger::Broadcast(MineEvent::ReceiveMine);
  if (row && row->exp > 0)
    for (int i = 0; i < entries; ++i) UserDataManager::Instance().AddUserExp(row->exp, true, true, true);
  return true;
}

bool MineCtrller::TryToHarvestProduct(std::size_t itemIndex) {
  if (!DataManager::Available()) return false;
  MineInfo* info = MineProxy::Automatic().InfoData.get();
  if (!info || itemIndex >= info->Rewards.size() || !info->Rewards[itemIndex]) return false;
  // A copy, because GainReward empties the entry and may clear the list before the goods are
  // booked below.
  const EntityData entry = *info->Rewards[itemIndex];
  if (!EntityManager::Instance().Check(entry, EntityParam())) return false;  // the checker tells why
  // Drops still waiting keep the window closed even so, because OnClicked looks at them before it
  // looks at this flag.
  MineProxy::Instance().isWorking = false;
  // The last entry sends the receipt, before the experience (as collecting all does).
  info->GainReward(itemIndex);
  if (const auto* row = MineDropRow(MineProxy::Automatic().CurConsumeItemId); row && row->exp > 0)
    UserDataManager::Instance().AddUserExp(row->exp, true, true, true);
  RefreshBubbles();
  EntityParam param;
  EntityManager::Instance().Do(entry, param);
  return true;
}

void MineCtrller::PlayToolAnimation(const std::string& asset, int times) {
  if (asset.empty() || times <= 0) return;
  // Keeps what follows the last slash: "a/b/tool" gives "tool". Without a slash rfind returns
  // npos, and npos + 1 wraps to 0, so the whole name is kept.
  const std::string name = asset.substr(asset.rfind('/') + 1);
  engine::Object* tool = engine::Object::Create(name, &object());
  engine::Object* animator = engine::Object::Create("SelfAnimator", tool);
  engine::Object::Create("animation", animator);
  auto* player = AnimatorOf(*tool);
  if (!player) return;
  player->Play("animation", times, true, nullptr, "default", false);
  // One second a play on the stand-in skeleton.
  engine::Destroy(tool, static_cast<float>(times) + 0.01f);
}

std::string MineCtrller::OnClicked() {
  if (state != ConstructionState::Finish) return ConstructionCtrller2::OnClicked();
  if (!DataManager::Available()) return "";
  // The camera moves the least that brings the whole mine into view.
  if (engine::world::CameraFocus* f = Focus::I()) {
    const auto* row = Item.buidlingInfo ? Item.buidlingInfo->buildingConfig.get() : nullptr;
    // The longer side counts: areas of 3 and 4 give 4, and a building without a row or with fewer
    // than two areas gives 1.
    const int size = row && row->areas.size() >= 2 ? std::max(row->areas[0], row->areas[1]) : 1;
    f->MoveCameraContainsTransform(Focus::MoveMode::Sin, &object().transform(), static_cast<float>(size));
  }
  // Waiting drops are tested first, so they can be collected although isWorking is still set. A
  // mine at work without drops does nothing when tapped.
  if (MineProxy::Instance().AvailableRewordCount() > 0) return HavestAllProduct() ? "collect" : "";
  if (!MineProxy::Instance().isWorking) {
    ShowMinePanel();
    return "open";
  }
  return "";
}

std::string MineCtrller::CellNote() const {
  MineProxy& p = MineProxy::Automatic();
  std::string out = " drops " + std::to_string(p.AvailableRewordCount());
  if (p.InfoData)
    for (const auto& r : p.InfoData->Rewards)
      if (r) out += " " + std::to_string(r->itemDefId);
  if (p.isWorking) out += " working";
  out += " anim " + animation_;
  // Tools from PlayToolAnimation are children with a player of their own; those already being
  // destroyed are left out.
  for (const auto& child : object().children())
    if (!child->destroying())
      if (auto* player = child->Find("SelfAnimator") ? child->Find("SelfAnimator")->GetComponent<engine::skeleton::SkeletonAnimationPlayer>() : nullptr)
        out += " tool " + child->name() + " " + player->currentAnimationName();
  return out;
}

// The flag lets this be called repeatedly, while the factory is registered once.
void InstallProductionCtrllers() {
  static bool done = false;
  if (done) return;
  done = true;
  MapCtrller::AddCtrllerFactory([](engine::Object& o, const PutItem& item) -> ThingCtrller* {
    if (!item.buidlingInfo || item.isFlowerShop) return nullptr;
    // Tested before the producers, because the mine's own id also begins with 25. The comparison
    // with the recorded building recognises the mine when its definition id is another one.
    if (item.itemDefId == MineConst::MineBuildingId || (item.buidlingInfo->building && MineProxy::Instance().InfoData &&
                                                         MineProxy::Instance().InfoData->BuildngInfo == item.buidlingInfo))
      return o.AddComponent<MineCtrller>();
    // 25170001 / 1000000 gives 25. The leading digits are not enough: without a workmen
    // configuration the result is null.
    const int type = item.itemDefId / 1000000;
    if ((type == 25 || type == 27) && WorkmenUtility::GetWorkmenConfig(item.itemDefId)) return o.AddComponent<BuildingWorkmenCtrller>();
    return nullptr;
  });
}

// The base runs first, so what it decided about tapping is overridden for item 25170001, which
// stays clickable at whatever level is passed; other items keep the base's result.
void BuildingWorkmenCtrller::applyAvailable(int level) {
  ConstructionCtrller2::applyAvailable(level);
  if (Item.itemDefId != 25170001) return;
  if (auto* collider = GetComponent<engine::world::Collider2D>()) collider->SetEnabled(true);
  clickable_ = true;
}
