/*
 * Sells the items a feature lacks: a BuyMaterial carries the need list and two callbacks through a
 * broadcast to one of two windows. It travels in the event's arguments as a shared_ptr, so one
 * must own it before a window is opened. The first window ends through its price button's success
 * or fail callback. The split window watches the player's item counts instead and finishes once
 * the needs are met, by itself or through its confirm button. Both copy the pointer and ask for
 * the close before they run a final callback.
 */
#include "src/buildings/buy_material.h"

#include "engine/assets/component_registry.h"
#include "engine/ui/button.h"
#include "engine/ui/event_listener.h"
#include "engine/ui/label.h"
#include "src/config/config_manager.h"
#include "src/config/rows/Module_item_defConfig.h"
#include "src/core/feature_events.h"
#include "src/core/game_events.h"
#include "src/core/messenger.h"
#include "src/data/data_hooks.h"
#include "src/data/item_proxy.h"
#include "src/map/map_feedback.h"
#include "src/map/shop_drag.h"
#include "src/ui/ui_text.h"
#include "src/ui/widgets/custom_button.h"
#include "src/ui/window/ui_module.h"
#include "src/ui/window/window_name.h"
#include "src/ui/window/panel_labels.h"

using Bellmeadow::Config::ConfigManager;
using Bellmeadow::Config::Module_item_defConfig;

namespace {
std::string Text(const std::string& id) { return UIText::GetTextByConfigId(id); }
std::string NameOf(int id) {
  const ItemInfo* i = ItemProxy::Automatic().GetItemInfo(id);
  return i && i->itemDef ? Text(i->itemDef->name) : std::string();
}
CustomButton* ButtonAt(engine::Object* root, const std::string& path) {
  engine::Object* o = root ? root->Find(path) : nullptr;
  return o ? o->GetComponent<CustomButton>() : nullptr;
}
// The pointer form of any_cast answers null for another type instead of throwing, so an empty list
// or a foreign first argument yields null.
std::shared_ptr<BuyMaterial> BuyArg(const Values& v) {
  if (v.empty()) return nullptr;
  if (const auto* p = std::any_cast<std::shared_ptr<BuyMaterial>>(&v[0])) return *p;
  return nullptr;
}
}  // namespace

BuyMaterial& BuyMaterial::SetCallBacks(VoidDelegate success, VoidDelegate fail) {
  successCallBack = std::move(success);
  failCallBack = std::move(fail);
  return *this;
}

BuyMaterial& BuyMaterial::SetCallBackParam(Values param) {
  callBackParam = std::move(param);
  return *this;
}

// The whole list is checked before listNeedMaterial is touched, so a refused call leaves the
// previous needs as they were. {101, 2, 205, 1} becomes {{101, 2}, {205, 1}}.
bool BuyMaterial::Fill(const std::vector<int>& items) {
  if (items.empty() || items.size() % 2 != 0) return false;
  // A locked or uncollected item is not offered: bought first, it would take the diamonds and
  // then refuse to resume the caller.
  for (std::size_t i = 0; i < items.size(); i += 2)
    if (!MaterialUnlocked(items[i])) {
      MapFeedback::Toast("item_is_locked");
      return false;
    }
  listNeedMaterial.clear();
  for (std::size_t i = 0; i < items.size(); i += 2) listNeedMaterial.push_back({items[i], items[i + 1]});
  return true;
}

void BuyMaterial::OpenBuyMaterialWindow(const std::vector<int>& items, int exId) {
  if (!Fill(items)) return;
  // shared_from_this throws std::bad_weak_ptr when no shared_ptr owns this object, so a
  // BuyMaterial made on the stack cannot open a window.
  Messenger::Broadcast(BuyMaterialEvent::OpenBuyMaterialPanel, {shared_from_this(), exId});
}

void BuyMaterial::OpenBuySplitMaterialWindow(const std::vector<int>& items, bool showBtnConfirm, int exId,
                                             const std::string& okBtnTxt, const std::string& title) {
  if (!Fill(items)) return;
  // The window reads these back by position and exact type: the pointer, a bool, an int and two
  // std::strings. A change of order or type here sends it to its fallback values.
  Messenger::Broadcast(BuyMaterialEvent::OpenBuySplitMaterialUI, {shared_from_this(), showBtnConfirm, exId, okBtnTxt, title});
}

int BuyMaterial::Price() const {
  long long sum = 0;
  for (const auto& need : listNeedMaterial)
    if (need.size() >= 2) sum += ItemProxy::Automatic().QuickBuyNeedMoney(need[0], need[1]);
  return static_cast<int>(sum);
}

// Without a stored parameter the callback gets an empty Values, and an unset callback is skipped,
// so a caller may pass nullptr for an outcome it does not care about.
void BuyMaterial::RunSuccess() const {
  if (successCallBack) successCallBack(callBackParam.value_or(Values{}));
}
void BuyMaterial::RunFail() const {
  if (failCallBack) failCallBack(callBackParam.value_or(Values{}));
}

// An id without an item row passes, and the level test is skipped while no user is loaded. A
// collection piece needs the isCollected hook to be set and to answer yes. With unlockLv 12, a
// level 11 player is refused and a level 12 player goes on to the collection test.
bool MaterialUnlocked(int id) {
  const auto* def = ConfigManager::Instance()->Find<Module_item_defConfig>(
      [id](const Module_item_defConfig& r) { return r.itemDefId == id; });
  if (!def) return true;
  const auto& user = UserDataManager::Automatic().user;
  if (user && user->level < def->unlockLv) return false;
  // An item of no collection counts as collected.
  if (def->isCollection) {
    const auto& collected = DataHooks::Get().isCollected;
    return collected && collected(id);
  }
  return true;
}

// ---- BuyMaterialPanel ----
void BuyMaterialPanel::SetTexts() {
  SetLabelText(&object(), "CenterAnchor/Title", Text("notResources_title"));
  SetLabelText(&object(), "CenterAnchor/Content", Text("notResources_explain"));
  if (CustomButton* b = ButtonAt(&object(), kBuyPath)) b->SetBtnName(Text("notResources_button"));
}

void BuyMaterialPanel::InitPanel() {
  UIBasePanel::InitPanel();
  RequireChild(kGridPath);
  if (auto* b = RequireChild<CustomButton>(kBuyPath)) {
    // The callbacks capture a Ref and test it on each call, so a purchase that ends after the
    // panel is gone does nothing.
    engine::Ref<BuyMaterialPanel> self(this);
    b->successCallBack = [self](engine::Object*) {
      if (BuyMaterialPanel* p = self.get()) p->SuccessStep();
    };
    b->failCallBack = [self](engine::Object*) {
      if (BuyMaterialPanel* p = self.get()) p->FailStep();
    };
  }
  SetTexts();
  // The bound delegate is stored because OnDestroy has to pass it to RemoveListener.
  language_ = CallbackDelegate::Bind(this, &BuyMaterialPanel::OnLanguage);
  Messenger::AddListener(GlobalEvent::ChangeLanguage, language_);
}

void BuyMaterialPanel::OnLanguage(const std::string&, const Values&) { SetTexts(); }

void BuyMaterialPanel::OnDestroy() {
  if (language_ && Messenger::HasEvent(GlobalEvent::ChangeLanguage))
    Messenger::RemoveListener(GlobalEvent::ChangeLanguage, language_);
  UIBasePanel::OnDestroy();
}

// Refills itemIds, the button and the cells on each opening, so nothing of an earlier need list
// remains. The ids stay for SuccessStep; the counts are needed just here.
void BuyMaterialPanel::OnOpen(const Values& param) {
  UIBasePanel::OnOpen(param);
  buy = BuyArg(param);
  itemIds.clear();
  std::vector<int> counts;
  if (buy)
    for (const auto& need : buy->listNeedMaterial) {
      // A short entry is padded with 0 rather than skipped, which keeps position i the same in the
      // need list, itemIds and counts.
      itemIds.push_back(need.size() > 0 ? need[0] : 0);
      counts.push_back(need.size() > 1 ? need[1] : 0);
    }
  if (CustomButton* b = ButtonAt(&object(), kBuyPath)) {
    const int* exId = param.size() > 1 ? std::any_cast<int>(&param[1]) : nullptr;
    b->exId = exId ? *exId : 0;
    b->SetBuyItemInfo(itemIds, counts);
  }
  // Cells are named from children_1 while the lists start at 0. With two needs, cells 1 and 2 are
  // filled and 3 and 4 switched off. A need past kCells has no cell, though the button was given
  // it.
  for (int i = 1; i <= kCells; ++i) {
    engine::Object* cell = object().Find(std::string(kGridPath) + "/children_" + std::to_string(i));
    if (!cell) continue;
    const std::size_t at = static_cast<std::size_t>(i - 1);
    cell->SetActive(at < itemIds.size());
    if (at >= itemIds.size()) continue;
    SetLabelText(cell, "Name", NameOf(itemIds[at]));
    SetLabelText(cell, "Count", "x" + std::to_string(counts[at]));
  }
  // A thing being dragged out of a window is let go: the purchase decides first.
  ShopDrag::StopDraging();
}

void BuyMaterialPanel::SuccessStep() {
  auto kept = buy;
  UIModule::Instance().CloseWindow(WindowName::BuyMaterialPanel);
  // Checked again: the level or the collection may have changed while the window was open.
  for (int id : itemIds)
    if (!MaterialUnlocked(id)) {
      MapFeedback::Toast("item_is_locked");
      return;
    }
  if (kept) kept->RunSuccess();
}

void BuyMaterialPanel::FailStep() {
  // The local copy makes the callback independent of what closing does to the panel.
  auto kept = buy;
  UIModule::Instance().CloseWindow(WindowName::BuyMaterialPanel);
  if (kept) kept->RunFail();
}

// ---- BuySplitMaterialUI ----
void BuySplitMaterialUI::InitPanel() {
  UIBasePanel::InitPanel();
  RequireChild(kGridPath);
  if (engine::Object* c = RequireChild(kConfirmPath)) {
    engine::Ref<BuySplitMaterialUI> self(this);
    // The confirm button is wired once here; the row buttons get their callbacks in RefreshRow,
    // because those depend on the need list.
    engine::ui::EventListener::Get(c)->onClick.Set([self](engine::Object*) {
      if (BuySplitMaterialUI* w = self.get()) w->Confirm();
    });
  }
}

void BuySplitMaterialUI::OnOpen(const Values& param) {
  UIBasePanel::OnOpen(param);
  // Arguments without a BuyMaterial keep the one from the previous opening.
  if (auto b = BuyArg(param)) m_BuyMaterial = b;
  const bool* show = param.size() >= 2 ? std::any_cast<bool>(&param[1]) : nullptr;
  m_ShowBtnConfirm = show && *show;
  if (engine::Object* root = object().Find("CenterAnchor/BtnRoot")) root->SetActive(m_ShowBtnConfirm);
  const int* exId = param.size() >= 3 ? std::any_cast<int>(&param[2]) : nullptr;
  m_ExId = exId ? *exId : 0;
  const std::string* ok = param.size() > 3 ? std::any_cast<std::string>(&param[3]) : nullptr;
  // An empty OK text falls back to the common one, whereas an empty title is kept and just a
  // missing one is replaced.
  m_OkBtnTxt = ok && !ok->empty() ? *ok : Text("common_button_ok");
  SetLabelText(&object(), std::string(kConfirmPath) + "/Label", m_OkBtnTxt);
  const std::string* title = param.size() > 4 ? std::any_cast<std::string>(&param[4]) : nullptr;
  m_Title = title ? *title : Text("notResources_title");
  Refresh();
  Listen(true);
  // Runs last because it may close the window at once: with no confirm button and everything held,
  // opening leads straight to the success callback.
  CheckAllEnough();
}

// The flag keeps a second OnOpen from adding the listener twice. Removal passes a freshly bound
// delegate, which relies on two Binds of the same object and method being equal.
void BuySplitMaterialUI::Listen(bool on) {
  if (on == listening_) return;
  auto d = Delegate<const UserItemChangedData&>::Bind(this, &BuySplitMaterialUI::OnItemChanged);
  if (on) UserDataManager::Instance().OnItemChangedCallback.Add(d);
  else UserDataManager::Instance().OnItemChangedCallback.Remove(d);
  listening_ = on;
}

void BuySplitMaterialUI::onClose() {
  Listen(false);
  UIBasePanel::onClose();
}

void BuySplitMaterialUI::Refresh() {
  SetLabelText(&object(), "CenterAnchor/Title", m_Title);
  SetLabelText(&object(), "CenterAnchor/Content", Text("notResources_explain"));
  for (int i = 0; i < kRows; ++i) RefreshRow(i);
}

void BuySplitMaterialUI::RefreshRow(int index) {
  engine::Object* row = object().Find(std::string(kGridPath) + "/children_" + std::to_string(index + 1));
  if (!row) return;
  const auto* list = m_BuyMaterial ? &m_BuyMaterial->listNeedMaterial : nullptr;
  const bool shown = list && static_cast<std::size_t>(index) < list->size() && (*list)[index].size() >= 2;
  row->SetActive(shown);
  if (!shown) return;
  // With 3 held of 5 required the first number takes the shortage colour and the button is priced
  // for the missing 2. With 5 or more held the button is cleared and hidden.
  const int id = (*list)[index][0], required = (*list)[index][1];
  const int owned = ItemProxy::Automatic().GetItemCount(id);
  SetLabelText(row, "item/Name", NameOf(id));
  const char* format = owned < required ? "[ed132b]{0}[-][564a39]/{1}" : "[564a39]{0}[-][564a39]/{1}";
  std::string text = format;
  text.replace(text.find("{0}"), 3, std::to_string(owned));
  text.replace(text.find("{1}"), 3, std::to_string(required));
  SetLabelText(row, "item_count", text);
  if (CustomButton* b = ButtonAt(row, "button")) {
    b->exId = m_ExId;
    if (owned < required) {
      b->object().SetActive(true);
      // A weak pointer, so the row button's callback does not prolong the BuyMaterial's life.
      std::weak_ptr<BuyMaterial> weak = m_BuyMaterial;
      b->failCallBack = [weak](engine::Object*) {
        if (auto m = weak.lock()) m->RunFail();
      };
      // Success needs no callback: the bought item comes in through OnItemChanged, which redraws
      // the row and checks the list.
      b->successCallBack = nullptr;
      b->SetBuyItemInfo(id, required - owned);
    } else {
      // The row object is reused, so the callbacks and price of an earlier shortage have to go.
      b->successCallBack = b->failCallBack = nullptr;
      b->ResetMoney();
      b->object().SetActive(false);
    }
  }
}

void BuySplitMaterialUI::OnItemChanged(const UserItemChangedData& data) {
  if (m_BuyMaterial)
    for (std::size_t i = 0; i < m_BuyMaterial->listNeedMaterial.size(); ++i)
      if (!m_BuyMaterial->listNeedMaterial[i].empty() && m_BuyMaterial->listNeedMaterial[i][0] == data.itemDefId)
        RefreshRow(static_cast<int>(i));
  CheckAllEnough();
}

bool BuySplitMaterialUI::CheckAllEnough() {
  bool enough = m_BuyMaterial != nullptr;
  if (m_BuyMaterial)
    for (const auto& need : m_BuyMaterial->listNeedMaterial)
      if (need.size() >= 2 && ItemProxy::Automatic().GetItemCount(need[0]) < need[1]) {
        enough = false;
        break;
      }
  if (m_ShowBtnConfirm) {
    if (engine::Object* c = object().Find(kConfirmPath))
      if (auto* b = c->GetComponent<engine::ui::Button>()) b->SetIsEnabled(enough);
  } else if (enough) {
    // The callback runs after the close: the other way round, the close would also hit this window
    // if the caller had opened it again.
    auto kept = m_BuyMaterial;
    UIModule::Instance().CloseWindow(WindowName::BuySplitMaterialUI);
    if (kept) kept->RunSuccess();
  }
  return enough;
}

// Counts are not compared here; the method relies on CheckAllEnough keeping the button disabled
// while something is missing.
void BuySplitMaterialUI::Confirm() {
  auto kept = m_BuyMaterial;
  UIModule::Instance().CloseWindow(WindowName::BuySplitMaterialUI);
  if (kept) kept->RunSuccess();
}

void RegisterBuyMaterialWindows() {
  auto& r = engine::assets::ComponentRegistry::Global();
  // Repeated calls do nothing, as the first panel's entry stands for both.
  if (r.Find("BuyMaterialPanel")) return;
  r.Register<BuyMaterialPanel>("BuyMaterialPanel").Member("CloseListeners", &BuyMaterialPanel::CloseListeners);
  r.Register<BuySplitMaterialUI>("BuySplitMaterialUI").Member("CloseListeners", &BuySplitMaterialUI::CloseListeners);
}
