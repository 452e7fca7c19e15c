/*
 * Builds the windows of the workshop, the flower workbench and the mine in code, and runs the use
 * of a mine tool dropped on the map. InitPanel makes the fixed nodes; the refresh methods later
 * find them by the same paths and rebuild their rows. Taps on slots and recipes broadcast events,
 * and interfaces such as "UpdateSlots" redraw a window when called. The slots last shown sit in
 * two file-level lists, which Update reads to move the head row's countdown. A mine tool goes from
 * DropMineTool to UseMineTool, which marks the mine busy before it takes the cost and sends
 * StartMine.
 */
#include "src/production/production_windows.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/component_registry.h"
#include "engine/core/log.h"
#include "engine/core/notice.h"
#include "engine/ui/box_collider.h"
#include "engine/ui/button.h"
#include "engine/ui/event_listener.h"
#include "engine/ui/label.h"
#include "engine/ui/sprite.h"
#include "engine/ui/texture.h"
#include "engine/ui/tweens.h"
#include "src/buildings/building_info.h"
#include "src/buildings/gem_speedup_proxy.h"
#include "src/config/config_manager.h"
#include "src/core/defer.h"
#include "src/core/feature_events.h"
#include "src/core/guide_hooks.h"
#include "src/core/messenger.h"
#include "src/core/time_string_format.h"
#include "src/data/data_manager.h"
#include "src/data/entity_manager.h"
#include "src/data/item_proxy.h"
#include "src/data/user_data_manager.h"
#include "src/map/map_windows.h"
#include "src/map/shop_drag.h"
#include "src/production/building_workmen_handler.h"
#include "src/production/mine.h"
#include "src/production/production_ctrllers.h"
#include "src/production/workmen_proxy.h"
#include "src/ui/fx/efx.h"
#include "src/ui/fx/sound_fx.h"
#include "src/ui/lists/common_rows.h"
#include "src/ui/tips/item_info_tip_ui.h"
#include "src/ui/tips/ui_tip_helper.h"
#include "src/ui/ui_text.h"
#include "src/ui/widgets/button_states.h"
#include "src/ui/widgets/custom_icon.h"
#include "src/ui/widgets/goods_textures.h"
#include "src/ui/widgets/widget_data.h"
#include "src/ui/window/ui_module.h"
#include "src/ui/window/window_name.h"

using engine::Object;

namespace {
// Node sets this layer on what it finds or creates. FlyToSlot sets it by hand, because it creates
// its icon without Node.
constexpr int kLayer = 5;

// Finds the child by name or creates it, so a repeated call gives the same object. The position is
// written on every call: leaving `pos` out moves an existing node back to the parent's origin. The
// parent must not be null.
Object* Node(Object* parent, const std::string& name, engine::Vec3 pos = {}) {
  Object* o = parent->Find(name);
  if (!o) o = Object::Create(name, parent);
  o->SetLayer(kLayer);
  o->transform().SetLocalPosition(pos);
  return o;
}

engine::ui::Label* Text(Object* parent, const std::string& name, engine::Vec3 pos, const std::string& text, int depth = 6) {
  Object* o = Node(parent, name, pos);
  // Overflow mode and font size are set only when the label is new, while depth and text are
  // applied on every call. A label that was given its own size keeps it through a later Text call.
  auto* l = o->GetComponent<engine::ui::Label>();
  if (!l) {
    l = o->AddComponent<engine::ui::Label>();
    l->SetOverflowMethod(engine::ui::Label::Overflow::ResizeFreely);
    l->SetFontSize(18);
  }
  l->SetDepth(depth);
  l->SetText(text);
  return l;
}

// A text kept inside its box (w x h): a longer one wraps and shrinks instead of spilling over
// its neighbours.
engine::ui::Label* BoxText(Object* parent, const std::string& name, engine::Vec3 pos, const std::string& text, int w,
                           int h, int fontSize = 16, int depth = 6) {
  engine::ui::Label* l = Text(parent, name, pos, text, depth);
  // These settings must follow the Text call, which gives a new label free overflow and size 18.
  l->SetOverflowMethod(engine::ui::Label::Overflow::ShrinkContent);
  l->SetFontSize(fontSize);
  l->SetDimensions(w, h);
  l->ProcessText();
  return l;
}

// A missing root, path or label is passed over silently, so a refresh may run before the rows it
// names have been built.
void SetText(Object* root, const std::string& path, const std::string& text) {
  if (!root) return;
  if (Object* o = root->Find(path))
    if (auto* l = o->GetComponent<engine::ui::Label>()) l->SetText(text);
}

// A tappable box: a sprite, its collider and a button.
Object* Box(Object* parent, const std::string& name, engine::Vec3 pos, int w, int h, int depth, const char* sprite) {
  Object* o = Node(parent, name, pos);
  // Sprite, size, depth and collider are set on first creation only; a later call with other
  // values just moves the box. The Button component itself is added by OnClick.
  if (!o->GetComponent<engine::ui::Sprite>()) {
    auto* s = o->AddComponent<engine::ui::Sprite>();
    s->SetAtlas("Common");
    s->SetSpriteName(sprite);
    s->SetDimensions(w, h);
    s->SetDepth(depth);
    auto* c = o->AddComponent<engine::ui::BoxCollider>();
    c->size = {static_cast<float>(w), static_cast<float>(h), 0};
  }
  return o;
}

// An icon cell at `name`: the item's icon sprite ("Icon", grey when `grey`) and its count text
// ("Count", hidden when empty).
CustomIcon* IconCell(Object* parent, const std::string& name, engine::Vec3 pos, int itemDefId, const std::string& count,
                     bool grey, int depth = 6) {
  // The two parts are made once, while item, count and grey are set on every call, so a cell can
  // be given another item. A cell that is itself named "Icon" has its sprite at "Icon/Icon", the
  // path FlyToSlot reads.
  Object* o = Node(parent, name, pos);
  auto* cell = o->GetComponent<CustomIcon>();
  if (!cell) {
    auto* s = Node(o, "Icon")->AddComponent<engine::ui::Sprite>();
    s->SetAtlas(WidgetData::Get().IconAtlas());
    s->SetDimensions(56, 56);
    s->SetDepth(depth);
    Text(o, "Count", {20, -20, 0}, "", depth + 1);
    cell = o->AddComponent<CustomIcon>();
  }
  cell->SetSpriteName(RowItemIcon(itemDefId), CustomIconSimpleAlign::None);
  cell->SetCountString(count);
  cell->SetGray(grey);
  return cell;
}

template <class T, class F>
void OnClick(T* self, Object* button, F f) {
  if (!button) return;
  if (!button->GetComponent<engine::ui::Button>()) button->AddComponent<engine::ui::Button>();
  // The handler runs `f` only while the Ref still yields the panel, so a late tap on a closed-down
  // panel does nothing. This guards `self` alone: other pointers captured in `f` need their own
  // check, as the slot rows do with IsLiveSlot.
  engine::Ref<T> ref(self);
  engine::ui::EventListener::Get(button)->onClick.Set([ref, f](Object*) {
    if (T* p = ref.get()) f(p);
  });
}

// The rows go at the end of the frame (out of lookups at once): a row's own button may be the
// caller of the refresh.
void ClearChildren(Object* o) {
  if (!o) return;
  // The children are gathered first, so that destroying them cannot disturb the list being walked.
  // Those already on their way out are left alone.
  std::vector<Object*> old;
  for (const auto& c : o->children())
    if (!c->destroying()) old.push_back(c.get());
  for (Object* c : old) engine::Destroy(c);
}

std::string T(const std::string& id) { return UIText::GetTextByConfigId(id); }

// Replaces the first "{0}" only: a text "Level {0}" with 7 becomes "Level 7". A text without the
// mark comes back unchanged.
std::string Format1(const std::string& id, int v) {
  std::string s = T(id);
  const auto at = s.find("{0}");
  if (at != std::string::npos) s.replace(at, 3, std::to_string(v));
  return s;
}

std::string ItemName(int def) {
  const ItemInfo* info = ItemProxy::Automatic().GetItemInfo(def);
  // An item with no row still gets a text id, built from its number: 123 asks for "item_123_name".
  const std::string id = info && info->itemDef ? info->itemDef->name : "item_" + std::to_string(def) + "_name";
  return T(id);
}

void WindowsPlay(Sound s) {
  // Without a sound player the call is silent; it does not create one.
  if (SoundFX::Exists()) SoundFX::Instance()->PlayFx(s);
}

// Takes the price from the diamonds: false (the store's notice) when short.
bool Spend(int price) {
  auto& user = UserDataManager::Instance();
  if (!user.CheckEnoughCurrency(ItemType::Gem, price)) {
    engine::Notices::Publish("RechargePanel.Opened");
    return false;
  }
  // A price of 0, which SpeedCost gives for a slot with nothing running or no speed-up data, takes
  // nothing from the store and still counts as paid once the check has passed.
  if (price > 0) user.AddCurrency(ItemType::Gem, -price, false);
  return true;
}

// The price follows the time left and is worked out anew on each call: with an end time of 1000
// and a clock at 940, GetCost receives 60. A null slot, an idle one or one without speed-up data
// costs 0.
int SpeedCost(const BuildingWorkmenSlotInfo* s) {
  const BuildingWorkmenSlotProduceInfo* w = s ? s->workingProduce() : nullptr;
  if (!w || !s->workmenInfo->speedProduce) return 0;
  return s->workmenInfo->speedProduce->GetCost(w->endTime - WorkmenNow());
}

// The slot rows of a producer window under `list`, one per shown slot; the head row speeds
// up, a locked row buys the slot.
// The slots run in a row under the workshop's recipes, or down the workbench's right column.
void FillSlotRows(UIBasePanel* panel, Object* list, BuildingWorkmenInfo* info, const std::vector<BuildingWorkmenSlotInfo*>& slots,
                  bool column = false) {
  ClearChildren(list);
  for (std::size_t i = 0; i < slots.size(); ++i) {
    BuildingWorkmenSlotInfo* s = slots[i];
    const SlotState st = s->slotState();
    const bool first = i == 0;
    const float n = static_cast<float>(i);
    // Neighbouring slots stand 100 apart in a row and 110 apart in a column. Slot 2 is at x -320 +
    // 200 = -120 in the workshop, or at y 313 - 220 = 93 on the workbench.
    Object* row = Node(list, "Slot_" + std::to_string(i), column ? engine::Vec3{0, 313.f - 110.f * n, 0} : engine::Vec3{-320.f + 100.f * n, 63, 0});
    // The flag is used up here, so the sound plays once for an added produce and not again on the
    // next rebuild of the rows.
    if (s->needAddEFX) {
      WindowsPlay(Sound::Sound_MakeProduct);
      s->needAddEFX = false;
    }
    Node(row, "Background")->SetActive(st != SlotState::Lock);
    BuildingWorkmenSlotProduceInfo* w = s->workingProduce();
    // With nothing in work the cell is given item 0, and the next line hides it. The cell is still
    // created, so the row has the same parts in each state.
    CustomIcon* icon = IconCell(row, "Icon", {0, 24, 0}, w && w->produceConfig ? w->produceConfig->iconEntity.itemDefId : 0, "", false);
    icon->object().SetActive(st == SlotState::Working);
    const bool timer = first && st == SlotState::Working;
    // The countdown stands under the icon, the skip button under the countdown.
    Object* t = Node(row, "Timer", {0, -14, 0});
    // Once the end time has passed, the difference turns negative until the slot itself moves on;
    // the lower bound of 0 keeps the countdown at zero meanwhile.
    Text(t, "Timer", {}, timer && w ? TimeStringFormat::Format(static_cast<int>(std::max<std::int64_t>(0, w->endTime - WorkmenNow())), 0) : "");
    t->SetActive(timer);
    // The button has two uses: speeding up the head slot while it works, and buying a locked slot.
    // A working slot further back shows neither countdown nor button.
    const bool button = (first && st == SlotState::Working && w && w->produceInfo()) || st == SlotState::Lock;
    Object* b = Box(row, "SkipBtn", {0, -42, 0}, 90, 28, 8, "common_button_speedUp");
    int price = 0;
    // The head slot in work shows its speed-up price. Other rows take the producer's current
    // unlock price, which is seen only on locked rows since the button is hidden elsewhere.
    if (first && st == SlotState::Working) price = SpeedCost(s);
    else if (auto e = info->currentUnlockEntity()) price = e->count();
    Text(b, "Label", {}, std::to_string(price), 9);
    b->SetActive(button);
    // The handler keeps the slot pointer and the row's place from this rebuild but reads the state
    // again when tapped, because the slot may have moved on. IsLiveSlot has to come before any use
    // of the pointer, as the slot may be gone by then.
    const bool head = first;
    OnClick(panel, b, [s, head](UIBasePanel*) {
      // A visitor may look: nothing is spent in another town.
      if (!IsLiveSlot(s) || !DataManager::Available()) return;
      if (head && s->slotState() == SlotState::Working) {
        // The price is computed again at the tap, so it matches the time left now and not the
        // label's last text. Payment comes before the event: when diamonds are short, no skip is
        // sent.
        if (!Spend(SpeedCost(s))) return;
        Messenger::Broadcast(BuildingWorkmenEvent::SkipProduceTime, {s});
      } else if (s->slotState() == SlotState::Lock) {
        auto e = s->workmenInfo->currentUnlockEntity();
        // Here too the slot is asked for only after payment. Without an unlock entity there is no
        // price, and the tap ends without spending.
        if (!e || !Spend(e->count())) return;
        Messenger::Broadcast(BuildingWorkmenEvent::UnlockSlot, {s});
      }
    });
    // The "empty" text and the produce icon are never visible together: the text shows on an idle
    // slot, the icon on a working one.
    auto* tip = BoxText(row, "Tip", {0, 0, 0}, T("machine_goods_empty"), 92, 40);
    tip->object().SetActive(st == SlotState::Idle);
  }
}

// The head row's countdown and price follow the clock.
void TickHeadRow(Object* list, const std::vector<BuildingWorkmenSlotInfo*>& slots) {
  // The list outlives the refresh that filled it, so its first slot is checked for being alive
  // before it is read. Only the two texts change here; the rows themselves stay as FillSlotRows
  // built them.
  if (!list || slots.empty() || !IsLiveSlot(slots.front())) return;
  BuildingWorkmenSlotInfo* s = slots.front();
  const BuildingWorkmenSlotProduceInfo* w = s->workingProduce();
  if (!w) return;
  SetText(list, "Slot_0/Timer/Timer",
          TimeStringFormat::Format(static_cast<int>(std::max<std::int64_t>(0, w->endTime - WorkmenNow())), 0));
  SetText(list, "Slot_0/SkipBtn/Label", std::to_string(SpeedCost(s)));
}

// Makes the background, title and close button shared by the windows. The title is left blank for
// OnOpen to fill, and the caller may move or resize the parts afterwards, as MinePanel does.
Object* CommonFrame(UIBasePanel* panel, const char* windowName) {
  Object* center = Node(&panel->object(), "CenterAnchor");
  if (!center->GetComponent<engine::ui::Sprite>()) {
    auto* bg = center->AddComponent<engine::ui::Sprite>();
    bg->SetAtlas("Common");
    bg->SetSpriteName("window_bg");
    bg->type = engine::ui::Sprite::Type::Sliced;
    bg->SetDimensions(820, 460);
    bg->SetDepth(1);
  }
  Text(center, "Title", {0, 200, 0}, "", 4);
  Object* close = Box(center, "CloseBtn", {360, 200, 0}, 80, 50, 3, "common_button_speedUp");
  Text(close, "Label", {}, T("common_button_close"), 4);
  // The name is copied into a string the handler owns, so a later tap does not depend on the
  // caller's pointer.
  const std::string name = windowName;
  OnClick(panel, close, [name](UIBasePanel*) { UIModule::Instance().CloseWindow(name); });
  return center;
}

// The slots last shown by the workshop and by the workbench. The pointers are not owned and can go
// stale, hence the IsLiveSlot checks before use. ShowSlots refills a list and onClose empties it.
// Being file-level, a list is shared by all panels of its kind.
std::vector<BuildingWorkmenSlotInfo*> gWorkshopSlots, gBenchSlots;
}  // namespace

// ---- recipe cell ----
bool BuildingProductItem::CanStartDrag() { return info && info->isUnlock() && interactable; }

std::unique_ptr<engine::ui::DragDropItem> BuildingProductItem::MakeClone() const {
  auto c = std::make_unique<BuildingProductItem>();
  CopySettingsTo(*c);
  // The copy needs the recipe too, because OnDragDropRelease reads `info` from whichever item is
  // released.
  c->info = info;
  return c;
}

void BuildingProductItem::OnDragDropRelease(Object* surface) {
  // Target and recipe are read into locals before the base release runs, since that call may move
  // or destroy this item. After it, no member is touched. A release over nothing, or over a
  // container not named "SlotList", sends no event.
  auto* container = surface ? surface->GetComponentInParent<engine::ui::DragDropContainer>() : nullptr;
  BuildingProduce* recipe = info;
  const bool onSlots = container && container->object().name() == "SlotList";
  engine::ui::DragDropItem::OnDragDropRelease(surface);
  if (onSlots && recipe && recipe->isUnlock()) Messenger::Broadcast(BuildingWorkmenEvent::AddProduceToSlot, {recipe});
}

SlotDropArea SlotColliderFor(int n) {
  // The left edge stays at -370 while the area grows with the slots. Three slots give centre -200
  // and width 340, so the area runs from -370 to -30, a little past the last slot at x -120.
  if (n <= 5) return {50.f * static_cast<float>(n) - 350.f, 63.f, 100.f * static_cast<float>(n) + 40.f, 125.f};
  // Six slots get fixed numbers: from -370 to 310. Beyond six the width stays the same and the
  // height doubles to 250, centred on the list's origin.
  if (n == 6) return {-30.f, 63.f, 680.f, 125.f};
  return {-30.f, 0.f, 680.f, 250.f};
}

// ---- BuildingWorkmenPanel ----
void BuildingWorkmenPanel::InitPanel() {
  UIBasePanel::InitPanel();
  Object* center = CommonFrame(this, "BuildingWorkmenPanel");
  Node(center, "PageGridList", {0, 120, 0});
  Node(center, "GoList", {0, 60, 0});
  Object* slots = Node(center, "SlotList", {0, -163, 0});
  // These parts make the list a drop target for recipe cells. The collider gets its centre and
  // size later, from ShowSlots. OnDragDropRelease recognises the target by the node's name, so
  // "SlotList" must be kept in both places.
  if (!slots->GetComponent<engine::ui::DragDropContainer>()) slots->AddComponent<engine::ui::DragDropContainer>();
  if (!slots->GetComponent<engine::ui::BoxCollider>()) slots->AddComponent<engine::ui::BoxCollider>();
  if (!slots->GetComponent<engine::ui::Widget>()) slots->AddComponent<engine::ui::Widget>()->SetDepth(2);
  Object* prev = Box(center, "PrevBtn", {-360, 120, 0}, 40, 60, 3, "common_button_speedUp");
  Object* next = Box(center, "NextBtn", {360, 120, 0}, 40, 60, 3, "common_button_speedUp");
  Text(prev, "Label", {}, "<", 4);
  Text(next, "Label", {}, ">", 4);
  OnClick(this, prev, [](BuildingWorkmenPanel* p) {
    if (p->page > 0) --p->page, p->ShowPage();
  });
  OnClick(this, next, [](BuildingWorkmenPanel* p) {
    // The page turns only when a recipe exists at the first place of the next one, so a last page
    // that is exactly full does not lead to an empty page.
    if (p->info && (p->page + 1) * kPageSize < static_cast<int>(p->info->produces.size())) ++p->page, p->ShowPage();
  });
  RegisterInterface("UpdateSlots", [this](const Values& a) {
    // The pointer form of any_cast yields null for another type, so a call with wrong arguments is
    // ignored. A call about another producer is ignored as well, leaving the shown rows untouched.
    auto* w = a.empty() ? nullptr : std::any_cast<BuildingWorkmenInfo*>(&a[0]);
    if (w && *w == info) ShowSlots();
  });
}

void BuildingWorkmenPanel::OnOpen(const Values& param) {
  UIBasePanel::OnOpen(param);
  auto* w = param.empty() ? nullptr : std::any_cast<BuildingWorkmenInfo*>(&param[0]);
  // Without a producer in the parameters the panel stops here and keeps the content and producer
  // it had before.
  if (!w || !*w) return;
  info = *w;
  page = 0;
  SetText(&object(), "CenterAnchor/Title", ItemName(info->config->workmenId()));
  ShowPage();
  ShowSlots();
  // The producer's loop starts only if it is working at this moment. onClose stops it without
  // asking, since the work may have ended while the window was open.
  if (info->slotQueue->isWorking() && SoundFX::Exists())
    SoundFX::Instance()->PlayEnvironmental(SoundFX::BuildIdToSound(info->config->workmenId()), 0.8f, 1);
}

void BuildingWorkmenPanel::onClose() {
  UIBasePanel::onClose();
  if (info && SoundFX::Exists()) SoundFX::Instance()->StopEnvironmental(SoundFX::BuildIdToSound(info->config->workmenId()), 0.8f);
  // Emptying the list keeps a closed window from holding pointers to slots that may go away.
  // `info` is kept, so IsProducer still answers for the producer shown last.
  gWorkshopSlots.clear();
}

bool BuildingWorkmenPanel::IsProducer(const BuildingInfo* b) const { return info && info->myBuidlingInfo == b; }

// Finds the recipe by its produce id and turns to its page; integer division of its index by the
// page size gives the page. An item this producer does not make leaves the page as it is.
void BuildingWorkmenPanel::Locating(int itemID) {
  if (!info) return;
  for (std::size_t i = 0; i < info->produces.size(); ++i)
    if (info->produces[i]->config->produceId() == itemID) {
      page = static_cast<int>(i) / kPageSize;
      ShowPage();
      return;
    }
}

void BuildingWorkmenPanel::ShowPage() {
  Object* grid = object().Find("CenterAnchor/PageGridList");
  Object* go = object().Find("CenterAnchor/GoList");
  ClearChildren(grid);
  ClearChildren(go);
  // The lists are emptied before this check, so a panel without a producer shows no leftover
  // recipes.
  if (!info || !grid || !go) return;
  const int from = page * kPageSize;
  for (int i = from; i < std::min<int>(from + kPageSize, static_cast<int>(info->produces.size())); ++i) {
    BuildingProduce* r = info->produces[static_cast<std::size_t>(i)].get();
    const bool unlocked = r->isUnlock();
    // The place counts from the start of the page, not of the whole list: the first cell is at
    // -308 and the fourth at -308 + 264 = -44.
    const float x = -308.f + 88.f * static_cast<float>(i - from);
    Object* cell = Box(grid, "Recipe_" + std::to_string(r->config->produceId()), {x, 0, 0}, 84, 96, 5, "window_bg");
    auto* drag = cell->GetComponent<BuildingProductItem>();
    if (!drag) drag = cell->AddComponent<BuildingProductItem>();
    // The drag uses a clone, so the cell stays in its place on the page. `interactable` repeats
    // the lock state, and CanStartDrag asks for both it and the recipe's own isUnlock.
    drag->info = r;
    drag->cloneOnDrag = true;
    drag->interactable = unlocked;
    const int item = r->iconEntity.itemDefId;
    BoxText(cell, "Name", {0, 36, 0}, ItemName(item), 80, 20);
    // A locked recipe says its level once, under the icon.
    std::string count;
    if (unlocked && r->iconEntity.count() > 1) count = std::to_string(r->iconEntity.count());
    IconCell(cell, "Icon", {0, 4, 0}, item, count, !unlocked);
    // One label serves two purposes: the production time of an unlocked recipe, or the level that
    // opens a locked one.
    BoxText(cell, "Time", {0, -34, 0}, unlocked ? TimeStringFormat::Format(r->config->produceTime(), 0) : Format1("extensions_unlockLevel", r->unlockLevel()), 80, 26, 14);
    // Pressed, the cell's tooltip opens 200 to the right (first three) or left, 70 up.
    const int real = i;
    engine::Ref<BuildingWorkmenPanel> self(this);
    engine::ui::EventListener::Get(cell)->onPress.Set([self, r, real, x](Object*, bool down) {
      // Letting go passes null instead of the recipe, which ShowRecipeTip takes as the order to
      // hide the tip.
      if (BuildingWorkmenPanel* p = self.get()) p->ShowRecipeTip(down ? r : nullptr, real, x);
    });
    // The go cell of a locked recipe is hidden.
    Object* g = Node(go, "Go_" + std::to_string(i - from), {x, 0, 0});
    g->SetActive(unlocked);
    for (const char* part : {"Icon", "Lock"}) {
      Object* o = Node(g, part);
      auto* sprite = o->GetComponent<engine::ui::Sprite>();
      if (!sprite) sprite = o->AddComponent<engine::ui::Sprite>();
      sprite->SetAtlas("Common");
      sprite->SetSpriteName(std::string(part) == "Icon" ? "common_go" : "common_lock");
      sprite->SetDimensions(24, 24);
      SpriteX::SetGray(sprite, !unlocked);
    }
    g->Find("Lock")->SetActive(!unlocked);
  }
}

void BuildingWorkmenPanel::ShowRecipeTip(BuildingProduce* r, int realIndex, float cellX) {
  // The side depends on the index in the whole recipe list. Index 0 at x -308 puts the tip at
  // -108; index 3 at x -44 puts it at -244. The height 190 is the recipe list's 120 plus 70.
  Object* tip = Node(object().Find("CenterAnchor"), "RecipeTip", {cellX + (realIndex <= 2 ? 200.f : -200.f), 190, 0});
  if (!r) {
    tip->SetActive(false);
    return;
  }
  WindowsPlay(Sound::Sound_Product_ClickDefault);
  tip->SetActive(true);
  const bool unlocked = r->isUnlock();
  const int item = r->iconEntity.itemDefId;
  Text(tip, "Title", {0, 40, 0}, ItemName(item), 12);
  Text(tip, "Time", {0, 20, 0}, TimeStringFormat::Format(r->config->produceTime(), 0), 12)->object().SetActive(unlocked);
  Text(tip, "Storage", {0, 0, 0}, Format1("machine_goods_product", ItemProxy::Automatic().GetItemCount(item)), 12)
      ->object().SetActive(unlocked);
  Text(tip, "LockContent", {0, -20, 0}, unlocked ? "" : Format1("extensions_unlockLevel", r->unlockLevel()), 12)
      ->object().SetActive(!unlocked);
  Object* mats = Node(tip, "MaterialList", {0, -40, 0});
  ClearChildren(mats);
  // A locked recipe's tip is reduced to its name and unlock level; time, stock and materials are
  // all hidden.
  mats->SetActive(unlocked);
  for (std::size_t i = 0; i < r->needMaterial.size(); ++i) {
    const EntityData& m = r->needMaterial[i];
    // Each line reads held/needed: with 2 in stock and 3 required it ends in "2/3". Lines follow
    // each other 20 apart, downwards.
    Text(mats, "Material_" + std::to_string(i), {0, -20.f * static_cast<float>(i), 0},
         ItemName(m.itemDefId) + " " + std::to_string(ItemProxy::Automatic().GetItemCount(m.itemDefId)) + "/" +
             std::to_string(m.count()),
         12);
  }
}

void BuildingWorkmenPanel::ShowSlots() {
  Object* list = object().Find("CenterAnchor/SlotList");
  if (!info || !list) return;
  gWorkshopSlots = info->slotQueue->CanShowSlots();
  FillSlotRows(this, list, info, gWorkshopSlots);
  // The drop area is fitted again on every refresh, because the number of shown slots may have
  // changed. Without this, a recipe released over a newly shown slot could miss the target.
  const SlotDropArea a = SlotColliderFor(static_cast<int>(gWorkshopSlots.size()));
  if (auto* c = list->GetComponent<engine::ui::BoxCollider>()) {
    c->center = {a.cx, a.cy, 0};
    c->size = {a.w, a.h, 0};
  }
  // A tutorial step asking for the speed-up of a produce that is already done would wait for a
  // tap that cannot come: it ends here instead.
  if (GuideHooks::CurrentStepAims(WindowName::BuildingWorkmenPanel, "SkipBtn") &&
      !BuildingWorkmenProxy::Automatic().GetDoneProduces(info).empty())
    if (auto& tell = GuideHooks::Get().tellAndTry) tell();
}

void BuildingWorkmenPanel::Update() {
  if (info) TickHeadRow(object().Find("CenterAnchor/SlotList"), gWorkshopSlots);
}

// ---- FlowerMakeTablePanel ----
std::pair<int, int> FlowerPictureSize(int w, int h) {
  constexpr int S = FlowerMakeTablePanel::ProductIconSize;
  // A picture with one side already at the frame size keeps both its sides, whatever the other one
  // measures.
  if (w == S || h == S) return {w, h};
  if (w == h) return {S, S};
  // Leaves a missing side alone, which also keeps the divisions below from dividing by zero.
  if (w <= 0 || h <= 0) return {w, h};
  // The smaller ratio wins, so both sides fit and the proportions hold. A picture of 2S x 4S gives
  // the ratios 1/2 and 1/4; a quarter makes it S/2 x S. Pictures smaller than the frame are
  // enlarged the same way.
  const float k = std::min(static_cast<float>(S) / static_cast<float>(w), static_cast<float>(S) / static_cast<float>(h));
  return {static_cast<int>(static_cast<float>(w) * k), static_cast<int>(static_cast<float>(h) * k)};
}

void FlowerMakeTablePanel::InitPanel() {
  UIBasePanel::InitPanel();
  Object* center = CommonFrame(this, "FlowerMakeTablePanel");
  Node(&object(), "LeftAnchor", {-300, 0, 0});
  Node(object().Find("LeftAnchor"), "ProductList");
  Node(Node(center, "ProductIconParent", {0, 110, 0}), "ProductIcon");
  Node(center, "MaterialGridList", {0, 40, 0});
  Text(Node(center, "Timer", {0, -20, 0}), "Time", {}, "");
  Object* make = Box(center, "BtnMake", {0, -80, 0}, 120, 50, 3, "common_button_speedUp");
  Text(make, "Label", {}, T("flower_table_make"), 4);
  OnClick(this, make, [](FlowerMakeTablePanel* p) { p->MakeBtnClick(); });
  Node(Node(&object(), "RightAnchor", {300, 0, 0}), "SlotList", {0, -163, 0});
  // A tapped recipe row only broadcasts its choice; the selection changes when this interface is
  // called with the recipe.
  RegisterInterface("SelectProduct", [this](const Values& a) {
    auto* p = a.empty() ? nullptr : std::any_cast<BuildingProduce*>(&a[0]);
    if (p && *p) Select(*p);
  });
  RegisterInterface("UpdateSlots", [this](const Values& a) {
    auto* w = a.empty() ? nullptr : std::any_cast<BuildingWorkmenInfo*>(&a[0]);
    if (!w || *w != info) return;
    ShowSlots();
    // A change in the slots can open or close the way for another produce, so the make button is
    // judged again along with the rows.
    UpdatStatus();
  });
  RegisterInterface("AddProductToSlot", [this](const Values& a) {
    auto* w = a.empty() ? nullptr : std::any_cast<BuildingWorkmenInfo*>(&a[0]);
    // Only a call that names a different producer is dropped; one without arguments still starts
    // the flight.
    if (w && info && *w != info) return;
    FlyToSlot();
  });
}

void FlowerMakeTablePanel::OnOpen(const Values& param) {
  UIBasePanel::OnOpen(param);
  auto* w = param.empty() ? nullptr : std::any_cast<BuildingWorkmenInfo*>(&param[0]);
  if (!w || !*w) return;
  // The old selection belongs to the previous producer. It is dropped before ShowRecipes compares
  // rows with it and before canMake could judge the new producer by a foreign recipe.
  if (*w != info) mSelectProduce = nullptr;
  info = *w;
  ShowRecipes();
  ShowSlots();
  SetText(&object(), "CenterAnchor/Title", ItemName(info->config->workmenId()));
  // Each opening starts on the first recipe, also when the same producer is opened again. The
  // UpdatStatus call after it covers a producer without recipes, whose make button must still be
  // switched off.
  if (!info->produces.empty()) Select(info->produces.front().get());
  UpdatStatus();
  if (info->slotQueue->isWorking() && SoundFX::Exists())
    SoundFX::Instance()->PlayEnvironmental(SoundFX::BuildIdToSound(info->config->workmenId()), 0.8f, 1);
}

void FlowerMakeTablePanel::onClose() {
  UIBasePanel::onClose();
  if (info && SoundFX::Exists()) SoundFX::Instance()->StopEnvironmental(SoundFX::BuildIdToSound(info->config->workmenId()), 0.8f);
  gBenchSlots.clear();
}

bool FlowerMakeTablePanel::IsProducer(const BuildingInfo* b) const { return info && info->myBuidlingInfo == b; }

void FlowerMakeTablePanel::Locating(int itemID) {
  if (!info) return;
  // An item this bench does not make yields null, and the current selection then stays.
  if (BuildingProduce* p = info->ProduceById(itemID)) Select(p);
}

void FlowerMakeTablePanel::ShowRecipes() {
  Object* list = object().Find("LeftAnchor/ProductList");
  ClearChildren(list);
  if (!info || !list) return;
  for (std::size_t i = 0; i < info->produces.size(); ++i) {
    BuildingProduce* r = info->produces[i].get();
    const bool unlocked = r->isUnlock();
    Object* row = Box(list, "Product_" + std::to_string(r->config->produceId()), {0, 150.f - 70.f * static_cast<float>(i), 0},
                      160, 60, 5, "window_bg");
    IconCell(row, "Icon", {-50, 0, 0}, r->iconEntity.itemDefId, "", !unlocked);
    BoxText(row, "Name", {22, 10, 0}, ItemName(r->iconEntity.itemDefId), 108, 22, 16);
    // The "new" mark stands on a recipe that is unlocked but has not been produced yet; the first
    // counted produce removes it on the next rebuild.
    Node(row, "UINew")->SetActive(unlocked && r->ProduceCount <= 0);
    auto* level = BoxText(row, "Level", {22, -14, 0}, Format1("extensions_unlockLevel", r->unlockLevel()), 108, 20, 13);
    level->object().SetActive(!unlocked);
    const bool sel = r == mSelectProduce;
    Node(row, "bg")->SetActive(!sel);
    Node(row, "bgselect")->SetActive(sel);
    Node(row, "select")->SetActive(sel);
    // Pressed, an unlocked arrangement shows its item tip with the count held.
    const int item = r->config->produceId();
    engine::ui::EventListener::Get(row)->onPress.Set([r, item](Object* o, bool down) {
      // The lock is asked again at the press and not taken from the rebuild, so a recipe that
      // opened meanwhile already reacts.
      if (!r->isUnlock() || !o) return;
      if (down) UITipHelper::Instance().ShowItemTip(TipType::Count, o, item);
      else UITipHelper::Instance().HideTip(o, false, true);
    });
    OnClick(this, row, [r](FlowerMakeTablePanel*) {
      if (!r->isUnlock()) return;
      WindowsPlay(Sound::Sound_Product_ClickDefault);
      Messenger::Broadcast(BuildingWorkmenEvent::SelectProduct, {r});
    });
  }
}

void FlowerMakeTablePanel::Select(BuildingProduce* p) {
  // Set first, because both refreshes below read it: one for the button, picture and materials,
  // the other for the highlighted row.
  mSelectProduce = p;
  UpdatStatus();
  ShowRecipes();
}

bool FlowerMakeTablePanel::canMake() const {
  // Making needs a chosen recipe, a producer and a free slot; the materials are looked at only
  // after these.
  if (!mSelectProduce || !info || !info->slotQueue->CanAddProduct()) return false;
  // A collectable material must be unlocked and in stock in full: 2 held of 3 needed refuses the
  // make. Materials that are not collectable do not hold it back here.
  for (const auto& m : mSelectProduce->needMaterial)
    if (m.isCollect() && !(m.isunLockCollect() && ItemProxy::Automatic().GetItemCount(m.itemDefId) >= m.count()))
      return false;
  return true;
}

void FlowerMakeTablePanel::UpdatStatus() {
  if (Object* b = object().Find("CenterAnchor/BtnMake"))
    if (auto* btn = b->GetComponent<engine::ui::Button>()) btn->SetIsEnabled(canMake());
  if (Object* t = object().Find("CenterAnchor/Timer")) t->SetActive(mSelectProduce != nullptr);
  Object* mats = object().Find("CenterAnchor/MaterialGridList");
  ClearChildren(mats);
  if (!mSelectProduce) return;
  SetText(&object(), "CenterAnchor/ProductIconParent/ProductIcon", "");
  Text(object().Find("CenterAnchor/ProductIconParent"), "ProductIcon", {}, ItemName(mSelectProduce->iconEntity.itemDefId));
  // The arrangement's picture, when its goods picture arrives, sized to the window's frame; its
  // name shows until then.
  if (Object* picture = Node(object().Find("CenterAnchor/ProductIconParent"), "Picture")) {
    // The picture of the previous recipe is hidden at once, so it cannot stand beside the new name
    // while the new picture loads.
    picture->SetActive(false);
    engine::Ref<FlowerMakeTablePanel> self(this);
    // Remembers which recipe the picture was asked for. If the player has chosen another by the
    // time it arrives, the callback drops it and does not show the wrong flower. A null texture is
    // dropped as well, and the name then stays.
    const BuildingProduce* asked = mSelectProduce;
    Utility::GetGoodsSprite(mSelectProduce->config->produceId(), [self, asked](const std::shared_ptr<engine::assets::TextureAsset>& t) {
      FlowerMakeTablePanel* p = self.get();
      if (!p || !t || p->mSelectProduce != asked) return;
      Object* pic = p->object().Find("CenterAnchor/ProductIconParent/Picture");
      if (!pic) return;
      auto* tex = pic->GetComponent<engine::ui::Texture>();
      if (!tex) tex = pic->AddComponent<engine::ui::Texture>();
      const auto [w, h] = FlowerPictureSize(t->width(), t->height());
      tex->SetTexture({t->path(), t->width(), t->height()});
      tex->SetDimensions(w, h);
      tex->SetDepth(5);
      pic->SetActive(true);
      SetText(&p->object(), "CenterAnchor/ProductIconParent/ProductIcon", "");
    });
  }
  // `mats` is part of the condition because Text needs a parent. Entries stand 120 apart,
  // beginning at -120, so the second is in the middle.
  for (std::size_t i = 0; i < mSelectProduce->needMaterial.size() && mats; ++i) {
    const EntityData& m = mSelectProduce->needMaterial[i];
    Text(mats, "Material_" + std::to_string(i), {-120.f + 120.f * static_cast<float>(i), 0, 0},
         ItemName(m.itemDefId) + " " + std::to_string(ItemProxy::Automatic().GetItemCount(m.itemDefId)) + "/" +
             std::to_string(m.count()));
  }
  SetText(&object(), "CenterAnchor/Timer/Time", TimeStringFormat::Format(mSelectProduce->config->produceTime(), 0));
}

void FlowerMakeTablePanel::MakeBtnClick() {
  // Besides the slot and the materials, this check guarantees a selected recipe, which the
  // following lines use without asking again.
  if (!canMake()) return;
  // The rows the icon flies between after the answer: the selected recipe's row and the first
  // idle slot's row, as they are now.
  // Rows are rebuilt on refreshes: they are kept by name, and a row gone by the answer skips
  // the flight.
  flyone = "LeftAnchor/ProductList/Product_" + std::to_string(mSelectProduce->config->produceId());
  // Cleared first, so that with no idle slot the target of an earlier flight is not used again;
  // FlyToSlot then does nothing.
  toone.clear();
  for (std::size_t i = 0; i < gBenchSlots.size(); ++i)
    if (IsLiveSlot(gBenchSlots[i]) && gBenchSlots[i]->slotState() == SlotState::Idle) {
      // The index in the list is also the number in the row's name, since FillSlotRows names its
      // rows in the same order.
      toone = "RightAnchor/SlotList/Slot_" + std::to_string(i);
      break;
    }
  // Both paths must be stored before this broadcast, because the answer that starts FlyToSlot may
  // come while it is still running.
  Messenger::Broadcast(BuildingWorkmenEvent::AddProduceToSlot, {mSelectProduce});
}

void FlowerMakeTablePanel::FlyToSlot() {
  Object* from = flyone.empty() ? nullptr : object().Find(flyone);
  Object* to = toone.empty() ? nullptr : object().Find(toone);
  if (!from || !to) return;
  Object* icon = from->Find("Icon/Icon");
  const auto* sprite = icon ? icon->GetComponent<engine::ui::Sprite>() : nullptr;
  if (!sprite) return;
  // Both points are turned into the panel's own space, because the copy becomes a child of the
  // panel and its tween runs on local positions. The rows lie under different anchors, so their
  // local positions could not be compared directly.
  const engine::Vec3 start = object().transform().InverseTransformPoint(icon->transform().position());
  const engine::Vec3 end = object().transform().InverseTransformPoint(to->transform().position());
  // A separate copy under the panel flies, so a rebuild of the recipe or slot rows does not take
  // it away in mid-flight. Its depth of 20 puts it above the rows.
  Object* copy = Object::Create("FlyingIcon", &object());
  copy->SetLayer(kLayer);
  auto* s = copy->AddComponent<engine::ui::Sprite>();
  s->SetAtlas(sprite->atlasName());
  s->SetSpriteName(sprite->spriteName());
  s->SetDimensions(sprite->width(), sprite->height());
  s->SetDepth(20);
  copy->AddComponent<CloneFlowerFlyingAni>()->Fly(start, end);
}

// ---- CloneFlowerFlyingAni ----
void CloneFlowerFlyingAni::Fly(engine::Vec3 start, engine::Vec3 end) {
  auto* pos = object().GetComponent<engine::ui::TweenPosition>();
  if (!pos) pos = object().AddComponent<engine::ui::TweenPosition>();
  auto* sca = object().GetComponent<engine::ui::TweenScale>();
  if (!sca) sca = object().AddComponent<engine::ui::TweenScale>();
  // Kept as Refs for Describe, which falls back to a plain word when the tween is not there.
  tweenPos = engine::Ref<engine::ui::TweenPosition>(pos);
  tweenSca = engine::Ref<engine::ui::TweenScale>(sca);
  pos->from = start;
  pos->to = end;
  pos->duration = 1;
  pos->ResetToBeginning();
  pos->PlayForward();
  sca->from = {2, 2, 1};
  sca->to = {0.3f, 0.3f, 1};
  sca->duration = 1;
  sca->PlayForward();
  // The delay equals the 1 second of both tweens, so the copy goes as it arrives. If one duration
  // changes, the others must follow, or the icon vanishes early or lingers on the slot.
  engine::Destroy(&object(), 1.0f);
}

std::string CloneFlowerFlyingAni::Describe() const {
  const auto* pos = tweenPos.get();
  // Before Fly has run there is no tween and so no target to report.
  if (!pos) return "flight";
  const engine::Vec3 p = object().transform().localPosition();
  char buf[96];
  std::snprintf(buf, sizeof buf, "flight to %.0f,%.0f at %.0f,%.0f", pos->to.x, pos->to.y, p.x, p.y);
  return buf;
}

void FlowerMakeTablePanel::ShowSlots() {
  Object* list = object().Find("RightAnchor/SlotList");
  if (!info || !list) return;
  gBenchSlots = info->slotQueue->CanShowSlots();
  // The last argument chooses the column layout. No drop area is fitted here, since this window
  // fills its slots with the make button and not by dragging.
  FillSlotRows(this, list, info, gBenchSlots, true);
}

void FlowerMakeTablePanel::Update() {
  if (info) TickHeadRow(object().Find("RightAnchor/SlotList"), gBenchSlots);
}

// ---- MinePanel ----
engine::Ref<MinePanel> MinePanel::I;

MineToolEffect MineToolEffectOf(int toolId) {
  switch (toolId) {
    case MineConst::DigTool:
      return {static_cast<int>(FX::FX_kuangdong_chutou_A01), 0.2f, 1.4f, 3.0f, 0.1f, "Thing/chutou", 1,
              static_cast<int>(Sound::Sound_Dig), 0.3f};
    case MineConst::Drill:
      return {static_cast<int>(FX::FX_kuangdong_dianzuan_A01), 0, 1.4f, 0.2f, 0, "Thing/i42070002", 2,
              static_cast<int>(Sound::Sound_Drilling), 0.4f};
    case MineConst::Bomb:
      return {static_cast<int>(FX::FX_kuangdong_zhayao_A02), 0, 1.4f, 0.7f, 0.5f, "Thing/i42070003", 1,
              static_cast<int>(Sound::Sound_Bomb), 0.9f};
    default:
      // A tool without its own case gets the struct's default values. UseMineTool tests the
      // effect, the sound and the delay before it uses them.
      return {};
  }
}

void MinePanel::InitPanel() {
  UIBasePanel::InitPanel();
  Object* center = CommonFrame(this, "MinePanel");
  // A strip along the bottom of the screen: the mine, brought into view by the tap that opened
  // the window, stays in sight above it, and a tool is dragged up onto it.
  center->transform().SetLocalPosition({0, -200, 0});
  if (auto* bg = center->GetComponent<engine::ui::Sprite>()) bg->SetDimensions(820, 220);
  // CommonFrame has already made the title and the close button at height 200. Asking Node for
  // them again moves them to 85, inside the strip, whose upper edge is at 110.
  Node(center, "Title", {0, 85, 0});
  Node(center, "CloseBtn", {360, 85, 0});
  Node(center, "ConsumeItems", {0, -25, 0});
  Object* tip = Node(center, "TipinfoView", {-230, 85, 0});
  Text(tip, "TipInfoText", {}, "");
  tip->SetActive(false);
  // Takes back the flag that UseMineTool raised when the tool was put to work.
  RegisterInterface("RefreshMineCallBack", [](const Values&) { MineProxy::Instance().NeedPlayWorkingAnim = false; });
}

void MinePanel::OnOpen(const Values& param) {
  // Opened without a mine controller, the panel keeps the one it already had.
  if (!param.empty())
    if (auto* c = std::any_cast<MineCtrller*>(&param[0])) ctrller = engine::Ref<MineCtrller>(*c);
  UIBasePanel::OnOpen(param);
  I = engine::Ref<MinePanel>(this);
  SetText(&object(), "CenterAnchor/Title", ItemName(MineConst::MineBuildingId));
  RefreshItemView();
  // A notice left from an earlier opening must not greet the player again.
  HideTipInfo();
}

void MinePanel::RefreshItemView() {
  Object* cells = object().Find("CenterAnchor/ConsumeItems");
  // Clearing comes before the check for a mine, so without one the window shows no tools instead
  // of old ones.
  ClearChildren(cells);
  MineInfo* m = MineProxy::Automatic().InfoData.get();
  const auto* row = m ? m->MineCfg() : nullptr;
  if (!cells || !row) return;
  const auto& user = UserDataManager::Automatic().user;
  const int level = user ? user->level : 0;
  for (std::size_t i = 0; i < row->mineIds.size(); ++i) {
    const int tool = row->mineIds[i];
    // A tool beyond the end of the level list needs level 0 and so is open to everyone. Without a
    // user the level counts as 0, which locks any tool with a higher need.
    const int need = i < row->unlockLevels.size() ? row->unlockLevels[i] : 0;
    const bool unlocked = level >= need;
    // 240 apart: a pressed tool's item tip (300 wide, beside the cell) covers the next cell
    // whole and ends short of the one after it, so no cell is left half under it.
    Object* cell = Box(cells, "Tool_" + std::to_string(i), {-240.f + 240.f * static_cast<float>(i), 0, 0}, 120, 120, 5, "window_bg");
    auto* drag = cell->GetComponent<GameDragDropItem>();
    if (!drag) drag = cell->AddComponent<GameDragDropItem>();
    drag->itemDefId = unlocked ? tool : 0;  // a locked tool drags nothing
    // The dragged tool shows where a release uses it: on the mine's cells.
    drag->fitsAt = [](int, const Grid& cell, int) { return OnTheMine(cell); };
    Object* icon = Node(cell, "Icon", {0, 28, 0});
    auto* sprite = icon->GetComponent<engine::ui::Sprite>();
    if (!sprite) {
      sprite = icon->AddComponent<engine::ui::Sprite>();
      sprite->SetAtlas(WidgetData::Get().IconAtlas());
      sprite->SetDimensions(56, 56);
      sprite->SetDepth(6);
    }
    sprite->SetSpriteName(RowItemIcon(tool));
    SpriteX::SetGray(sprite, !unlocked);
    BoxText(cell, "Name", {0, -10, 0}, ItemName(tool), 112, 18);
    BoxText(cell, "Num", {0, -28, 0}, std::to_string(ItemProxy::Automatic().GetItemCount(tool)), 112, 18);
    auto* lock = BoxText(cell, "Lock", {0, -46, 0}, Format1("unlock_Level", need), 112, 16, 13);
    lock->object().SetActive(!unlocked);
    // A pressed tool shows its item tip, with its unlock level while locked. The tip sits on the
    // cell, whose one collider also starts the drag and takes the locked tool's tap: a collider
    // of the icon's own would take both away over the icon.
    UITipHelper::checkUnlock = true;
    UITipHelper::Instance().SetItemTip(cell, tool);
    // A locked tool says for 3 seconds when it opens.
    const int index = static_cast<int>(i);
    if (!unlocked) OnClick(this, cell, [index](MinePanel* p) { p->ShowTipInfo(index); });
  }
}

void MinePanel::ShowTipInfo(int index) {
  MineInfo* m = MineProxy::Automatic().InfoData.get();
  const auto* row = m ? m->MineCfg() : nullptr;
  // The index is checked against the level list, which may be shorter than the tool list; a tool
  // without a level entry has nothing to announce.
  if (!row || index < 0 || index >= static_cast<int>(row->unlockLevels.size())) return;
  Object* tip = object().Find("CenterAnchor/TipinfoView");
  if (!tip) return;
  tip->SetActive(true);
  SetText(tip, "TipInfoText", Format1("unlock_Level", row->unlockLevels[static_cast<std::size_t>(index)]));
  // The panel may be gone before the 3 seconds are over, so the delayed call goes through a Ref
  // and then does nothing.
  engine::Ref<MinePanel> self(this);
  Defer::Seconds(3, [self] {
    if (MinePanel* p = self.get()) p->HideTipInfo();
  });
}

void MinePanel::HideTipInfo() {
  if (Object* tip = object().Find("CenterAnchor/TipinfoView")) tip->SetActive(false);
}

void MinePanel::OnCunsumeItem(int index) {
  MineInfo* m = MineProxy::Instance().InfoData.get();
  const auto* row = m ? m->MineCfg() : nullptr;
  if (!row || index < 0 || index >= static_cast<int>(row->mineIds.size())) return;
  const auto& user = UserDataManager::Automatic().user;
  const int need = static_cast<std::size_t>(index) < row->unlockLevels.size() ? row->unlockLevels[static_cast<std::size_t>(index)] : 0;
  // Without a user, or below the needed level, the tool is not used and its unlock level is shown
  // instead.
  if (!user || user->level < need) {
    ShowTipInfo(index);
    return;
  }
  UseMineTool(row->mineIds[static_cast<std::size_t>(index)]);
}

// Returns an empty text when the tool was used or its purchase was started, otherwise the reason
// for refusing. The refusals come before any change, so a refused use costs nothing and leaves the
// window open.
std::string UseMineTool(int toolId) {
  if (!DataManager::Available()) return "not in the own town";
  MineProxy& own = MineProxy::Instance();
  MineInfo* m = own.InfoData.get();
  if (!m || !m->BuildngInfo) return "no mine";
  // One tool at a time, and the drops of the last one must be collected first.
  if (own.isWorking || own.AvailableRewordCount() > 0) return "the mine is busy";
  const auto* drop = MineDropRow(toolId);
  if (!drop) return "tool " + std::to_string(toolId) + " has no drop row";
  // What is paid comes from the drop row, so the item and amount are those of the row and not
  // simply one piece of the tool.
  const EntityData cost(drop->requireId, drop->cost);
  const int have = ItemProxy::Instance().GetItemCount(cost.itemDefId);
  if (have < cost.count()) {
    // The missing part of the cost is bought first; the use follows a successful purchase.
    UIModule::Instance().CloseWindow("MinePanel");
    // With 1 held of 3 needed, 2 are bought. After the purchase the use starts again from the top,
    // so the mine's state is checked once more; if the purchase falls through, nothing happens.
    BuyMissingMaterials({{cost.itemDefId, cost.count() - have}}, [toolId] { UseMineTool(toolId); }, [] {});
    return "";
  }
  UIModule::Instance().CloseWindow("MinePanel");
  own.NeedPlayWorkingAnim = true;
  // Set here and not when the event goes out, so a second tool dropped during the delay is refused
  // as busy.
  own.isWorking = true;
  const MineToolEffect fx = MineToolEffectOf(toolId);
  // With no mine on the map the effect and the animation are left out, but the cost is still paid
  // and the event still sent.
  if (MineCtrller* at = MineCtrller::Live()) {
    if (fx.fx)
      EFX::Instance()->Attach(static_cast<FX>(fx.fx), &at->object().transform(), {fx.dx, fx.dy, 0}, fx.lifetime, {}, true,
                              fx.startDelay);
    at->PlayToolAnimation(fx.asset, fx.times);
  }
  if (fx.sound) WindowsPlay(static_cast<Sound>(fx.sound));
  // Place and layer are copied now, so the delayed event does not reach back into a mine record
  // that may have changed or gone.
  const std::string grid = m->GridId();
  const int layer = m->Layer();
  // The cost goes first; the use follows the tool's animation.
  EntityParam p;
  p.WithoutAnim();
  EntityManager::Instance().Do(cost, p);
  auto send = [grid, layer, toolId] { Messenger::Broadcast(MineEvent::StartMine, {grid, layer, toolId}); };
  // Without a delay the event goes out inside this call, before it returns.
  if (fx.sendDelay > 0) Defer::Seconds(fx.sendDelay, send);
  else send();
  return "";
}

bool OnTheMine(const Grid& cell) {
  MineInfo* m = MineProxy::Instance().InfoData.get();
  if (!m || !m->BuildngInfo) return false;
  const Grid& a = m->BuildngInfo->startGrid;
  const Grid& b = m->BuildngInfo->endGrid;
  // The corners may come in either order, hence the min and max, and both belong to the mine: x
  // from 7 to 4 covers 4, 5, 6 and 7. The drag hint and the drop use this same test, so they
  // agree.
  return cell.x >= std::min(a.x, b.x) && cell.x <= std::max(a.x, b.x) && cell.y >= std::min(a.y, b.y) &&
         cell.y <= std::max(a.y, b.y);
}

std::string DropMineTool(int toolId, const Grid& cell) {
  MineInfo* m = MineProxy::Instance().InfoData.get();
  // OnTheMine would also refuse a missing mine; asking first gives the caller the more exact
  // reason.
  if (!m || !m->BuildngInfo) return "no mine";
  if (!OnTheMine(cell)) return "not on the mine";
  const auto* row = m->MineCfg();
  if (!row) return "no mine row";
  const auto it = std::find(row->mineIds.begin(), row->mineIds.end(), toolId);
  // Only tools listed for this mine get through, so another item dropped on it is refused before
  // any cost is looked at.
  if (it == row->mineIds.end()) return "not a tool of this mine";
  return UseMineTool(toolId);
}

void InstallProductionWindows() {
  auto& r = engine::assets::ComponentRegistry::Global();
  // One lookup stands for all three windows, so they must stay registered together; a repeated
  // call then skips them. The drop hook below is outside the check and is simply set again.
  if (!r.Find("BuildingWorkmenPanel")) {
    r.Register<BuildingWorkmenPanel>("BuildingWorkmenPanel").Member("CloseListeners", &BuildingWorkmenPanel::CloseListeners);
    r.Register<FlowerMakeTablePanel>("FlowerMakeTablePanel").Member("CloseListeners", &FlowerMakeTablePanel::CloseListeners);
    r.Register<MinePanel>("MinePanel").Member("CloseListeners", &MinePanel::CloseListeners);
  }
  // A tool cell of the mine's window dropped on the map is used there.
  ShopDrag::dropFor = [](Object& entry) -> ShopDrag::DropHandler {
    // The entry's window decides: a cell outside the mine's window gets no handler from here.
    if (!entry.GetComponentInParent<MinePanel>()) return nullptr;
    return [](int def, const Grid& cell, int) { return DropMineTool(def, cell); };
  };
}
