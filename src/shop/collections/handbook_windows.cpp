// "HandbookPanel" with its leaves and faces, and "HandbookItemDetailPanel".
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/format.h"
#include "engine/core/json.h"
#include "engine/ui/box_collider.h"
#include "engine/ui/event_listener.h"
#include "engine/ui/grid.h"
#include "engine/ui/label.h"
#include "engine/ui/panel.h"
#include "engine/ui/progress_bar.h"
#include "engine/ui/scroll_view.h"
#include "src/core/language_extends.h"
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
#include "src/ui/widgets/ui_slide_gesture.h"

using namespace collection_ui;

namespace handbook_windows {

constexpr const char* kTabTemplate = "views/HandbookTab.prefab";
constexpr const char* kPaperTemplate = "views/HandbookPaper.prefab";
constexpr const char* kFrontTemplate = "views/HandbookPageFront.prefab";
constexpr const char* kBackTemplate = "views/HandbookPageBack.prefab";
constexpr const char* kCellTemplate = "views/HandbookItem.prefab";
constexpr const char* kRewardTemplate = "views/CollectorRewardCell.prefab";
// OnOpen uses kDefaultSuit to choose the starting tab when it gets a parameter. The tab of
// kAllSuit shows a localized picture in place of the usual icon and text.
constexpr int kDefaultSuit = 16900003, kAllSuit = 16900008;
constexpr float kSwipeShare = 0.3f;
// Positions match handbookDatas, so title i goes with text i. Refresh starts at 1 because text 0
// fills the description label, so reordering this list would put the wrong title over a text.
const char* const kDescList[] = {"name_flower_title_a", "name_flower_title_c", "name_flower_title_e",
                                 "name_flower_title_l", "name_flower_title_s"};

// A null object is ignored, so callers can pass the result of At straight in.
void GrayIt(engine::Object* o, bool gray) {
  if (!o) return;
  if (gray) GameObjectExtends::SetGray(o);
  else GameObjectExtends::SetNormal(o);
}

// With no current suit the count is 0, and RefreshPaper then leaves its cells alone instead of
// reading a missing suit.
int FlowerCount() {
  const auto* suit = CollectorProxy::Instance().currentCollectionSuitConfig;
  return suit ? static_cast<int>(suit->collections.size()) : 0;
}

// A face's swipe: beyond 0.3 of the range in either direction turns one page the face's way.
void Swipe(EasyFlip::EasyFlipPaper* book, bool forward, float x) {
  // Only the size of x is tested; the direction comes from forward, so the sign of the offset does
  // not matter here.
  if (!book || std::fabs(x) <= kSwipeShare) return;
  const int page = book->GetCurrentPage();
  // Pages run from 1 to maxPape() - 1, because an open page shows the back of one leaf and the
  // front of the next. With 4 leaves the last page is 3, and a forward swipe there does nothing.
  if (!forward && page > 1) book->SetCurrentPage(page - 1, true);
  if (forward && page + 1 < book->maxPape()) book->SetCurrentPage(page + 1, true);
}

engine::assets::TemplatePtr CellTemplate() {
  static engine::assets::TemplatePtr cell;
  // The template is loaded on first use and then shared by the faces. A failed load leaves the
  // pointer empty, so the next call tries again.
  if (!cell)
    if (auto loaded = UIAssets::LoadNow(kCellTemplate)) cell = *loaded;
  return cell;
}

}  // namespace handbook_windows

using namespace handbook_windows;

// ---- leaves and faces ----
std::pair<int, int> HandbookItemPaper::FaceFlowers(int face, int n) {
  // Faces hold four flowers and count from 1; face 0 is the blank outer side of the first leaf.
  // With 10 flowers, face 3 gives {8, 2}. Face 4 gives {12, 0}, since 10 - 12 is clamped to 0.
  if (face < 1) return {0, 0};
  const int first = 4 * (face - 1);
  return {first, std::clamp(n - first, 0, 4)};
}

// Fills one face of a leaf: k picks the flowers through FaceFlowers, and paper is the book the
// cells will turn when swiped. It is called again whenever the leaf refreshes, so it has to cope
// with cells left from an earlier pass.
void HandbookItemPaper::RefreshPaper(int k, EasyFlip::EasyFlipPaper* paper) {
  if (k < 1) {
    DestroyChildren(&object(), "Items");
    Show(&object(), "PageTxt", false);
    return;
  }
  const int n = FlowerCount();
  Show(&object(), "PageTxt", true);
  // The total counts open spreads of eight flowers, two faces of four, rounded up: 20 flowers give
  // 20 / 8 = 2, plus 1 for the remainder, so 3.
  Label(&object(), "PageTxt", std::to_string(k / 2) + "/" + std::to_string(n / 8 + (n % 8 ? 1 : 0)));
  const auto [first, m] = FaceFlowers(k, n);
  engine::Object* items = At(&object(), "Items");
  auto* grid = items ? items->GetComponent<engine::ui::Grid>() : nullptr;
  auto cell = CellTemplate();
  if (!grid || !cell) return;
  // The resize comes before the test for m == 0, so a face that has run out of flowers is still
  // resized to zero cells.
  auto cells = Utility::ResizeByTemplate(grid, *cell, m, true, false);
  if (!cells || m == 0) return;
  // No null check is needed at this point: m is above 0 only if FlowerCount found a suit with
  // flowers.
  const auto* suit = CollectorProxy::Instance().currentCollectionSuitConfig;
  for (int i = 0; i < m && i < static_cast<int>(cells->size()); ++i) {
    engine::Object& c = (*cells)[static_cast<std::size_t>(i)]->object();
    if (auto* cellItem = c.GetComponent<CollectorItem>()) {
      // Set before the update call, so that the cell draws itself with the flag already in place.
      cellItem->isCollector = false;
      cellItem->UpdateCollectorItemUI(suit->collections[static_cast<std::size_t>(first + i)]);
    }
    CollectorItem* item = c.GetComponent<CollectorItem>();
    if (!item) continue;
    // A left face turns back, a right face forward; the one handler reads the face's way.
    item->swipeForward = k % 2 == 0;
    // Direction and book are written again on each refresh, while the gesture callback below is
    // added once per cell. The callback reads both from the item, so a reused cell follows its
    // latest face without a second callback.
    item->book = engine::Ref<EasyFlip::EasyFlipPaper>(paper);
    auto* slide = c.GetComponent<UINormalizedSlideGesture>();
    if (!slide) {
      slide = c.AddComponent<UINormalizedSlideGesture>();
      // The callback keeps a Ref and tests it, because the gesture may fire when the item no
      // longer exists.
      engine::Ref<CollectorItem> ref(item);
      slide->AddSlideGestureCallback([ref](UISlideGesture&, engine::Vec2 offset, engine::Vec2, float) {
        if (CollectorItem* me = ref.get()) Swipe(me->book.get(), me->swipeForward, offset.x);
      });
    }
    // The range's sign follows the face's direction. Swipe later compares the resulting offset
    // with kSwipeShare, so 300 is the distance of which 0.3 must be passed.
    slide->SetRange(item->swipeForward ? engine::Vec2{-300, 0} : engine::Vec2{300, 0});
  }
}

// Keeps references to the HandbookItemPaper of both faces, which _OnRefreshUI relies on. A face
// without that component stays null and is skipped there.
void HandbookEasyPaper::_OnInit() {
  // The two faces come from one template: their names tell them apart on the console's paths.
  if (engine::Object* f = frontPage()) {
    f->SetName("Front");
    frontPaper = engine::Ref<HandbookItemPaper>(f->GetComponent<HandbookItemPaper>());
  }
  if (engine::Object* b = backPage()) {
    b->SetName("Back");
    backPaper = engine::Ref<HandbookItemPaper>(b->GetComponent<HandbookItemPaper>());
  }
  object().SetName(std::to_string(page()));
}

void HandbookEasyPaper::_OnRefreshUI() {
  // Leaf p carries faces 2p - 2 and 2p - 1. Leaf 1 has the blank face 0 in front and face 1
  // behind; leaf 2 has faces 2 and 3. An open page p therefore shows faces 2p - 1 and 2p, eight
  // flowers in a row.
  if (HandbookItemPaper* f = frontPaper.get()) f->RefreshPaper(2 * page() - 2, easyFlipPaper());
  if (HandbookItemPaper* b = backPaper.get()) b->RefreshPaper(2 * page() - 1, easyFlipPaper());
}

// ---- HandbookPanel ----
int HandbookPanel::PaperCount(int n) { return n / 8 + 1 + (n % 8 ? 1 : 0); }

// Looked up afresh on each call and null if the book is absent, which is why the callers test the
// result. The const_cast is there because object() is reached from a const method.
EasyFlip::EasyFlipPaper* HandbookPanel::book() const {
  engine::Object* o = const_cast<HandbookPanel*>(this)->object().Find("Bkgnd/easyFlipPaper");
  return o ? o->GetComponent<EasyFlip::EasyFlipPaper>() : nullptr;
}

void HandbookPanel::InitPanel() {
  UIBasePanel::InitPanel();
  RequireChild("Bkgnd/tabPanel/sv/wc");
  EasyFlip::EasyFlipPaper* b = RequireChild<EasyFlip::EasyFlipPaper>("Bkgnd/easyFlipPaper");
  tabTemp_ = Load(*this, kTabTemplate);
  if (b) {
    // The three templates must be set before OnTabClick shows the book and gives it a leaf count.
    b->m_EasyPaperTemplate = Load(*this, kPaperTemplate);
    b->m_FrontPageTemplate = Load(*this, kFrontTemplate);
    b->m_BackPageTemplate = Load(*this, kBackTemplate);
  }
  Label(&object(), "Bkgnd/Title", Text("handbook_title"));
}

// Wires the buttons, swipes and the update listener, builds the tabs and then opens one through
// OnTabClick. What it adds per opening, tabs and listener, is taken away again in onClose.
void HandbookPanel::OnOpen(const Values& param) {
  UIBasePanel::OnOpen(param);
  Show(&object(), "Bkgnd/mask", false);
  // While isOpen is true, OnTabClick skips the page-turn sound, so the first tab is chosen with
  // just the book-opening sound. It is cleared at the end of this method.
  isOpen = true;
  CollectorProxy::Instance().ProcessingData();
  // Only the presence of a first parameter counts; its value is not read. Without one,
  // defualtSuitID keeps what it held.
  if (!param.empty() && param[0].has_value()) defualtSuitID = kDefaultSuit;
  engine::Ref<HandbookPanel> self(this);
  // The delegate is stored in listener_ because onClose needs the same one to unregister it.
  listener_ = CallbackDelegate([self](const std::string&, const Values&) {
    if (HandbookPanel* me = self.get()) me->CheckSeries();
  });
  Messenger::AddListener(CollectionUI::UPDATE_COLLECTOR_ITEM, listener_);
  auto bind = [&](const char* path, std::function<void(HandbookPanel&)> f) {
    Click(At(&object(), path), [self, f] {
      if (HandbookPanel* me = self.get()) f(*me);
    });
  };
  // Two buttons serve each direction. The limits are checked inside PageBack and PageForward,
  // since UpdateBtnState grays just leftBtn and rightBtn.
  bind("Bkgnd/leftBtn", [](HandbookPanel& p) { p.PageBack(); });
  bind("Bkgnd/leftBtn1", [](HandbookPanel& p) { p.PageBack(); });
  bind("Bkgnd/rightBtn", [](HandbookPanel& p) { p.PageForward(); });
  bind("Bkgnd/rightBtn1", [](HandbookPanel& p) { p.PageForward(); });
  Click(At(&object(), "Bkgnd/closeBtn"), [] { UIModule::Instance().CloseWindow("HandbookPanel"); });
  // When a turn finishes, UpdateBtnState hides the mask that PageBack or PageForward put up and
  // sets the arrows for the new page.
  if (EasyFlip::EasyFlipPaper* b = book())
    b->SetCompleteCallback([self] {
      if (HandbookPanel* me = self.get()) me->UpdateBtnState();
    });
  // Callbacks from an earlier opening are removed by their stored ids first. Otherwise a reopened
  // window would answer one swipe several times and turn several pages.
  for (auto& [slide, id] : swipes_)
    if (slide) slide->RemoveSlideGestureCallback(id);
  swipes_.clear();
  for (const auto& [path, forward] : {std::pair<const char*, bool>{"Bkgnd/leftSlide", false}, {"Bkgnd/rightSlide", true}})
    if (engine::Object* o = At(&object(), path))
      if (auto* slide = o->GetComponent<UINormalizedSlideGesture>()) {
        const bool way = forward;
        const int id = slide->AddSlideGestureCallback([self, way](UISlideGesture& g, engine::Vec2 offset, engine::Vec2, float) {
          HandbookPanel* me = self.get();
          // Short drags are ignored; the gesture is interrupted only once the threshold is passed,
          // just before the page turns.
          if (!me || std::fabs(offset.x) <= kSwipeShare) return;
          g.InterruptSlide();
          if (way) me->PageForward();
          else me->PageBack();
        });
        swipes_.emplace_back(engine::Ref<UINormalizedSlideGesture>(slide), id);
      }
  // Depths are stacked from the window's own: the book gets +1 in OnTabClick, the tab strip +2 and
  // the tabs' Special panels +3, so the tabs lie over the book.
  const auto* panel = object().GetComponent<engine::ui::Panel>();
  const int depth = panel ? panel->depth() : 0;
  if (engine::Object* tabs = At(&object(), "Bkgnd/tabPanel"))
    if (auto* p = tabs->GetComponent<engine::ui::Panel>()) p->SetDepth(depth + 2);
  // Tabs, one per handbook series in level order.
  engine::Object* wc = At(&object(), "Bkgnd/tabPanel/sv/wc");
  engine::Object* first = nullptr;
  engine::Object* preferred = nullptr;
  for (const auto& [suitId, suit] : CollectorProxy::Instance().collectionSuitConfigDict()) {
    if (suit->type != 1 || !wc) continue;
    engine::Object* tab = Make(tabTemp_, wc);
    if (!tab) continue;
    tab->SetActive(true);
    // The suit id is stored as the tab's name, and OnTabClick parses it back. Renaming a tab would
    // break its click.
    tab->SetName(std::to_string(suitId));
    engine::Ref<engine::Object> tabRef(tab);
    Click(tab, [self, tabRef] {
      if (HandbookPanel* me = self.get())
        if (engine::Object* t = tabRef.get()) me->OnTabClick(t);
    });
    // The kAllSuit tab uses one picture chosen for the current language, so its plain icon and
    // text are hidden.
    const bool all = suitId == kAllSuit;
    Show(tab, "Special/IconAll", all);
    Show(tab, "Special/Icon", !all);
    Show(tab, "Special/Txt", !all);
    if (all) Icon(tab, "Special/IconAll", LanguageExtends::AutoLanguageSpriteName(suit->tagResource), 1);
    else Icon(tab, "Special/Icon", suit->tagResource, 1);
    Label(tab, "Special/Txt", Text(suit->name));
    if (engine::Object* special = At(tab, "Special"))
      if (auto* p = special->GetComponent<engine::ui::Panel>()) p->SetDepth(depth + 3);
    Show(tab, "Special/Choose", false);
    Show(tab, "Special/TipImg", false);
    if (!first) first = tab;
    if (suitId == defualtSuitID) preferred = tab;
  }
  if (wc)
    if (auto* g = wc->GetComponent<engine::ui::Grid>()) g->Reposition();
  if (engine::Object* sv = At(&object(), "Bkgnd/tabPanel/sv"))
    if (auto* scroll = sv->GetComponent<engine::ui::ScrollView>()) scroll->ResetPosition();
  // The preferred suit may have no tab, for example when its type is not 1; the first tab built is
  // then opened instead. With no tabs at all nothing is selected.
  if (engine::Object* t = preferred ? preferred : first) OnTabClick(t);
  if (SoundFX* fx = SoundFX::Instance()) fx->PlayFx(Sound::UI_BookOpen);
  isOpen = false;
}

// Makes the tab's suit current and resets the book to its first page. If the player's level is
// below the suit's, a toast names the level needed, and the current suit, highlight and book stay
// as they were.
void HandbookPanel::OnTabClick(engine::Object* tab) {
  CollectorProxy& own = CollectorProxy::Instance();
  // atoi gives 0 for a name that is not a number; an id missing from the table then ends the call
  // here.
  const int suitId = std::atoi(tab->name().c_str());
  const CollectorProxy::SuitRow* const* row = own.collectionSuitConfigDict().Find(suitId);
  if (!row) return;
  if (OwnLevel() < (*row)->level) {
    Toast(engine::Format(Text("extensions_unlockLevel"), (*row)->level));
  } else {
    // This comparison has to run before the new id is stored on the next line, or the suit would
    // never look changed and the sound would not play.
    if (!isOpen && suitId != own.CurrentCollectionSuitID())
      if (SoundFX* fx = SoundFX::Instance()) fx->PlayFx(Sound::UI_BookTurnPage);
    own.SetCurrentCollectionSuitID(suitId);
    // The old highlight goes off before the new one comes on. Clicking the same tab twice handles
    // one object both times, so the reverse order would leave it dark.
    if (engine::Object* last = lastChooseTabGO.get()) last->SetActive(false);
    if (engine::Object* choose = At(tab, "Special/Choose")) {
      choose->SetActive(true);
      lastChooseTabGO = engine::Ref<engine::Object>(choose);
    }
    if (EasyFlip::EasyFlipPaper* b = book()) {
      const auto* panel = object().GetComponent<engine::ui::Panel>();
      b->Show();
      // The leaf count is one more than the spreads, because the first leaf's front is blank: 20
      // flowers need 3 spreads and 4 leaves, 16 need 3 leaves, and an empty suit gets 1. It is set
      // before the page, so page 1 is judged against the new suit's size.
      b->SetMaxPape(PaperCount(static_cast<int>((*row)->collections.size())));
      b->SetDepth((panel ? panel->depth() : 0) + 1);
      b->SetCurrentPage(1, false);
      // The leaves draw from the current suit, so this must follow SetCurrentCollectionSuitID
      // above.
      RefreshPapers();
    }
  }
  UpdateBtnState();
}

void HandbookPanel::PageBack(bool withMask) {
  EasyFlip::EasyFlipPaper* b = book();
  if (!b || b->GetCurrentPage() <= 1) return;
  // The mask goes up only if the book accepted the turn. It comes down in UpdateBtnState, called
  // on completion, so showing it for a refused turn would leave it covering the window.
  if (b->SetCurrentPage(b->GetCurrentPage() - 1, true) && withMask) Show(&object(), "Bkgnd/mask", true);
}

void HandbookPanel::PageForward(bool withMask) {
  EasyFlip::EasyFlipPaper* b = book();
  // The last page is maxPape() - 1, the same limit as in Swipe: with 4 leaves, page 3 cannot go
  // forward.
  if (!b || b->GetCurrentPage() + 1 >= b->maxPape()) return;
  if (b->SetCurrentPage(b->GetCurrentPage() + 1, true) && withMask) Show(&object(), "Bkgnd/mask", true);
}

void HandbookPanel::UpdateBtnState() {
  Show(&object(), "Bkgnd/mask", false);
  EasyFlip::EasyFlipPaper* b = book();
  engine::Object* left = At(&object(), "Bkgnd/leftBtn");
  engine::Object* right = At(&object(), "Bkgnd/rightBtn");
  // One leaf or none means no second page to reach, as with an empty suit, so both arrows are
  // grayed.
  if (!b || b->maxPape() <= 1) {
    GrayIt(left, true);
    GrayIt(right, true);
    return;
  }
  GrayIt(left, b->GetCurrentPage() == 1);
  GrayIt(right, !(b->GetCurrentPage() < b->maxPape() - 1));
}

void HandbookPanel::RefreshPapers() {
  if (EasyFlip::EasyFlipPaper* b = book())
    for (int i = 0; i < b->maxPape(); ++i)
      if (EasyFlip::EasyPaper* p = b->GetPaperAtIndex(i)) p->RefreshUI();
}

// Runs on UPDATE_COLLECTOR_ITEM, which the detail window broadcasts after a hand-in. The closing
// step needs IsDoneCurrentSuit to be true while IsDoneSuit is still false. The leaves are drawn a
// second time because the first pass came before the suit's state was updated.
void HandbookPanel::CheckSeries() {
  RefreshPapers();
  CollectorProxy& own = CollectorProxy::Instance();
  if (own.IsDoneCurrentSuit() && !own.IsDoneSuit()) {
    own.UpdateCurrentSuitState();
    ++finishCount;
    if (SoundFX* fx = SoundFX::Instance()) fx->PlayFx(Sound::Sound_Button_Success_6);
    RefreshPapers();
  }
}

void HandbookPanel::onClose() {
  UIBasePanel::onClose();
  // OnOpen builds a full set of tabs each time, so leaving these would double them at the next
  // opening.
  DestroyChildren(&object(), "Bkgnd/tabPanel/sv/wc");
  if (Messenger::HasEvent(CollectionUI::UPDATE_COLLECTOR_ITEM)) Messenger::RemoveListener(CollectionUI::UPDATE_COLLECTOR_ITEM, listener_);
  if (engine::Object* last = lastChooseTabGO.get()) last->SetActive(false);
  lastChooseTabGO = nullptr;
  HandbookProxy::Instance().ClearNewFlowerList();
  Messenger::Broadcast("GameMainUIEvent:RefreshBtnsVisible");
}

// ---- HandbookItemDetailPanel ----
std::vector<std::pair<std::string, int>> HandbookItemDetailPanel::ReadReward(const std::string& text) {
  std::vector<std::pair<std::string, int>> out;
  // Parsing is done without exceptions: malformed text gives a discarded value, which is not an
  // array, and so an empty reward list.
  const engine::json::Json list = engine::json::Json::parse(text, nullptr, false);
  if (!list.is_array() || list.empty() || !list.back().is_object()) return out;
  // Rewards come from the last object of the array, and entries whose value is not an integer are
  // skipped. For [{"a":1},{"b":2,"c":"x"}] the result is the single pair b, 2.
  for (auto it = list.back().begin(); it != list.back().end(); ++it)
    if (it->is_number_integer()) out.emplace_back(it.key(), it->get<int>());
  return out;
}

// One-time wiring: templates, button handlers and fixed labels. What depends on the flower is left
// to OnOpen and Refresh.
void HandbookItemDetailPanel::InitPanel() {
  UIBasePanel::InitPanel();
  innerPanels_ = InnerPanels(object());
  RequireChild("Bkgnd/ingGo/submitBtn");
  rewardTemp_ = Load(*this, kRewardTemplate);
  needIcon_ = engine::Ref<engine::Object>(At(&object(), "Bkgnd/ingGo/needItem/iconImg"));
  engine::Ref<HandbookItemDetailPanel> self(this);
  auto bind = [&](const char* path, void (HandbookItemDetailPanel::*fn)()) {
    Click(At(&object(), path), [self, fn] {
      if (HandbookItemDetailPanel* me = self.get()) (me->*fn)();
    });
  };
  // This button and the picker's confirm button share one handler, which tells them apart by
  // whether the picker is showing.
  bind("Bkgnd/ingGo/submitBtn", &HandbookItemDetailPanel::OnSubmitBtnClick);
  // The picker's own button hands in the count it shows.
  bind("Bkgnd/submitDialogGo/confirmBtn", &HandbookItemDetailPanel::OnSubmitBtnClick);
  bind("Bkgnd/submitDialogGo/addBtn", &HandbookItemDetailPanel::OnAddBtnClick);
  bind("Bkgnd/submitDialogGo/subBtn", &HandbookItemDetailPanel::OnSubBtnClick);
  Click(At(&object(), "Bkgnd/submitDialogGo/maskBtn"), [self] {
    if (HandbookItemDetailPanel* me = self.get()) Show(&me->object(), "Bkgnd/submitDialogGo", false);
  });
  Click(At(&object(), "Bkgnd/closeBtn"), [] { UIModule::Instance().CloseWindow("HandbookItemDetailPanel"); });
  // Held down, the flower's icon tells what it is, beside the window; let go, the tip goes.
  if (engine::Object* icon = needIcon_.get())
    engine::ui::EventListener::Get(icon)->onPress.Add([self](engine::Object* go, bool down) {
      HandbookItemDetailPanel* me = self.get();
      if (!me) return;
      if (!down) return UITipHelper::Instance().HideTip(&me->object(), false, true);
      // Refresh writes the item id into the name of the icon's parent, and it is read back from
      // there. A name that does not start with a number leaves id at 0.
      int id = 0;
      if (engine::Object* parent = go ? go->parent() : nullptr) {
        const std::string& name = parent->name();
        std::from_chars(name.data(), name.data() + name.size(), id);
      }
      UITipHelper::Instance().ShowItemTip(TipType::Normal, &me->object(), id);
    });
  Label(&object(), "Bkgnd/ingGo/submitBtn/Label", Text("collect_button_submit"));
  Label(&object(), "Bkgnd/submitDialogGo/confirmBtn/Label", Text("collect_button_submit"));
}

void HandbookItemDetailPanel::OnOpen(const Values& param) {
  UIBasePanel::OnOpen(param);
  LiftPanels(object(), innerPanels_);
  // The flower is taken from the proxy, not from param, so currentItemID must be set before this
  // window opens.
  collectItemID = CollectorProxy::Instance().currentItemID;
  const bool available = FeatureProxy::Automatic().IsAvailable(FeatureCategory::SYS_ID_17000043, OwnLevel());
  Show(&object(), "Bkgnd/bg1", available);
  Show(&object(), "Bkgnd/bg2", !available);
  if (auto* s = SpriteAt(&object(), "Bkgnd/bg3")) s->SetHeight(available ? 350 : 450);
  if (auto* s = SpriteAt(&object(), "Bkgnd/bg4")) s->SetHeight(available ? 322 : 415);
  // The information list shows less of itself while the hand-in area takes the window's foot.
  if (engine::Object* sv = At(&object(), "Bkgnd/scrollView"))
    if (auto* panel = sv->GetComponent<engine::ui::Panel>()) {
      // The region is copied and just its vertical centre and height change, so the horizontal
      // values stay as laid out.
      engine::ui::Vec4 clip = panel->baseClipRegion();
      clip.y = available ? kClipCentre1 : kClipCentre2;
      clip.w = available ? kClipHeight1 : kClipHeight2;
      panel->SetBaseClipRegion(clip);
    }
  if (engine::Object* drag = At(&object(), "Bkgnd/scrollView/dragBG")) {
    // The widget and its collider take the same height, so the area that catches drags matches the
    // list's visible size.
    const int height = available ? kDragHeight1 : kDragHeight2;
    if (auto* w = drag->GetComponent<engine::ui::Widget>()) w->SetHeight(height);
    if (auto* box = drag->GetComponent<engine::ui::BoxCollider>()) box->size.y = float(height);
  }
  // Filled once the list's clip is set, so the list starts at the clip's top.
  Refresh();
}

int HandbookItemDetailPanel::Owned() const { return ItemProxy::Automatic().GetCurrentCount(collectItemID, true); }

// Recomputes the counts from the proxies and redraws the window. It runs on opening and again
// after a hand-in, so its steps must bear repeating. An unknown item leaves the window untouched.
void HandbookItemDetailPanel::Refresh() {
  const auto* def = CollectorProxy::ItemDef(collectItemID);
  if (!def) return;
  engine::Object* root = &object();
  CollectorProxy& own = CollectorProxy::Instance();
  // The last entry of handbookSubmits is the target. An empty list gives 0, so a flower with no
  // progress then counts as complete, 0 of 0.
  totalCount = def->handbookSubmits.empty() ? 0 : def->handbookSubmits.back();
  progressCount = own.GetHandBookProgressCount(collectItemID);
  ownCount = Owned();
  const bool available = FeatureProxy::Automatic().IsAvailable(FeatureCategory::SYS_ID_17000043, OwnLevel());
  const bool complete = totalCount == progressCount;
  // The hand-in area and the completion art also need the feature to be available; the state marks
  // below depend on completion alone.
  Show(root, "Bkgnd/ingGo", !complete && available);
  Show(root, "Bkgnd/doneGo", complete && available);
  Show(root, "Bkgnd/stateGo1", !complete);
  Show(root, "Bkgnd/stateGo2", complete);
  Show(root, "Bkgnd/sideGo", complete);
  Icon(root, "Bkgnd/nameBGSprite", complete ? "pokedex_bg_2" : "pokedex_bg_3");
  CompletionArt();
  Icon(root, "Bkgnd/icon", ID::IIcon(collectItemID), 1.2f);
  Label(root, "Bkgnd/nameTxt", Text(def->name));
  Label(root, "Bkgnd/descTxt", def->handbookDatas.empty() ? std::string() : Text(def->handbookDatas[0]));
  if (engine::Object* list = At(root, "Bkgnd/scrollView/infoTransList")) {
    std::size_t i = 1;
    for (const auto& child : list->children()) {
      // Text 0 is already in the description label, so children start at text 1. Five titles allow
      // at most four entries: with three texts, children 1 and 2 are shown and the rest hidden.
      const bool on = i < def->handbookDatas.size() && i < std::size(kDescList);
      child->SetActive(on);
      if (on) {
        Label(child.get(), "TypeTxt", Text(kDescList[i]));
        Label(child.get(), "InfoItem/Content", Text(def->handbookDatas[i]));
        // An entry is as tall as its text: the frame 10 above it, the entry the frame's height.
        engine::Object* content = At(child.get(), "InfoItem/Content");
        auto* text = content ? content->GetComponent<engine::ui::Label>() : nullptr;
        auto* frame = SpriteAt(child.get(), "InfoItem");
        if (text && frame) {
          frame->SetHeight(text->height() + kEntryFrame);
          if (auto* entry = child->GetComponent<engine::ui::Widget>()) entry->SetHeight(frame->height());
        }
      }
      ++i;
    }
    // The table is laid out after the entries have their new heights, and the scroll is reset
    // last, so both work from final sizes.
    if (auto* table = list->GetComponent<engine::ui::Table>()) table->Reposition();
    if (engine::Object* sv = At(root, "Bkgnd/scrollView"))
      if (auto* scroll = sv->GetComponent<engine::ui::ScrollView>()) scroll->ResetPosition();
  }
  if (!complete) {
    Label(root, "Bkgnd/ingGo/progressBarSlider/progressBarTxt", std::to_string(progressCount) + "/" + std::to_string(totalCount));
    // The guard avoids dividing by a target of 0. The casts keep the fraction: 3 of 12 gives 0.25,
    // where integer division would give 0.
    if (engine::Object* bar = At(root, "Bkgnd/ingGo/progressBarSlider"))
      if (auto* p = bar->GetComponent<engine::ui::ProgressBar>())
        p->Set(totalCount > 0 ? float(progressCount) / float(totalCount) : 0, false);
    if (engine::Object* icon = needIcon_.get()) {
      Icon(icon, "", ID::IIcon(collectItemID));
      // The press handler from InitPanel reads this name to know which item's tip to show.
      if (engine::Object* parent = icon->parent()) parent->SetName(std::to_string(collectItemID));
      UITipHelper::Instance().SetItemTip(TipType::Go, icon, collectItemID);
    }
    // Kept as a member because OnSubmitBtnClick later checks and grants from it.
    rewardDict = ReadReward(def->handbookReward);
    engine::Object* grid = At(root, "Bkgnd/ingGo/rewardGrid");
    // Refresh runs again after a hand-in, so cells are made only for an empty grid. onClose
    // empties it, which lets the next flower show its own rewards.
    if (grid && grid->children().empty()) {
      for (const auto& [entity, amount] : rewardDict) {
        if (amount < 1) continue;
        engine::Object* cell = Make(rewardTemp_, grid);
        if (!cell) continue;
        Icon(cell, "Icon", ID::IIcon(EntityData(entity, 1).itemDefId));
        Label(cell, "CountTxt", std::to_string(amount));
        cell->SetActive(true);
        UITipHelper::Instance().SetItemTip(TipType::Normal, cell, EntityData(entity, 1).itemDefId, {-30, 0});
      }
      if (auto* g = grid->GetComponent<engine::ui::Grid>()) g->Reposition();
    }
  }
}

// The completion art of the flower's sub type; sub types 4004 and 4005 show the art of the
// 2601 and 2602 flower with the same last digits. The art's three pictures are the flower's
// icon here: the packed crop pictures belong to the map's world sprites.
void HandbookItemDetailPanel::CompletionArt() {
  engine::Object* done = At(&object(), "Bkgnd/doneGo");
  if (!done) return;
  // The sub type is the id without its last four digits: 40040012 gives 4004. Only the child of
  // doneGo with that name is shown; without a match they are all hidden and the method stops.
  const int sub = collectItemID / 10000;
  engine::Object* art = nullptr;
  for (const auto& child : done->children()) {
    const bool match = child->name() == std::to_string(sub);
    child->SetActive(match);
    if (match) art = child.get();
  }
  if (!art) return;
  const std::map<int, int> mapped = {{4004, 2601}, {4005, 2602}};
  auto it = mapped.find(sub);
  // Shifting by the difference of sub types keeps the last four digits: 40040012 + (2601 - 4004) *
  // 10000 = 26010012.
  const int artId = it == mapped.end() ? collectItemID : collectItemID + (it->second - sub) * 10000;
  const float scale = sub == 4001 || sub == 4002 || sub == 4005 ? 0.6f : 0.7f;
  // Dividing by 0.6 makes the smaller scale the icon's normal size: 0.6 becomes 1, and 0.7 about
  // 1.17.
  for (const char* name : {"Sprite1", "Sprite2", "Sprite3"}) Icon(art, name, ID::IIcon(artId), scale / 0.6f);
}

// The label's text is the picker's only store of the chosen count, so it must hold a plain number.
// A missing label or other text reads as 0, which OnSubmitBtnClick treats as nothing to hand in.
int HandbookItemDetailPanel::pickerCount() const {
  engine::Object* o = const_cast<HandbookItemDetailPanel*>(this)->object().Find("Bkgnd/submitDialogGo/submitCountTxt");
  auto* l = o ? o->GetComponent<engine::ui::Label>() : nullptr;
  return l ? std::atoi(l->text().c_str()) : 0;
}
bool HandbookItemDetailPanel::pickerShown() const {
  engine::Object* o = const_cast<HandbookItemDetailPanel*>(this)->object().Find("Bkgnd/submitDialogGo");
  return o && o->IsActiveSelf();
}
void HandbookItemDetailPanel::SetPickerCount(int n) { Label(&object(), "Bkgnd/submitDialogGo/submitCountTxt", std::to_string(n)); }

// Works in two steps: with the picker hidden it opens the picker at a starting count, and with the
// picker shown it hands that count in. A flower not yet collected gets a toast and neither step.
void HandbookItemDetailPanel::OnSubmitBtnClick() {
  engine::Object* root = &object();
  if (!CollectorProxy::Automatic().IsCollected(collectItemID)) {
    Toast(Text("flower_txt_nocollect"));
    return;
  }
  const int remaining = totalCount - progressCount;
  engine::Object* dialog = At(root, "Bkgnd/submitDialogGo");
  if (!pickerShown()) {
    if (dialog) dialog->SetActive(true);
    Icon(root, "Bkgnd/submitDialogGo/submitDialogIconImg", ID::IIcon(collectItemID));
    const int start = CollectionUI::PickerStart(ownCount, remaining);
    SetPickerCount(start);
    // The add button is grayed if the start already covers what remains, or if the player owns
    // none. With 5 remaining, a start of 5 grays it. The subtract button needs at least 2.
    GrayIt(At(root, "Bkgnd/submitDialogGo/addBtn"), !(start != remaining && ownCount != 0));
    GrayIt(At(root, "Bkgnd/submitDialogGo/subBtn"), start < 2);
    return;
  }
  const int n = pickerCount();
  if (n >= 1) {
    // Rewards belong to the hand-in that closes the gap: at 7 of 10, handing in 3 completes the
    // flower and handing in 2 does not.
    const bool completes = n == remaining;
    if (completes) {
      std::vector<EntityData> rewards;
      for (const auto& [entity, amount] : rewardDict) rewards.emplace_back(entity, amount);
      EntityParam plain;
      // Checked before the request is made and flowers are consumed. If the rewards are refused,
      // the method leaves with the picker still open and nothing changed.
      if (!rewards.empty() && !EntityManager::Instance().Checks(rewards, plain)) return;
    }
    if (dialog) dialog->SetActive(false);
    engine::Ref<HandbookItemDetailPanel> self(this);
    // The completion rewards are granted on the server's success: a refused hand-in grants nothing.
    std::vector<std::pair<std::string, int>> grant = completes ? rewardDict : std::vector<std::pair<std::string, int>>{};
    // Positions are taken now, while the reward cells are on screen, because Refresh may hide that
    // area before the reply arrives. The success callback holds copies and no reference to the
    // window, so it does not depend on the window staying open.
    std::vector<engine::Vec3> from;
    if (engine::Object* grid = At(root, "Bkgnd/ingGo/rewardGrid"))
      for (const auto& cell : grid->children()) from.push_back(GameObjectExtends::GetScreenPosition(cell.get()));
    auto req = MakeRequest<CollectionSubmitHandbookReq>(At(root, "Bkgnd/ingGo/submitBtn"), collectItemID, n);
    req->Do(
        [grant, from](const std::any&) {
          for (std::size_t i = 0; i < grant.size(); ++i) {
            EntityParam param;
            param.AddAnyWay();
            if (i < from.size()) param.SpecifyPos(from[i].x, from[i].y, from[i].z);
            EntityManager::Instance().Do(EntityData(grant[i].first, grant[i].second), param);
          }
        },
        [](int, const std::string& msg) { Toast(std::string("submit fail， ") + msg); });
    // Consumption and progress are applied here, right after the request is issued, not in its
    // success callback. Both come before the broadcast, because HandbookPanel answers it with
    // CheckSeries, which reads the proxy; Refresh then updates the counts shown here.
    EntityParam consume;
    consume.ConsumeAnyWay();
    EntityManager::Instance().Do(EntityData(EntityBehaviourType::Consume, collectItemID, n), consume);
    CollectorProxy::Instance().UpdateHandBookProgress(collectItemID, "0", n, false);
    Messenger::Broadcast(CollectionUI::UPDATE_COLLECTOR_ITEM);
    Refresh();
  }
  if (dialog) dialog->SetActive(false);
}

void HandbookItemDetailPanel::OnAddBtnClick() {
  engine::Object* root = &object();
  int n = pickerCount();
  const int owned = Owned();
  const int remaining = totalCount - progressCount;
  // The count may not pass what is missing or what is owned. Owning 3 with 5 missing, the limit is
  // 3: a click at 2 moves to 3, grays the button and takes the first branch below.
  const int limit = std::min(remaining, owned);
  if (n < limit) SetPickerCount(++n);
  const auto& grows = DataHooks::Get().cropGrows;
  // Tested first, so when owned and remaining are equal the shortage branch wins over the full
  // one. The last-flower hint is skipped when the cropGrows hook is set and returns true for this
  // flower.
  if (n == owned) {
    GrayIt(At(root, "Bkgnd/submitDialogGo/addBtn"), true);
    if (!(grows && grows(collectItemID))) Toast(engine::Format(Text("common_hint_flowerLast"), NameOf(collectItemID)));
  } else if (n == remaining) {
    Toast(Text("collection_hint_submitFull"));
    GrayIt(At(root, "Bkgnd/submitDialogGo/addBtn"), true);
  }
  if (n >= 2) GrayIt(At(root, "Bkgnd/submitDialogGo/subBtn"), false);
}

void HandbookItemDetailPanel::OnSubBtnClick() {
  engine::Object* root = &object();
  int n = pickerCount();
  const int limit = std::min(totalCount - progressCount, Owned());
  // The picker stops at 1, where the subtract button is grayed. Stepping below the limit frees the
  // add button again: with a limit of 3, going from 3 to 2 does so.
  if (n > 1) SetPickerCount(--n);
  if (n == 1) GrayIt(At(root, "Bkgnd/submitDialogGo/subBtn"), true);
  if (n < limit) GrayIt(At(root, "Bkgnd/submitDialogGo/addBtn"), false);
}

void HandbookItemDetailPanel::onClose() {
  UIBasePanel::onClose();
  // A picker left showing would make the first submit click of the next opening hand flowers in
  // instead of opening the picker.
  Show(&object(), "Bkgnd/submitDialogGo", false);
  // Refresh fills the grid only when it is empty, so old cells would show the previous flower's
  // rewards.
  DestroyChildren(&object(), "Bkgnd/ingGo/rewardGrid");
}
