// Tells the layout check how many entries a list holds: the code that fills a list from its data
// sets the count on the list's object (a grid or table of cells, a row recycler, a box of named
// cards), and the check compares it with the entries a player can reach there (engine/render/
// layout_check.h, "unreached"). The entries are the object's children (a recycler's lines), or
// the cells named in `entries` when the filler binds cells found otherwise. A list without a
// count is not compared.
#pragma once

#include <vector>

#include "engine/core/object.h"

namespace engine::ui {

class ListCount : public Component {
 public:
  int count = -1;  // entries of data; below 0: not told
  std::vector<Ref<Object>> entries;

  // Sets the count on `list`, adding the component when it has none; entries as given.
  static ListCount& Set(Object& list, int count, std::vector<Ref<Object>> entries = {});

  std::string_view TypeName() const override { return "ListCount"; }
};

}  // namespace engine::ui
