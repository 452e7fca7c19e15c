/*
 * Builds a strip of tab icons with one page of item cells per key, and keeps the two in step
 * through a shared index. Init makes icons, pages and cells from the rows; InitUI makes empty
 * pages that SetData fills later by page name. Both end in Finish, which sorts icons and pages
 * alike, so that position i in topIcons and in tabList means the same tab. The arrows, icon taps
 * and the strip's centring change index and then call showTab, which redraws icons, arrows and
 * pages from it. Locating uses the same path to bring one item's cell into view.
 */
#include "src/buildings/secondary_tab.h"

#include <algorithm>

#include "engine/assets/component_registry.h"
#include "engine/assets/instantiate.h"
#include "engine/core/log.h"
#include "engine/ui/label.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/sprite.h"
#include "src/buildings/factory_thing_item.h"
#include "src/buildings/thing_factory_ui.h"
#include "src/config/rows/Module_item_storeConfig.h"
#include "src/ui/ui_text.h"
#include "src/ui/widgets/button_states.h"
#include "src/ui/window/ui_assets.h"

using namespace Bellmeadow::Config;

engine::Object* MakeFromTemplate(const std::string& path, engine::Object* parent) {
  UITemplateResult t = UIAssets::LoadNow(path + UIAssets::BundleExt());
  if (!t || !*t) {
    engine::Log::Warning("shop: template '" + path + "' not loaded" + (t ? "" : ": " + t.error()));
    return nullptr;
  }
  auto made = engine::assets::Instantiate(**t, parent, engine::assets::ComponentRegistry::Global(), UIAssets::NestedSource());
  if (!made) {
    engine::Log::Warning("shop: template '" + path + "' not made: " + made.error());
    return nullptr;
  }
  return *made;
}

FactoryThingItem* CellOf(engine::Transform* t) { return t ? t->object().GetComponent<FactoryThingItem>() : nullptr; }

// The cell's object is named with the item's id, which Locating searches for and SortList
// compares. A template without the component gets one added, so a non-null result is a cell
// already filled by Set.
FactoryThingItem* AddCell(const std::string& itemTemplate, engine::Object* grid, const Module_item_storeConfig& row) {
  if (!grid) return nullptr;
  engine::Object* o = MakeFromTemplate(itemTemplate, grid);
  if (!o) return nullptr;
  o->SetName(std::to_string(row.itemDefId));
  o->SetActive(true);
  auto* cell = o->GetComponent<FactoryThingItem>();
  if (!cell) cell = o->AddComponent<FactoryThingItem>();
  cell->Set(row);
  return cell;
}

namespace {
engine::Object* Child(engine::Object* o, const std::string& name) { return o ? o->Find(name) : nullptr; }
engine::ui::Panel* PanelOfGrid(engine::Object* grid) {
  return grid && grid->parent() ? grid->parent()->GetComponent<engine::ui::Panel>() : nullptr;
}
void ResetScroll(engine::Object* grid) {
  if (grid && grid->parent())
    if (auto* sv = grid->parent()->GetComponent<engine::ui::ScrollView>()) sv->ResetPosition();
}
// Names compare as text, so "10_a" comes before "2_a". A ref whose object is gone sorts as an
// empty name, ahead of the others, and still uses up a sibling index.
void SortSiblingsByName(std::vector<engine::Ref<engine::Object>>& list) {
  std::stable_sort(list.begin(), list.end(), [](const auto& a, const auto& b) {
    return (a.get() ? a->name() : std::string()) < (b.get() ? b->name() : std::string());
  });
  for (std::size_t i = 0; i < list.size(); ++i)
    if (engine::Object* o = list[i].get()) o->transform().SetSiblingIndex(static_cast<int>(i));
}
void SetIconSprite(engine::Object* icon, const std::string& name) {
  if (auto* s = icon ? icon->GetComponent<engine::ui::Sprite>() : nullptr) s->SetSpriteName(name);
}
}  // namespace

// Three-way order: below zero puts a first. Unlocked cells lead; two cells with lock level 1 go by
// count only if one count is below 1, then by name; others go by lock level. Counts 3 and 0 give 0
// - 3 = -3, so the first leads, while 3 and 5 fall through to the names, where "1002" precedes
// "205".
int SecondaryTab::SortList(FactoryThingItem* a, FactoryThingItem* b) {
  if (!a || !b) return 0;
  if (a->isLock() != b->isLock()) return a->isLock() ? 1 : -1;
  if (a->lockLv() == 1 && b->lockLv() == 1) {
    if (a->curItemCount() < 1 || b->curItemCount() < 1) {
      const int d = b->curItemCount() - a->curItemCount();
      if (d != 0) return d;
    }
    const std::string an = a->object().name(), bn = b->object().name();
    return an < bn ? -1 : an > bn ? 1 : 0;
  }
  return a->lockLv() - b->lockLv();
}

engine::ui::Panel* SecondaryTab::AddTab(const std::string& key, bool custom) {
  // The full key stays the object's name, for sorting and lookup; this shortened form picks the
  // text and the sprites.
  const std::string shown = ThingFactoryUI::GetWithoutNumber(key);
  if (engine::ui::Grid* strip = Horitonal.get()) {
    if (engine::Object* icon = MakeFromTemplate(TopIcon, &strip->object())) {
      icon->SetName(key);
      icon->SetActive(true);
      if (engine::Object* l = Child(icon, "Label"))
        if (auto* label = l->GetComponent<engine::ui::Label>()) {
          label->SetText(UIText::GetTextByConfigId(shown));
          // An outline keeps the word readable on every tab's colour.
          label->effectStyle = engine::ui::Label::Effect::Outline8;
          label->effectColor = {0.12f, 0.1f, 0.08f, 1};
        }
      // The tab keeps its template's size: its picture is a button behind the label.
      if (auto* s = icon->GetComponent<engine::ui::Sprite>()) s->SetSpriteName(shown);
      engine::Ref<SecondaryTab> self(this);
      engine::Ref<engine::Object> ref(icon);
      engine::ui::EventListener::Get(icon)->onClick.Set([self, ref](engine::Object*) {
        if (SecondaryTab* t = self.get()) t->handleTopIconClicked(ref.get());
      });
      topIcons.emplace_back(icon);
    }
  }
  engine::Object* parent = tabParent.get() ? tabParent.get() : &object();
  engine::Object* page = MakeFromTemplate(tab, parent);
  if (!page) return nullptr;
  page->SetName(key);
  page->SetActive(true);
  page->transform().SetLocalPosition({10, 0, 0});
  tabList.emplace_back(page);
  engine::Object* grid = Child(page, "Grid");
  if (auto* g = grid ? grid->GetComponent<engine::ui::Grid>() : nullptr) {
    g->sorting = engine::ui::Grid::Sorting::Custom;
    if (custom) g->onCustomSort = [](engine::Transform* a, engine::Transform* b) { return SortList(CellOf(a), CellOf(b)) < 0; };
    g->Reposition();
  }
  ResetScroll(grid);
  return PanelOfGrid(grid);
}

// Groups the rows by weight_secondary in order of first appearance, keeping the row order inside a
// group, then makes a tab for each. The panels come back in that order, not in the sorted order
// Finish gives the tabs. The lists are not cleared, so a second call would add tabs to the
// existing ones.
std::vector<engine::ui::Panel*> SecondaryTab::Init(const Rows& one) {
  std::vector<engine::ui::Panel*> panels;
  engine::Ref<SecondaryTab> self(this);
  if (LeftBtn.get()) LeftBtn->onClick.Set([self](engine::Object*) {
    if (SecondaryTab* t = self.get()) t->onLeftBtnClicked();
  });
  if (RightBtn.get()) RightBtn->onClick.Set([self](engine::Object*) {
    if (SecondaryTab* t = self.get()) t->onRightBtnClicked();
  });
  std::vector<std::pair<std::string, Rows>> groups;
  for (const auto& r : one) {
    auto it = std::find_if(groups.begin(), groups.end(), [&](const auto& g) { return g.first == r.weight_secondary; });
    if (it == groups.end()) it = groups.insert(groups.end(), {r.weight_secondary, {}});
    it->second.push_back(r);
  }
  for (const auto& [key, rows] : groups) {
    engine::ui::Panel* panel = AddTab(key, true);
    engine::Object* page = tabList.empty() ? nullptr : tabList.back().get();
    engine::Object* grid = Child(page, "Grid");
    for (const auto& r : rows) AddCell(Item, grid, r);
    if (auto* g = grid ? grid->GetComponent<engine::ui::Grid>() : nullptr) g->Reposition();
    ResetScroll(grid);
    if (panel) panels.push_back(panel);
    if (page) page->SetActive(false);
  }
  Finish();
  return panels;
}

std::vector<engine::ui::Panel*> SecondaryTab::InitUI(const std::vector<std::string>& keys) {
  std::vector<engine::ui::Panel*> panels;
  for (const std::string& key : keys) {
    if (engine::ui::Panel* p = AddTab(key, false)) panels.push_back(p);
    if (!tabList.empty() && tabList.back().get()) tabList.back()->SetActive(false);
  }
  Finish();
  return panels;
}

void SecondaryTab::Finish() {
  // Both lists carry the same keys as names, so sorting them alike keeps icon i over page i.
  SortSiblingsByName(topIcons);
  SortSiblingsByName(tabList);
  if (engine::ui::Grid* strip = Horitonal.get()) {
    strip->sorting = engine::ui::Grid::Sorting::Alphabetic;
    strip->Reposition();
    if (auto* center = strip->object().GetComponent<engine::ui::CenterOnChild>()) {
      uiCenter = center;
      // Centring happens only when asked: on its own it would pick the icon nearest the middle.
      center->SetEnabled(false);
      engine::Ref<SecondaryTab> self(this);
      center->onCenter.Add([self](engine::Object* icon) {
        if (SecondaryTab* t = self.get()) t->OnCentered(icon);
      });
    }
  }
  if (index >= 0 && static_cast<std::size_t>(index) < tabList.size())
    if (engine::Object* p = tabList[static_cast<std::size_t>(index)].get()) p->SetActive(true);
  showTab();
}

// Refills each page with the rows stored under its name. A page with no entry ends up empty, and
// entries without a page are ignored.
void SecondaryTab::SetData(const std::map<std::string, Rows>& configDic) {
  for (auto& ref : tabList) {
    engine::Object* page = ref.get();
    engine::Object* grid = Child(page, "Grid");
    if (!grid) continue;
    std::vector<engine::Object*> old;
    // A copy, since destroying a child changes the list being walked.
    for (const auto& c : grid->children()) old.push_back(c.get());
    for (auto it = old.rbegin(); it != old.rend(); ++it) {
      (*it)->SetActive(false);
      // Destroyed now rather than at the frame's end, or the old cells would still be among the
      // grid's children when it is laid out below.
      engine::DestroyImmediate(*it);
    }
    auto rows = configDic.find(page->name());
    if (rows == configDic.end()) continue;
    for (const auto& r : rows->second) AddCell(Item, grid, r);
    if (auto* g = grid->GetComponent<engine::ui::Grid>()) {
      g->sorting = engine::ui::Grid::Sorting::Custom;
      g->Reposition();
      g->SetEnabled(true);
    }
    ResetScroll(grid);
  }
}

void SecondaryTab::onLeftBtnClicked() {
  if (index > 0) {
    --index;
    showTab();
  }
}

void SecondaryTab::onRightBtnClicked() {
  // The cast to int comes before the subtraction: with no icons the limit is -1, where an unsigned
  // 0 - 1 would wrap to a huge number.
  if (index < static_cast<int>(topIcons.size()) - 1) {
    ++index;
    showTab();
  }
}

void SecondaryTab::handleTopIconClicked(engine::Object* icon) {
  for (std::size_t i = 0; i < topIcons.size(); ++i)
    if (topIcons[i].get() == icon) index = static_cast<int>(i);
  showTab();
}

// The test against index ends a circle: showTab asks the strip to centre the icon, the centring
// reports it here, and the tab already selected is not shown again.
void SecondaryTab::OnCentered(engine::Object* centered) {
  for (std::size_t i = 0; i < topIcons.size(); ++i)
    if (topIcons[i].get() == centered && static_cast<int>(i) != index) {
      index = static_cast<int>(i);
      showTab();
    }
}

// Redraws from index, so callers change index first. With three tabs and index 2, the right arrow
// is grey since 2 >= 3 - 1, and the left one is not since 2 < 1 fails.
void SecondaryTab::showTab() {
  if (LeftBtn.get()) SpriteX::SetGray(LeftBtn->object().GetComponent<engine::ui::Sprite>(), index < 1);
  if (RightBtn.get())
    SpriteX::SetGray(RightBtn->object().GetComponent<engine::ui::Sprite>(),
                     index >= static_cast<int>(tabList.size()) - 1);
  for (std::size_t i = 0; i < tabList.size(); ++i) {
    engine::Object* page = tabList[i].get();
    engine::Object* icon = i < topIcons.size() ? topIcons[i].get() : nullptr;
    const std::string shown = page ? ThingFactoryUI::GetWithoutNumber(page->name()) : "";
    const bool selected = static_cast<int>(i) == index;
    SetIconSprite(icon, selected ? shown + "_1" : shown);
    if (selected) ShowIcon(i);
    if (!page) continue;
    page->SetActive(selected);
    if (selected)
      if (auto* g = Child(page, "Grid") ? Child(page, "Grid")->GetComponent<engine::ui::Grid>() : nullptr) g->Reposition();
  }
}

void SecondaryTab::ShowIcon(std::size_t i) {
  engine::ui::CenterOnChild* center = uiCenter.get();
  auto* sv = center ? center->GetComponentInParent<engine::ui::ScrollView>() : nullptr;
  engine::Object* icon = i < topIcons.size() ? topIcons[i].get() : nullptr;
  if (!sv || !icon) return;
  if (i == 0 || i + 1 == topIcons.size()) {
    // A spring still running would pull the strip away from the end set next.
    sv->DisableSpring();
    sv->SetDragAmount(i == 0 ? 0.f : 1.f, 0, false);
    return;
  }
  center->CenterOn(&icon->transform());
}

// The icon is taken by value and the tab is held as a ref across the wait: either may be destroyed
// during that frame, and a reference parameter could outlive what it refers to.
engine::Routine SecondaryTab::CenterAgain(SecondaryTab* self, engine::Ref<engine::Object> icon) {
  engine::Ref<SecondaryTab> ref(self);
  co_await engine::NextFrame();
  SecondaryTab* t = ref.get();
  if (!t || !icon) co_return;
  if (engine::ui::CenterOnChild* center = t->uiCenter.get()) center->CenterOn(&icon->transform());
}

engine::ui::Grid* SecondaryTab::GridOf(int i) const {
  if (i < 0 || static_cast<std::size_t>(i) >= tabList.size()) return nullptr;
  engine::Object* grid = Child(tabList[static_cast<std::size_t>(i)].get(), "Grid");
  return grid ? grid->GetComponent<engine::ui::Grid>() : nullptr;
}

// An unknown key changes nothing; an unknown item still opens the tab and leaves its page at the
// start.
void SecondaryTab::Locating(const std::string& weight_secondary, int itemID) {
  auto icon = std::find_if(topIcons.begin(), topIcons.end(),
                           [&](const auto& r) { return r.get() && r->name() == weight_secondary; });
  if (icon == topIcons.end()) return;
  // Centring selects the tab; it is done again a frame later, once the strip has its layout.
  if (engine::ui::CenterOnChild* center = uiCenter.get()) {
    center->CenterOn(&(*icon)->transform());
    StartRoutine(CenterAgain(this, *icon));
  } else {
    OnCentered(icon->get());
  }
  // index must already name the wanted tab here; the centring or the direct OnCentered call above
  // sets it.
  engine::ui::Grid* grid = GridOf(index);
  auto* sv = grid && grid->object().parent() ? grid->object().parent()->GetComponent<engine::ui::ScrollView>() : nullptr;
  if (!grid || !sv) return;
  sv->ResetPosition();
  const std::string name = std::to_string(itemID);
  // Stays 0 when no cell bears the name. For the fourth cell p is 3, and with a cellWidth of 200
  // the content moves by -600.
  int p = 0;
  auto list = grid->GetChildList();
  for (std::size_t i = 0; i < list.size(); ++i)
    if (list[i]->object().name() == name) {
      p = static_cast<int>(i);
      break;
    }
  // The pages' grids are one row: the scroll runs along it.
  sv->MoveRelative({-static_cast<float>(p) * grid->cellWidth, 0, 0});
  // Near the end the offset would run past the last cell; this pulls the content back inside.
  sv->RestrictWithinBounds(true);
}
