/*
 * Keeps a grid's reward cells in step with a reward list by throwing the old cells away and
 * cloning a template anew. DetachTemplate goes first, so the template is no longer a child of the
 * grid; Fill then empties the grid, makes the copies and has the grid place them. The caller
 * supplies the wording of the counts.
 */
#include "src/platform/reward_cells.h"

#include "engine/ui/grid.h"
#include "engine/ui/label.h"
#include "engine/ui/sprite.h"
#include "src/data/item_ids.h"
#include "src/ui/widgets/ui_util.h"
#include "src/ui/widgets/widget_data.h"

namespace RewardCells {

// Without a grid, or with a grid that has no parent, the template stays where it is and is only
// hidden.
void DetachTemplate(engine::Object* cellTemplate, engine::Object* grid) {
  if (!cellTemplate) return;
  engine::Transform* up = grid ? grid->transform().parent() : nullptr;
  if (up) cellTemplate->transform().SetParent(up, false);
  cellTemplate->SetActive(false);
}

// Without a grid the result is empty; without a template the old cells still go and none are
// added.
std::vector<engine::Object*> Fill(engine::Object* grid, engine::Object* cellTemplate, const std::vector<EntityData>& rewards,
                                  const std::function<std::string(const EntityData&)>& countText) {
  std::vector<engine::Object*> cells;
  if (!grid) return cells;
  // Rebuilt on every opening, so reopening never adds cells twice.
  for (int i = grid->transform().childCount() - 1; i >= 0; --i) {
    engine::Object& child = grid->transform().GetChild(i)->object();
    // A template that was never detached is spared here, since the loop below clones it. Walking
    // from the last child down keeps the remaining indexes right if a child leaves the list.
    if (&child != cellTemplate) engine::Destroy(&child);
  }
  for (const EntityData& reward : cellTemplate ? rewards : std::vector<EntityData>{}) {
    engine::Object* cell = UI::Util::GameObjectX::Clone(*cellTemplate);
    // The cells made so far are kept and laid out, so the result can be shorter than the reward
    // list.
    if (!cell) break;
    cell->transform().SetParent(&grid->transform(), false);
    // The copy comes from a hidden template and must be switched on itself.
    cell->SetActive(true);
    if (engine::Transform* icon = cell->transform().Find("item_icon"))
      if (auto* sprite = icon->object().GetComponent<engine::ui::Sprite>()) {
        // With no atlas name the sprite keeps the one from the template, and only the sprite name
        // changes.
        if (std::string atlas = WidgetData::Get().IconAtlas(); !atlas.empty()) sprite->SetAtlas(atlas);
        sprite->SetSpriteName(ID::IIcon(reward.itemDefId));
      }
    if (engine::Transform* count = cell->transform().Find("item_count"))
      if (auto* label = count->object().GetComponent<engine::ui::Label>()) label->SetText(countText(reward));
    cells.push_back(cell);
  }
  // Laid out once after the last cell, so positions take in the whole set.
  if (auto* g = grid->GetComponent<engine::ui::Grid>()) g->Reposition();
  return cells;
}

}  // namespace RewardCells
