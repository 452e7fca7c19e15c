/*
 * Drives the guild gift window and the picker in which a player chooses an item to ask for.
 * Opening the window or receiving a RefreshGiftUI message sets the model pointer and redraws the
 * rows, each cleared before it is filled. Running phases register a countdown under their label,
 * which Update ticks and whose finish callback redraws the row. Button clicks lead through a
 * picker to a request, and the answer changes the model before the rows are drawn again. Callbacks
 * that may run late hold weak handles to the window and its rows and test them before use.
 */
#include "src/guild/coc_gift_ui.h"

#include <algorithm>

#include "engine/assets/component_registry.h"
#include "engine/ui/markup.h"
#include "engine/ui/progress_bar.h"
#include "src/config/config_manager.h"
#include "src/config/rows/Bm_gameConfig.h"
#include "src/config/rows/Module_item_defConfig.h"
#include "src/core/game_events.h"
#include "src/core/messenger.h"
#include "src/core/time_string_format.h"
#include "src/data/data_hooks.h"
#include "src/data/entity_manager.h"
#include "src/data/item_ids.h"
#include "src/data/item_proxy.h"
#include "src/data/user_data_manager.h"
#include "src/guild/coc_net_helper.h"
#include "src/ui/pickers/select_item_count_ui.h"
#include "src/ui/widgets/button_states.h"
#include "src/ui/widgets/global_bubble.h"
#include "src/ui/widgets/item_cells.h"
#include "src/ui/window/panel_clicks.h"
#include "src/ui/window/panel_param.h"
#include "src/ui/window/ui_module.h"

using namespace Bellmeadow::Config;

namespace {

constexpr const char* kGiftPicker = "COCSelectDepotItemUI";

int GiftAskLimit() {
  const auto* row = ConfigManager::Exists() ? ConfigManager::Instance()->Find<Bm_gameConfig>() : nullptr;
  // Without a settings row the limit is 0, and the gift window then ignores a pick, since its
  // callback drops counts below 1.
  return row ? row->donationAskLimit : 0;
}

// Negative time is held at zero, so an expired countdown never prints a negative clock.
std::string GiftClock(std::int64_t seconds) { return TimeStringFormat::Format(int(std::max<std::int64_t>(seconds, 0)), 0); }

engine::ui::Label* GiftLabel(engine::Object* root, const std::string& path) {
  engine::Object* o = root ? root->Find(path) : nullptr;
  return o ? o->GetComponent<engine::ui::Label>() : nullptr;
}

void GiftProgress(engine::Object* item, int received, int limit) {
  COCView::SetText(item, "progress_count", std::to_string(received) + "/" + std::to_string(limit));
  // 2 of 5 gives "2/5" and a bar value of 0.4. A limit of 0 sets the bar to 0 and avoids the
  // division.
  if (engine::Object* bar = item ? item->Find("progress") : nullptr)
    if (auto* p = bar->GetComponent<engine::ui::ProgressBar>()) p->SetValue(limit > 0 ? float(received) / float(limit) : 0.0f);
}

}  // namespace

// ---- COCSelectDepotItemUI ------------------------------------------------------------------------

void COCSelectDepotItemUI::Open(const SelectDepotItemUI::OpenParam& param) {
  UIModule::Instance().GetWindow(kGiftPicker).SetPanelMode(PanelMode::Cover, true, true).Open({std::any(param)});
}

void COCSelectDepotItemUI::Close() {
  // The check lets this be called when the picker is not open, as happens when the gift window
  // closes.
  if (UIModule::Instance().IsOpen(kGiftPicker)) UIModule::Instance().CloseWindow(kGiftPicker);
}

void COCSelectDepotItemUI::InitPanel() {
  SelectDepotItemUI::InitPanel();
  OnClick(this, object().Find("Bkgnd/BtnClaim"), [](COCSelectDepotItemUI* w) { w->__OnBtnClaimClicked(); });
  OnClick(this, object().Find("Bkgnd/CloseBtn"), [](COCSelectDepotItemUI*) { Close(); });
}

void COCSelectDepotItemUI::OnOpen(const Values& param) {
  SelectDepotItemUI::OnOpen(param);
  // Read again at each opening. The same number fills the tip and is handed to the select
  // callback, so the player chooses an item but no amount.
  m_AskLimit = GiftAskLimit();
  COCView::SetText(&object(), "Bkgnd/BtnClaim/Label", COCView::Text("COC_Button_Request"));
  COCView::SetText(&object(), "Bkgnd/Tip", COCView::Format("coc_txt_mostClaim", std::to_string(m_AskLimit)));
  SetClaimClickable();
}

void COCSelectDepotItemUI::SetClaimClickable() {
  if (engine::Object* b = object().Find("Bkgnd/BtnClaim"))
    GameObjectExtends::SetButtonClickable(b, data.m_SelectedItem.itemDefId != -1, true);
}

void COCSelectDepotItemUI::_OnUpdateItem(engine::Object* cell, ItemInfo* item, int index) {
  SelectDepotItemUI::_OnUpdateItem(cell, item, index);
  if (!cell) return;
  // Cells 0, 3, 6 and so on show the background; cell 4 does not.
  COCView::SetActive(cell, "sprite_bg", index % 3 == 0);
  const int id = item ? item->itemDefId : -1;
  // The mark follows the item id and not the cell, so a cell that is given another item is marked
  // correctly. Testing for -1 keeps empty cells from matching an empty selection.
  COCView::SetActive(cell, "toggle", id != -1 && id == data.m_SelectedItem.itemDefId);
}

void COCSelectDepotItemUI::_OnShowSelectedItem(const SelectItemData& last, int) {
  // Tapping the selected cell again clears the selection.
  if (last.itemDefId != -1 && last.itemDefId == data.m_SelectedItem.itemDefId) data.m_SelectedItem.Init();
  // Off comes before on: if the old and new selection share a cell, the reverse order would leave
  // the new one unmarked.
  if (last.goItem) COCView::SetActive(last.goItem, "toggle", false);
  if (engine::Object* cell = data.m_SelectedItem.goItem) COCView::SetActive(cell, "toggle", true);
  SetClaimClickable();
}

void COCSelectDepotItemUI::__OnBtnClaimClicked() {
  // The picker does not close itself here; the callback set by the gift window does that.
  if (data.m_SelectCallback && data.m_SelectedItem.itemDefId != -1)
    data.m_SelectCallback(data.m_SelectedItem.itemDefId, m_AskLimit);
}

// ---- COCGiftUI -----------------------------------------------------------------------------------

void COCGiftUI::Open(COCGiftInfo* giftInfo) {
  // OnOpen casts to exactly this OpenParam type; a value of another type would open the window
  // without a model.
  UIModule::Instance().GetWindow("COCGiftUI").SetPanelMode(PanelMode::Cover, true, false).Open({std::any(OpenParam{giftInfo})});
}

void COCGiftUI::Close() { UIModule::Instance().CloseWindow("COCGiftUI"); }

void COCGiftUI::InitPanel() {
  UIBasePanel::InitPanel();
  OnClick(this, object().Find("Bkgnd/HelpBtn"), [](COCGiftUI*) {
    if (GlobalBubble::I) GlobalBubble::I->ShowDialog(COCView::Text("guild_request"));
  });
  OnClick(this, object().Find("Bkgnd/CloseBtn"), [](COCGiftUI*) { Close(); });
}

void COCGiftUI::OnEnable() {
  UIBasePanel::OnEnable();
  std::weak_ptr<int> alive = m_Alive;
  engine::Ref<COCGiftUI> self(this);
  // Clearing first keeps a repeated enable from registering the listener twice, which would redraw
  // the window twice per message.
  m_Listeners.RemoveAll();
  m_Listeners.Add(COCEvent::RefreshGiftUI, CallbackDelegate([self, alive](const std::string&, const Values& args) {
    COCGiftUI* w = alive.expired() ? nullptr : self.get();
    // A message without arguments is ignored and the present model stays.
    if (!w || args.empty()) return;
    // The argument must be a plain COCGiftInfo pointer. The pointer form of any_cast gives null on
    // another type instead of throwing, and the window then draws placeholders only.
    COCGiftInfo* const* info = std::any_cast<COCGiftInfo*>(&args[0]);
    w->m_GiftInfo = info ? *info : nullptr;
    w->__RefreshUI();
  }));
}

void COCGiftUI::OnDisable() {
  m_Listeners.RemoveAll();
  UIBasePanel::OnDisable();
}

void COCGiftUI::OnOpen(const Values& param) {
  UIBasePanel::OnOpen(param);
  const OpenParam* p = param.empty() ? nullptr : std::any_cast<OpenParam>(&param[0]);
  m_GiftInfo = p ? p->giftInfo : nullptr;
  __RefreshUI();
}

void COCGiftUI::onClose() {
  // The pickers opened from this window go first, because their callbacks act on its model and
  // rows.
  COCSelectDepotItemUI::Close();
  if (UIModule::Instance().IsOpen("SelectItemCountUI")) SelectItemCountUI::Close();
  UIBasePanel::onClose();
}

void COCGiftUI::Update() { __UpdateCDRefresh(); }

void COCGiftUI::__RefreshUI() {
  COCView::SetText(&object(), "Bkgnd/Title", COCView::Text("coc_title_gifting"));
  __RefreshMemberListUI();
}

void COCGiftUI::__RefreshMemberListUI() {
  engine::Object* grid = object().Find(kGrid);
  if (!grid) return;
  // The local list shares ownership of the members, so they stay alive while the rows are drawn.
  const std::vector<COCMemberInfoPtr> members = m_GiftInfo ? m_GiftInfo->listMemberGift() : std::vector<COCMemberInfoPtr>{};
  // Short lists are padded with placeholder rows: 2 members give 6 rows, four of them
  // placeholders, while 8 members give 8 rows.
  const int rows = std::max(int(members.size()), COCGiftInfo::minShowMemberCount);
  std::vector<engine::Object*> list = COCView::ResizeRows(grid, kRowTemplate, rows);
  const COCMemberInfo* me = m_GiftInfo ? m_GiftInfo->myGiftInfo() : nullptr;
  for (std::size_t i = 0; i < list.size(); ++i) {
    engine::Object* row = list[i];
    row->SetName(std::to_string(i));
    // A row may have shown another member or phase before. Clearing hides those parts and drops
    // the row's countdowns, which would otherwise go on writing into its labels.
    __ClearMemberUI(row);
    COCMemberInfoPtr member = i < members.size() ? members[i] : nullptr;
    // Members are matched by user id. Without an own member, each row is drawn as another member's
    // or as a placeholder.
    if (member && me && member->userId() == me->userId()) __RefreshMyMemberUI(row, *member);
    else __RefreshOtherMemberUI(row, member);
  }
}

void COCGiftUI::__ClearMemberUI(engine::Object* row) {
  if (engine::ui::Label* tip = GiftLabel(row, "myself/lb_tip")) {
    tip->SetText("");
    // The entry has to go along with the text, or the next Update would write the old countdown
    // back.
    __RemoveCDRefresh(tip);
  }
  if (engine::ui::Label* tip = GiftLabel(row, "other_member/no_claim/lb_tip")) tip->SetText("");
  COCView::SetActive(row, "other_member", false);
  COCView::SetActive(row, "myself", false);
  COCView::SetActive(row, "myself/claim_item", false);
  COCView::SetActive(row, "myself/left_claim_time", false);
  if (engine::ui::Label* left = GiftLabel(row, "myself/left_claim_time/lb_left_claim_time")) {
    __RemoveCDRefresh(left);
    left->SetText("");
  }
  // Hidden by default; only the phases and members that offer an action show the button again.
  COCView::SetActive(row, "btn_op_wrapper", false);
}

void COCGiftUI::__RefreshMyMemberUI(engine::Object* row, COCMemberInfo& member) {
  const int limit = m_GiftInfo ? m_GiftInfo->maxClaimItemsCount() : 0;
  // With a limit of 10 and 4 units still open, 6 count as received.
  const int received = limit - member.leftAskGiftNum();
  COCView::SetActive(row, "myself", true);
  COCView::SetText(row, "myself/lb_my_claim", COCView::Text("coc_txt_myclaim"));
  engine::ui::Label* tip = GiftLabel(row, "myself/lb_tip");
  std::weak_ptr<int> alive = m_Alive;
  engine::Ref<COCGiftUI> self(this);
  engine::Ref<engine::Object> rowRef(row);
  // Takes the own member from the window's current model when it runs, since a refresh may have
  // replaced the one drawn now. The row is cleared first because the phase has usually changed by
  // then.
  auto redraw = [self, alive, rowRef] {
    COCGiftUI* w = alive.expired() ? nullptr : self.get();
    engine::Object* r = rowRef.get();
    if (!w || !r || !w->m_GiftInfo || !w->m_GiftInfo->myGiftInfo()) return;
    w->__ClearMemberUI(r);
    w->__RefreshMyMemberUI(r, *w->m_GiftInfo->myGiftInfo());
  };
  switch (member.claimPhase()) {
    case COCClaimPhase::Idle:
      if (tip) tip->SetText(COCView::Format("coc_txt_mostClaim", std::to_string(limit)));
      COCView::SetActive(row, "btn_op_wrapper", true);
      COCView::SetText(row, "btn_op_wrapper/lb_btn_op", COCView::Text("coc_button_claim"));
      if (engine::Object* b = row->Find("btn_op_wrapper/btn_op")) {
        // Not clickable while an ask is in flight, which prevents a second request before the
        // first is answered.
        GameObjectExtends::SetButtonClickable(b, !(m_GiftInfo && m_GiftInfo->isRequestingClaim()), true);
        OnClick(this, b, [rowRef](COCGiftUI* w) {
          if (engine::Object* r = rowRef.get()) w->__OnBtnClaimClicked(r);
        });
      }
      break;
    case COCClaimPhase::ClaimCD: {
      engine::Object* item = row->Find("myself/claim_item");
      COCView::SetActive(row, "myself/claim_item", true);
      GameObjectExtends::RefreshItemIconUI(item, member.giftItemDefId(), -1);
      GiftProgress(item, received, limit);
      COCView::SetActive(row, "myself/left_claim_time", true);
      engine::ui::Label* left = GiftLabel(row, "myself/left_claim_time/lb_left_claim_time");
      // Set at once so that the label is not blank until the next Update.
      if (left) left->SetText(GiftClock(member.leftAskGiftTime()));
      COCGiftInfo* info = m_GiftInfo;
      // ClaimFinish has to run before redraw: it moves the member to the waiting phase, and redraw
      // chooses what to show from that phase. If the own member is gone, the time reads -1 and the
      // countdown ends at its next tick.
      __AddCDRefresh(left, CDRefresh{engine::Ref<engine::ui::Label>(left),
                                     [info] { return info && info->myGiftInfo() ? info->myGiftInfo()->leftAskGiftTime() : -1; },
                                     "{0}",
                                     [info, redraw] {
                                       if (info && info->myGiftInfo()) info->myGiftInfo()->ClaimFinish();
                                       redraw();
                                     }});
      break;
    }
    case COCClaimPhase::WaitNextClaimCD: {
      // The text keeps its {0} placeholder, so each tick can fill in the new time.
      const std::string pattern = COCView::Text("coc_can_claim_after_{0}");
      if (tip) tip->SetText(COCView::FormatPattern(pattern, GiftClock(member.leftAskGiftCDTime()), ""));
      COCGiftInfo* info = m_GiftInfo;
      // The finish callback needs only a redraw, because the phase is computed from the clock and
      // has become Idle by itself.
      __AddCDRefresh(tip, CDRefresh{engine::Ref<engine::ui::Label>(tip),
                                    [info] { return info && info->myGiftInfo() ? info->myGiftInfo()->leftAskGiftCDTime() : -1; },
                                    pattern, redraw});
      break;
    }
    case COCClaimPhase::None: break;
  }
}

void COCGiftUI::__RefreshOtherMemberUI(engine::Object* row, COCMemberInfoPtr member) {
  const int limit = m_GiftInfo ? m_GiftInfo->maxClaimItemsCount() : 0;
  // The player's own stock of the asked item decides below whether a gift can be offered.
  const int own = member ? ItemProxy::Instance().GetCurrentCount(member->giftItemDefId(), true) : 0;
  COCView::SetActive(row, "other_member", true);
  COCView::SetActive(row, "other_member/claim", member != nullptr);
  COCView::SetActive(row, "other_member/no_claim", member == nullptr);
  if (!member) {
    COCView::SetText(row, "other_member/no_claim/lb_tip", COCView::Text("coc_txt_noMemberClaim"));
    return;
  }
  engine::Object* claim = row->Find("other_member/claim");
  // The level shows as a plain number ("levelup_explain" is the level-up window's sentence).
  Utility::RefreshUserHeadUI(claim, member->headIcon(), member->userLevel(), "", member->townName(), "{0}");
  // Town names print as written, never as markup.
  COCView::SetName(claim, "user_town_name", member->townName());
  engine::Object* item = claim ? claim->Find("claim_item") : nullptr;
  GameObjectExtends::RefreshItemIconUI(item, member->giftItemDefId(), -1);
  GiftProgress(item, limit - member->leftAskGiftNum(), limit);
  COCView::SetText(item, "lb_own_count_tip", COCView::Text("machine_goods_product"));
  // The extra tag colours only the number, and only when nothing is owned; the tag added on the
  // next line opens the whole text.
  const std::string count = (own < 1 ? "[FF0000FF]" : "") + std::to_string(own);
  COCView::SetText(item, "lb_own_count", "[694937FF]" + COCView::Format("machine_goods_product", count));
  COCView::SetText(claim, "lb_no_resources", own < 1 ? COCView::Text("notResources_title") : "");
  // With nothing to give, the row ends without a button; in a list redraw __ClearMemberUI has
  // already hidden it.
  if (own <= 0) return;
  COCView::SetActive(row, "btn_op_wrapper", true);
  COCView::SetText(row, "btn_op_wrapper/lb_btn_op", COCView::Text("coc_button_gift"));
  engine::Ref<engine::Object> rowRef(row);
  if (engine::Object* b = row->Find("btn_op_wrapper/btn_op")) {
    // The mark is kept per user id, so a gift in flight to one member leaves the buttons of the
    // others usable.
    GameObjectExtends::SetButtonClickable(b, !(m_GiftInfo && m_GiftInfo->GetIsRequestingGift(member->userId())), true);
    // Capturing the shared pointer keeps the member alive even if the model takes over a new list
    // before the click.
    OnClick(this, b, [rowRef, member](COCGiftUI* w, engine::Object* go) {
      if (engine::Object* r = rowRef.get()) w->__OnBtnGiftClicked(go, r, member);
    });
  }
}

// The collections count the item as collected (an item that is no collection piece always is).
bool COCGiftUI::GiftItemCollected(int itemDefId) {
  const auto& collected = DataHooks::Get().isCollected;
  // When the hook is not set, each item counts as collected.
  return !collected || collected(itemDefId);
}

void COCGiftUI::__OnBtnClaimClicked(engine::Object* row) {
  SelectDepotItemUI::OpenParam p;
  std::vector<ItemInfo*> items;
  const auto& user = UserDataManager::Instance().user;
  // Without a loaded profile the level is 0. At level 10 an item with unlockLv 10 is offered and
  // one with 11 is not, and it must also be marked for donation and collected.
  const int level = user ? user->level : 0;
  if (ConfigManager::Exists())
    if (auto rows = ConfigManager::Instance()->FindTable<Module_item_defConfig>())
      for (const Module_item_defConfig& r : *rows)
        if (r.donation && r.unlockLv <= level && GiftItemCollected(r.itemDefId))
          if (ItemInfo* info = ItemProxy::Automatic().GetItemInfo(r.itemDefId)) items.push_back(info);
  p.listItems = std::move(items);
  // Goes with listItems, which holds just the items that passed the filter above.
  p.onlySpecifyItemList = true;
  std::weak_ptr<int> alive = m_Alive;
  engine::Ref<COCGiftUI> self(this);
  engine::Ref<engine::Object> rowRef(row);
  p.selectCallback = [self, alive, rowRef](int itemDefId, int count) {
    COCGiftUI* w = alive.expired() ? nullptr : self.get();
    // The pick comes later, when the window or its model may be gone; a count of 0 arises when no
    // ask limit is configured.
    if (!w || count <= 0 || !w->m_GiftInfo) return;
    COCSelectDepotItemUI::Close();
    // Set before the row is redrawn, so that the claim button is drawn as not clickable while the
    // request runs.
    w->m_GiftInfo->setIsRequestingClaim(true);
    if (engine::Object* r = rowRef.get(); r && w->m_GiftInfo->myGiftInfo()) w->__RefreshMyMemberUI(r, *w->m_GiftInfo->myGiftInfo());
    COCNetHelper::Instance().SendCOCGiftAsk(itemDefId, [self, alive, rowRef, itemDefId, count](COCNetStatus status) {
      // The answer comes later still, so window, model and row are all tested again instead of
      // reusing the earlier results.
      COCGiftUI* g = alive.expired() ? nullptr : self.get();
      if (!g || !g->m_GiftInfo) return;
      // Cleared for success and refusal alike, and before the redraw, so that an Idle row gets a
      // clickable button again.
      g->m_GiftInfo->setIsRequestingClaim(false);
      COCMemberInfo* me = g->m_GiftInfo->myGiftInfo();
      engine::Object* r = rowRef.get();
      // The ask enters the model only once the server has accepted it. Doing this before the
      // redraw lets the row switch straight to the running ask.
      if (status == COCNetStatus::Success && me) me->Claim(itemDefId, count);
      if (r && me) {
        g->__ClearMemberUI(r);
        g->__RefreshMyMemberUI(r, *me);
      }
      if (status != COCNetStatus::Success) COCNetHelper::ShowNetStatusInfo(status);
    });
  };
  COCSelectDepotItemUI::Open(p);
}

void COCGiftUI::__OnBtnGiftClicked(engine::Object* button, engine::Object* row, COCMemberInfoPtr member) {
  if (!member) return;
  SelectItemCountUI::OpenParam p;
  p.itemInfo = ItemProxy::Automatic().GetItemInfo(member->giftItemDefId());
  p.btnTxt = COCView::Text("coc_button_gift");
  p.minCount = 1;
  // The upper bound is what the member still lacked at the time of the click; others may give
  // meanwhile, so the server can still refuse the count.
  p.maxCount = member->leftAskGiftNum();
  p.showBtnClose = true;
  std::weak_ptr<int> alive = m_Alive;
  engine::Ref<COCGiftUI> self(this);
  engine::Ref<engine::Object> rowRef(row);
  engine::Ref<engine::Object> buttonRef(button);
  p.selectCallback = [self, alive, rowRef, member, buttonRef](int itemDefId, int count) {
    COCGiftUI* w = alive.expired() ? nullptr : self.get();
    if (!w || count < 1 || !w->m_GiftInfo) return;
    // Checked before any cost is built or request sent; an uncollected item ends with a message
    // only.
    if (!GiftItemCollected(itemDefId)) {
      if (GlobalBubble::I) GlobalBubble::I->ShowMessage(COCView::Text("unlock_collect"));
      return;
    }
    // One cost value serves both the check before sending and the later removal from stock, so the
    // two cannot differ in item or count.
    const EntityData cost(
        EntityBehaviourUtil::GenerateEntityId(EntityBehaviourType::Consume, EntityBehaviourModuleType::Item, itemDefId), count);
    EntityBehaviourUtil::ConsumeLastFlowerWithWindowTip(
        cost,
        [self, alive, rowRef, member, cost, count] {
          COCGiftUI* g = alive.expired() ? nullptr : self.get();
          if (!g || !g->m_GiftInfo) return;
          SelectItemCountUI::Close();
          // Set before the row is redrawn, so that this member's gift button is not clickable
          // while the call runs.
          g->m_GiftInfo->SetIsRequestingGift(member->userId(), true);
          if (engine::Object* r = rowRef.get()) g->__RefreshOtherMemberUI(r, member);
          COCNetHelper::Instance().SendCOCGiftGift(member->userId(), count, [self, alive, rowRef, member, cost, count](COCNetStatus status) {
            COCGiftUI* h = alive.expired() ? nullptr : self.get();
            if (!h || !h->m_GiftInfo) return;
            h->m_GiftInfo->SetIsRequestingGift(member->userId(), false);
            // On refusal the function returns before any item is taken or any currency added.
            if (status != COCNetStatus::Success) {
              if (engine::Object* r = rowRef.get()) h->__RefreshOtherMemberUI(r, member);
              COCGiftInfo* info = h->m_GiftInfo;
              COCNetHelper::ShowNetStatusInfo(status, [status, info] {
                // Only these two statuses close the count window and broadcast NewGift with the
                // model; for the others the message alone is shown.
                if (status != COCNetStatus::GiftCountError && status != COCNetStatus::GiftRequestIsExpired) return;
                SelectItemCountUI::Close();
                Messenger::Broadcast(COCEvent::NewGift, {info});
              });
              return;
            }
            EntityParam take;
            take.ConsumeAnyWay();
            // The items leave the stock only after the server has accepted the gift.
            EntityManager::Instance().Do(cost, take);
            if (const auto* def = ConfigManager::Exists() ? ConfigManager::Instance()->Find<Module_item_defConfig>(
                                      [&cost](const Module_item_defConfig& r) { return r.itemDefId == cost.itemDefId; })
                                                          : nullptr)
              UserDataManager::Instance().AddCurrency(ItemType::CocMoney, count * def->cocMoney, true);
            // The local model follows the accepted gift at once, both the member's open units and
            // the player's own donation sum, so the redraw does not have to wait for a new fetch.
            member->MinusAskNum(count);
            if (COCMemberInfo* me = h->m_GiftInfo->myGiftInfo()) me->AddGiftSumNum(count);
            // The whole list is redrawn, not just this row: the member may no longer belong in it,
            // and other rows may show the stock of the same item.
            h->__RefreshMemberListUI();
          });
        },
        {});
  };
  SelectItemCountUI::Open(p);
}

void COCGiftUI::__AddCDRefresh(engine::ui::Label* label, CDRefresh entry) {
  if (!label) return;
  // One countdown per label: a new entry replaces the one registered before.
  m_DicCD[label] = std::move(entry);
}

void COCGiftUI::__RemoveCDRefresh(engine::ui::Label* label) { m_DicCD.erase(label); }

void COCGiftUI::__UpdateCDRefresh() {
  if (m_DicCD.empty()) return;
  // Finish callbacks redraw rows and so add and erase entries, which would break a loop running
  // over the map itself. The loop goes over copied keys instead.
  std::vector<engine::ui::Label*> keys;
  for (const auto& [k, v] : m_DicCD) keys.push_back(k);
  for (auto it = keys.rbegin(); it != keys.rend(); ++it) {
    // Each key is looked up again, since an earlier finish callback in this pass may have removed
    // its entry.
    auto found = m_DicCD.find(*it);
    if (found == m_DicCD.end()) continue;
    engine::ui::Label* label = found->second.lbCD.get();
    // The key is a plain pointer used only for lookup; the Ref in the entry tells whether the
    // label still exists, and an entry whose label is gone is dropped without running its
    // callback.
    if (!label) {
      m_DicCD.erase(found);
      continue;
    }
    const std::int64_t left = found->second.getCD ? found->second.getCD() : -1;
    label->SetText(COCView::FormatPattern(found->second.timeFormatStr, GiftClock(left), ""));
    // Ends below zero, not at it: with an end of 100, second 100 still shows zero and second 101
    // gives -1 and finishes. A missing getCD also gives -1 and ends at once.
    if (left < 0) {
      // The callback is moved out and its entry erased before it runs. Its redraw may register a
      // new countdown on the same label, which a later erase would remove.
      auto finish = std::move(found->second.finishCallback);
      m_DicCD.erase(found);
      if (finish) finish();
    }
  }
}

void InstallGiftWindows() {
  auto& r = engine::assets::ComponentRegistry::Global();
  // Makes repeated calls harmless; both windows are registered together, so finding the first
  // stands for both.
  if (r.Find("COCGiftUI")) return;
  r.Register<COCGiftUI>("COCGiftUI").Member("CloseListeners", &COCGiftUI::CloseListeners);
  // Binds names to the picker's members. The two cell templates arrive as paths and go through
  // SetCellTemplate instead of being assigned directly, and a copy step carries them over to
  // copied components.
  r.Register<COCSelectDepotItemUI>("COCSelectDepotItemUI")
      .Member("CloseListeners", &COCSelectDepotItemUI::CloseListeners)
      .Member("m_LBTitle", &COCSelectDepotItemUI::m_LBTitle)
      .Member("m_LBStorageEmpty", &COCSelectDepotItemUI::m_LBStorageEmpty)
      .Member("m_GridTabs", &COCSelectDepotItemUI::m_GridTabs)
      .Member("m_GridItems", &COCSelectDepotItemUI::m_GridItems)
      .Member("m_SVItems", &COCSelectDepotItemUI::m_SVItems)
      .Field<std::string>("m_GridTabsTemplate",
                          [](COCSelectDepotItemUI& w, std::string path) { w.SetCellTemplate(w.m_GridTabsTemplate, path); })
      .Field<std::string>("m_GridItemsTemplate",
                          [](COCSelectDepotItemUI& w, std::string path) { w.SetCellTemplate(w.m_GridItemsTemplate, path); })
      .Copy(&SelectDepotItemUI::CopyCellTemplates);
}
