/*
 * Fills three pages of the activities window from tab data, and links the activities model with
 * the store through function hooks. Each page finds its labels and buttons in InitItem. UpdateData
 * then unpacks the tab's std::any payload, writes it into those widgets and has the tab buttons
 * refreshed. The spending page holds its activity record by pointer: Claim writes a confirmed
 * claim into that record, and RefreshButtons reads it back to choose the button states.
 * InstallActivityPages registers the components and prefabs, then sets the hooks, which look up
 * their data when they are called and not at installation.
 */
#include "src/shop/recharge/activity_pages.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/component_registry.h"
#include "engine/assets/instantiate.h"
#include "engine/core/format.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/ui/grid.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/sprite.h"
#include "src/config/app_data.h"
#include "src/config/config_manager.h"
#include "src/config/config_manager_ext.h"
#include "src/config/rows/Bm_game_pay_value_packConfig.h"
#include "src/config/rows/Bm_game_payConfig.h"
#include "src/core/server_time.h"
#include "src/data/data_manager.h"
#include "src/data/entity_manager.h"
#include "src/events/sign_in_panel.h"
#include "src/shop/recharge/recharge_panel.h"
#include "src/shop/recharge/recharge_proxy.h"
#include "src/ui/ui_components.h"
#include "src/ui/fx/sound_fx.h"
#include "src/ui/tips/ui_tip_helper.h"
#include "src/ui/widgets/button_states.h"
#include "src/ui/widgets/widget_data.h"
#include "src/ui/window/panel_clicks.h"
#include "src/ui/window/panel_labels.h"
#include "src/ui/window/ui_assets.h"
#include "src/ui/window/ui_module.h"

using Bellmeadow::Config::Bm_game_event_rechargeConfig;
using Bellmeadow::Config::Bm_game_eventConfig;
using Bellmeadow::Config::Bm_game_pay_value_packConfig;
using Bellmeadow::Config::Bm_game_payConfig;
using Bellmeadow::Config::ConfigManager;
using Bellmeadow::Config::ConfigManagerExt;

namespace {

constexpr const char* kRewardsRowTemplate = "views/RechargeRewardsItem.prefab";

std::string PageText(std::string_view key) { return ConfigManagerExt::GetTextByConfigId(key); }

// The pages' way into the store: its diamond page, and the activities window closed.
void GoToGemStore() {
  RechargePanel::Open(RechargeInfo::RechargeType::Diamond, false);
  UIModule::Instance().CloseWindow("SignInPanel");
}

engine::ui::Label* PageLabel(engine::Object& root, const char* path) { return LabelAt(&root, path); }

}  // namespace

// ---- RechargeRewardsPanel ----
std::string RechargeRewardsPanel::ToDayHourSecondsString(int seconds) {
  // Negative input counts as zero, so an ended activity reads "0d 0h 0m". Each remainder feeds the
  // next unit: 93784 leaves 7384 after 1 day and 184 after 2 hours, which gives "1d 2h 3m".
  if (seconds < 0) seconds = 0;
  return engine::Format("{0}d {1}h {2}m", seconds / 86400, seconds % 86400 / 3600, seconds % 3600 / 60);
}

// A config row is active when its rechargeId is a key of the activityList in the player's own
// payload. A missing config manager, table or payload, or a list that is not a JSON object, gives
// an empty result.
std::vector<std::shared_ptr<const Bm_game_event_rechargeConfig>> RechargeRewardsPanel::GetActiveRechargeConfigs() {
  std::vector<std::shared_ptr<const Bm_game_event_rechargeConfig>> out;
  auto* cm = ConfigManager::IfExists();
  const GameInitAck* own = DataManager::Exists() ? DataManager::Instance()->ownPayload() : nullptr;
  auto rows = cm ? cm->FindTable<Bm_game_event_rechargeConfig>() : nullptr;
  if (!rows || !own || !own->activityList.is_object()) return out;
  // Each returned pointer aims at a single row but shares ownership of the whole table, so the row
  // stays valid for as long as a caller holds it. A plain pointer would depend on the table
  // outliving the caller.
  for (const auto& row : *rows)
    if (own->activityList.contains(row.rechargeId))
      out.push_back(std::shared_ptr<const Bm_game_event_rechargeConfig>(rows, &row));
  return out;
}

// Widgets absent from the prefab leave their references empty, which is why the later code tests
// each one before use.
void RechargeRewardsPanel::InitItem() {
  engine::Object& o = object();
  timeLabel = PageLabel(o, "time");
  moneyLabel = PageLabel(o, "money");
  if (auto* s = o.Find("scroll")) scrollView = s;
  if (auto* b = o.Find("recharge")) {
    recharge = b;
    OnClick(this, b, [](RechargeRewardsPanel*) { GoToGemStore(); });
  }
}

engine::Object* RechargeRewardsPanel::Grid() const {
  engine::Object* s = scrollView.get();
  return s ? s->Find("Grid") : nullptr;
}

void RechargeRewardsPanel::UpdateData(const ActivityDataPtr& data) {
  ActivityBase::UpdateData(data);
  const auto* tab = data ? std::any_cast<RechargeRewardsTab>(&data->Data) : nullptr;
  // The members are replaced only after this check, so a tab without a record or row leaves the
  // former activity's data and rows in place.
  if (!tab || !tab->record || !tab->row) return;
  data2 = tab->record;
  config = tab->row;
  auto* cm = ConfigManager::IfExists();
  // The event row supplies the end time. Without it data3 is null and RefreshLabels shows zero
  // time left.
  data3 = cm ? cm->FindRow<Bm_game_eventConfig>([&](const Bm_game_eventConfig& r) { return r.indexId == data2->activityId; })
             : nullptr;
  engine::Object* grid = Grid();
  if (grid)
  {
    // The child pointers are copied first because destroying a child changes the list being
    // walked. The old rows must be gone before new ones are made: Claim finds rows by name and
    // RefreshButtons matches them by position, so leftovers would upset both.
    std::vector<engine::Object*> rows;
    for (const auto& child : grid->children()) rows.push_back(child.get());
    for (engine::Object* r : rows) engine::DestroyImmediate(r);
  }
  // Showing the page announces the activity once.
  auto ids = ActivityProxy::rechargeRewardFirstNotifyIds();
  // The ids are kept as strings, and the list is written back only when this activity is new to
  // it, so showing the page again stores nothing.
  const std::string id = std::to_string(data2->activityId);
  if (std::find(ids.begin(), ids.end(), id) == ids.end()) {
    ids.push_back(id);
    ActivityProxy::Instance().setRechargeRewardFirstNotifyIds(ids);
  }
  auto row = UIAssets::LoadNow(kRewardsRowTemplate);
  if (!row) {
    engine::Log::Error("RechargeRewardsPanel: " + row.error());
    return;
  }
  // Without a grid no row is built, yet the labels below are still refreshed.
  for (std::size_t i = 0; i < config->values.size() && grid; ++i) {
    auto made = engine::assets::Instantiate(**row, grid, UiComponentRegistry(), UIAssets::NestedSource());
    // Stopping at the first failure, instead of skipping it, leaves no gap, so a child's position
    // still equals its tier number.
    if (!made) break;
    engine::Object* r = *made;
    // Claim looks the row up again by this name, so the two must change together.
    r->SetName("tier" + std::to_string(i));
    r->SetActive(true);
    SetLabelText(r, "money", engine::Format("$ {0}", config->values[i]));
    const int tier = static_cast<int>(i);
    // The tier is captured by value because the loop variable is gone when the click arrives. Only
    // state2, the claimable state, gets a handler.
    OnClick(this, r->Find("button/state2"), [tier](RechargeRewardsPanel* p) { p->Claim(tier); });
    for (int n = 1; n <= 3; ++n) {
      // The rewards form one flat list with three entries per tier: tier 2 uses cells 6, 7 and 8.
      // A slot past the end of the list is hidden.
      const std::size_t cell = 3 * i + static_cast<std::size_t>(n - 1);
      engine::Object* slot = r->Find("items/item" + std::to_string(n));
      if (!slot) continue;
      if (cell >= config->rewards.size()) {
        slot->SetActive(false);
        continue;
      }
      const EntityData e(config->rewards[cell].itemEntityId, config->rewards[cell].value);
      if (auto* s = slot->GetComponent<engine::ui::Sprite>()) s->SetSpriteName(WidgetData::Get().ItemIcon(e.itemDefId));
      SetLabelText(slot, "count", std::to_string(e.count()));
      UITipHelper::Instance().SetItemTip(slot, e.itemDefId);
    }
  }
  // The layout runs once all rows exist, and the scroll position is reset after it so that it
  // applies to the new content.
  if (grid)
    if (auto* g = grid->GetComponent<engine::ui::Grid>()) g->Reposition();
  if (engine::Object* s = scrollView.get())
    if (auto* sv = s->GetComponent<engine::ui::ScrollView>()) sv->ResetPosition();
  // Clearing the deadline lets the next Update refresh the labels without waiting out the rest of
  // the current second.
  nextUpdateTime = 0;
  RefreshLabels();
  RefreshButtons();
}

void RechargeRewardsPanel::RefreshLabels() {
  if (!data2) return;
  // The subtraction is done in 64 bits and clamped to zero before it is narrowed to int.
  const std::int64_t left = data3 ? std::int64_t(data3->ending) - ServerTime::Instance().ServerSecond() : 0;
  if (auto* l = timeLabel.get()) l->SetText(ToDayHourSecondsString(left > 0 ? static_cast<int>(left) : 0));
  if (auto* l = moneyLabel.get()) l->SetText(engine::Format("$ {0}", data2->extra ? data2->extra->totalPrice : 0.0));
  if (basePanel) basePanel->UpdateTabButton();
}

// Pairs the grid's children with config->values by position. With thresholds 10 and 50 and a total
// of 20, tier 0 shows state2, or state3 once claimed, and tier 1 shows state1.
void RechargeRewardsPanel::RefreshButtons() {
  engine::Object* grid = Grid();
  if (!grid || !config || !data2) return;
  const double total = data2->extra ? data2->extra->totalPrice : 0;
  std::size_t i = 0;
  for (const auto& child : grid->children()) {
    if (i >= config->values.size()) break;
    engine::Object* r = child.get();
    // All three states go off first, so that the one chosen below is the only one showing.
    for (const char* s : {"button/state1", "button/state2", "button/state3"}) SetPathActive(r, s, false);
    if (total >= config->values[i]) {
      bool claimed = false;
      // A claim is recognised by the map's values, not its keys. Claim stores the tier number as
      // both.
      if (data2->extra && data2->extra->rewards)
        for (const auto& [key, value] : *data2->extra->rewards) claimed = claimed || value == static_cast<int>(i);
      SetPathActive(r, claimed ? "button/state3" : "button/state2", true);
    } else {
      SetPathActive(r, "button/state1", true);
    }
    ++i;
  }
}

void RechargeRewardsPanel::Update() {
  // Limits the label refresh to about once a second, although Update may run far more often.
  if (engine::Time::time() <= nextUpdateTime) return;
  nextUpdateTime = engine::Time::time() + 1;
  RefreshLabels();
}

void RechargeRewardsPanel::Claim(int tier) {
  if (!data2 || !config) return;
  if (SoundFX::Exists()) SoundFX::Instance()->PlayFx(Sound::Sound_ClickClaim, nullptr, 1);
  engine::Object* grid = Grid();
  engine::Object* row = grid ? grid->Find("tier" + std::to_string(tier)) : nullptr;
  engine::Object* button = row ? row->Find("button/state2") : nullptr;
  // The argument order is the request's contract: user id, activity id, tier, server time in
  // seconds.
  auto request = GameObjectExtends::SendBtnReqeust(
      button, "activity.getRechargeRewards",
      engine::json::Json::array({AppData::USER_ID, data2->activityId, tier, ServerTime::Instance().ServerSecond()}));
  // The reply may come after the page is destroyed or shows another activity. The shared pointers
  // keep the claimed activity's own record, config and tab, while the page itself is reached
  // through a reference that is tested before use.
  engine::Ref<RechargeRewardsPanel> self(this);
  ActivityVoLPPtr record = data2;
  auto tierConfig = config;
  ActivityDataPtr tab = m_aData;
  request->Do(
      [self, record, tierConfig, tab, tier](const std::any&) {
        // The first claim has to create both optional layers before the tier can be stored. This
        // comes before the redraw, which reads the record to switch the button to state3.
        if (!record->extra) record->extra = ActivityVoLP::ExtraExt{};
        if (!record->extra->rewards) record->extra->rewards.emplace();
        (*record->extra->rewards)[std::to_string(tier)] = tier;
        std::vector<EntityData> rewards;
        // Uses the same three-per-tier layout as UpdateData: tier 1 grants cells 3, 4 and 5, and
        // cells past the end of the list are skipped.
        for (std::size_t c = 3 * static_cast<std::size_t>(tier); c < 3 * static_cast<std::size_t>(tier) + 3; ++c)
          if (c < tierConfig->rewards.size()) rewards.emplace_back(tierConfig->rewards[c].itemEntityId, tierConfig->rewards[c].value);
        EntityParam param;
        param.ConditionParam.addAnyWay = true;
        if (!rewards.empty()) EntityManager::Instance().Do(rewards, param);
        if (tab) ActivityProxy::Instance().UpdateHint(*tab);
        // The record, the rewards and the hint are updated even if the page is gone; only the
        // redraw needs it.
        if (RechargeRewardsPanel* p = self.get()) {
          p->RefreshLabels();
          p->RefreshButtons();
        }
      },
      ServiceFail{});
}

// ---- ValuePackPanel ----
void ValuePackPanel::InitItem() {
  engine::Object& o = object();
  msg = PageLabel(o, "msg");
  price = PageLabel(o, "price");
  if (auto* b = o.Find("goBtn")) {
    goBtn = b;
    OnClick(this, b, [](ValuePackPanel*) { GoToGemStore(); });
  }
}

// The flag is static, so clearing it here also changes what the valuePackShowHit hook answers.
void ValuePackPanel::OnShow() { ShowHit = false; }

void ValuePackPanel::UpdateData(const ActivityDataPtr& data) {
  ActivityBase::UpdateData(data);
  if (!data) return;
  // The payload is nested: the tab holds a ValuePackTab whose row is itself a std::any, as
  // supplied by the valuePackRow hook. The pointer form of any_cast yields null on an empty or
  // different type instead of throwing.
  const auto* tab = std::any_cast<ValuePackTab>(&data->Data);
  const auto* row = tab ? std::any_cast<Bm_game_pay_value_packConfig>(&tab->row) : nullptr;
  auto* cm = ConfigManager::IfExists();
  const Bm_game_payConfig* pay =
      row && cm ? cm->Find<Bm_game_payConfig>([&](const Bm_game_payConfig& p) { return p.valuePackId == row->valuePackId; })
                : nullptr;
  // The price comes from the pay row with the same valuePackId. If there is none, both labels keep
  // their current text.
  if (pay) {
    if (auto* l = msg.get()) l->SetText(engine::Format(PageText("month_txt_ad"), pay->price));
    if (auto* l = price.get()) l->SetText(engine::Format(PageText("month_txt_ad2"), pay->price));
  }
  // The hint flag is set before the tab button and the model's hint are updated.
  data->IsHint = ShowHit;
  if (basePanel) basePanel->UpdateTabButton();
  ActivityProxy::Instance().UpdateHint(*data);
}

// ---- FirstRechargePackPanel ----
void FirstRechargePackPanel::InitItem() {
  engine::Object& o = object();
  price = PageLabel(o, "price");
  des = PageLabel(o, "des");
  if (auto* b = o.Find("goBtn")) {
    goBtn = b;
    OnClick(this, b, [](FirstRechargePackPanel*) { GoToGemStore(); });
  }
}

void FirstRechargePackPanel::OnShow() {
  if (auto* l = des.get()) l->SetText(PageText("First_Purchase_des"));
}

void FirstRechargePackPanel::UpdateData(const ActivityDataPtr& data) {
  ActivityBase::UpdateData(data);
  if (!data) return;
  const auto* gifts = std::any_cast<FirstRechargeTab>(&data->Data);
  std::string text;
  // An empty bonus list has no largest entry: the label stays empty.
  if (gifts && *gifts && !(*gifts)->empty()) {
    // Only the largest count is shown: counts 5, 20 and 10 give "+20".
    const auto most = std::max_element((*gifts)->begin(), (*gifts)->end(),
                                       [](const EntityData& a, const EntityData& b) { return a.count() < b.count(); });
    text = "+" + std::to_string(most->count());
  }
  // The text is written even when empty, which clears a bonus left from earlier data.
  if (auto* l = price.get()) l->SetText(text);
  if (basePanel) basePanel->UpdateTabButton();
  ActivityProxy::Instance().UpdateHint(*data);
}

void InstallActivityPages() {
  auto& r = engine::assets::ComponentRegistry::Global();
  // One name stands for all three components, since they are registered together. A repeated call
  // skips them but registers the pages and sets the hooks again.
  if (!r.Find("RechargeRewardsPanel")) {
    r.Register<RechargeRewardsPanel>("RechargeRewardsPanel");
    r.Register<ValuePackPanel>("ValuePackPanel");
    r.Register<FirstRechargePackPanel>("FirstRechargePackPanel");
  }
  SignInPanel::RegisterPage("RechargeRewards", "views/RechargeRewardsPage.prefab");
  SignInPanel::RegisterPage("ValuePack", "views/ValuePackPage.prefab");
  SignInPanel::RegisterPage("FirstRechargePack", "views/FirstRechargePackPage.prefab");
  // What the activities model asks of the store.
  auto& ask = ActivityHooks::Get();
  ask.valuePackOnSale = [] {
    const auto& gems = RechargeProxy::Instance().gemInfos;
    return std::any_of(gems.begin(), gems.end(), [](const RechargeInfo& i) { return i.IsValuePack(); });
  };
  // Hands out a copy of the row, so the caller holds no pointer into the config table. An empty
  // std::any means that no row matches.
  ask.valuePackRow = []() -> std::any {
    auto* cm = ConfigManager::IfExists();
    const Bm_game_pay_value_packConfig* row =
        cm ? cm->Find<Bm_game_pay_value_packConfig>(
                 [](const Bm_game_pay_value_packConfig& v) { return v.valuePackId == RechargeInfo::ValuePackId; })
           : nullptr;
    return row ? std::any(*row) : std::any{};
  };
  ask.valuePackShowHit = [] { return ValuePackPanel::ShowHit; };
  ask.firstRechargePackAvailable = [] { return RechargeProxy::Instance().IsFirstRechargePackAvailable(); };
  // What the purchase flow asks of the activities model.
  auto& tell = RechargeProxy::activityHooks();
  // Adds to the running total of each record listed for that game mode. A record without extra
  // data first gets a default one to add to.
  tell.addRechargePrice = [](GameMode mode, double price) {
    for (const ActivityVoLPPtr& record : ActivityProxy::Same(mode).EnumerateRechargeReward()) {
      if (!record->extra) record->extra = ActivityVoLP::ExtraExt{};
      record->extra->totalPrice += price;
    }
  };
  tell.updateHints = [](GameMode mode, bool valuePackBought) {
    ActivityProxy& model = ActivityProxy::Same(mode);
    if (valuePackBought) {
      if (const GameInitAck* own = DataManager::Exists() ? DataManager::Instance()->ownPayload() : nullptr) {
        // The conditional produces a temporary, which the const reference keeps alive for this
        // scope. A missing pack gives a default Json, which the is_object test below filters out.
        const auto& rec = own->valuePackList.is_object() && own->valuePackList.contains(RechargeInfo::ValuePackId)
                              ? own->valuePackList[RechargeInfo::ValuePackId]
                              : engine::json::Json();
        if (rec.is_object() && rec.contains("expireTime") && rec["expireTime"].is_number_integer())
          ActivityProxy::Instance().setValuePackExpire(rec["expireTime"].get<std::int64_t>());
      }
    }
    // Hints are recomputed after the expiry has been stored. Spending tiers are refreshed on each
    // call, the value pack's tab only when the pack was bought.
    for (const ActivityDataPtr& tab : model.Activies())
      if (tab->Type == ActivityType::RechargeRewards || (valuePackBought && tab->Type == ActivityType::ValuePack))
        model.UpdateHint(*tab);
  };
  tell.removeFirstRechargePack = [](GameMode mode) {
    ActivityProxy& model = ActivityProxy::Same(mode);
    // The tab is erased from a copy, which is then handed back through SetActivies. With no such
    // tab the model is left untouched.
    ActivityList list = model.Activies();
    auto it = std::find_if(list.begin(), list.end(),
                           [](const ActivityDataPtr& t) { return t->Type == ActivityType::FirstRechargePack; });
    if (it == list.end()) return;
    list.erase(it);
    model.SetActivies(std::move(list));
  };
}
