/*
 * Draws the sign-in days and turns a click on a cell into a SignIn event. SignIn unwraps the tab's
 * payload and hands its days to the grid, whose cells are SignInDataWrap objects that each receive
 * one day through UpdateData. Cells, model and handler share the day objects by pointer, so a mark
 * set by the handler is seen at the next redraw. The cell sends no request itself; it checks the
 * day and the shared waiting flag, then broadcasts.
 */
#include "src/events/sign_in_page.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "engine/assets/component_registry.h"
#include "engine/core/format.h"
#include "engine/ui/event_listener.h"
#include "engine/ui/label.h"
#include "src/core/feature_events.h"
#include "src/core/messenger.h"
#include "src/data/item_ids.h"
#include "src/ui/fx/sound_fx.h"
#include "src/ui/lists/data_list.h"
#include "src/ui/lists/grid_list.h"
#include "src/ui/tips/ui_tip_helper.h"
#include "src/ui/ui_text.h"
#include "src/ui/widgets/custom_icon.h"

namespace {
engine::Object* SignInChild(engine::Object& root, const char* path) { return root.Find(path); }
}  // namespace

void SignIn::InitItem() {}

void SignIn::UpdateData(const ActivityDataPtr& data) {
  ActivityBase::UpdateData(data);
  if (!data) return;
  const auto* payload = std::any_cast<ActivitySignInDataPtr>(&data->Data);
  // A payload of another type gives null, and the page then keeps the total and the grid it showed
  // before.
  aData = payload ? *payload : nullptr;
  if (!aData) return;
  if (engine::Object* d = SignInChild(object(), "Describe"))
    if (auto* label = d->GetComponent<engine::ui::Label>())
      label->SetText(engine::Format(UIText::GetTextByConfigId("activity_totalsignin"), aData->totalSignedDays));
  if (engine::Object* g = SignInChild(object(), "DayGridList"))
    if (auto* grid = g->GetComponent<GridList>()) {
      // Cut to the cells the grid has: of 20 days the first 15 are shown, while 10 days are all
      // shown.
      std::vector<SignInDataPtr> shown(aData->days.begin(),
                                       aData->days.begin() + std::min<std::size_t>(aData->days.size(), kCells));
      grid->SetDatas(std::make_shared<DataList<SignInDataPtr>>(std::move(shown)));
    }
}

int SignInDataWrap::DayNumber(int indexId) {
  // For example 29 gives 29, 30 gives 0 and is shown as 30, and 31 starts again at 1.
  const int n = indexId % 30;
  return n == 0 ? 30 : n;
}

void SignInDataWrap::InitItem() {
  // The listeners hold a reference that is tested on each call, so an event arriving after the
  // cell is gone does nothing.
  engine::Ref<SignInDataWrap> self(this);
  auto* listener = engine::ui::EventListener::Get(&object());
  listener->onClick.Set([self](engine::Object* go) {
    if (SignInDataWrap* s = self.get()) s->ClickMe(go);
  });
  listener->onPress.Set([self](engine::Object* go, bool pressed) {
    if (SignInDataWrap* s = self.get()) s->PressMe(go, pressed);
  });
  // The flag lives in the proxy and outlasts the page, so a value left from earlier would
  // otherwise block the first click here.
  ActivityProxy::Instance().SignClickWaiting = false;
}

void SignInDataWrap::Show(const char* child, bool on) {
  if (engine::Object* o = object().Find(child)) o->SetActive(on);
}

bool SignInDataWrap::hasTodayEffect() const { return todayEffect_ && todayEffect_->fx != nullptr; }

void SignInDataWrap::UpdateData(const std::any& data, engine::Object* go, int index, int realIndex) {
  DataWrapContentItem::UpdateData(data, go, index, realIndex);
  const auto* day = std::any_cast<SignInDataPtr>(&data);
  sData = day ? *day : nullptr;
  if (!sData) return;
  const int rare = sData->config.rare;
  // Today's background takes precedence over the rarity ones. For other days rare 2 picks the big
  // one and rare 1 the plain one; any other value shows neither.
  Show("bgnotodaybig", !sData->bToday && rare == 2);
  Show("bgtoday", sData->bToday);
  Show("bgnotoday", !sData->bToday && rare == 1);
  Show("Signed", sData->bSigned);
  Show("todaysigned", sData->bToday);
  // One effect per cell: a redraw of today's cell keeps the one it has.
  if (sData->bToday && !sData->bSigned && !todayEffect_ && EFX::Instance())
    todayEffect_ = EFX::Instance()->Attach(static_cast<FX>(kTodayEffect), &transform(), {}, 0,
                                           {1.0f / 320, 1.0f / 320, 1.0f / 320}, true, 0, "");
  if (engine::Object* d = object().Find("daytxt"))
    if (auto* label = d->GetComponent<engine::ui::Label>())
      label->SetText(std::string(sData->bToday ? "[FFD879]" : "[FFE7C8]") +
                     engine::Format(UIText::GetTextByConfigId("activity_days"), DayNumber(sData->config.indexId)));
  if (engine::Object* i = object().Find("CustomIcon"))
    if (auto* icon = i->GetComponent<CustomIcon>()) {
      icon->SetSpriteName(ID::IIcon(sData->bonous.itemDefId), CustomIconSimpleAlign::Fit);
      icon->SetCountString("x" + std::to_string(sData->bonous.baseCount));
    }
}

void SignInDataWrap::ClickMe(engine::Object*) {
  if (!sData || sData->bSigned || !sData->bToday || !sData->bCanSign()) return;
  ActivityProxy& proxy = ActivityProxy::Instance();
  // SignInHandler::SignIn raises this flag when it sends the request, so further clicks are
  // ignored until an answer lowers it.
  if (proxy.SignClickWaiting) return;
  // Shown at the click without waiting for the server; the data itself is marked later, by the
  // handler.
  Show("Signed", true);
  if (todayEffect_ && EFX::Instance()) EFX::Instance()->DestoryEFX(todayEffect_);
  // Cleared along with the effect, since UpdateData attaches a new one only while this is null.
  todayEffect_ = nullptr;
  if (SoundFX::Instance()) SoundFX::Instance()->PlayFx(Sound::Sound_checkIn, nullptr, 1.0f);
  // Sends the shared pointer and not a copy, because the handler marks this object and later finds
  // it in the model by pointer.
  Messenger::Broadcast(SignInEvent::SignIn, {sData});
}

void SignInDataWrap::PressMe(engine::Object* go, bool pressed) {
  if (!sData) return;
  // Showing and hiding use the same fallback to the cell's own object, so the tip is hidden for
  // the object it was shown on.
  if (pressed) UITipHelper::Instance().ShowItemTip(go ? go : &object(), sData->bonous.itemDefId);
  else UITipHelper::Instance().HideTip(go ? go : &object(), false, false);
}

void InstallSignInPage() {
  auto& r = engine::assets::ComponentRegistry::Global();
  // The first name stands for both registrations, which makes a repeated install harmless.
  if (r.Find("SignIn")) return;
  r.Register<SignIn>("SignIn");
  r.Register<SignInDataWrap>("SignInDataWrap");
}
