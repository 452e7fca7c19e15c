/*
 * Runs the trains on the town map: it turns the order state kept by TrainOrderProxy into
 * visibility, animation names and straight drives between cells. A table by board id lets callers
 * reach a train without holding it. Setup must come first, since it fixes the cells that the
 * arrival, departure and entrance drive between. They all go through Run, whose end callback stops
 * the sound, sets the idle names and then starts the caller's next step. Run leaves facing and
 * animation names alone, so its callers set these after it. The second class slides a UI object
 * when train messages arrive.
 */
#include "src/orders/train/train_ctrller.h"

#include <algorithm>
#include <map>

#include "engine/audio/audio_source.h"
#include "engine/core/reset.h"
#include "engine/world/clickable_item.h"
#include "engine/world/physics2d.h"
#include "engine/ui/tweens.h"
#include "src/core/feature_events.h"
#include "src/core/messenger.h"
#include "src/data/data_manager.h"
#include "src/map/map_feedback.h"
#include "src/map/map_geometry.h"
#include "src/map/path_finding.h"
#include "src/orders/train/train_order_proxy.h"
#include "src/ui/fx/sound_fx.h"
#include "src/ui/window/ui_module.h"

namespace {
// Either reference can be empty on its own: OnDestroy resets the train and leaves ani, so users
// test each one separately.
struct Held {
  engine::Ref<TrainCtrller> train;
  engine::Ref<engine::Object> ani;
};
std::map<int, Held>& Trains() {
  static std::map<int, Held> trains;
  // A static initializer runs once, so the reset hook is added on the first call and not again on
  // later ones.
  static const bool hooked = [] {
    engine::AddResetHook([] { Trains().clear(); });
    return true;
  }();
  (void)hooked;
  return trains;
}
// The running loop on the train's own audio source: played while it runs, paused at each stop.
void RunningLoop(engine::Object& o, bool on) {
  if (!SoundFX::Exists()) return;
  if (!o.GetComponent<engine::audio::AudioSource>()) o.AddComponent<engine::audio::AudioSource>();
  if (on) SoundFX::Instance()->PlayLoop(Sound::Sound_TrainRuning, &o);
  else SoundFX::Instance()->PauseLoop(Sound::Sound_TrainRuning, &o);
}
}  // namespace

TrainCtrller* TrainCtrllerProxy::GetTrain(int boardId) {
  auto it = Trains().find(boardId);
  return it == Trains().end() ? nullptr : it->second.train.get();
}

engine::Object* TrainCtrllerProxy::GetTrainAni(int boardId) {
  auto it = Trains().find(boardId);
  return it == Trains().end() ? nullptr : it->second.ani.get();
}

void TrainCtrllerProxy::SetTrain(int boardId, TrainCtrller* train, engine::Object* ani) {
  // An entry already there is overwritten; the objects it named are not destroyed by this.
  Trains()[boardId] = Held{engine::Ref<TrainCtrller>(train), engine::Ref<engine::Object>(ani)};
}

void TrainCtrllerProxy::DestroyTrains() {
  for (auto& [board, held] : Trains()) {
    // If Destroy reaches OnDestroy at once, that only resets a reference and erases no entry, so
    // this loop's iteration stays valid. The table is emptied after the loop.
    if (TrainCtrller* t = held.train.get()) engine::Destroy(&t->object());
    if (engine::Object* a = held.ani.get()) engine::Destroy(a);
  }
  Trains().clear();
}

void TrainCtrllerProxy::TrainStateLeavingAnimation(int boardId) {
  if (TrainCtrller* t = GetTrain(boardId)) t->TrainAnimationLeaving();
}

void TrainCtrllerProxy::PlayTrainEntranceAnimation(int boardId, std::function<void()> done) {
  // Without a train on this board done is dropped, not called, so a caller must not wait for it
  // unconditionally.
  if (TrainCtrller* t = GetTrain(boardId)) t->PlayEntranceAnimation(std::move(done));
}

// ---- TrainCtrller ----
std::string TrainCtrller::TemplateId(int boardId) { return boardId == 16020002 ? "28140101" : "28140201"; }

// The footprint lies along y and moves with the head, as sGrid is the head's current cell. With 5
// carriages the size is 7, so a head at y 45 gives an end at y 51. Before a size is known the
// maximum with 1 makes it a single cell.
Grid TrainCtrller::eGrid() const {
  const Grid s = sGrid();
  return Grid(s.x, s.y + std::max(1, m_XSizeForDepth) - 1);
}

std::string TrainCtrller::OnClicked() {
  if (!colliderOn) return {};
  Messenger::Broadcast(TrainOrderEvent::OpenTrainStation, {OrderBoardId});
  return "train " + std::to_string(OrderBoardId);
}

void TrainCtrller::SetCollider(bool on) {
  // The flag is kept beside the collider because OnClicked tests it, which also stops clicks that
  // don't come through the collider.
  colliderOn = on;
  if (auto* c = GetComponent<engine::world::PolygonCollider2D>()) c->SetEnabled(on);
}

void TrainCtrller::OnEnable() {
  // The click handler holds a reference instead of this, so a click after the train is gone does
  // nothing.
  engine::Ref<TrainCtrller> self(this);
  if (auto* item = GetComponent<engine::world::ClickableItem>())
    item->OnClick.Add("train", [self] {
      if (TrainCtrller* t = self.get()) t->OnClicked();
    });
  SetCollider(true);
  Assign(true);
}

void TrainCtrller::OnDestroy() {
  auto it = Trains().find(OrderBoardId);
  // The comparison with this protects a newer train: if another was registered for the same board
  // before this one is destroyed, its entry must stay.
  if (it != Trains().end() && it->second.train == this) it->second.train.reset();
}

// For a stop at y 45 the normal train gets start 57, end 39, leave 68 and startGuidence 49; the
// luxury one differs with end 40 and startGuidence 50. The board id and origin are set first
// because UpdateTrainOrder and LocalOf read them.
void TrainCtrller::Setup(int boardId, const Grid& stationCell, const Grid& originCell) {
  OrderBoardId = boardId;
  origin = originCell;
  station = stationCell;
  const bool normal = boardId == 16020002;
  start = Grid(station.x, station.y + kStartDy);
  end = Grid(station.x, station.y - (normal ? 6 : 5));
  leave = Grid(station.x, station.y + kLeaveDy);
  startGuidence = Grid(station.x, station.y + (normal ? 4 : 5));
  // Standing or running, the train keeps the depth of its stop's cell.
  const engine::Vec3 at = LocalOf(station);
  object().transform().SetLocalPosition({at.x, at.y, MapMath::GridDepth(station, PutItemLayer::Building, 6)});
  Assign(true);
  UpdateTrainOrder();
}

// Subtracting the origin's world position makes the result relative to the station object. The z
// is the current one, so a run's end points carry the depth that Setup gave.
engine::Vec3 TrainCtrller::LocalOf(const Grid& g) const {
  const engine::Vec2 a = MapMath::Grid2WorldPosition(g), o = MapMath::Grid2WorldPosition(origin);
  return {a.x - o.x, a.y - o.y, object().transform().localPosition().z};
}

Grid TrainCtrller::HeadGrid() const {
  const engine::Vec3 p = object().transform().localPosition();
  const engine::Vec2 o = MapMath::Grid2WorldPosition(origin);
  // Half a cell up, so a train standing on a cell's bottom vertex reads as that cell.
  return MapMath::WorldPosToGrid({p.x + o.x, p.y + o.y + 0.64f});
}

std::shared_ptr<TrainOrderInfo> TrainCtrller::Model() const {
  // Asked anew on each use, because a new server record replaces the info object in the proxy.
  // With creation on, null means the board has no config row.
  return TrainOrderProxy::Automatic().GetTrainOrderInfoByBoardId(OrderBoardId, true);
}

// States not named here hide the train, as does a missing model, which reads as UnLock. A fully
// loaded train stays visible to a visitor, but in the own town it is hidden and reported as
// leaving without a run.
void TrainCtrller::TrainOrderSetActive() {
  auto m = Model();
  const TrainState s = m ? m->trainState() : TrainState::UnLock;
  const bool visiting = DataManager::Mode() == GameMode::Other;
  object().SetActive(s == TrainState::ArrivingWaitingLoad || s == TrainState::Reward ||
                     (visiting && s == TrainState::ArrivingLoadComplete));
  if (!visiting && (s == TrainState::ArrivingLoadComplete || s == TrainState::RewardComplete || s == TrainState::Leave))
    Messenger::Broadcast(TrainOrderEvent::TrainLeavingFlushTrainOrder, {OrderBoardId});
}

void TrainCtrller::Assign(bool right) {
  faceRight = right;
  if (engine::Object* r = object().Find("FaceRight")) r->SetActive(right);
  if (engine::Object* l = object().Find("FaceLeft")) l->SetActive(!right);
}

// In the Reward state a full carriage is one whose reward is still unclaimed, so carriages turn
// empty one by one as they are claimed. Before that, full means loaded.
bool TrainCtrller::Full(int carbinId) const {
  auto m = Model();
  TrainCarbinInfo* c = m ? m->Carbin(carbinId) : nullptr;
  if (!c) return false;
  const TrainState s = m->trainState();
  if (s == TrainState::Reward) return !c->isClaimedReward();
  if (s == TrainState::RewardComplete) return false;
  return c->isComplete();
}

void TrainCtrller::UpdateTrainOrder() {
  auto m = Model();
  if (!m) return;
  const bool locked = m->trainState() == TrainState::UnLock;
  for (const char* face : {"FaceRight", "FaceLeft"}) {
    if (engine::Object* f = object().Find(face)) {
      if (engine::Object* h = f->Find("TrainHead")) h->SetActive(!locked);
      if (engine::Object* b = f->Find("TrainBodyContainer")) b->SetActive(!locked);
    }
  }
  const std::size_t n = m->carbinInfo ? m->carbinInfo->size() : 0;
  // The slots are sized here before Move or Idle fills them by index. This also wipes a "fill"
  // name that was set earlier. Three carriages give a depth size of 5, while a model without
  // carriages keeps the previous size.
  carriageAnimations.assign(n, "");
  if (n > 0) m_XSizeForDepth = static_cast<int>(n) + 2;
  if (running_) Move();
  else Idle();
}

// Slot k shows the carriage with id k + 1, and an id the model doesn't have counts as empty.
void TrainCtrller::Move() {
  headAnimation = "move";
  for (std::size_t k = 0; k < carriageAnimations.size(); ++k)
    carriageAnimations[k] = Full(static_cast<int>(k) + 1) ? "move_full" : "move_empty";
}

void TrainCtrller::Idle() {
  headAnimation = "idle";
  for (std::size_t k = 0; k < carriageAnimations.size(); ++k)
    carriageAnimations[k] = Full(static_cast<int>(k) + 1) ? "idle_full" : "idle_empty";
}

// The name holds until Move, Idle, ClaimReward or UpdateTrainOrder writes the slot again; ids
// outside the slots are ignored.
void TrainCtrller::Fill(int carbinId) {
  if (carbinId < 1 || carbinId > static_cast<int>(carriageAnimations.size())) return;
  carriageAnimations[static_cast<std::size_t>(carbinId - 1)] = "fill";
}

void TrainCtrller::ClaimReward(int carbinId) {
  if (carbinId < 1 || carbinId > static_cast<int>(carriageAnimations.size())) return;
  // Full reads the model, so the claim has to be recorded there first, or the carriage goes on
  // showing "idle_full".
  carriageAnimations[static_cast<std::size_t>(carbinId - 1)] = Full(carbinId) ? "idle_full" : "idle_empty";
}

void TrainCtrller::Run(const Grid& from, const Grid& to, std::function<void()> done) {
  const engine::Vec3 a = LocalOf(from), b = LocalOf(to);
  object().transform().SetLocalPosition(a);
  std::vector<PathFindingNode> nodes{PathFindingNode(a, b, PathFindingType::TYPE_LINE_ORIGIN, false, 0)};
  PathFinding* mover = object().GetComponent<PathFinding>();
  if (!mover) mover = object().AddComponent<PathFinding>();
  running_ = true;
  // Each run gets its own number, and an end callback with an older number returns without effect.
  // A run that was overtaken by another therefore never calls its done step.
  const unsigned id = ++runId_;
  engine::Ref<TrainCtrller> self(this);
  mover->EndMove = [self, id, done] {
    // The end step may start the next run, which replaces this callback: work on copies.
    const engine::Ref<TrainCtrller> me = self;
    const std::function<void()> next = done;
    TrainCtrller* t = me.get();
    if (!t || t->runId_ != id) return;
    // Cleared before next is called, since next may start another run that sets it again; clearing
    // it afterwards would mark that run as standing.
    t->running_ = false;
    RunningLoop(t->object(), false);
    MapFeedback::Play(Sound::Sound_TrainBrake);
    t->Idle();
    if (next) next();
  };
  MapFeedback::Play(Sound::Sound_TrainStart);
  RunningLoop(object(), true);
  // The mover must leave z alone, so the train keeps its stop's depth for the whole run.
  mover->SetNoZChange(true);
  mover->PathFindAccordingTo(nodes, kSpeed);
}

void TrainCtrller::TrainAnimationArriving(bool haveAnimation) {
  const int board = OrderBoardId;
  // Without a run the arrival is reported at once and the train's position is left as it is.
  if (!haveAnimation) {
    object().SetActive(true);
    Messenger::Broadcast(TrainOrderEvent::TrainArrivingFlushTrainOrder, {board});
    return;
  }
  // Activation comes before SetCollider(false), because OnEnable switches the click area on and
  // would undo it.
  object().SetActive(true);
  SetCollider(false);
  Assign(true);
  engine::Ref<TrainCtrller> self(this);
  Run(start, station, [self, board] {
    Messenger::Broadcast(TrainOrderEvent::TrainArrivingFlushTrainOrder, {board});
    // The reference is asked again after the broadcast, as a listener may have destroyed the
    // train.
    if (TrainCtrller* t = self.get()) t->SetCollider(true);
  });
  Move();
}

// With the normal train's stop at y 45, the first leg goes 6 cells to 39 and the second 29 cells
// back to 68. The second starts from the end callback of the first, so the legs can't overlap.
void TrainCtrller::TrainAnimationLeaving() {
  const int board = OrderBoardId;
  object().SetActive(true);
  SetCollider(false);
  engine::Ref<TrainCtrller> self(this);
  Run(station, end, [self, board] {
    TrainCtrller* t = self.get();
    if (!t) return;
    // The second leg turns and runs back past the station off the map.
    t->Run(t->end, t->leave, [self, board] {
      if (TrainCtrller* u = self.get()) u->object().SetActive(false);
      Messenger::Broadcast(TrainOrderEvent::TrainLeavingFlushTrainOrder, {board});
    });
    // The end of the first leg has just set the idle names, so the moving ones must be set again
    // along with the new facing.
    t->Assign(false);
    t->Move();
  });
  Assign(true);
  Move();
}

void TrainCtrller::PlayEntranceAnimation(std::function<void()> done) {
  object().SetActive(true);
  // Every carriage slot shows, with or without carriage data.
  for (const char* face : {"FaceRight", "FaceLeft"})
    if (engine::Object* body = object().Find(std::string(face) + "/TrainBodyContainer"))
      for (const auto& c : body->children()) c->SetActive(true);
  Assign(true);
  Run(startGuidence, station, std::move(done));
  Move();
}

void TrainCtrller::TrainAnimationIdle() {
  SetCollider(true);
  object().SetActive(true);
  Idle();
}

void TrainCtrller::OnDisable() {
  // A hidden train stops its run; the next animation starts a new one.
  if (PathFinding* p = object().GetComponent<PathFinding>()) p->Stop();
  if (auto* source = object().GetComponent<engine::audio::AudioSource>()) source->Stop();
  // UpdateTrainOrder chooses between moving and idle names by this flag, so a stopped run must not
  // leave it set.
  running_ = false;
}

std::string TrainCtrller::Describe() const {
  if (!object().IsActiveInHierarchy()) return {};
  const Grid g = HeadGrid();
  std::string out = std::string(OrderBoardId == 16020002 ? "normal" : "luxury") + " train (" + std::to_string(g.x) + "," +
                    std::to_string(g.y) + ") " + (running_ ? "moving " : "standing ") + (faceRight ? "FaceRight" : "FaceLeft") +
                    " head " + headAnimation;
  for (const std::string& a : carriageAnimations) out += " " + a;
  return out;
}

// ---- TrainUIAniCtrller ----
void TrainUIAniCtrller::Awake() {
  Messenger::AddListener(TrainOrderEvent::TrainArrivingAnimationUI, CallbackDelegate::Bind(this, &TrainUIAniCtrller::Arriving));
  Messenger::AddListener(TrainOrderEvent::TrainLeavingAnimationUI, CallbackDelegate::Bind(this, &TrainUIAniCtrller::Leaving));
  object().transform().SetLocalPosition({0, 0, 0});
}

void TrainUIAniCtrller::OnDestroy() {
  // Undoes Awake's two bindings; otherwise the messenger would keep callbacks to a destroyed
  // component.
  Messenger::RemoveListener(TrainOrderEvent::TrainArrivingAnimationUI, CallbackDelegate::Bind(this, &TrainUIAniCtrller::Arriving));
  Messenger::RemoveListener(TrainOrderEvent::TrainLeavingAnimationUI, CallbackDelegate::Bind(this, &TrainUIAniCtrller::Leaving));
}

void TrainUIAniCtrller::Slide(engine::Vec3 from, engine::Vec3 to, float seconds) {
  // The tween is given only a target and a duration, so the start position has to be in place
  // before it begins.
  object().transform().SetLocalPosition(from);
  engine::ui::TweenPosition::Begin(&object(), seconds, to);
  if (UIModule::Instance().IsOpen("BuyMaterialPanel")) UIModule::Instance().CloseWindow("BuyMaterialPanel");
}

void TrainUIAniCtrller::Arriving(const std::string&, const Values& p) {
  // The pointer form of any_cast gives null for a payload of another type instead of throwing. The
  // board id is then compared, because the message for either train reaches every listener.
  const int* id = p.empty() ? nullptr : std::any_cast<int>(&p[0]);
  if (id && *id == orderBoardId) Slide(BackStart(isNormal), {0, 0, 0}, kArriveSeconds);
}

void TrainUIAniCtrller::Leaving(const std::string&, const Values& p) {
  const int* id = p.empty() ? nullptr : std::any_cast<int>(&p[0]);
  if (id && *id == orderBoardId) Slide({0, 0, 0}, GoPosition(isNormal), kLeaveSeconds);
}
