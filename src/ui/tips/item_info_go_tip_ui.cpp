/*
 * Shows a tip beside a target for one item and starts a guide jump from its button. The item
 * definition holds a primary and a secondary guide id as text; each can lead to a link row, whose
 * first building id supplies the icon and, for the primary, the presence check. Show fills, places
 * and times the tip, Update watches for reasons to hide it, and two static references track the
 * current instance and the last shown tip.
 */
#include "src/ui/tips/item_info_go_tip_ui.h"

#include <climits>
#include <optional>

#include "engine/core/time.h"
#include "engine/ui/camera.h"
#include "engine/ui/event_listener.h"
#include "src/config/config_manager.h"
#include "src/config/rows/Bm_game_guide_goConfig.h"
#include "src/config/rows/Module_item_defConfig.h"
#include "src/ui/tips/item_info_tip_ui.h"
#include "src/ui/tips/ui_tip_helper.h"
#include "src/ui/tips/tip_item_data.h"
#include "src/ui/ui_text.h"

namespace {
using namespace Bellmeadow::Config;

const Module_item_defConfig* ItemDef(int id) {
  return ConfigManager::Instance()->Find<Module_item_defConfig>([id](const Module_item_defConfig& r) { return r.itemDefId == id; });
}
const Bm_game_guide_goConfig* LinkRow(int id) {
  return ConfigManager::Instance()->Find<Bm_game_guide_goConfig>([id](const Bm_game_guide_goConfig& r) { return r.Id == id; });
}
// An integer the whole text spells (int.TryParse); none otherwise.
std::optional<int> ParseInt(const std::string& s) {
  if (s.empty()) return std::nullopt;
  try {
    std::size_t used = 0;
    long long v = std::stoll(s, &used);
    // The number must cover the whole text: "12a" stops after 2 of 3 characters and is rejected.
    // The range check keeps the cast to int from changing the value.
    if (used != s.size() || v < INT32_MIN || v > INT32_MAX) return std::nullopt;
    return static_cast<int>(v);
  } catch (...) {
    return std::nullopt;
  }
}
// The first building id of a link row; 0 when it does not parse, none without a row or entry.
std::optional<int> ThingOf(const Bm_game_guide_goConfig* row) {
  if (!row || row->buildingIds.empty()) return std::nullopt;
  return ParseInt(row->buildingIds[0]).value_or(0);
}
// Goes from guide text to link row to first building id to item definition; a definition with
// resourceId "204" gives "i204". A break at any step gives an empty string.
std::string IconOfLink(const std::string& guide) {
  auto id = ParseInt(guide);
  if (!id) return {};
  auto thing = ThingOf(LinkRow(*id));
  if (!thing) return {};
  const Module_item_defConfig* def = ItemDef(*thing);
  return def ? "i" + def->resourceId : std::string();
}
}  // namespace

std::string ItemInfoGoTipUI::GetSourceIcon(int itemDefId) {
  if (!TipItemData::Get().HasItemRecord(itemDefId)) return {};
  const Module_item_defConfig* def = ItemDef(itemDefId);
  if (!def) return {};
  std::string icon = IconOfLink(def->guideId);
  if (icon.empty()) icon = IconOfLink(def->guideIdSecondary);
  return icon;
}

// With isCheck the same decision is made but nothing is started or logged, so a caller can ask
// first whether a jump is possible.
bool ItemInfoGoTipUI::Go(int itemDefId, bool isCheck) {
  TipItemData& data = TipItemData::Get();
  if (!data.HasItemRecord(itemDefId)) return false;
  const Module_item_defConfig* def = ItemDef(itemDefId);
  if (!def) return false;
  bool answer = false;
  bool decided = false;
  if (auto primary = ParseInt(def->guideId); primary && *primary > 0) {
    const Bm_game_guide_goConfig* row = LinkRow(*primary);
    if (auto thing = ThingOf(row); thing && *thing > 0) {
      // Link type 5 needs a mature thing, every other type a placed one. When it is missing, the
      // secondary guide is tried instead.
      bool present = row->type == 5 ? data.HasMatureThing(*thing) : data.HasPlacedThing(*thing);
      if (present) {
        decided = answer = true;
        if (!isCheck) data.GoGoGo(*primary, row->type != 5, false);
      }
    }
  }
  if (!decided) {
    auto secondary = ParseInt(def->guideIdSecondary);
    if (!secondary) return false;
    answer = *secondary > 0;
    if (!isCheck) data.GoGoGo(*secondary, false, true);
  }
  if (!isCheck && answer) data.SaveLog("userorbit", "Module:Tips|action:click|", "", "1");
  return answer;
}

void ItemInfoGoTipUI::Awake() {
  if (ItemInfoGoTipUI* old = instance.get(); old && old != this) engine::Destroy(&old->object());
  instance = this;
  if (engine::Object* button = btnGo.get()) {
    engine::Ref<ItemInfoGoTipUI> self(this);
    engine::ui::EventListener::Get(button)->onClick.Add([self](engine::Object* go) {
      if (ItemInfoGoTipUI* me = self.get()) me->Button_Go(go);
    });
  }
  object().SetActive(false);
}

void ItemInfoGoTipUI::OnDestroy() {
  // In Awake a new tip takes over the static reference, so an old one destroyed later must not
  // clear it.
  if (instance.get() == this) instance = nullptr;
}

void ItemInfoGoTipUI::Show() {
  if (ItemInfoGoTipUI* last = ms_LastTipUI.get(); last && last != this) last->Hide();
  ms_LastTipUI = nullptr;
  if (!TipItemData::Get().HasItemRecord(m_ItemDefId)) return;
  ms_LastTipUI = this;
  object().SetActive(true);
  const Module_item_defConfig* def = ItemDef(m_ItemDefId);
  if (auto* l = m_LBName.get()) l->SetText(def ? UIText::GetTextByConfigId(def->name) : std::string());
  if (auto* l = m_LBDesc.get()) l->SetText(ItemInfoTipUI::GetDesc(m_ItemDefId));
  if (auto* s = icon.get()) s->SetSpriteName(GetSourceIcon(m_ItemDefId));
  // -1 means no time limit. A duration of 3 begun at 120 seconds of real time hides the tip at
  // 123.
  hideAt_ = m_Duration > 0 ? engine::Time::realtimeSinceStartup() + m_Duration : -1;
  // Starts from the current press state; an old true value would make Update see a release and
  // hide the tip at once.
  wasPressed_ = engine::ui::Camera::isPressed();
  Place();
  UITipHelper::RaiseAbove(object(), m_Target.get());
}

void ItemInfoGoTipUI::Place() {
  engine::Object* t = m_Target.get();
  engine::Transform* dir = transform().Find("dir");
  if (dir)
    for (int i = 0; i < dir->childCount(); ++i) dir->GetChild(i)->object().SetActive(true);
  std::string side;
  if (t) {
    engine::Transform& ui = transform();
    engine::Transform& target = t->transform();
    if (UITipHelper::SetRightPosition(ui, target, m_PosOffsest.x)) side = "right";
    else if (UITipHelper::SetLeftPosition(ui, target, m_PosOffsest.x)) side = "left";
    else if (UITipHelper::SetUpPosition(ui, target, m_PosOffsest.y)) side = "up";
    else if (UITipHelper::SetRightPosition(ui, target, m_PosOffsest.x)) side = "right";
  }
  if (dir)
    for (int i = 0; i < dir->childCount(); ++i) {
      engine::Object& arrow = dir->GetChild(i)->object();
      // With no target or no side that fits, side stays empty and no named arrow stays on.
      arrow.SetActive(arrow.name() == side);
    }
}

void ItemInfoGoTipUI::Hide() {
  hideAt_ = -1;
  object().SetActive(false);
}

void ItemInfoGoTipUI::Update() {
  engine::Object* t = m_Target.get();
  bool pressed = engine::ui::Camera::isPressed();
  bool released = wasPressed_ && !pressed;
  wasPressed_ = pressed;
  // A second finger down (a pinch or a two-finger pan) takes the tip away too.
  if (released || (t && !t->activeInHierarchy()) || engine::ui::Camera::touchCount() > 1 ||
      (hideAt_ >= 0 && engine::Time::realtimeSinceStartup() >= hideAt_))
    Hide();
}

// Runs also when something other than Hide deactivates the object, so the timer and the last-tip
// reference are cleared here as well.
void ItemInfoGoTipUI::OnDisable() {
  hideAt_ = -1;
  if (ms_LastTipUI.get() == this) ms_LastTipUI = nullptr;
}

void ItemInfoGoTipUI::Button_Go(engine::Object*) {
  Hide();
  Go(m_ItemDefId, false);
}

void ItemInfoGoTipUI::OnTargetPress(engine::Object*, bool press) {
  // Release hides the tip in both modes; only showing depends on m_IsShowWhenPressDown.
  if (!press) Hide();
  else if (m_IsShowWhenPressDown) Show();
}

void ItemInfoGoTipUI::OnTargetToolTip(engine::Object*, bool state) {
  // In press mode tooltip events are ignored, so a tooltip ending cannot close a tip opened by a
  // press.
  if (m_IsShowWhenPressDown) return;
  if (state) Show();
  else Hide();
}
