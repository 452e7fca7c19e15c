/*
 * Draws one tab of a list and turns a click on it into a request to switch tabs. UpdateData brings
 * the tab's own record and UpdateAttribute the selected one; both end in UpdateState, which
 * compares the two to choose the background and also sets the hint mark. A click changes neither
 * record: it broadcasts the switch and replays the tween.
 */
#include "src/events/icon_item_data_wrap.h"

#include "engine/assets/component_registry.h"
#include "engine/ui/event_listener.h"
#include "engine/ui/label.h"
#include "engine/ui/sprite.h"
#include "engine/ui/tween.h"
#include "src/core/feature_events.h"
#include "src/core/messenger.h"

void IconItemDataWrap::InitItem() {
  // The callback keeps a Ref and resolves it at the click, so a click that outlives the item does
  // nothing.
  engine::Ref<IconItemDataWrap> self(this);
  if (engine::Object* toggle = object().Find("toggle_select"))
    engine::ui::EventListener::Get(toggle)->onClick.Set([self](engine::Object* go) {
      if (IconItemDataWrap* s = self.get()) s->_onClick(go);
    });
}

void IconItemDataWrap::Show(const char* path, bool on) {
  if (engine::Object* o = object().Find(path)) o->SetActive(on);
}

void IconItemDataWrap::UpdateData(const std::any& data, engine::Object* go, int index, int realIndex) {
  DataWrapContentItem::UpdateData(data, go, index, realIndex);
  const auto* tab = std::any_cast<ActivityDataPtr>(&data);
  aData = tab ? *tab : nullptr;
  if (aData) {
    if (engine::Object* t = object().Find("title"))
      if (auto* label = t->GetComponent<engine::ui::Label>()) label->SetText(aData->Title);
    if (engine::Object* i = object().Find("IconC/Icon"))
      if (auto* sprite = i->GetComponent<engine::ui::Sprite>()) {
        sprite->SetSpriteName(aData->IconPath());
        sprite->MakePixelPerfect();
      }
  }
  UpdateState();
}

void IconItemDataWrap::UpdateAttribute(const Values& param) {
  DataWrapContentItem::UpdateAttribute(param);
  // Cleared first, so a call without a record leaves no tab selected.
  mSelectData = nullptr;
  if (!param.empty())
    if (const auto* tab = std::any_cast<ActivityDataPtr>(&param[0])) mSelectData = *tab;
  UpdateState();
}

// One day that is today's and unsigned is enough for a sign-in tab; in all other cases the
// record's own IsHint decides.
bool IconItemDataWrap::bHint() const {
  if (!aData) return false;
  if (aData->Type == ActivityType::Signin)
    if (const auto* data = std::any_cast<ActivitySignInDataPtr>(&aData->Data); data && *data)
      for (const SignInDataPtr& d : (*data)->days)
        if (d->bToday && !d->bSigned) return true;
  return aData->IsHint;
}

void IconItemDataWrap::UpdateState() {
  const bool has = aData != nullptr;
  // Records are compared as pointers: an equal copy of the selected record would not count as
  // selected.
  Show("toggle_select/noselectbg", has && aData != mSelectData);
  Show("toggle_select/selectbg", has && aData == mSelectData);
  Show("hint", has && bHint());
}

void IconItemDataWrap::_onClick(engine::Object*) {
  if (aData) Messenger::Broadcast(SignInEvent::SwitchTab, {aData});
  if (auto* tween = object().GetComponent<engine::ui::Tween>()) {
    // Rewound first, so a repeated click plays from the start.
    tween->ResetToBeginning();
    tween->PlayForward();
  }
}

void InstallIconItemDataWrap() {
  auto& r = engine::assets::ComponentRegistry::Global();
  if (r.Find("IconItemDataWrap")) return;
  r.Register<IconItemDataWrap>("IconItemDataWrap");
}
