/*
 * Shows a limited-time offer in a window, passes the purchase to the platform SDK and reports
 * success to the event manager. OnOpen takes an event row and an expiry time, finds the matching
 * pay row, lets initView fill the item cells and starts a repeating countdown that onClose
 * cancels. The purchase result takes a separate path: a callback added in Awake reaches
 * payResultHandler even while the window is closed. Static hooks, set by
 * InstallLevelGiftPackPanel, connect the panel to the event manager.
 */
#include "src/shop/recharge/level_gift_pack_panel.h"

#include <algorithm>

#include "engine/assets/component_registry.h"
#include "engine/console/console.h"
#include "engine/core/format.h"
#include "engine/ui/event_listener.h"
#include "src/config/config_manager.h"
#include "src/config/config_manager_ext.h"
#include "src/core/server_time.h"
#include "src/core/time_string_format.h"
#include "src/data/data_manager.h"
#include "src/data/user_data_manager.h"
#include "src/events/activity_manager.h"
#include "src/platform/sdk/ridir_help.h"
#include "src/shop/recharge/recharge_proxy.h"
#include "src/ui/tips/ui_tip_helper.h"
#include "src/ui/widgets/widget_data.h"
#include "src/ui/window/panel_labels.h"
#include "src/ui/window/ui_module.h"

using Bellmeadow::Config::Bm_game_eventConfig;
using Bellmeadow::Config::Bm_game_payConfig;
using Bellmeadow::Config::ConfigManager;
using Bellmeadow::Config::ConfigManagerExt;

// One set of hooks, created on first use and shared by all panels, so payResultHandler can reach
// it without a panel instance.
ActivityLevelGiftPackPanel::Hooks& ActivityLevelGiftPackPanel::hooks() {
  static Hooks h;
  return h;
}

// Cells stand 157 units apart, centred on x = 135.5: two cells sit at 57 and 214, whose midpoint
// is 135.5. A count without an entry, zero included, gets a static empty list, so the returned
// reference stays valid.
const std::vector<engine::Vec2>& ActivityLevelGiftPackPanel::Positions(int count) {
  static const std::map<int, std::vector<engine::Vec2>> kPositions = {
      {1, {{135.5f, -60}}},
      {2, {{57, -60}, {214, -60}}},
      {3, {{-21.5f, -60}, {135.5f, -60}, {292.5f, -60}}},
      {4, {{-100, -60}, {57, -60}, {214, -60}, {371, -60}}}};
  static const std::vector<engine::Vec2> kNone;
  auto it = kPositions.find(count);
  return it == kPositions.end() ? kNone : it->second;
}

void ActivityLevelGiftPackPanel::Awake() {

  engine::Object& o = object();
  Title = LabelAt(&o, "Bkgnd/Title");
  Description = LabelAt(&o, "Bkgnd/Description");
  Content = LabelAt(&o, "Bkgnd/Content");
  Time = LabelAt(&o, "Bkgnd/Time");
  // Both lists grow on each pass, even when a widget is missing, so index i means the same cell in
  // Items and ItemsCount.
  for (int i = 0; i < _countMax; ++i) {
    engine::Object* icon = o.Find("Bkgnd/Items/cell" + std::to_string(i) + "/icon");
    Items.emplace_back(icon ? icon->GetComponent<engine::ui::Sprite>() : nullptr);
    ItemsCount.emplace_back(LabelAt(&o, "Bkgnd/Items/cell" + std::to_string(i) + "/count"));
  }
  if (auto* b = o.Find("Bkgnd/BuyBtn")) {
    xxBtn = b;
    xxBtnLabel = LabelAt(b, "Label");
    // The handler holds a reference that is tested on each click, so a click after the panel is
    // destroyed does nothing.
    engine::Ref<ActivityLevelGiftPackPanel> self(this);
    engine::ui::EventListener::Get(b)->onClick.Set([self](engine::Object*) {
      if (auto* p = self.get()) p->xxBtnClicked();
    });
  }
  // OnOpen and onClose start and stop the countdown by this name, so the strings must match.
  RegisterMessage("UpdateLoop", &ActivityLevelGiftPackPanel::UpdateLoop);
  // Once per window component, for its lifetime: the result counts whether or not it is open.
  subscription_ = RechargeProxy::Instance().AddRechargeCallback(&ActivityLevelGiftPackPanel::payResultHandler);
}

// Removes the callback that Awake added, so the store does not keep it after the component is
// gone.
void ActivityLevelGiftPackPanel::OnDestroy() {
  if (subscription_) RechargeProxy::Instance().RemoveRechargeCallback(subscription_);
  UIBasePanel::OnDestroy();
}

void ActivityLevelGiftPackPanel::OnOpen(const Values& param) {
  UIBasePanel::OnOpen(param);
  // Cleared first, so that reopening with a missing or unknown event row cannot show or sell the
  // previous offer.
  eventRow.reset();
  _payConfig.reset();
  // The parameters go by position and exact type: a Bm_game_eventConfig, then the expiry as an int
  // in server seconds. A value of another type is ignored, because the pointer form of any_cast
  // returns null.
  if (!param.empty())
    if (const auto* row = std::any_cast<Bm_game_eventConfig>(&param[0])) eventRow = *row;
  if (param.size() > 1)
    if (const int* t = std::any_cast<int>(&param[1])) expTime = *t;
  auto& h = hooks();
  // An unset hook counts as permission; only a hook that answers false stops the window from being
  // filled.
  if (h.hasLevelGiftPackNpc && !h.hasLevelGiftPackNpc()) return;
  if (!eventRow) return;
  auto* cm = ConfigManager::IfExists();
  // The event row's eventId doubles as the store's product id and is the only link to the pay row.
  const std::string& product = eventRow->eventId;
  if (const Bm_game_payConfig* row =
          cm ? cm->Find<Bm_game_payConfig>([&](const Bm_game_payConfig& r) { return r.productId == product; }) : nullptr)
    _payConfig = *row;
  // initView must come first because it blanks the Time label, which the repeating UpdateLoop then
  // fills once a second.
  initView();
  InvokeRepeating("UpdateLoop", 0, 1);
}

void ActivityLevelGiftPackPanel::initView() {
  // All cells are hidden first, so that a package with fewer items than the last one leaves no old
  // cells showing.
  for (const auto& icon : Items)
    if (auto* s = icon.get())
      if (engine::Object* cell = s->object().parent()) cell->SetActive(false);
  // Without a pay row, or with an empty or malformed package, no cells show and nothing is sold.
  const auto entries = _payConfig ? RechargeInfo::ParsePackage(_payConfig->package) : std::nullopt;
  // Entries beyond _countMax are not shown, and n = 0 skips the loop below entirely.
  const int n = entries ? std::min<int>(_countMax, static_cast<int>(entries->size())) : 0;
  const auto& positions = Positions(n);
  for (int i = 0; i < n && i < static_cast<int>(Items.size()); ++i) {
    engine::ui::Sprite* icon = Items[i].get();
    if (!icon) continue;
    engine::Object* cell = icon->object().parent();
    if (cell) {
      cell->SetActive(true);
      cell->transform().SetLocalPosition({positions[i].x, positions[i].y, 0});
    }
    // Each package entry is a pair: the entity id first, then the amount.
    const EntityData e((*entries)[i].first, (*entries)[i].second);
    icon->SetSpriteName(WidgetData::Get().ItemIcon(e.itemDefId));
    if (auto* c = ItemsCount[i].get()) c->SetText(std::to_string(e.count()));
    // The icon's object name carries the item id, which OnRewardItemPress parses back. Awake found
    // the icons under the name "icon", so after this renaming they can be reached only through the
    // cached Items.
    icon->object().SetName(std::to_string(e.itemDefId));
    engine::Ref<ActivityLevelGiftPackPanel> self(this);
    engine::ui::EventListener::Get(&icon->object())->onPress.Set([self](engine::Object* go, bool state) {
      if (auto* p = self.get()) p->OnRewardItemPress(go, state);
    });
  }
  if (auto* l = Title.get()) l->SetText(_payConfig ? ConfigManagerExt::GetTextByConfigId(_payConfig->name) : "");
  if (auto* l = Description.get()) l->SetText(ConfigManagerExt::GetTextByConfigId("activity_chat_levelrecharge"));
  if (auto* l = Content.get()) l->SetText(ConfigManagerExt::GetTextByConfigId("activity_chat_levelrechargetitle"));
  if (auto* l = Time.get()) l->SetText("");
  if (auto* l = xxBtnLabel.get())
    l->SetText(_payConfig ? engine::Format(ConfigManagerExt::GetTextByConfigId("month_txt_ad2"), _payConfig->price) : "");
  // The buy button stays off while there is nothing to sell.
  if (engine::Object* b = xxBtn.get()) b->SetActive(n > 0);
}

void ActivityLevelGiftPackPanel::UpdateLoop() {
  // With expTime 1000 and server time 940, r is 60. From time 1000 on r is below 1 and the label
  // is no longer written, so an offer that had already ended when opened keeps the blank set by
  // initView.
  const std::int64_t r = expTime - ServerTime::Instance().ServerSecond();
  if (r < 1) return;
  if (auto* l = Time.get())
    l->SetText(engine::Format(ConfigManagerExt::GetTextByConfigId("activity_txt_duration"),
                              TimeStringFormat::FormatCDTime(r, true)));
}

void ActivityLevelGiftPackPanel::onClose() {
  UIBasePanel::onClose();
  // Stops the repetition begun in OnOpen, so the countdown does not go on in a closed window.
  CancelInvoke("UpdateLoop");
}

void ActivityLevelGiftPackPanel::OnRewardItemPress(engine::Object* go, bool state) {
  if (!go) return;
  if (state) {
    // std::stoi throws when the name is not a number or does not fit an int. The catch turns that
    // into no tip at all.
    try {
      UITipHelper::Instance().ShowItemTip(go, std::stoi(go->name()));
    } catch (const std::exception&) {
    }
  } else {
    UITipHelper::Instance().HideTip(go, false, true);
  }
}

// The window closes at once, without waiting for the payment; the outcome arrives later in
// payResultHandler. Without a pay row the click only closes the window.
void ActivityLevelGiftPackPanel::xxBtnClicked() {
  if (_payConfig) RIDIRHelp::Instance().Pay_Buy(_payConfig->productId);
  UIModule::Instance().CloseWindow("ActivityLevelGiftPackPanel");
}

void ActivityLevelGiftPackPanel::payResultHandler(const RechargeInfo& info, bool isSuccess) {
  // The callback also receives failed results and other kinds of purchase, so both are filtered
  // out here.
  if (!isSuccess || info.Type != RechargeInfo::RechargeType::LevelPackage) return;
  if (auto& done = hooks().buyLevelGiftPackSuccess) done();
}

void InstallLevelGiftPackPanel() {
  // The event manager places the pack's NPC and hears of the pack's purchase.
  ActivityLevelGiftPackPanel::hooks().hasLevelGiftPackNpc = [] {
    // Asked at each opening, so the answer follows the NPC's presence at that moment.
    return ActivityManager::Instance().GetNPC(GEType::LevelGiftPack) != nullptr;
  };
  ActivityLevelGiftPackPanel::hooks().buyLevelGiftPackSuccess = [] { ActivityManager::Instance().BuyLevelGiftPackSuccess(); };
  auto& r = engine::assets::ComponentRegistry::Global();
  // The check keeps a second call from registering the component twice, while the hooks above are
  // simply set again.
  if (!r.Find("ActivityLevelGiftPackPanel"))
    r.Register<ActivityLevelGiftPackPanel>("ActivityLevelGiftPackPanel")
        .Member("CloseListeners", &ActivityLevelGiftPackPanel::CloseListeners);
}

void RegisterStoreCommands(engine::console::Console& console) {
  using engine::console::Args;
  using engine::console::Result;
  console.Register("levelpack",
                   "levelpack — opens the level gift pack offer of the player's level as the event manager opens it",
                   [](const Args&) {
                     auto* cm = ConfigManager::IfExists();
                     auto rows = cm ? cm->FindTable<Bm_game_eventConfig>() : nullptr;
                     const auto& user = UserDataManager::Instance().user;
                     const int level = user ? user->level : 0;
                     // The last matching row in table order wins. If the rows have trigger levels
                     // 5, 10 and 20 in that order, a level 12 player gets the one for 10. The
                     // pointer stays valid because rows holds the table for the whole command.
                     const Bm_game_eventConfig* pack = nullptr;
                     if (rows)
                       for (const Bm_game_eventConfig& r : *rows)
                         if (r.type == 2 && r.triggerLv <= level) pack = &r;
                     if (!pack) return Result::Fail("levelpack: no level gift pack at level " + std::to_string(level));
                     // The full duration counted from now is only a fallback; an integer
                     // expireTime stored in the player's activity list under the row's indexId
                     // replaces it.
                     std::int64_t expire = ServerTime::Instance().ServerSecond() + pack->duration;
                     if (const GameInitAck* own = DataManager::Exists() ? DataManager::Instance()->ownPayload() : nullptr) {
                       const std::string key = std::to_string(pack->indexId);
                       if (own->activityList.is_object() && own->activityList.contains(key) &&
                           own->activityList[key].contains("expireTime") &&
                           own->activityList[key]["expireTime"].is_number_integer())
                         expire = own->activityList[key]["expireTime"].get<std::int64_t>();
                     }
                     // The cast matters: OnOpen looks for an int, and a 64-bit value in the
                     // std::any would not match it. The event row is passed by value, so the
                     // window does not depend on the table.
                     UIModule::Instance()
                         .GetWindow("ActivityLevelGiftPackPanel")
                         .SetPanelMode(PanelMode::PopUp, true, true)
                         .Open({*pack, static_cast<int>(expire)});
                     return Result::Ok("levelpack: " + pack->eventId + " until " + std::to_string(expire));
                   });
}
