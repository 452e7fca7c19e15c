/*
 * Shows depot gains in panels that slide in, count up as the icons land, and slide out again. A
 * change notice enters at UserDepotInfoMainUIList::OnNotice, which chooses a panel, binds it to
 * the depot with SetDepotInfo and passes the notice to OnItemChanged; that order matters, because
 * OnItemChanged ignores other depots. From there Update drives the panel by two flags and one end
 * time, which Show, Hide and OnTweenFinished set. A panel keeps its depot until the slide out has
 * ended, so a gain during that slide brings the same panel back.
 */
#include "src/hud/user_depot_info_main_ui.h"

#include "engine/assets/component_registry.h"
#include "engine/core/time.h"
#include "engine/ui/camera.h"
#include "engine/ui/label.h"
#include "engine/ui/progress_bar.h"
#include "engine/ui/sprite.h"
#include "engine/ui/widget.h"
#include "src/buildings/depot_proxy.h"
#include "src/data/item_ids.h"
#include "src/ui/fx/efx.h"
#include "src/ui/fx/sound_fx.h"
#include "src/ui/fx/ui_animation_helper.h"
#include "src/ui/widgets/item_cells.h"

namespace {
float Now() { return engine::Time::realtimeSinceStartup(); }
engine::Vec3 Lerp(engine::Vec3 a, engine::Vec3 b, float t) { return a + (b - a) * t; }
int CapacityOf(const DepotInfo* d) { return d && d->depotConfig ? d->depotConfig->itemLimit : 0; }
}  // namespace

UserDepotInfoMainUI::UserDepotInfoMainUI() {
  if (m_ListIDMap.empty()) m_ListIDMap = {{2401, "icon_warehouse1"}, {2402, "icon_warehouse2"}};
}

// The state is not stored but read from two flags. A new panel has m_IsShowing false and
// m_IsTweenFinished true, which gives Hide, so it counts as free.
UserDepotInfoMainUIState UserDepotInfoMainUI::State() const {
  if (m_IsShowing) return m_IsTweenFinished ? UserDepotInfoMainUIState::Show : UserDepotInfoMainUIState::Showing;
  return m_IsTweenFinished ? UserDepotInfoMainUIState::Hide : UserDepotInfoMainUIState::Hiding;
}

void UserDepotInfoMainUI::SetDepotInfo(int depotId, int currCount) {
  // A depot already bound keeps its counts, so further gains do not set the display back. The id
  // -1 unbinds the panel and clears both counts.
  if (depotId == m_DepotId) return;
  m_DepotId = depotId;
  m_CurrCount = currCount;
  m_MaxCount = CapacityOf(DepotProxy::Instance().GetDepotByDepotType(depotId));
  if (m_DepotId == -1) m_CurrCount = m_MaxCount = 0;
}

void UserDepotInfoMainUI::OnItemChanged(const UserItemChangedData& n) {
  if (!n.animData.hasAnim || n.depotId == -1 || n.depotId != m_DepotId || n.depotOldCount >= n.depotNewCount) return;
  const int capacity = CapacityOf(DepotProxy::Instance().GetDepotByBuildingId(n.buildingDefId));
  // Hide sets m_CurrBuildingDefId to -1, so the first gain after it also comes through here and
  // draws the old count before the icons land.
  if (n.buildingDefId != m_CurrBuildingDefId) {
    m_CurrBuildingDefId = n.buildingDefId;
    RefreshDisplay(n.buildingDefId, n.depotOldCount, capacity);
  }
  Show();
  // The icons land where the panel stands when shown, not where it is now.
  engine::Vec3 land = m_TweenEndPos;
  if (engine::Object* root = m_TweenRoot.get())
    if (engine::Transform* parent = root->transform().parent()) land = parent->TransformPoint(m_TweenEndPos);
  engine::Vec3 screen = land;
  if (engine::ui::Camera* cam = engine::ui::Camera::currentCamera) screen = cam->WorldToScreenPoint(land);
  const int buildingDefId = n.buildingDefId, newCount = n.depotNewCount;
  engine::Ref<UserDepotInfoMainUI> self(this);
  auto landed = [self, buildingDefId, newCount, capacity](int itemDefId, int) {
    if (SoundFX::Exists())
      SoundFX::Instance()->PlayUniqueFx(ID::ItemMainType(itemDefId) == 40 ? Sound::Sound_Resouce_GetFlower
                                                                           : Sound::Sound_Resouce_GetProduct);
    UserDepotInfoMainUI* me = self.get();
    // Icons may land after the panel has gone, hidden itself or turned to another building; the
    // sound still plays, but the display is left alone.
    if (me && me->m_CurrBuildingDefId == buildingDefId) me->RefreshDisplay(buildingDefId, newCount, capacity);
  };
  auto onIcon = [](engine::Object* icon) {
    if (icon && EFX::Exists()) EFX::Instance()->Attach(FX::EF_jingyanhuoqu, &icon->transform());
  };
  const engine::Vec2 from{n.animData.startPos.x, n.animData.startPos.y};
  if (UIAnimationHelper::Exists())
    UIAnimationHelper::Instance()->MoveItem(n.itemDefId, n.depotNewCount - n.depotOldCount, from, {screen.x, screen.y},
                                            landed, true, onIcon);
  else
    landed(n.itemDefId, n.depotNewCount - n.depotOldCount);  // no flights in this build: the amount lands at once
}

void UserDepotInfoMainUI::RefreshDisplay(int buildingDefId, int count, int capacity) {
  // A larger capacity takes the count as given. Otherwise the count can only rise, so a late
  // landing does not turn it back: with 12/100 shown, a count of 10 leaves 12/100, and 15 gives
  // 15/100.
  if (m_MaxCount < capacity) {
    m_CurrCount = count;
    m_MaxCount = capacity;
  } else {
    count = std::max(count, m_CurrCount);
    capacity = m_MaxCount;
    m_CurrCount = count;
  }
  const float ratio = capacity == 0 ? 0.0f : static_cast<float>(count) / static_cast<float>(capacity);
  if (auto* pb = m_PBProgress.get()) {
    pb->Set(ratio);
    if (auto* s = m_SpriteProgress.get()) s->SetSpriteName(ratio >= 0.9f ? "common_exp_1" : "common_exp");
  }
  if (auto* l = m_LBDepotCount.get()) l->SetText(std::to_string(count) + "/" + std::to_string(capacity));
  std::string icon;
  // The list holds icons for certain subtypes; a building whose subtype is not in it gets the icon
  // from ID::IIcon.
  for (const IDMap& m : m_ListIDMap)
    if (m.id == ID::ItemSubType(buildingDefId)) {
      icon = m.res;
      break;
    }
  if (icon.empty()) icon = ID::IIcon(buildingDefId);
  if (engine::Object* go = m_SpriteDepotIcon.get()) GameObjectExtends::RefreshItemSprite(go, icon, "item_sprite", true);
}

void UserDepotInfoMainUI::Show() {
  // A slide in under way keeps its timing, and a shown panel has its stay prolonged from now. A
  // hidden or leaving panel starts a new slide in.
  switch (State()) {
    case UserDepotInfoMainUIState::Showing:
      return;
    case UserDepotInfoMainUIState::Show:
      m_StateEndTime = Now() + m_ShowDuration;
      return;
    default:
      m_IsShowing = true;
      m_IsTweenFinished = false;
      m_StateEndTime = Now() + m_TweenDuration;
      if (engine::Object* root = m_TweenRoot.get()) root->SetActive(true);
  }
}

void UserDepotInfoMainUI::Hide() {
  // Clearing the building makes icons that land from now on leave the display alone. m_DepotId
  // stays, so Choose can still find the panel during the slide.
  m_CurrBuildingDefId = -1;
  m_IsShowing = false;
  m_IsTweenFinished = false;
  m_StateEndTime = Now() + m_TweenDuration;
}

std::string UserDepotInfoMainUI::Describe() const {
  switch (State()) {
    case UserDepotInfoMainUIState::Showing:
      return "sliding in";
    case UserDepotInfoMainUIState::Show:
      return "shown";
    case UserDepotInfoMainUIState::Hiding:
      return "sliding out";
    default:
      return "hidden";
  }
}

void UserDepotInfoMainUI::Update() {
  switch (State()) {
    case UserDepotInfoMainUIState::Showing:
    case UserDepotInfoMainUIState::Hiding:
      SlideStep();
      break;
    case UserDepotInfoMainUIState::Show:
      if (m_StateEndTime <= Now()) Hide();
      break;
    default:
      break;
  }
}

void UserDepotInfoMainUI::Prepare() {
  if (m_HasCached) return;
  m_HasCached = true;
  if (engine::Object* root = m_TweenRoot.get())
    for (auto* w : root->GetComponentsInChildren<engine::ui::Widget>(true)) m_ListWidgetCache.emplace_back(&w->object());
  m_StateFinishCallback = [this] { OnTweenFinished(); };
}

void UserDepotInfoMainUI::SlideStep() {
  Prepare();
  const engine::Vec3 target = m_IsShowing ? m_TweenEndPos : m_TweenBeginPos;
  const float remaining = m_StateEndTime - Now();
  const bool finished = remaining <= 0;
  // With a duration of 1 and 0.75 left, t is 0.25 before the curve. The step starts from the
  // present position, not from the slide's beginning, so a reversed slide does not jump. At the
  // end the target is set exactly, whatever the curve gives, and a duration of 0 never reaches the
  // division.
  float t = finished ? 1.0f : (m_TweenDuration - remaining) / m_TweenDuration;
  if (m_TweenCurve) t = m_TweenCurve->Evaluate(t);
  if (engine::Object* root = m_TweenRoot.get())
    root->transform().SetLocalPosition(finished ? target : Lerp(root->transform().localPosition(), target, t));
  // Prepare must have set this callback; without it m_IsTweenFinished would stay false and the
  // panel would never leave its sliding state.
  if (finished && m_StateFinishCallback) m_StateFinishCallback();
}

void UserDepotInfoMainUI::OnTweenFinished() {
  m_IsTweenFinished = true;
  // After a slide out the depot is released, so the next binding reads its counts afresh. After a
  // slide in the stay of m_ShowDuration begins.
  if (!m_IsShowing) SetDepotInfo(-1, 0);
  else m_StateEndTime = Now() + m_ShowDuration;
}

void UserDepotInfoMainUIList::OnEnable() {
  UserDataManager& own = UserDataManager::Instance();
  auto handler = Delegate<const UserItemChangedData&>::Bind(this, &UserDepotInfoMainUIList::OnNotice);
  // Removing before adding keeps a repeated OnEnable from registering the same handler twice.
  own.OnItemAnimFunction.Remove(handler);
  own.OnItemAnimFunction.Add(handler);
  own.OnItemChangedCallback.Remove(handler);
  own.OnItemChangedCallback.Add(handler);
  for (auto& p : m_ListDepot)
    if (UserDepotInfoMainUI* panel = p.get()) panel->SetDepotInfo(-1, 0);
}

void UserDepotInfoMainUIList::OnDisable() {
  UserDataManager& own = UserDataManager::Instance();
  auto handler = Delegate<const UserItemChangedData&>::Bind(this, &UserDepotInfoMainUIList::OnNotice);
  own.OnItemAnimFunction.Remove(handler);
  own.OnItemChangedCallback.Remove(handler);
}

UserDepotInfoMainUI* UserDepotInfoMainUIList::Choose(int depotId) const {
  UserDepotInfoMainUI* chosen = nullptr;
  for (const auto& p : m_ListDepot) {
    UserDepotInfoMainUI* panel = p.get();
    if (!panel) continue;
    // A busy panel bound to the depot replaces any earlier choice, while a free one is taken only
    // if nothing is chosen yet. With a free panel first and a busy one for depot 5 second,
    // Choose(5) gives the second.
    if (!panel->isValid() && panel->depotId() == depotId) chosen = panel;
    else if (panel->isValid() && !chosen) chosen = panel;
  }
  return chosen;
}

void UserDepotInfoMainUIList::OnNotice(const UserItemChangedData& n) {
  if (n.newCount > n.oldCount) {
    UserDepotInfoMainUI* panel = Choose(n.depotId);
    // When all panels are busy with other depots, the gain is not shown.
    if (!panel) return;
    panel->SetDepotInfo(n.depotId, n.depotOldCount);
    panel->OnItemChanged(n);
  } else if (n.newCount < n.oldCount) {
    // A loss moves no panel; the amount passed is negative, so a fall from 10 to 7 gives -3.
    if (n.animData.hasAnim && UIAnimationHelper::Exists())
      UIAnimationHelper::Instance()->Consume(n.itemDefId, n.newCount - n.oldCount, n.animData.startPos, {}, true,
                                             n.animData.hideCount);
  }
}

void InstallDepotInfoMainUI() {
  auto& r = engine::assets::ComponentRegistry::Global();
  // Both components are registered together, so finding the first makes a repeated call return.
  if (r.Find("UserDepotInfoMainUI")) return;
  r.Register<UserDepotInfoMainUI>("UserDepotInfoMainUI")
      .Member("m_IsTest", &UserDepotInfoMainUI::m_IsTest)
      .Member("m_TweenRoot", &UserDepotInfoMainUI::m_TweenRoot)
      .Member("m_TweenCurve", &UserDepotInfoMainUI::m_TweenCurve)
      .Member("m_TweenBeginPos", &UserDepotInfoMainUI::m_TweenBeginPos)
      .Member("m_TweenEndPos", &UserDepotInfoMainUI::m_TweenEndPos)
      .Member("m_TweenDuration", &UserDepotInfoMainUI::m_TweenDuration)
      .Member("m_ShowDuration", &UserDepotInfoMainUI::m_ShowDuration)
      .Member("m_PBProgress", &UserDepotInfoMainUI::m_PBProgress)
      .Member("m_SpriteProgress", &UserDepotInfoMainUI::m_SpriteProgress)
      .Member("m_TweenAddRoot", &UserDepotInfoMainUI::m_TweenAddRoot)
      .Member("m_SpriteDepotIcon", &UserDepotInfoMainUI::m_SpriteDepotIcon)
      .Member("m_LBDepotCount", &UserDepotInfoMainUI::m_LBDepotCount);
  r.Register<UserDepotInfoMainUIList>("UserDepotInfoMainUIList").Member("m_ListDepot", &UserDepotInfoMainUIList::m_ListDepot);
}
