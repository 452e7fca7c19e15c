/*
 * Binds short data lists to a set of numbered child cells, one item per cell and without moving
 * any cell. The base list finds its cells once in Awake and its later calls work on that stored
 * order. The instance variant fills the same list lazily through CellAt, which pairs a cell
 * template with the placement saved for that number. In both, the cell's own DataWrapContentItem
 * does the showing and hiding.
 */
#include "src/ui/lists/grid_list.h"

#include "engine/assets/instantiate.h"
#include "engine/core/log.h"
#include "engine/ui/list_count.h"
#include "engine/ui/widget.h"
#include "src/ui/lists/data_wrap_content_item.h"
#include "src/ui/ui_components.h"
#include "src/ui/window/ui_assets.h"

// Counts the children whose name contains the prefix and looks up the cell of each number by its
// exact name, so the order follows the numbers and not the sibling order. With children_1 and
// children_3 only, the second match looks for children_2, logs a warning and stops, which leaves a
// list of one cell.
void GridList::Awake() {
  if (collected_) return;
  collected_ = true;
  childrensByOrder.clear();
  int k = 0;
  for (int i = 0; i < transform().childCount(); ++i) {
    if (transform().GetChild(i)->object().name().find(ChildrenNamePrefix) == std::string::npos) continue;
    ++k;
    engine::Transform* cell = nullptr;
    for (int j = 0; j < transform().childCount() && !cell; ++j)
      if (transform().GetChild(j)->object().name() == ChildrenNamePrefix + std::to_string(k)) cell = transform().GetChild(j);
    if (!cell) {
      engine::Log::Warning("GridList " + object().name() + ": no cell " + ChildrenNamePrefix + std::to_string(k));
      break;
    }
    childrensByOrder.emplace_back(&cell->object());
  }
}

std::vector<engine::Object*> GridList::list() const {
  std::vector<engine::Object*> out;
  for (auto& c : childrensByOrder) out.push_back(c.get());
  return out;
}

// Null data, or a call before the cells are collected, leaves the grid as it was. The loop runs
// over the cells, so items past the last cell are not shown.
void GridList::SetDatas(const DataListPtr& data) {
  if (!data || !collected_) return;
  engine::ui::ListCount::Set(object(), data->Count(), {childrensByOrder.begin(), childrensByOrder.end()});
  for (std::size_t i = 0; i < childrensByOrder.size(); ++i) {
    engine::Object* cell = childrensByOrder[i].get();
    auto* item = cell ? cell->GetComponent<DataWrapContentItem>() : nullptr;
    if (item) item->UpdateData(data->At(static_cast<int>(i)), &object(), static_cast<int>(i), static_cast<int>(i));
  }
}

void GridList::UpdateAttribute(const Values& param) {
  for (auto& c : childrensByOrder)
    if (engine::Object* cell = c.get())
      if (auto* item = cell->GetComponent<DataWrapContentItem>()) item->UpdateAttribute(param);
}

void GridList::HideAllChilds() {
  for (auto& c : childrensByOrder)
    if (engine::Object* cell = c.get()) cell->SetActive(false);
}

void GridList::SetChildState(int index, bool state) {
  if (index < 0 || index >= GridNum()) return;
  if (engine::Object* cell = childrensByOrder[static_cast<std::size_t>(index)].get()) cell->SetActive(state);
}

// ---- GridListInstance ----

GridListInstance::GridListInstance() : ChildArray(5) {}

// A failed load is logged and keeps the earlier template.
void GridListInstance::SetChildRenPath(const std::string& path) {
  auto loaded = UIAssets::LoadNow(path);
  if (!loaded) {
    engine::Log::Error("GridListInstance on " + object().name() + ": " + loaded.error());
    return;
  }
  childRen = *loaded;
}

// Makes cells in number order until index i exists: on an empty list, CellAt(2) creates children_1
// to children_3. Returns null when there is no template, when instantiation fails or when
// ChildArray has no placement left, so index 5 is out of reach with the five default placements.
engine::Object* GridListInstance::CellAt(int i) {
  // Keeps a later Awake from clearing and collecting the list again.
  collected_ = true;
  while (static_cast<int>(childrensByOrder.size()) <= i) {
    std::size_t n = childrensByOrder.size();
    if (!childRen || n >= ChildArray.size()) return nullptr;
    auto made = engine::assets::Instantiate(*childRen, &object(), UiComponentRegistry(), UIAssets::NestedSource());
    if (!made) {
      engine::Log::Error("GridListInstance on " + object().name() + ": " + made.error());
      return nullptr;
    }
    engine::Object* cell = *made;
    cell->transform().SetLocalPosition(ChildArray[n].m_position);
    cell->transform().SetLocalScale(ChildArray[n].m_scale);
    cell->SetName(ChildrenNamePrefix + std::to_string(n + 1));
    childrensByOrder.emplace_back(cell);
  }
  return childrensByOrder[static_cast<std::size_t>(i)].get();
}

// Unlike the base version, null data still binds every available cell, with an empty value.
void GridListInstance::SetDatas(const DataListPtr& data) {
  for (int i = 0; i < bubbleCount; ++i) {
    engine::Object* cell = CellAt(i);
    if (!cell) continue;
    auto* item = cell->GetComponent<DataWrapContentItem>();
    if (!item) continue;
    item->UpdateData(data ? data->At(i) : std::any{}, &object(), i, i);
    // Earlier cells get higher orders, spaced sortCount apart: with 5 cells and a sortCount of 3,
    // the first gets 15 and the last 3.
    if (auto* sorted = dynamic_cast<IGridListSortOrder*>(item)) sorted->UpdateSortOrder((bubbleCount - i) * sortCount, sortCount);
  }
}

// Records the placements that CellAt later reads by cell number. When the grid holds nothing but
// its numbered cells, children_1 goes to slot 0 and children_2 to slot 1, whatever their sibling
// order.
void GridListInstance::SaveChildInfo() {
  int k = 0;
  for (int i = 0; i < transform().childCount(); ++i) {
    if (transform().GetChild(i)->object().name().find(ChildrenNamePrefix) == std::string::npos) continue;
    ++k;
    for (int j = 0; j < transform().childCount(); ++j) {
      engine::Transform* t = transform().GetChild(j);
      if (t->object().name() != ChildrenNamePrefix + std::to_string(k)) continue;
      if (static_cast<int>(ChildArray.size()) <= i) ChildArray.resize(static_cast<std::size_t>(i) + 1);
      ChildArray[static_cast<std::size_t>(i)] = {t->localPosition(), t->localScale()};
      break;
    }
  }
}

// Removes every child, not only the cells. The loop ends only because DestroyImmediate detaches
// the child at once; a deferred destroy would leave childCount unchanged. Clearing the list makes
// CellAt start again from children_1.
void GridListInstance::DestoryAllChild() {
  while (transform().childCount() > 0) engine::DestroyImmediate(&transform().GetChild(0)->object());
  childrensByOrder.clear();
}

// Moves the grid by the negated centre of its content on one axis and leaves the other alone.
// Content from x = -50 to 250 has its centre at 100, so the grid goes to x = -100. Other direction
// values do nothing.
void GridListUtil::CenterGridList(GridList* grid, int direction) {
  if (!grid || (direction != 0 && direction != 1)) return;
  engine::Transform& t = grid->transform();
  engine::ui::Bounds b = engine::ui::CalculateRelativeWidgetBounds(t);
  engine::Vec3 centre = engine::Vec3::Lerp(b.min, b.max, 0.5f);
  engine::Vec3 p = t.localPosition();
  if (direction == 1) p.y = -centre.y;
  else p.x = -centre.x;
  t.SetLocalPosition(p);
}
