/*
 * Makes a grid show a wanted number of cells, reusing those it has before instantiating more. The
 * functions build on each other: ResizeNamedRows calls ResizeByTemplatePath, which loads the
 * template and calls ResizeByTemplate. Surplus cells are deactivated, not destroyed, so a later,
 * larger count can take them up again.
 */
#include "src/ui/widgets/resize_by_template.h"

#include "engine/assets/instantiate.h"
#include "engine/core/log.h"
#include "src/ui/widgets/widget_components.h"
#include "src/ui/window/ui_assets.h"

namespace Utility {

std::optional<std::vector<engine::Transform*>> ResizeByTemplate(engine::ui::Grid* grid,
                                                                const engine::assets::Template& cell, int count,
                                                                bool resetPosition, bool resetPositionImmediate) {
  if (!grid) return std::nullopt;
  std::vector<engine::Transform*> list = grid->GetChildList(true);
  // A negative count is taken as 0. With 5 cells and a count of 3 the surplus is 2: cells 0 and 1
  // are hidden and leave the list, cells 2 to 4 stay.
  std::size_t surplus = list.size() > static_cast<std::size_t>(std::max(count, 0))
                            ? list.size() - static_cast<std::size_t>(std::max(count, 0))
                            : 0;
  for (std::size_t i = 0; i < surplus; ++i) list[i]->object().SetActive(false);
  list.erase(list.begin(), list.begin() + static_cast<std::ptrdiff_t>(surplus));
  for (engine::Transform* t : list) t->object().SetActive(true);
  while (static_cast<int>(list.size()) < count) {
    auto made = engine::assets::Instantiate(cell, &grid->object(), WidgetComponentRegistry(), UIAssets::NestedSource());
    // Leaving the loop is essential, because the list did not grow and a template that keeps
    // failing would repeat forever.
    if (!made) {
      engine::Log::Error("ResizeByTemplate: " + made.error());
      break;
    }
    (*made)->SetActive(true);
    list.push_back(&(*made)->transform());
  }
  // Layout comes last, once the cells have their final active state. The deferred form leaves the
  // old positions in place until the grid's next update.
  if (resetPosition) {
    if (resetPositionImmediate) grid->Reposition();
    else grid->RepositionNextUpdate();
  }
  return list;
}

std::vector<engine::Object*> ResizeByTemplatePath(engine::Object* grid, const std::string& cellTemplate, int count) {
  std::vector<engine::Object*> out;
  auto* g = grid ? grid->GetComponent<engine::ui::Grid>() : nullptr;
  if (!g) return out;
  auto cell = UIAssets::LoadNow(cellTemplate + UIAssets::BundleExt());
  // Two failures meet here: an error from the load, which carries its own message, and a load that
  // succeeded with a null template.
  if (!cell || !*cell) {
    engine::Log::Error("rows: " + (cell ? std::string("empty template ") + cellTemplate : cell.error()));
    return out;
  }
  auto rows = ResizeByTemplate(g, **cell, count);
  if (!rows) return out;
  for (engine::Transform* t : *rows) out.push_back(&t->object());
  return out;
}

std::vector<engine::Object*> ResizeNamedRows(engine::Object* grid, const std::string& cellTemplate, int count) {
  std::vector<engine::Object*> rows = ResizeByTemplatePath(grid, cellTemplate, count);
  // Hidden cells give their names up, so a path never finds a hidden row before a shown one.
  if (grid)
    for (int i = 0; i < grid->transform().childCount(); ++i)
      if (engine::Object& cell = grid->transform().GetChild(i)->object(); !cell.activeSelf()) cell.SetName("Spare");
  // Names are given anew on each call, counting from 1: after shrinking from 5 rows to 3, the
  // remaining cells become Row1 to Row3 whatever they were called before.
  for (std::size_t i = 0; i < rows.size(); ++i) rows[i]->SetName("Row" + std::to_string(i + 1));
  return rows;
}

}  // namespace Utility
