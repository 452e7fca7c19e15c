// "CollectorPanel", its cell CollectorItem, "CollectorItemDetailPanel" and "CollectorSuccessPanel".
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/notice.h"
#include "engine/core/reset.h"
#include "engine/core/format.h"
#include "engine/ui/grid.h"
#include "engine/ui/label.h"
#include "engine/ui/panel.h"
#include "engine/ui/progress_bar.h"
#include "engine/ui/scroll_view.h"
#include "src/core/messenger.h"
#include "src/data/data_hooks.h"
#include "src/data/entity.h"
#include "src/data/entity_manager.h"
#include "src/data/feature_proxy.h"
#include "src/data/item_ids.h"
#include "src/data/item_proxy.h"
#include "src/shop/collections/collection_requests.h"
#include "src/shop/collections/collection_ui.h"
#include "src/shop/collections/collection_windows.h"
#include "src/ui/fx/sound_fx.h"
#include "src/ui/tips/ui_tip_helper.h"
#include "src/ui/widgets/button_states.h"
#include "src/ui/widgets/resize_by_template.h"
#include "src/ui/widgets/screen_placement.h"

using namespace collection_ui;

namespace collector_windows {

constexpr const char* kCellTemplate = "views/CollectorItem.prefab";
constexpr const char* kTabTemplate = "views/CollectorTab.prefab";
constexpr const char* kRewardTemplate = "views/CollectorRewardCell.prefab";
// The series preselected when CollectorPanel is opened with a parameter.
constexpr int kDefaultSuit = 16900003;
// Keys are the cell states: 1 locked, 2 done, 3 in progress. Cells read both color maps with at(),
// which throws on a missing key, so a new state needs an entry in each.
const std::map<int, std::string> kStateColor = {{1, "#C8A27BFF"}, {2, "#ECD04BFF"}, {3, "#D3ECCFFF"}};
const std::map<int, std::string> kNameStateColor = {{1, "#EBC175FF"}, {2, "#FFF04EFF"}, {3, "#DEF5CFFF"}};

bool RewardsNotEmpty(const CollectorProxy::ItemRow& def) {
  return Bellmeadow::Config::Module_item_defConfigExt::NotNullNorEmpty_collectionRewards(&def);
}

// An empty path means the root itself. A missing object or bar is passed over.
void SetBar(engine::Object* root, const std::string& path, float v) {
  engine::Object* o = path.empty() ? root : At(root, path);
  if (auto* bar = o ? o->GetComponent<engine::ui::ProgressBar>() : nullptr) bar->Set(v, false);
}

// Null is accepted so that callers can hand over the result of a path lookup directly.
void Gray(engine::Object* o, bool gray) {
  if (!o) return;
  if (gray) GameObjectExtends::SetGray(o);
  else GameObjectExtends::SetNormal(o);
}

// The reward entity's item icon: the entity read with count 1.
std::string RewardIcon(const std::string& entityId) { return ID::IIcon(EntityData(entityId, 1).itemDefId); }

void FailToast(const char* what, const std::string& msg) { Toast(std::string(what) + msg); }

}  // namespace collector_windows

using namespace collector_windows;

// ---- CollectorItem ----
void CollectorItem::Start() {
  engine::Ref<CollectorItem> self(this);
  // The handler captures a Ref instead of the raw pointer and does nothing if the cell is gone by
  // the time of the click.
  Click(&object(), [self] {
    if (CollectorItem* me = self.get()) me->OnCollectorItemClick();
  });
}

void CollectorItem::UpdateCollectorItemUI(int id) {
  object().SetName(std::to_string(id));
  itemDefID = id;
  UpdateCollectorItemUI();
}

// Redraws the cell from the model and can be called again at any time, as the panel does after a
// change. Progress comes from the proxy Automatic() picks, while the done state, series and level
// come from the own player. An unknown item id leaves the cell as it was.
void CollectorItem::UpdateCollectorItemUI() {
  const auto* def = CollectorProxy::ItemDef(itemDefID);
  if (!def) return;
  CollectorProxy& own = CollectorProxy::Instance();
  CollectorProxy& shown = CollectorProxy::Automatic();
  engine::Object* root = &object();
  const std::string request = def->collectionRequests.empty() ? std::string() : def->collectionRequests[0].entityId;
  // A collector cell shows the item its request asks for, and a handbook cell shows the flower
  // itself.
  const int neededId = isCollector ? CollectorProxy::RequestItem(request) : itemDefID;
  const bool fragment = isCollector && CollectorProxy::IsDebrisRequest(request);
  const bool handbook = own.IsHandBook(itemDefID);
  int need = 0, progress = 0;
  // Flowers are measured against their last threshold. Other items use the count of their first
  // request, met either by owned fragments or by items already handed in.
  if (handbook) {
    need = def->handbookSubmits.empty() ? 0 : def->handbookSubmits.back();
    progress = shown.GetHandBookProgressCount(itemDefID);
  } else {
    need = def->collectionRequests.empty() ? 0 : def->collectionRequests[0].count;
    progress = fragment ? shown.GetDebrisCount(request) : shown.GetCollectorProgressCount(itemDefID);
  }
  Icon(root, "itemIcon", ID::IIcon(itemDefID), 0.85f);
  Label(root, "nameTxt", Text(def->name));
  const bool done = handbook ? own.IsHandBookCollected(itemDefID) : own.IsCollected(itemDefID);
  const bool locked = OwnLevel() < def->unlockLv;
  // A collector cell shows its need and progress regardless of the feature; other cells depend on
  // the feature being available at the own level.
  const bool show = FeatureProxy::Automatic().IsAvailable(FeatureCategory::SYS_ID_17000043, OwnLevel()) || isCollector;
  Show(root, "needItemGo", !locked && !done && show);
  Show(root, "progressBarGo", !locked && !done && show);
  Show(root, "sideGo", done);
  Show(root, "lockGo", locked);
  Show(root, "unlockTxt", locked);
  Icon(root, "itemFrameImg", locked ? "collect_Frame_5" : "collect_Frame_4");
  if (auto* s = SpriteAt(root, "itemIcon")) s->SetAlpha(locked ? 0.6f : 1.0f);
  barValue = 0;
  if (locked) {
    state = 1;
    Label(root, "unlockTxt", engine::Format(Text("extensions_unlockLevel2"), def->unlockLv));
    Tint(root, "itemNameBG", kNameStateColor.at(1));
    Tint(root, "itemBG", kStateColor.at(1));
  } else if (done) {
    state = 2;
    Tint(root, "itemNameBG", kNameStateColor.at(2));
    Tint(root, "itemBG", kStateColor.at(2));
    Show(root, "redGo", false);
  } else {
    state = 3;
    if (progress < need) {
      Show(root, "progressBarGo", show);
      // With 3 of 8 the bar stands at 0.375 and the text reads "3/8".
      barValue = need > 0 ? static_cast<float>(progress) / static_cast<float>(need) : 0.0f;
      Label(root, "progressBarGo/sliderTxt", std::to_string(progress) + "/" + std::to_string(need));
    } else {
      // Enough progress but not yet claimed: the side mark appears although the item is not done.
      Show(root, "sideGo", show);
      barValue = 1;
      Show(root, "progressBarGo", true);
      // The need is printed on both sides, so 12 fragments for a need of 10 show "10/10".
      Label(root, "progressBarGo/sliderTxt", std::to_string(need) + "/" + std::to_string(need));
    }
    SetBar(root, "progressBarGo", barValue);
    Icon(root, "needItemGo/needItemIcon", ID::IIcon(neededId));
    Icon(root, "needItemGo/needItemFrameImg", fragment ? "collect_Frame_6" : "collect_Frame_7");
    Tint(root, "itemNameBG", kNameStateColor.at(3));
    Tint(root, "itemBG", kStateColor.at(3));
    Tint(root, "needItemGo/needItemBG", kStateColor.at(3));
  }
  // The exact float comparison works because the full branch above assigns 1 itself instead of
  // computing a ratio. This call has the last word on the red mark.
  Show(root, "redGo", isCollector && !done && !locked && barValue == 1.0f);
  // For a handbook cell neededId equals the cell's own item id, which is what the new-flower list
  // is searched for.
  Show(root, "newGo", !isCollector && HandbookProxy::Instance().IsNew(neededId));
  Label(root, "newGo/Txt", Text("handbook_new"));
}

// A locked item ignores the click. Which detail window opens depends on whether the selected
// series is a handbook series that contains the item.
void CollectorItem::OnCollectorItemClick() {
  const auto* def = CollectorProxy::ItemDef(itemDefID);
  if (!def || OwnLevel() < def->unlockLv) return;
  CollectorProxy& own = CollectorProxy::Instance();
  // Set before the window opens, because the detail and success panels take their item from
  // currentItemID in OnOpen.
  own.currentItemID = itemDefID;
  OpenCover(own.IsHandBook(itemDefID) ? "HandbookItemDetailPanel" : "CollectorItemDetailPanel");
}

// ---- CollectorPanel ----
void CollectorPanel::InitPanel() {
  UIBasePanel::InitPanel();
  RequireChild("Bkgnd/tabSV/tabGrid");
  RequireChild("Bkgnd/collectorSV/collectorGrid");
  tabTemp_ = Load(*this, kTabTemplate);
  cellTemp_ = Load(*this, kCellTemplate);
  engine::Ref<CollectorPanel> self(this);
  auto bind = [&](const char* path, void (CollectorPanel::*fn)()) {
    Click(At(&object(), path), [self, fn] {
      if (CollectorPanel* me = self.get()) (me->*fn)();
    });
  };
  bind("Bkgnd/leftBtn", &CollectorPanel::OnLeftBtnClick);
  bind("Bkgnd/rightBtn", &CollectorPanel::OnRightBtnClick);
  Click(At(&object(), "Bkgnd/closeBtn"), [] { UIModule::Instance().CloseWindow("CollectorPanel"); });
  Click(At(&object(), "Bkgnd/helpBtn"), [] {
    if (GlobalBubble::I) GlobalBubble::I->ShowHelpDialog(Text("collect_txt_help"));
  });
  if (auto* sv = At(&object(), "Bkgnd/collectorSV") ? At(&object(), "Bkgnd/collectorSV")->GetComponent<engine::ui::ScrollView>() : nullptr)
    sv->onDragFinished.Add([self] {
      if (CollectorPanel* me = self.get()) me->UpdateLeftRightBtnState();
    });
  Label(&object(), "Bkgnd/Title", Text("collect_title"));
}

void CollectorPanel::OnOpen(const Values& param) {
  UIBasePanel::OnOpen(param);
  if (auto* own = object().GetComponent<engine::ui::Panel>()) {
    // The two scroll panels are placed relative to the depth this window has at this opening, with
    // the item list above the tabs.
    const int d = own->depth();
    auto setDepth = [&](const char* path, int add) {
      if (engine::Object* o = At(&object(), path))
        if (auto* p = o->GetComponent<engine::ui::Panel>()) p->SetDepth(d + add);
    };
    setDepth("Bkgnd/tabSV", 1);
    setDepth("Bkgnd/collectorSV", 3);
  }
  defualtSuitID = 0;
  lastChooseTabGO = nullptr;
  // The parameter's value is not read; its presence alone selects the default series.
  if (!param.empty() && param[0].has_value()) defualtSuitID = kDefaultSuit;
  engine::Ref<CollectorPanel> self(this);
  // The delegate is kept in a member because onClose has to hand the same one back to
  // RemoveListener.
  listener_ = CallbackDelegate([self](const std::string&, const Values&) {
    if (CollectorPanel* me = self.get()) me->UpdateChooseItem();
  });
  Messenger::AddListener(CollectionUI::UPDATE_COLLECTOR_ITEM, listener_);
  // Must run before the block below: it also fills conversionCollectCoin and the model's leftover
  // list, which the coin grant and RemoveConversionDebris use.
  const std::string conversion = GetCoversionStr();
  if (!conversion.empty()) {
    auto req = MakeRequest<CollectionConversionReq>(conversion);
    req->Do([](const std::any&) {}, [](int, const std::string& msg) { FailToast("conversion fail， ", msg); });
    // The fragments are taken and the coins granted without waiting for the answer. A failed
    // request shows a toast and does not restore them.
    CollectorProxy::Instance().RemoveConversionDebris();
    EntityParam plain;
    EntityManager::Instance().Do(EntityData("721818000002", conversionCollectCoin), plain);
    Toast(engine::Format(Text("collect_hint_coinFull"), conversionCollectCoin));
  }
  UpdateTabUI();
  if (SoundFX* fx = SoundFX::Instance()) fx->PlayFx(Sound::UI_ClickRareCollection);
}

// Builds the request text and the coin total in one pass. Three leftover fragments of item
// 26010007, worth 5 coins apiece, give {"26010007":3} and 15 coins. An item without a definition
// row adds its count to the text but no coins.
std::string CollectorPanel::GetCoversionStr() {
  conversionCollectCoin = 0;
  std::string parts;
  for (const auto& [entity, n] : CollectorProxy::Automatic().GetCoversionDebris()) {
    const int id = std::atoi(CollectorProxy::DebrisKey(entity).c_str());
    parts += "\"" + std::to_string(id) + "\":" + std::to_string(n) + ",";
    const auto* def = CollectorProxy::ItemDef(id);
    conversionCollectCoin += n * (def ? def->changeToCollectionCoin : 0);
  }
  // An empty result tells OnOpen that there is nothing to convert, so no request is sent.
  // Otherwise the trailing comma is cut before the braces go on.
  if (parts.empty()) return {};
  parts.pop_back();
  return "{" + parts + "}";
}

// Creates one tab for each type 2 series in level order and then opens one. The series asked for
// by OnOpen wins, next the first with a ready item, and failing both the first tab.
void CollectorPanel::UpdateTabUI() {
  engine::Object* gridObject = At(&object(), "Bkgnd/tabSV/tabGrid");
  if (!gridObject || !tabTemp_) return;
  CollectorProxy& own = CollectorProxy::Instance();
  engine::Object* fallback = nullptr;
  engine::Object* chosen = nullptr;
  for (const auto& [suitId, suit] : own.collectionSuitConfigDict()) {
    if (suit->type != 2) continue;
    engine::Object* tab = Make(tabTemp_, gridObject);
    if (!tab) continue;
    tab->SetActive(true);
    // The object name carries the series id; OnTabItemClick and UpdateChooseItem parse it back, so
    // renaming a tab breaks both.
    tab->SetName(std::to_string(suitId));
    engine::Ref<CollectorPanel> self(this);
    engine::Ref<engine::Object> tabRef(tab);
    Click(tab, [self, tabRef] {
      if (CollectorPanel* me = self.get())
        if (engine::Object* t = tabRef.get()) me->OnTabItemClick(t);
    });
    Icon(tab, "Special/Icon", suit->tagResource);
    Label(tab, "Special/TypeTxt", Text(suit->name));
    Show(tab, "Special/Choose", false);
    Show(tab, "Special/TipImg", false);
    if (!fallback) fallback = tab;
    if (suitId == defualtSuitID) {
      // Overrides a tab picked earlier in the walk, whereas the branch below fills the choice just
      // when it is still empty.
      chosen = tab;
    } else if (own.IsContainSuit(suitId) && suitId != -1) {
      Show(tab, "Special/TipImg", true);
      if (!chosen) chosen = tab;
    }
  }
  if (auto* g = gridObject->GetComponent<engine::ui::Grid>()) g->Reposition();
  if (auto* sv = At(&object(), "Bkgnd/tabSV") ? At(&object(), "Bkgnd/tabSV")->GetComponent<engine::ui::ScrollView>() : nullptr)
    sv->ResetPosition();
  // Goes through the normal click handler, so the level check and the filling of the item list
  // apply here as well.
  if (engine::Object* t = chosen ? chosen : fallback) OnTabItemClick(t);
}

// Switches the item list to the tab's series. A series above the own level gives a toast and
// leaves the selected series, its highlight and its cells in place.
void CollectorPanel::OnTabItemClick(engine::Object* tab) {
  CollectorProxy& own = CollectorProxy::Instance();
  const int suitId = std::atoi(tab->name().c_str());
  const CollectorProxy::SuitRow* const* row = own.collectionSuitConfigDict().Find(suitId);
  if (!row) return;
  const CollectorProxy::SuitRow* suit = *row;
  engine::Object* gridObject = At(&object(), "Bkgnd/collectorSV/collectorGrid");
  auto* grid = gridObject ? gridObject->GetComponent<engine::ui::Grid>() : nullptr;
  if (OwnLevel() < suit->level) {
    Toast(engine::Format(Text("extensions_unlockLevel"), suit->level));
  } else {
    // Has to come before the cells are filled: they ask IsHandBook about the selected series, and
    // the completion label counts that series too.
    own.SetCurrentCollectionSuitID(suitId);
    if (engine::Object* last = lastChooseTabGO.get()) last->SetActive(false);
    if (engine::Object* choose = At(tab, "Special/Choose")) {
      choose->SetActive(true);
      // The highlight object inside the tab is remembered, not the tab itself.
      lastChooseTabGO = engine::Ref<engine::Object>(choose);
    }
    itemCount = static_cast<int>(suit->collections.size());
    if (grid && cellTemp_)
      if (auto cells = Utility::ResizeByTemplate(grid, *cellTemp_, itemCount, true, false))
        for (std::size_t i = 0; i < cells->size() && i < suit->collections.size(); ++i)
          if (auto* cell = (*cells)[i]->object().GetComponent<CollectorItem>()) cell->UpdateCollectorItemUI(suit->collections[i]);
    Label(&object(), "Bkgnd/completeTxt", std::to_string(own.GetCurrentSuitProgress()) + "/" + std::to_string(itemCount));
  }
  if (grid) grid->Reposition();
  if (auto* sv = At(&object(), "Bkgnd/collectorSV") ? At(&object(), "Bkgnd/collectorSV")->GetComponent<engine::ui::ScrollView>() : nullptr)
    sv->ResetPosition();
  float v = 0;
  // Scrolls to the ready item, with its index rounded down to an even number. With 14 items and
  // the item at index 5, the value is 4/6, about 0.67. An item outside this series has index -1,
  // which integer division turns into 0, the start of the list.
  if (own.collectorRedID != 0 && itemCount > 8) {
    auto it = std::find(suit->collections.begin(), suit->collections.end(), own.collectorRedID);
    const int j = it == suit->collections.end() ? -1 : static_cast<int>(it - suit->collections.begin());
    v = (1.0f / static_cast<float>(itemCount - 8)) * static_cast<float>(2 * (j / 2));
  }
  SetSlider(v);
  UpdateLeftRightBtnState();
}

// Runs on UPDATE_COLLECTOR_ITEM and refreshes the existing cells in place, so the scroll position
// is not reset. Inactive children are skipped.
void CollectorPanel::UpdateChooseItem() {
  if (engine::Object* gridObject = At(&object(), "Bkgnd/collectorSV/collectorGrid"))
    for (const auto& child : gridObject->children())
      if (child->IsActiveSelf())
        if (auto* cell = child->GetComponent<CollectorItem>()) cell->UpdateCollectorItemUI();
  CollectorProxy& own = CollectorProxy::Instance();
  if (engine::Object* choose = lastChooseTabGO.get())
    if (engine::Object* tab = choose->parent() ? choose->parent()->parent() : nullptr)
      Show(tab, "Special/TipImg", own.IsContainSuit(std::atoi(tab->name().c_str())));
  const int n = own.currentCollectionSuitConfig ? static_cast<int>(own.currentCollectionSuitConfig->collections.size()) : 0;
  Label(&object(), "Bkgnd/completeTxt", std::to_string(own.GetCurrentSuitProgress()) + "/" + std::to_string(n));
}

float CollectorPanel::sliderValue() const {
  // The cast is needed to reach object() from a const method; nothing is changed. A missing bar
  // reads as 0.
  engine::Object* o = const_cast<CollectorPanel*>(this)->object().Find("Bkgnd/slider");
  auto* bar = o ? o->GetComponent<engine::ui::ProgressBar>() : nullptr;
  return bar ? bar->value() : 0;
}

void CollectorPanel::SetSlider(float v) {
  // Up to eight items need no scrolling, so the value is forced to 0. This also keeps callers from
  // having to limit their own sums.
  v = itemCount > 8 ? std::clamp(v, 0.0f, 1.0f) : 0.0f;
  if (engine::Object* o = At(&object(), "Bkgnd/slider"))
    if (auto* bar = o->GetComponent<engine::ui::ProgressBar>()) bar->Set(v, true);
}

void CollectorPanel::UpdateLeftRightBtnState() {
  engine::Object* left = At(&object(), "Bkgnd/leftBtn");
  engine::Object* right = At(&object(), "Bkgnd/rightBtn");
  // With eight items or fewer there is nowhere to scroll, so both arrows are gray.
  if (itemCount < 9) {
    Gray(left, true);
    Gray(right, true);
    return;
  }
  const float v = sliderValue();
  // A margin of 0.05 at both ends counts as having arrived, so a position slightly off the end
  // still grays its arrow.
  if (v <= 0.05f) {
    Gray(left, true);
    Gray(right, false);
  } else {
    Gray(left, false);
    Gray(right, v >= 0.95f);
  }
}

void CollectorPanel::OnRightBtnClick() {
  // Moves by eight items as a share of the scrollable rest. With 24 items that is 8/16 = 0.5, two
  // presses from end to end; with 14 items it is 8/6, which SetSlider cuts to 1. The test for more
  // than eight items also avoids a division by zero.
  if (itemCount > 8) SetSlider(sliderValue() + 8.0f / static_cast<float>(itemCount - 8));
  UpdateLeftRightBtnState();
}
void CollectorPanel::OnLeftBtnClick() {
  if (itemCount > 8) SetSlider(sliderValue() - 8.0f / static_cast<float>(itemCount - 8));
  UpdateLeftRightBtnState();
}

void CollectorPanel::onClose() {
  UIBasePanel::onClose();
  // UpdateTabUI creates new tabs at each opening, so the old ones must go or they would pile up.
  DestroyChildren(&object(), "Bkgnd/tabSV/tabGrid");
  // Without this a closed panel would keep reacting to item updates.
  if (Messenger::HasEvent(CollectionUI::UPDATE_COLLECTOR_ITEM)) Messenger::RemoveListener(CollectionUI::UPDATE_COLLECTOR_ITEM, listener_);
  if (engine::Object* last = lastChooseTabGO.get()) last->SetActive(false);
  lastChooseTabGO = nullptr;
}

// ---- CollectorItemDetailPanel ----
void CollectorItemDetailPanel::InitPanel() {
  UIBasePanel::InitPanel();
  innerPanels_ = InnerPanels(object());
  RequireChild("Bkgnd/ingGo/submitBtn");
  rewardTemp_ = Load(*this, kRewardTemplate);
  // Looked up once and kept, because UpdateCollectGo renames the icon's parent to the item id,
  // after which this path no longer leads to it.
  needIcon_ = engine::Ref<engine::Object>(At(&object(), "Bkgnd/ingGo/needItem/iconImg"));
  engine::Ref<CollectorItemDetailPanel> self(this);
  auto bind = [&](const char* path, void (CollectorItemDetailPanel::*fn)()) {
    Click(At(&object(), path), [self, fn] {
      if (CollectorItemDetailPanel* me = self.get()) (me->*fn)();
    });
  };
  bind("Bkgnd/ingGo/submitBtn", &CollectorItemDetailPanel::OnSubmitBtnClick);
  bind("Bkgnd/ingGo/submitDialogGo/addBtn", &CollectorItemDetailPanel::OnAddBtnClick);
  bind("Bkgnd/ingGo/submitDialogGo/subBtn", &CollectorItemDetailPanel::OnSubBtnClick);
  // A tap on the mask closes the count picker without handing anything in.
  Click(At(&object(), "Bkgnd/ingGo/submitDialogGo/maskBtn"), [self] {
    if (CollectorItemDetailPanel* me = self.get()) Show(&me->object(), "Bkgnd/ingGo/submitDialogGo", false);
  });
  Click(At(&object(), "Bkgnd/closeBtn"), [] { UIModule::Instance().CloseWindow("CollectorItemDetailPanel"); });
  Label(&object(), "Bkgnd/doneGo/Label", Text("collect_done"));
  Label(&object(), "Bkgnd/ingGo/rewardTitle", Text("collect_reward_title"));
}

// Resolves the item chosen in the list into its request: the entity id, the item it names and
// whether it asks for fragments. The submit and picker methods rely on these fields. An item
// without a request gets an empty entity id and item 0.
void CollectorItemDetailPanel::OnOpen(const Values& param) {
  UIBasePanel::OnOpen(param);
  LiftPanels(object(), innerPanels_);
  itemId_ = CollectorProxy::Instance().currentItemID;
  const auto* def = CollectorProxy::ItemDef(itemId_);
  entityID = def && !def->collectionRequests.empty() ? def->collectionRequests[0].entityId : std::string();
  collectItemID = CollectorProxy::RequestItem(entityID);
  isDebris = CollectorProxy::IsDebrisRequest(entityID);
  UpdateUI();
}

void CollectorItemDetailPanel::UpdateUI() {
  const auto* def = CollectorProxy::ItemDef(itemId_);
  if (!def) return;
  engine::Object* root = &object();
  Icon(root, "Bkgnd/icon", ID::IIcon(itemId_), 0.85f);
  Label(root, "Bkgnd/nameTxt", Text(def->name));
  const bool done = CollectorProxy::Automatic().IsCollected(itemId_);
  Show(root, "Bkgnd/doneGo", done);
  Show(root, "Bkgnd/sideGo", done);
  Show(root, "Bkgnd/ingGo", !done);
  // A finished item needs no progress or reward section, so UpdateCollectGo runs just for an open
  // one.
  if (done) {
    Tint(root, "Bkgnd/itemBG", "#ECD04BFF");
  } else {
    Tint(root, "Bkgnd/itemBG", "#D3ECCFFF");
    UpdateCollectGo();
  }
  Label(root, "Bkgnd/scrollView/infoTransList/1/TypeTxt", Text("collect_item_intro"));
  Label(root, "Bkgnd/scrollView/infoTransList/1/InfoItem/Content", Text(def->description));
  Label(root, "Bkgnd/scrollView/infoTransList/2/TypeTxt", Text("collect_item_source"));
  Label(root, "Bkgnd/scrollView/infoTransList/2/InfoItem/Content", Text(def->source));
}

// Refreshes the progress section and stores progressCount and needCount, which the submit and
// picker buttons calculate with. It therefore has to run again after a change to the model, and it
// closes the picker as well.
void CollectorItemDetailPanel::UpdateCollectGo() {
  const auto* def = CollectorProxy::ItemDef(itemId_);
  if (!def) return;
  engine::Object* root = &object();
  CollectorProxy& shown = CollectorProxy::Automatic();
  Show(root, "Bkgnd/ingGo/submitDialogGo", false);
  Show(root, "Bkgnd/ingGo/needItemFrameGO", isDebris);
  Show(root, "Bkgnd/ingGo/needItemBGGO", !isDebris);
  // Fragments are counted as owned, other items as already handed in for this collection item.
  progressCount = isDebris ? shown.GetDebrisCount(entityID) : shown.GetCollectorProgressCount(itemId_);
  needCount = def->collectionRequests.empty() ? 0 : def->collectionRequests[0].count;
  if (engine::Object* icon = needIcon_.get()) {
    UITipHelper::Instance().SetItemTip(TipType::Go, icon, collectItemID);
    Icon(icon, "", ID::IIcon(collectItemID));
    if (engine::Transform* parent = icon->transform().parent()) parent->object().SetName(std::to_string(collectItemID));
  }
  const bool full = progressCount >= needCount;
  // 3 of 10 gives a bar of 0.3 and "3/10"; 12 of 10 is capped at a full bar and "10/10". The test
  // on needCount guards the division.
  SetBar(root, "Bkgnd/ingGo/progressBarSlider", full ? 1.0f : needCount > 0 ? float(progressCount) / float(needCount) : 0.0f);
  Label(root, "Bkgnd/ingGo/progressBarSlider/progressBarTxt",
        std::to_string(full ? needCount : progressCount) + "/" + std::to_string(needCount));
  if (RewardsNotEmpty(*def) && rewardTemp_)
    if (engine::Object* g = At(root, "Bkgnd/ingGo/rewardGrid"))
      if (auto* grid = g->GetComponent<engine::ui::Grid>()) {
        auto cells = Utility::ResizeByTemplate(grid, *rewardTemp_, static_cast<int>(def->collectionRewards.size()), true, false);
        if (cells)
          for (std::size_t i = 0; i < cells->size() && i < def->collectionRewards.size(); ++i) {
            const auto& reward = def->collectionRewards[i];
            if (reward.count < 1) continue;
            engine::Object* cell = &(*cells)[i]->object();
            Icon(cell, "Icon", RewardIcon(reward.entityId));
            Label(cell, "CountTxt", std::to_string(reward.count));
            UITipHelper::Instance().SetItemTip(cell, EntityData(reward.entityId, 1).itemDefId);
          }
        grid->Reposition();
      }
  // A fragment item shows the claim text even before it is full, since fragments are not handed in
  // through the picker.
  Label(root, "Bkgnd/ingGo/submitBtn/submitBtnTxt", Text(full || isDebris ? "common_claim_button" : "collect_button_submit"));
}

int CollectorItemDetailPanel::Owned() const { return ItemProxy::Automatic().GetCurrentCount(collectItemID, true); }

// The label text is the sole store of the picked number, so it is parsed back here. A missing
// label counts as 0.
int CollectorItemDetailPanel::pickerCount() const {
  engine::Object* o = const_cast<CollectorItemDetailPanel*>(this)->object().Find("Bkgnd/ingGo/submitDialogGo/submitCountTxt");
  auto* l = o ? o->GetComponent<engine::ui::Label>() : nullptr;
  return l ? std::atoi(l->text().c_str()) : 0;
}
// Tells the submit button whether a press opens the picker or confirms the number in it.
bool CollectorItemDetailPanel::pickerShown() const {
  engine::Object* o = const_cast<CollectorItemDetailPanel*>(this)->object().Find("Bkgnd/ingGo/submitDialogGo");
  return o && o->IsActiveSelf();
}
void CollectorItemDetailPanel::SetPickerCount(int n) { Label(&object(), "Bkgnd/ingGo/submitDialogGo/submitCountTxt", std::to_string(n)); }

// One button with three outcomes. Full progress claims the rewards; an unfinished fragment item
// does nothing; otherwise the first press opens the picker and the next one hands in the picked
// number.
void CollectorItemDetailPanel::OnSubmitBtnClick() {
  const auto* def = CollectorProxy::ItemDef(itemId_);
  if (!def) return;
  engine::Object* root = &object();
  engine::Object* button = At(root, "Bkgnd/ingGo/submitBtn");
  if (progressCount >= needCount) {
    std::vector<EntityData> rewards;
    for (const auto& r : def->collectionRewards) rewards.emplace_back(r.entityId, r.count);
    // A reward list of one empty entry grants nothing and needs no room.
    if (!RewardsNotEmpty(*def)) rewards.clear();
    EntityParam plain;
    // Checked before the request goes out, so a finish the player has no room for is not sent.
    if (!rewards.empty() && !EntityManager::Instance().Checks(rewards, plain)) return;
    engine::Ref<CollectorItemDetailPanel> self(this);
    auto req = MakeRequest<CollectionFinishReq>(button, itemId_);
    // Unlike the hand-in below, a finish changes the model on success and not before. The callback
    // goes through a Ref because the window may be gone when the answer comes.
    req->Do(
        [self](const std::any&) {
          CollectorItemDetailPanel* me = self.get();
          if (!me) return;
          CollectorProxy& own = CollectorProxy::Instance();
          if (me->isDebris) {
            // Claiming uses up the needed fragments and books them as progress: with 12 owned and
            // 10 needed, 2 remain, which CollectorPanel turns into coins when it is next opened.
            // Items handed in earlier are already booked, so the other branch adds 0.
            own.UpdateDebris(me->entityID, -me->needCount);
            own.UpdateCollectorProgress(me->itemId_, me->entityID, me->needCount, true);
          } else {
            own.UpdateCollectorProgress(me->itemId_, me->entityID, 0, true);
          }
          me->UpdateUI();
          // Raised before the success panel opens, because that panel compares this counter with
          // the granted one to decide whether to give the rewards.
          ++CollectorSuccessPanel::completionCount();
          OpenCover("CollectorSuccessPanel");
        },
        [](int, const std::string& msg) { FailToast("finish fail， ", msg); });
    return;
  }
  if (isDebris) return;
  engine::Object* dialog = At(root, "Bkgnd/ingGo/submitDialogGo");
  if (pickerShown()) {
    const int n = pickerCount();
    if (n > 0) {
      auto req = MakeRequest<CollectionSubmitReq>(button, itemId_, collectItemID, n);
      req->Do([](const std::any&) {}, [](int, const std::string& msg) { FailToast("submit fail， ", msg); });
      // Booked at once, without waiting for the answer. The item stays open even if this fills it;
      // the button then changes to the claim text and a further press finishes it.
      CollectorProxy::Instance().UpdateCollectorProgress(itemId_, entityID, n, false);
      EntityParam consume;
      consume.ConsumeAnyWay();
      EntityManager::Instance().Do(EntityData(EntityBehaviourType::Consume, collectItemID, n), consume);
      // Lets CollectorPanel redraw its cells with the new progress while this window is still
      // open.
      Messenger::Broadcast(CollectionUI::UPDATE_COLLECTOR_ITEM);
      UpdateUI();
    }
    // A picked number of 0 sends nothing and just closes the picker.
    if (dialog) dialog->SetActive(false);
    return;
  }
  if (dialog) dialog->SetActive(true);
  Icon(root, "Bkgnd/ingGo/submitDialogGo/submitDialogIconImg", ID::IIcon(collectItemID));
  const int owned = Owned();
  const int remaining = needCount - progressCount;
  const int start = CollectionUI::PickerStart(owned, remaining);
  SetPickerCount(start);
  // Plus is gray when nothing is owned or the start already covers what is missing.
  Gray(At(root, "Bkgnd/ingGo/submitDialogGo/addBtn"), !(owned != 0 && start != remaining));
  Gray(At(root, "Bkgnd/ingGo/submitDialogGo/subBtn"), start < 2);
}

// Raises the number up to the smaller of what is owned and what is missing, and explains the stop.
// With 3 picked, 6 owned and 4 missing, it goes to 4 and reports the request as full. With 4 owned
// and 6 missing, it goes to 4 and reports the last one.
void CollectorItemDetailPanel::OnAddBtnClick() {
  engine::Object* root = &object();
  int n = pickerCount();
  const int owned = Owned();
  const int remaining = needCount - progressCount;
  const int limit = std::min(remaining, owned);
  if (n < limit) SetPickerCount(++n);
  const auto& grows = DataHooks::Get().cropGrows;
  // An unset hook counts as not planted, so the hint about the last flower is shown.
  const bool planted = grows && grows(collectItemID);
  // Tested first, so when owned and missing are equal the hint is about the stock and not about
  // the full request.
  if (owned == n) {
    Gray(At(root, "Bkgnd/ingGo/submitDialogGo/addBtn"), true);
    if (!planted) Toast(engine::Format(Text("common_hint_flowerLast"), NameOf(collectItemID)));
  } else if (n == remaining) {
    Toast(Text("collection_hint_submitFull"));
    Gray(At(root, "Bkgnd/ingGo/submitDialogGo/addBtn"), true);
  }
  if (n > 1) Gray(At(root, "Bkgnd/ingGo/submitDialogGo/subBtn"), false);
}

void CollectorItemDetailPanel::OnSubBtnClick() {
  engine::Object* root = &object();
  int n = pickerCount();
  const int limit = std::min(needCount - progressCount, Owned());
  // The number does not go below 1. Going from 2 to 1 grays minus, and dropping under the limit
  // makes plus usable again.
  if (n > 1) {
    SetPickerCount(--n);
    if (n == 1) Gray(At(root, "Bkgnd/ingGo/submitDialogGo/subBtn"), true);
    if (n < limit) Gray(At(root, "Bkgnd/ingGo/submitDialogGo/addBtn"), false);
  }
}

void CollectorItemDetailPanel::onClose() {
  UIBasePanel::onClose();
  DestroyChildren(&object(), "Bkgnd/ingGo/rewardGrid");
}

// ---- CollectorSuccessPanel ----
namespace collector_windows {
// The two counters differ while a completion still has rewards to grant. They live outside the
// panel so that closing and reopening it does not lose the state.
int grantedCompletion = 0, completionCount = 0;
const bool kCompletionsReset = [] {
  // Both go back to the same value, so no grant is left pending after a reset.
  engine::AddResetHook([] { grantedCompletion = completionCount = 0; });
  return true;
}();
}  // namespace collector_windows
int& CollectorSuccessPanel::grantedCompletion() { return collector_windows::grantedCompletion; }
int& CollectorSuccessPanel::completionCount() { return collector_windows::completionCount; }

void CollectorSuccessPanel::InitPanel() {
  UIBasePanel::InitPanel();
  rewardTemp_ = Load(*this, "views/CollectorSuccessRewardCell.prefab");
  Click(At(&object(), "Bkgnd/closeBtn"), [] { UIModule::Instance().CloseWindow("CollectorSuccessPanel"); });
  Label(&object(), "Bkgnd/Title", Text("collect_success_title"));
}

// Shows the finished item with its rewards and, on the first opening after a completion, grants
// them. The item is the one still held in currentItemID.
void CollectorSuccessPanel::OnOpen(const Values& param) {
  UIBasePanel::OnOpen(param);
  const int itemId = CollectorProxy::Instance().currentItemID;
  const auto* def = CollectorProxy::ItemDef(itemId);
  if (!def) return;
  engine::Object* root = &object();
  Label(root, "Bkgnd/nameTxt", Text(def->name));
  engine::Object* gridObject = At(root, "Bkgnd/rewardGrid");
  std::vector<engine::Object*> cells;
  const bool rewards = RewardsNotEmpty(*def);
  if (rewards && rewardTemp_ && gridObject)
    for (const auto& reward : def->collectionRewards) {
      engine::Object* cell = Make(rewardTemp_, gridObject);
      if (!cell) continue;
      Icon(cell, "", RewardIcon(reward.entityId));
      if (auto* s = SpriteAt(cell, "")) s->SetDimensions(80, 80);
      Label(cell, "CountTxt", std::to_string(reward.count));
      cell->SetActive(true);
      cells.push_back(cell);
    }
  // The grid is laid out before the grant below, which reads the cells' screen positions.
  if (auto* g = gridObject ? gridObject->GetComponent<engine::ui::Grid>() : nullptr) g->Reposition();
  Icon(root, "Bkgnd/icon", ID::IIcon(itemId), 0.85f);
  // The rewards are granted once per completion: a reopening (a window above closed, the
  // console's open) shows them but adds nothing again.
  if (rewards && grantedCompletion() != completionCount()) {
    // Marked as granted before the loop starts. With 2 completions and 1 granted the rewards are
    // given and the counter becomes 2; a reopening then finds 2 and 2 and skips this.
    grantedCompletion() = completionCount();
    for (std::size_t i = 0; i < def->collectionRewards.size(); ++i) {
      const auto& reward = def->collectionRewards[i];
      EntityParam param;
      param.AddAnyWay();
      // A reward whose cell could not be made leaves the cell list shorter than the reward list.
      // Entries past its end are still granted, just without a screen position.
      if (i < cells.size()) {
        const engine::Vec3 at = GameObjectExtends::GetScreenPosition(cells[i]);
        param.SpecifyPos(at.x, at.y, at.z);
      }
      EntityManager::Instance().Do(EntityData(reward.entityId, reward.count), param);
    }
  }
  // Sent on a reopening as well; it makes CollectorPanel show the item as done.
  Messenger::Broadcast(CollectionUI::UPDATE_COLLECTOR_ITEM);
}

void CollectorSuccessPanel::onClose() {
  UIBasePanel::onClose();
  // OnOpen appends new reward cells, so those of this completion are removed here.
  DestroyChildren(&object(), "Bkgnd/rewardGrid");
}
