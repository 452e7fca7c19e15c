/*
 * Shows countdown bubbles with a speed-up price over things on the map, and holds the two windows
 * that go with them. SpeedUpUIHelper makes the bubbles under one root panel, lists them in busy_
 * and keeps a heap of the server seconds at which they want their next tick. SpeedUpWatch runs
 * once a frame: it reports camera moves, then lets the helper tick the bubbles that are due, which
 * refresh their labels and place and schedule themselves again. A bubble must be active before
 * Wake, which ignores inactive ones. ConstructionSpeedUpUI does not close on Hide but collapses
 * into a plain timer.
 */
#include "src/buildings/speed_up_ui.h"

#include <algorithm>
#include <any>

#include "engine/assets/component_registry.h"
#include "engine/assets/instantiate.h"
#include "engine/core/app.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/ui/button.h"
#include "engine/ui/event_listener.h"
#include "engine/ui/label.h"
#include "engine/ui/panel.h"
#include "engine/world/map_camera.h"
#include "src/buildings/building_chain.h"
#include "src/buildings/gem_speedup_proxy.h"
#include "src/core/game_mode.h"
#include "src/core/messenger.h"
#include "src/core/server_time.h"
#include "src/core/time_string_format.h"
#include "src/data/item_proxy.h"
#include "src/map/map_bubble_tip.h"
#include "src/map/map_ctrller.h"
#include "src/ui/ui_text.h"
#include "src/ui/widgets/map_widget_position.h"
#include "src/ui/widgets/widget_components.h"
#include "src/ui/window/open_panel_manager.h"
#include "src/ui/window/ui_assets.h"
#include "src/ui/window/ui_module.h"

namespace {
std::int64_t SpeedUpNow() { return ServerTime::Instance().ServerSecond(); }
const char* TypeName(SpeedUpUIType t) { return t == SpeedUpUIType::Construction ? "Construction" : "Common"; }
}  // namespace

// ---- SpeedUpUI ----
void SpeedUpUI::Awake() {
  engine::Ref<SpeedUpUI> self(this);
  if (engine::Object* mask = object().Find("placer/Mask")) {
    auto* l = engine::ui::EventListener::Get(mask);
    l->onClick.Set([self](engine::Object*) {
      if (SpeedUpUI* s = self.get()) s->TapMask(false);
    });
    l->onDragStart.Set([self](engine::Object*) {
      if (SpeedUpUI* s = self.get()) s->TapMask(true);
    });
  }
  if (engine::Object* btn = object().Find("placer/BtnSpeedUp"))
    engine::ui::EventListener::Get(btn)->onClick.Set([self](engine::Object*) {
      if (SpeedUpUI* s = self.get()) s->TapSpeedUp();
    });
}

void SpeedUpUI::SetLabel(const std::string& path, const std::string& text) {
  if (engine::Object* o = object().Find(path))
    if (auto* l = o->GetComponent<engine::ui::Label>())
      if (l->text() != text) l->SetText(text);
}

void SpeedUpUI::Activate(const std::string& path, bool on) {
  if (engine::Object* o = object().Find(path))
    if (o->IsActiveSelf() != on) o->SetActive(on);
}

void SpeedUpUI::RefreshLeft() {
  // The difference is clamped in 64 bits before it becomes an int. It goes below zero once the end
  // has passed: end 1000 at second 1003 gives -3, which Tick takes as finished and countdownText
  // shows as 0.
  const std::int64_t left = m_EndTime - SpeedUpNow();
  m_LeftTimeCache = static_cast<int>(std::clamp<std::int64_t>(left, INT32_MIN, INT32_MAX));
}

// Looks once and remembers that it did, even when a widget is missing, so a template without a
// price label is not searched again.
void SpeedUpUI::FindWidgets() {
  if (widgetsFound_) return;
  widgetsFound_ = true;
  placer_ = object().Find("placer");
  if (engine::Object* o = object().Find("placer/Offset/Countdown")) countdownLabel_ = o->GetComponent<engine::ui::Label>();
  if (engine::Object* o = object().Find("placer/BtnSpeedUp/Price")) priceLabel_ = o->GetComponent<engine::ui::Label>();
}

// Writes for the time in m_LeftTimeCache without reading the clock, and notes it in labelsLeft_ so
// that Tick can tell whether the labels are out of date. Without m_SpeedUpInfo the last cost
// stands.
void SpeedUpUI::RefreshLabels() {
  FindWidgets();
  labelsFresh_ = true;
  labelsLeft_ = m_LeftTimeCache;
  // The texts change once a second: a label is only written when its text differs.
  if (engine::ui::Label* l = countdownLabel_.get()) {
    const std::string text = countdownText();
    if (l->text() != text) l->SetText(text);
  }
  if (m_SpeedUpInfo) {
    m_SpeedUpCostCache = m_SpeedUpInfo->GetCost(m_LeftTimeCache);
    if (engine::ui::Label* l = priceLabel_.get()) {
      const std::string text = std::to_string(m_SpeedUpCostCache);
      if (l->text() != text) l->SetText(text);
    }
  }
}

std::string SpeedUpUI::countdownText() const {
  return TimeStringFormat::FormatCDTime(std::max(m_LeftTimeCache, 0), _timeHasSpace());
}
std::string SpeedUpUI::priceText() const { return std::to_string(m_SpeedUpCostCache); }
std::string SpeedUpUI::captionText() const { return caption_; }

namespace {
// Above every panel of the main screen, whose area takes the map's touches (its panels move when
// the window manager gives it its depth), and below every window.
int BubbleDepth() {
  int depth = MapTipPanelDepth();
  if (engine::Object* main = engine::FindObject("UI Root/GameMainUI"))
    for (auto* p : main->GetComponentsInChildren<engine::ui::Panel>(true)) depth = std::max(depth, p->depth());
  return depth + 1;
}
}  // namespace

// Fills the shared fields first, then calls _OnShow, where a derived bubble sets up its own look.
// Placing comes after that, and Tick repeats it if there is no camera yet.
void SpeedUpUI::Show(std::int64_t endTime, int cooldownId, int speedUpItemDefId, bool withMask,
                     const std::string& speedUpName, engine::Object* goTarget) {
  SpeedUpUIHelper::Instance().SetEnable(true);
  SpeedUpUIHelper::Instance().SetDepth(BubbleDepth());
  m_IsShowing = true;
  m_EndTime = endTime;
  m_SpeedUpInfo = GemSpeedupProxy::Instance().GetGemSpeedupInfo(cooldownId);
  m_GOTarget = goTarget;
  m_SpeedUpItemDefId = speedUpItemDefId;
  if (speedUpItemDefId > 0)
    if (engine::Object* icon = object().Find("placer/BtnSpeedUp/item_sprite"))
      icon->SetActive(ItemProxy::Instance().GetItemInfo(speedUpItemDefId) != nullptr);
  m_MaskOn = withMask;
  Activate("placer/Mask", withMask);
  caption_ = speedUpName;
  SetLabel("placer/Name", speedUpName);
  RefreshLabels();
  _OnShow();
  m_LastScale = 0;
  // A negative zoom means not placed; UpdatePosition stores the real one when it succeeds.
  lastZoom_ = -1;
  UpdatePosition();
  object().SetActive(true);
  // After SetActive, because Wake skips an inactive bubble and it would then show without ticking.
  Wake();
}

void SpeedUpUI::Hide() {
  m_LastScale = 0;
  lastZoom_ = -1;
  object().SetActive(false);
  SpeedUpUIHelper::Instance().SetEnable(false);
  m_IsShowing = false;
}

void SpeedUpUI::ShowSpeedUpButton() { Activate("placer/BtnSpeedUp", true); }
void SpeedUpUI::HideSpeedUpButton() { Activate("placer/BtnSpeedUp", false); }
bool SpeedUpUI::speedUpButtonShown() const {
  const engine::Object* b = object().Find("placer/BtnSpeedUp");
  return b && b->IsActiveSelf();
}

// The cache is set to 0 because leftTime reads it for a hidden bubble, so callers then get 0 and
// not the time that was left.
void SpeedUpUI::SpeedUp() {
  m_LeftTimeCache = 0;
  object().SetActive(false);
}

void SpeedUpUI::TapMask(bool isDrag) {
  if (maskClickCallback) maskClickCallback(leftTime(), m_SpeedUpItemDefId, m_SpeedUpCostCache, isDrag);
}

void SpeedUpUI::TapSpeedUp() {
  if (speedUpClickCallback) speedUpClickCallback(leftTime(), m_SpeedUpItemDefId, m_SpeedUpCostCache);
}

// Goes from the target's world point to the screen and from there into the placer's local space,
// with z set to 0. Both early returns leave lastZoom_ alone, so a bubble marked as not placed
// stays marked and Tick tries again.
void SpeedUpUI::UpdatePosition() {
  engine::Object* target = m_GOTarget.get();
  MapCtrller* map = MapCtrller::I;
  if (!m_IsShowing || !target || !map || !map->camera()) return;
  FindWidgets();
  engine::Object* placer = placer_.get();
  if (!placer) return;
  const engine::world::MapCamera* cam = map->camera();
  const engine::Vec3 at = cam->object().transform().position();
  lastCamera_ = at;
  lastZoom_ = cam->orthographicSize;
  const engine::Vec3 s = cam->WorldToScreenPoint(target->transform().position());
  const engine::Vec3 local = ScreenToWidgetLocal(placer, s);
  placer->transform().SetLocalPosition({local.x, local.y, 0});
}

void SpeedUpUI::Tick() {
  RefreshLeft();
  // Against what the labels were written for: the count may have moved on while the bubble
  // was hidden (out of view) or by a visibility check.
  if (!labelsFresh_ || m_LeftTimeCache != labelsLeft_) RefreshLabels();
  // Placed again when shown and when the camera moves or zooms (the helper's camera watch).
  if (lastZoom_ < 0) UpdatePosition();
  if (m_LeftTimeCache < 1) {
    // Hidden before the callback, so that a callback which shows the bubble again is not undone.
    // Nothing here touches the bubble after the callback.
    Hide();
    if (endTimeCallback) endTimeCallback();
    return;
  }
  // A target not placed yet (no camera so far) is tried again at the next frame.
  if (lastZoom_ < 0 && m_IsShowing && m_GOTarget.get()) Wake();
  else SpeedUpUIHelper::Instance().Schedule(this, NextChange(SpeedUpNow()));
}

// The next tick falls when the text or the price changes, whichever is sooner. With 3725 seconds
// left the text holds for 6 seconds; if the price holds for 4, the result is now + 4.
std::int64_t SpeedUpUI::NextChange(std::int64_t now) const {
  const std::int64_t left = m_EndTime - now;
  if (left < 1) return now + 1;
  std::int64_t holds = std::min(CountdownTextHolds(left), left);
  if (m_SpeedUpInfo) holds = std::min(holds, m_SpeedUpInfo->SecondsPriceHolds(left));
  return now + holds;
}

// Read from the clock while shown, since the cache is as old as the last tick, which may be up to
// an hour back. A hidden bubble gives the value it was left with.
int SpeedUpUI::leftTime() const {
  if (!object().IsActiveSelf()) return m_LeftTimeCache;
  return static_cast<int>(std::clamp<std::int64_t>(m_EndTime - SpeedUpNow(), INT32_MIN, INT32_MAX));
}

void SpeedUpUI::CameraMoved() {
  lastZoom_ = -1;
  Wake();
}

void SpeedUpUI::Wake() {
  if (object().IsActiveSelf()) SpeedUpUIHelper::Instance().Schedule(this, INT64_MIN);
}

// How long the countdown text stays the same: a second below an hour, to the end of the minute
// below a day, to the end of the hour beyond. For 3725 (1 h 2 min 5 s) 3725 % 60 + 1 = 6, and 6
// seconds later 3719 is 1 h 1 min 59 s. The steps must match what FormatCDTime shows, or a text
// changes late.
std::int64_t CountdownTextHolds(std::int64_t left) {
  if (left < 3600) return 1;
  if (left < 86400) return left % 60 + 1;
  return left % 3600 + 1;
}

std::string SpeedUpUI::StateText() const {
  if (!object().IsActiveSelf()) return "hidden";
  return "open " + countdownText() + " " + priceText() + " diamonds" + (speedUpButtonShown() ? "" : " no-button");
}

// ---- ConstructionSpeedUpUI ----
std::function<bool()>& ConstructionSpeedUpUI::BuildTimesSetting() {
  static std::function<bool()> setting;
  return setting;
}

// Gives the bubble its building without opening it. labelsFresh_ is cleared because the price info
// may change while the seconds left stay equal, and Tick would then keep the old labels. An
// inactive timer is not shown from here: OnSettingBuildTimesChange does that.
void ConstructionSpeedUpUI::SetData(std::int64_t endTime, int cooldownId, int speedUpItemDefId,
                                    const std::string& speedUpName, engine::Object* goTarget) {
  m_EndTime = endTime;
  m_SpeedUpInfo = GemSpeedupProxy::Instance().GetGemSpeedupInfo(cooldownId);
  m_GOTarget = goTarget;
  if (m_IsShowing) UpdatePosition();
  m_SpeedUpItemDefId = speedUpItemDefId;
  caption_ = speedUpName;
  SetLabel("placer/Name", speedUpName);
  RefreshLeft();
  labelsFresh_ = false;
  lastZoom_ = -1;
  Wake();
}

// A collapsed timer is judged again, as the new end may lie in the past or bring a finished one
// back. An open bubble leaves that to its next Tick.
void ConstructionSpeedUpUI::Retime(std::int64_t endTime) {
  if (endTime == m_EndTime) return;
  m_EndTime = endTime;
  RefreshLeft();
  labelsFresh_ = false;
  if (!bSelected) OnSettingBuildTimesChange();
  Wake();
}

void ConstructionSpeedUpUI::SetDesc(const std::string& desc) {
  desc_ = desc;
  SetLabel("placer/Desc", desc);
}

void ConstructionSpeedUpUI::Layout(bool withButton) {
  // The countdown (on its background) moves aside for the button and narrows without it.
  if (engine::Object* root = object().Find("placer/Offset")) {
    engine::Vec3 p = root->transform().localPosition();
    p.x = withButton ? -60.0f : 0.0f;
    root->transform().SetLocalPosition(p);
  }
  if (engine::Object* bg = object().Find("placer/Offset"))
    if (auto* w = bg->GetComponent<engine::ui::Widget>()) w->SetWidth(withButton ? 150 : 120);
}

void ConstructionSpeedUpUI::_OnShow() {
  bSelected = true;
  object().SetActive(true);
  Activate("placer/Mask", true);
  SetDesc("");
  Activate("placer/Desc", true);
  Activate("placer/RefreshRoot", true);
  Activate("placer/BtnSpeedUp", true);
  Activate("placer/Name", true);
  Layout(true);
  m_IsShowing = true;
  // The number of windows open now is the mark WatchWindows compares with, so it is taken before
  // the watch starts.
  windowsAtShow_ = OpenPanelManager::Instance().m_OpenedPanels.size();
  SpeedUpUIHelper::Instance().WatchWindows(this);
}

// Collapses the open bubble into the plain timer. bSelected goes false before
// OnSettingBuildTimesChange, which would otherwise leave the bubble in its open form, and
// m_IsShowing stays true because UpdatePosition does nothing without it.
void ConstructionSpeedUpUI::Hide() {
  bSelected = false;
  collapseOnWindowChange = false;
  m_LastScale = 0;
  lastZoom_ = -1;
  OnSettingBuildTimesChange();
  m_IsShowing = true;  // the collapsed timer keeps following its building
  Wake();
}

// Decides whether the building shows its timer. A finished countdown, a game mode other than Self
// or a setting switched off hides even an open bubble; otherwise an open bubble stays as it is and
// a collapsed one shows only with its building in view.
void ConstructionSpeedUpUI::OnSettingBuildTimesChange() {
  RefreshLeft();
  const auto& setting = BuildTimesSetting();
  const bool on = !setting || setting();
  if (m_LeftTimeCache < 1 || GameModeSource::Current() != GameMode::Self || !on) {
    if (object().IsActiveSelf()) object().SetActive(false);
    SpeedUpUIHelper::Instance().SetEnable(false);
    return;
  }
  if (bSelected) return;
  // A timer out of view draws nothing: it stays inactive (and costs no frame work) until the
  // camera brings its building in.
  if (!TargetInView()) {
    if (object().IsActiveSelf()) object().SetActive(false);
    return;
  }
  if (!object().IsActiveSelf()) {
    object().SetActive(true);
    // The helper drops the entry of a bubble that is inactive when due, so one that comes back has
    // to ask again.
    Wake();
  }
  Activate("placer/Mask", false);
  m_MaskOn = false;
  Activate("placer/Desc", false);
  Activate("placer/RefreshRoot", false);
  // The plain timer is the countdown alone: no button, no empty caption.
  Activate("placer/BtnSpeedUp", false);
  Activate("placer/Name", !caption_.empty());
  Layout(false);
  SpeedUpUIHelper::Instance().SetEnable(true);
}

// Returns whether the bubble still needs watching. With collapseOnWindowChange set, one window
// more or fewer than at Show collapses it; without the flag it stays watched and unchanged.
bool ConstructionSpeedUpUI::WatchWindows() {
  if (!bSelected) return false;
  if (object().IsActiveInHierarchy() && collapseOnWindowChange &&
      OpenPanelManager::Instance().m_OpenedPanels.size() != windowsAtShow_) {
    Hide();
    return false;
  }
  return true;
}

bool ConstructionSpeedUpUI::TargetInView() const {
  MapCtrller* map = MapCtrller::I;
  const engine::Object* target = m_GOTarget.get();
  if (!map || !map->camera() || !target) return true;
  engine::world::Bounds view = map->camera()->viewBounds();
  view.extents = view.extents + engine::Vec3(2, 2, 0);  // a bubble stands above its building
  // Depth must not decide: the huge z extent leaves only x and y to test.
  view.extents.z = 1e9f;
  return view.Contains(target->transform().position());
}

std::string ConstructionSpeedUpUI::StateText() const {
  if (!object().IsActiveSelf()) return "hidden";
  if (!bSelected) return "timer " + countdownText();
  return SpeedUpUI::StateText();
}

// ---- SpeedUpUIHelper ----
namespace {
// The helper's frame step, on its object: tells the helper when the map camera moved or zoomed,
// then runs the bubbles' clock.
class SpeedUpWatch : public engine::Component {
 public:
  void Update() override {
    MapCtrller* map = MapCtrller::I;
    if (const engine::world::MapCamera* cam = map ? map->camera() : nullptr) {
      const engine::Vec3 at = cam->object().transform().position();
      // known_ makes the first frame with a camera count as a move. The camera's z is not
      // compared.
      if (!known_ || at.x != at_.x || at.y != at_.y || cam->orthographicSize != zoom_) {
        known_ = true;
        at_ = at;
        zoom_ = cam->orthographicSize;
        SpeedUpUIHelper::Instance().CameraMoved();
      }
    }
    // After the camera check, so bubbles it has just woken are placed in the same frame.
    SpeedUpUIHelper::Instance().Tick();
  }
  std::string_view TypeName() const override { return "SpeedUpWatch"; }

 private:
  bool known_ = false;
  engine::Vec3 at_{};
  float zoom_ = 0;
};
}  // namespace

void SpeedUpUIHelper::BuildTimesChanged() {
  for (auto& [type, list] : busy_)
    for (auto& ref : list)
      if (auto* c = dynamic_cast<ConstructionSpeedUpUI*>(ref.get())) c->OnSettingBuildTimesChange();
}

void SpeedUpUIHelper::Listen() {
  // The flag alone does not do: if the event table no longer has the event, the listener is added
  // again.
  if (listening_ && Messenger::HasEvent(kChangeBuildTimes)) return;
  listening_ = true;
  // Kept across the event table's clean-ups: the helper lives as long as the program.
  Messenger::MarkAsPermanent(kChangeBuildTimes);
  Messenger::AddListener(kChangeBuildTimes, CallbackDelegate([](const std::string&, const Values&) {
                           SpeedUpUIHelper::Instance().BuildTimesChanged();
                         }));
}

// Wake skips inactive timers, so a collapsed one is also judged again here; this brings it back
// when its building scrolls into view.
void SpeedUpUIHelper::CameraMoved() {
  for (auto& [type, list] : busy_)
    for (auto& ref : list) {
      SpeedUpUI* b = ref.get();
      if (!b) continue;
      b->CameraMoved();
      if (auto* c = dynamic_cast<ConstructionSpeedUpUI*>(b))
        if (!c->bSelected && c->isShowing()) c->OnSettingBuildTimesChange();
    }
}

std::size_t SpeedUpUIHelper::shownTimers() const {
  std::size_t n = 0;
  for (const auto& [type, list] : busy_)
    for (const auto& ref : list)
      if (auto* b = dynamic_cast<ConstructionSpeedUpUI*>(ref.get())) n += !b->bSelected && b->isValid();
  return n;
}

namespace {
// std::push_heap and friends keep a max-heap: the order is reversed for the earliest due first.
struct LaterWakeup {
  template <class W>
  bool operator()(const W& a, const W& b) const {
    return a.due > b.due;
  }
};
}  // namespace

// Older entries are not searched for and removed: the new stamp on the bubble makes them stale,
// and Tick skips them when they surface. Compact clears them once they pile up, with 10 bubbles
// listed at more than 2 * 10 + 64 = 84 entries.
void SpeedUpUIHelper::Schedule(SpeedUpUI* bubble, std::int64_t due) {
  if (!bubble) return;
  // The bubble's earlier entry goes stale: one tick per bubble stands.
  bubble->wakeStamp_ = ++stamps_;
  heap_.push_back({due, bubble->wakeStamp_, bubble});
  std::push_heap(heap_.begin(), heap_.end(), LaterWakeup{});
  std::size_t live = 0;
  for (const auto& [type, list] : busy_) live += list.size();
  if (heap_.size() > 2 * live + 64) Compact();
}

void SpeedUpUIHelper::Compact() {
  std::erase_if(heap_, [](const Wakeup& w) {
    const SpeedUpUI* b = w.bubble.get();
    return !b || b->wakeStamp_ != w.stamp;
  });
  std::make_heap(heap_.begin(), heap_.end(), LaterWakeup{});
}

void SpeedUpUIHelper::WatchWindows(ConstructionSpeedUpUI* bubble) {
  for (const auto& w : watching_)
    if (w.get() == bubble) return;
  watching_.push_back(bubble);
}

// Wakes the listed bubbles after the clock goes back, as an entry due at second 1000 would
// otherwise sleep through the repeated time; then checks the watched bubbles, gathers the due
// entries and ticks their bubbles.
void SpeedUpUIHelper::Tick() {
  const std::int64_t now = ServerTime::Instance().ServerSecond();
  // A server clock set back (a sync): every countdown shows more time than it did.
  if (now < lastSecond_)
    for (const auto& [type, list] : busy_)
      for (const auto& ref : list)
        if (SpeedUpUI* b = ref.get()) b->Wake();
  lastSecond_ = now;
  if (!watching_.empty())
    std::erase_if(watching_, [](const engine::Ref<ConstructionSpeedUpUI>& w) {
      // A bubble that collapses here into a visible timer wakes itself, and the loop below picks
      // it up in the same call.
      ConstructionSpeedUpUI* b = w.get();
      return !b || !b->WatchWindows();
    });
  // The entries come due first and tick after: a tick that wakes its bubble again waits for the
  // next frame.
  while (!heap_.empty() && heap_.front().due <= now) {
    std::pop_heap(heap_.begin(), heap_.end(), LaterWakeup{});
    Wakeup w = std::move(heap_.back());
    heap_.pop_back();
    SpeedUpUI* b = w.bubble.get();
    if (!b || b->wakeStamp_ != w.stamp) continue;
    b->wakeStamp_ = 0;
    due_.push_back(std::move(w.bubble));
  }
  if (due_.empty()) return;
  // The two buffers trade places and keep their room: a second's ticks allocate nothing.
  ticking_.swap(due_);
  // A bubble hidden since it asked draws nothing; showing it again wakes it.
  for (const auto& ref : ticking_)
    if (SpeedUpUI* b = ref.get(); b && b->object().IsActiveInHierarchy() && b->enabled()) b->Tick();
  ticking_.clear();
}

SpeedUpUIHelper& SpeedUpUIHelper::Instance() {
  static SpeedUpUIHelper h;
  return h;
}

// Makes the root on first use and again after it was destroyed with its world. Each call also sets
// the panel's depth afresh, as the main screen's panels may have moved.
engine::Object* SpeedUpUIHelper::root() {
  if (!root_.get()) {
    // A new engine world drops the old bubbles with their root.
    busy_.clear();
    heap_.clear();
    watching_.clear();
    // Under the UI root, so the bubbles are drawn and tapped with the UI.
    engine::Object* gui = engine::FindObjectWithTag("GuiRoot");
    engine::Object* r = engine::Object::Create("SpeedUpUIHelper", gui);
    if (!gui) engine::KeepAcrossScenes(r);
    r->AddComponent<engine::ui::Panel>();
    r->AddComponent<SpeedUpWatch>();
    root_ = r;
    enabled_ = false;
  }
  if (auto* panel = root_.get()->GetComponent<engine::ui::Panel>()) panel->SetDepth(BubbleDepth());
  return root_.get();
}

bool SpeedUpUIHelper::LoadPrefabs(SpeedUpUIType type) {
  std::string path = kPrefabName;
  // kPrefabName has to contain {0}: replace throws when find gives npos. The three characters
  // become Construction or Common.
  path.replace(path.find("{0}"), 3, TypeName(type));
  return static_cast<bool>(UIAssets::LoadNow(path));
}

// Makes a new bubble on each call and does not reuse recycled ones. It comes back inactive and
// listed in busy_; null means the template did not load or could not be made.
SpeedUpUI* SpeedUpUIHelper::GetValidSpeedUpUI(SpeedUpUIType type) {
  Listen();
  std::string path = kPrefabName;
  path.replace(path.find("{0}"), 3, TypeName(type));
  UITemplateResult t = UIAssets::LoadNow(path);
  if (!t) {
    engine::Log::Warning("SpeedUpUIHelper: " + path + ": " + t.error());
    return nullptr;
  }
  // Before the bubble is listed: making a new root clears busy_, and an entry added earlier would
  // be lost.
  engine::Object* parent = root();
  auto made = engine::assets::Instantiate(**t, parent, WidgetComponentRegistry(), UIAssets::NestedSource());
  if (!made) {
    engine::Log::Warning("SpeedUpUIHelper: " + made.error());
    return nullptr;
  }
  engine::Object* o = *made;
  SpeedUpUI* bubble = o->GetComponent<SpeedUpUI>();
  if (!bubble) bubble = o->AddComponent<SpeedUpUI>();
  bubble->m_UIType = type;
  o->SetActive(false);
  busy_[type].push_back(bubble);
  return bubble;
}

// Hides the bubble and takes it off its list, along with refs to objects already gone. The object
// lives on, but the helper's camera moves and setting changes no longer reach it.
void SpeedUpUIHelper::RecycleSpeedUpUI(SpeedUpUI* bubble) {
  if (!bubble) return;
  bubble->Hide();
  auto& list = busy_[bubble->uiType()];
  std::erase_if(list, [bubble](const engine::Ref<SpeedUpUI>& b) { return b.get() == bubble || !b.get(); });
  // A recycled building timer stays hidden whatever its setting says.
  bubble->object().SetActive(false);
}

void SpeedUpUIHelper::RecycleAllSpeedUpUI() {
  for (auto& [type, list] : busy_) {
    const auto copy = list;
    for (auto it = copy.rbegin(); it != copy.rend(); ++it)
      if (SpeedUpUI* b = it->get()) RecycleSpeedUpUI(b);
  }
  busy_.clear();
  SetEnable(false);
}

void SpeedUpUIHelper::DestroySpeedUpUI(SpeedUpUI* bubble) {
  if (!bubble) return;
  auto& list = busy_[bubble->uiType()];
  std::erase_if(list, [bubble](const engine::Ref<SpeedUpUI>& b) { return b.get() == bubble || !b.get(); });
  // Gone from the screen at once: destroyed at the frame's end, it would still take a tap.
  bubble->object().SetActive(false);
  engine::Destroy(&bubble->object());
}

std::size_t SpeedUpUIHelper::busy(SpeedUpUIType type) const {
  auto it = busy_.find(type);
  if (it == busy_.end()) return 0;
  return static_cast<std::size_t>(
      std::count_if(it->second.begin(), it->second.end(), [](const engine::Ref<SpeedUpUI>& b) { return b.get() != nullptr; }));
}

// A false switches the panel off only when no bubble is listed, so hiding one of two bubbles
// leaves the other drawn. A listed bubble counts even while it is inactive.
void SpeedUpUIHelper::SetEnable(bool b) {
  bool any = false;
  for (const auto& [type, list] : busy_) any = any || !list.empty();
  enabled_ = b || any;
  if (engine::Object* r = root_.get())
    if (auto* p = r->GetComponent<engine::ui::Panel>()) p->SetEnabled(enabled_);
}

bool SpeedUpUIHelper::enabled() const { return enabled_; }

void SpeedUpUIHelper::SetDepth(int depth) {
  if (engine::Object* r = root())
    if (auto* p = r->GetComponent<engine::ui::Panel>()) p->SetDepth(depth);
}

// ---- SpeedUpWindowUI ----
void SpeedUpWindowUI::OnOpen(const Values& param) {
  UIBasePanel::OnOpen(param);
  if (!m_SpeedUpUI.get()) m_SpeedUpUI = SpeedUpUIHelper::Instance().GetValidSpeedUpUI(SpeedUpUIType::Common);
  SpeedUpUI* b = m_SpeedUpUI.get();
  if (!b || param.empty()) return;
  const auto* p = std::any_cast<OpenParam>(&param[0]);
  if (!p) return;
  m_OpenedFS = p->openedFS;
  b->Show(p->endTime, p->speedUpId, -1, false, p->speedUpName, p->goTarget);
  if (p->isShowSpeedBtn) b->ShowSpeedUpButton();
  else b->HideSpeedUpButton();
  m_MaskClickCallback = p->maskClickCallback;
  b->speedUpClickCallback = p->speedUpClickCallback;
  b->endTimeCallback = p->endTimeCallback;
}

void SpeedUpWindowUI::onClose() {
  if (SpeedUpUI* b = m_SpeedUpUI.get()) {
    // Before Hide, while leftTime still reads the clock. This runs on closing, whatever closed the
    // window.
    if (m_MaskClickCallback) m_MaskClickCallback(m_OpenedFS.get(), b->leftTime(), b->speedUpItemDefId(), b->speedUpCost());
    b->Hide();
  }
  UIBasePanel::onClose();
}

// ---- ConstructionRepairOPUI ----
void ConstructionRepairOPUI::InitPanel() {
  UIBasePanel::InitPanel();
  engine::Ref<ConstructionRepairOPUI> self(this);
  if (engine::Object* btn = object().Find("Bkgnd/BtnRepair"))
    engine::ui::EventListener::Get(btn)->onClick.Set([self](engine::Object*) {
      if (ConstructionRepairOPUI* w = self.get()) w->RepairClicked();
    });
  if (engine::Object* close = object().Find("Bkgnd/BtnClose"))
    engine::ui::EventListener::Get(close)->onClick.Set([](engine::Object*) {
      UIModule::Instance().CloseWindow("ConstructionRepairOPUI");
    });
  if (engine::Object* t = object().Find("Bkgnd/Title"))
    if (auto* l = t->GetComponent<engine::ui::Label>()) l->SetText(UIText::GetTextByConfigId("buildings_repairTitle"));
}

void ConstructionRepairOPUI::OnOpen(const Values& param) {
  UIBasePanel::OnOpen(param);
  if (param.empty()) return;
  // An earlier opening's building and callback must not survive when a parameter is absent or of
  // another type. any_cast wants the exact type: a bare lambda as second parameter is ignored, a
  // std::function<void()> is taken.
  m_Item = nullptr;
  m_RepairCallback = nullptr;
  if (const auto* item = std::any_cast<ThingCtrller*>(&param[0])) m_Item = *item;
  if (param.size() > 1)
    if (const auto* cb = std::any_cast<std::function<void()>>(&param[1])) m_RepairCallback = *cb;
  Refresh();
}

std::string ConstructionRepairOPUI::buttonText() const {
  std::string text = UIText::GetTextByConfigId("Construction_Btn_Repair");
  ThingCtrller* item = m_Item.get();
  const BuildingChain::Row* row = BuildingChain::GetUpgradeInfoById(item ? item->Item.itemDefId : -1);
  if (row && row->upgradeTime >= 0) text += "（" + TimeStringFormat::Format(row->upgradeTime, 0) + "）";
  return text;
}

// Reads costs and stock afresh, redraws the rows and the button, and hands the result to
// SetEnabled, which decides whether to look again in a second.
void ConstructionRepairOPUI::Refresh() {
  rows_.clear();
  ThingCtrller* item = m_Item.get();
  const BuildingChain::Row* row = BuildingChain::GetUpgradeInfoById(item ? item->Item.itemDefId : -1);
  if (row) {
    const std::pair<const std::string*, int> costs[] = {
        {&row->upgradeItemId_1, row->upgradeItemCount_1}, {&row->upgradeItemId_2, row->upgradeItemCount_2},
        {&row->upgradeItemId_3, row->upgradeItemCount_3}};
    for (const auto& [id, count] : costs) {
      // An id needs at least one character after its first five. When "1203" follows them,
      // substr(5) and stoi give 1203; a rest that does not start with a number, or one too big for
      // int, throws, and that material is skipped.
      if (id->size() < 6 || *id == "-1") continue;
      int def = 0;
      try {
        def = std::stoi(id->substr(5));
      } catch (const std::exception&) {
        continue;
      }
      rows_.push_back({def, ItemProxy::Instance().GetItemCount(def), count});
    }
  }
  // One row per material (the template holds three): its name and the stock against the need.
  for (std::size_t i = 0; i < 3; ++i) {
    engine::Object* r = object().Find("Bkgnd/Grid/Row" + std::to_string(i));
    if (!r) continue;
    r->SetActive(i < rows_.size());
    if (i >= rows_.size()) continue;
    const Row& m = rows_[i];
    const ItemInfo* info = ItemProxy::Instance().GetItemInfo(m.itemDefId);
    if (engine::Object* n = r->Find("Name"))
      if (auto* l = n->GetComponent<engine::ui::Label>())
        l->SetText(info && info->itemDef ? UIText::GetTextByConfigId(info->itemDef->name) : std::to_string(m.itemDefId));
    if (engine::Object* c = r->Find("Count"))
      if (auto* l = c->GetComponent<engine::ui::Label>())
        l->SetText(std::string(m.met() ? "[ffffff]" : "[ff0000]") + std::to_string(m.have) + "/" + std::to_string(m.need) + "[-]");
  }
  if (engine::Object* b = object().Find("Bkgnd/BtnRepair/label"))
    if (auto* l = b->GetComponent<engine::ui::Label>()) l->SetText(buttonText());
  // all_of is true for an empty list, so a repair that needs no material is enabled.
  SetEnabled(std::all_of(rows_.begin(), rows_.end(), [](const Row& r) { return r.met(); }));
}

void ConstructionRepairOPUI::SetEnabled(bool on) {
  enabled_ = on;
  if (engine::Object* b = object().Find("Bkgnd/BtnRepair"))
    if (auto* btn = b->GetComponent<engine::ui::Button>()) btn->SetIsEnabled(on);
  // Enabled stops the re-check; disabled asks for one a second later, so the button comes on when
  // the missing material arrives.
  m_NextRefreshTime = on ? -1 : engine::Time::realtimeSinceStartupAsDouble() + 1.0;
}

void ConstructionRepairOPUI::Update() {
  if (m_NextRefreshTime < 0) return;
  const double now = engine::Time::realtimeSinceStartupAsDouble();
  if (now < m_NextRefreshTime) return;
  m_NextRefreshTime = now + 1.0;
  Refresh();
}

void ConstructionRepairOPUI::RepairClicked() {
  // The click listener is separate from the Button component, so the disabled state is tested here
  // too.
  if (!enabled_) return;
  // Copied first, since closing the window may take the member with it; the callback runs after
  // the close request.
  auto cb = m_RepairCallback;
  UIModule::Instance().CloseWindow("ConstructionRepairOPUI");
  if (cb) cb();
}

void RegisterSpeedUpComponents() {
  auto& r = engine::assets::ComponentRegistry::Global();
  if (r.Find("ConstructionSpeedUpUI")) return;
  r.Register<SpeedUpUI>("SpeedUpUI");
  r.Register<ConstructionSpeedUpUI>("ConstructionSpeedUpUI");
  r.Register<SpeedUpWindowUI>("SpeedUpWindowUI").Member("CloseListeners", &SpeedUpWindowUI::CloseListeners);
  r.Register<ConstructionRepairOPUI>("ConstructionRepairOPUI").Member("CloseListeners", &ConstructionRepairOPUI::CloseListeners);
}
