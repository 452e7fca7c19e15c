/*
 * Turns the pointer events of its own object into tip requests to UITipHelper. Start subscribes
 * four handlers and keeps their ids, which Unsubscribe needs to remove them. The tip type decides
 * the route: the Go type reacts to clicks alone, while the others follow press or tooltip events
 * and close on release or drag.
 */
#include "src/ui/tips/ui_item_tooltip_listener.h"

#include "engine/ui/button.h"
#include "engine/ui/event_listener.h"
#include "engine/ui/sound.h"
#include "src/ui/lists/ui_play_sound_x.h"
#include "src/ui/tips/ui_tip_helper.h"
#include "src/ui/widgets/widget_data.h"

namespace {
constexpr int kSoundButtonClickDefault = 1;
}

void UIItemTooltipListener::Start() {
  // Clears earlier subscriptions, so a repeated Start does not make each event fire twice.
  Unsubscribe();
  auto* listener = engine::ui::EventListener::Get(&object());
  engine::Ref<UIItemTooltipListener> self(this);
  clickId_ = listener->onClick.Add([self](engine::Object* go) { if (auto* me = self.get()) me->OnUIClick(go); });
  pressId_ = listener->onPress.Add([self](engine::Object* go, bool s) { if (auto* me = self.get()) me->OnUIPress(go, s); });
  tooltipId_ = listener->onTooltip.Add([self](engine::Object* go, bool s) { if (auto* me = self.get()) me->OnToolTip(go, s); });
  dragId_ = listener->onDragStart.Add([self](engine::Object* go) { if (auto* me = self.get()) me->onUIDragStart(go); });
}

void UIItemTooltipListener::Unsubscribe() {
  auto* listener = GetComponent<engine::ui::EventListener>();
  if (!listener) return;
  listener->onClick.Remove(clickId_);
  listener->onPress.Remove(pressId_);
  listener->onTooltip.Remove(tooltipId_);
  listener->onDragStart.Remove(dragId_);
  clickId_ = pressId_ = tooltipId_ = dragId_ = 0;
}

void UIItemTooltipListener::OnDestroy() { Unsubscribe(); }

void UIItemTooltipListener::OnUIClick(engine::Object*) {
  WidgetData& sounds = WidgetData::Get();
  bool ownSound = GetComponent<UIPlaySoundX>() || GetComponent<engine::ui::PlaySound>() || sounds.HasClickSound(object());
  // The default click sound plays only when the object brings none of its own, which avoids two
  // sounds per click.
  if (!ownSound) sounds.PlayFx(kSoundButtonClickDefault, 1);
  if (tipType == TipType::Go) Show();
}

void UIItemTooltipListener::OnUIPress(engine::Object*, bool state) {
  if (tipType == TipType::Go) return;
  if (!state) Hide();
  else if (m_IsShowWhenPressDown) Show();
}

void UIItemTooltipListener::OnToolTip(engine::Object*, bool state) {
  if (tipType == TipType::Go || m_IsShowWhenPressDown) return;
  if (state) Show();
  else Hide();
}

void UIItemTooltipListener::onUIDragStart(engine::Object*) {
  if (tipType != TipType::Go) Hide();
}

void UIItemTooltipListener::Show() {
  // Ids below 1 mean no item, so an unset widget shows nothing.
  if (itemId < 1) return;
  // The flag is static and not an argument, so it must be set before the call; otherwise the value
  // left by another listener would apply.
  UITipHelper::checkUnlock = checkUnlock;
  UITipHelper::Instance().ShowItemTip(tipType, &object(), itemId, localScreenOffset);
  isShow = true;
}

void UIItemTooltipListener::Hide() {
  isShow = false;
  // Addresses this object's tip alone and not immediately, so a tip that stays under the pointer
  // gets its grace time.
  UITipHelper::Instance().HideTip(&object(), false, true);
}

void TipsBehaviour::Set(int itemdefid) { UITipHelper::Instance().SetItemTip(tipType, go.get(), itemdefid, offset); }
