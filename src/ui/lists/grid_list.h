// Short lists without recycling. GridList binds its fixed, numbered cells ("children_1",
// "children_2", ...) to a data list index by index; a cell without data hides.
// GridListInstance makes its cells on demand from one cell template at saved placements.
// GridListUtil centres a grid's content on its parent along one axis.
#pragma once

#include <string>
#include <vector>

#include "engine/assets/template.h"
#include "engine/core/object.h"
#include "src/core/values.h"
#include "src/ui/lists/data_list.h"

class GridList : public engine::Component {
 public:
  std::string ChildrenNamePrefix = "children_";

  virtual void SetDatas(const DataListPtr& data);
  virtual void UpdateAttribute(const Values& param);
  void HideAllChilds();
  void SetChildState(int index, bool state);
  int GridNum() const { return static_cast<int>(childrensByOrder.size()); }
  std::vector<engine::Object*> list() const;

  void Awake() override;
  std::string_view TypeName() const override { return "GridList"; }

 protected:
  // The cells in number order; a gap in the numbering ends the list.
  std::vector<engine::Ref<engine::Object>> childrensByOrder;
  bool collected_ = false;
};

// Cells that order their own drawing.
class IGridListSortOrder {
 public:
  virtual ~IGridListSortOrder() = default;
  virtual void UpdateSortOrder(int idx, int total) = 0;
};

struct ChildRenInfo {
  engine::Vec3 m_position{};
  engine::Vec3 m_scale{1, 1, 1};
};

class GridListInstance : public GridList {
 public:
  GridListInstance();

  engine::assets::TemplatePtr childRen;
  int bubbleCount = 5;
  int sortCount = 3;
  std::vector<ChildRenInfo> ChildArray;

  void SetDatas(const DataListPtr& data) override;
  void SaveChildInfo();
  void DestoryAllChild();
  // Loads the cell template by its path (a template field).
  void SetChildRenPath(const std::string& path);

  std::string_view TypeName() const override { return "GridListInstance"; }

 private:
  engine::Object* CellAt(int i);
};

class GridListUtil {
 public:
  // direction: the scroll view's movement value, 0 horizontal, 1 vertical.
  static void CenterGridList(GridList* grid, int direction);
};
