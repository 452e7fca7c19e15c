// The reward grids of the account windows (transfer and social binding): the reward cell
// template stands beside its grid, hidden, and each opening copies it under the grid once per
// reward, its "item_icon" showing the item's icon and its "item_count" the count.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "src/data/entity.h"

namespace RewardCells {

// Moves the template from the grid up to the grid's parent and hides it, so the grid holds cells
// only.
void DetachTemplate(engine::Object* cellTemplate, engine::Object* grid);
// Destroys the grid's cells, copies the template for each reward in order and lays the grid out;
// the cells made, in order. countText writes a reward's count.
std::vector<engine::Object*> Fill(engine::Object* grid, engine::Object* cellTemplate, const std::vector<EntityData>& rewards,
                                  const std::function<std::string(const EntityData&)>& countText);

}  // namespace RewardCells
