// Lays out its children in cells of a fixed size, left to right then down (Horizontal) or top to
// bottom then right (Vertical), maxPerLine per line (0: one line), around its pivot.
#pragma once

#include <functional>
#include <vector>

#include "engine/core/object.h"
#include "engine/ui/callbacks.h"
#include "engine/ui/geometry.h"

namespace engine::ui {

class Grid : public Component {
 public:
  enum class Arrangement { Horizontal, Vertical };
  enum class Sorting { None, Alphabetic, Horizontal, Vertical, Custom };

  Arrangement arrangement = Arrangement::Horizontal;
  Sorting sorting = Sorting::None;
  Pivot pivot = Pivot::TopLeft;
  int maxPerLine = 0;
  float cellWidth = 200;
  float cellHeight = 200;
  bool hideInactive = false;
  // Constrains the grid inside its panel after repositioning.
  bool keepWithinPanel = false;
  std::function<bool(Transform*, Transform*)> onCustomSort;
  Callbacks<> onReposition;

  // Reposition at the next Update (or Start).
  bool repositionNow = false;
  void RepositionNextUpdate() { repositionNow = true; }
  void Reposition();

  // Children laid out, in layout order (inactive ones skipped with hideInactive).
  std::vector<Transform*> GetChildList() const;
  // Every child, inactive ones included, in layout order.
  std::vector<Transform*> GetChildList(bool includeInactive) const;

  void Start() override { Reposition(); }
  void Update() override {
    if (repositionNow) Reposition();
  }
  std::string_view TypeName() const override { return "Grid"; }

 protected:
  void Sort(std::vector<Transform*>& list) const;
};

// Orders for sorting transforms: by name (ordinal), left to right, top to bottom.
bool SortByName(Transform* a, Transform* b);
bool SortHorizontal(Transform* a, Transform* b);
bool SortVertical(Transform* a, Transform* b);

// Stacks children as blocks of their widget bounds with padding, `columns` per row (0: one
// column going down or up).
class Table : public Component {
 public:
  enum class Direction { Down, Up };
  enum class Sorting { None, Alphabetic, Horizontal, Vertical, Custom };

  int columns = 0;
  Direction direction = Direction::Down;
  Sorting sorting = Sorting::None;
  Pivot pivot = Pivot::TopLeft;
  Pivot cellAlignment = Pivot::TopLeft;
  bool hideInactive = true;
  bool keepWithinPanel = false;
  Vec2 padding{};
  std::function<bool(Transform*, Transform*)> onCustomSort;
  Callbacks<> onReposition;

  bool repositionNow = false;
  void Reposition();
  std::vector<Transform*> GetChildList() const;

  void Start() override { Reposition(); }
  void Update() override {
    if (repositionNow) Reposition();
  }
  std::string_view TypeName() const override { return "Table"; }
};

// Centres the scroll view on the child (of this object) nearest the view's centre when a drag
// ends, springing there, and reports it.
class CenterOnChild : public Component {
 public:
  float springStrength = 8;
  Callbacks<Object*> onCenter;
  Callbacks<> onFinished;
  Object* centeredObject() const { return centered_.get(); }
  void Recenter();
  void CenterOn(Transform* target);
  void OnEnable() override;
  void Start() override;
  void OnDisable() override;
  std::string_view TypeName() const override { return "CenterOnChild"; }

 private:
  class ScrollView* scrollView() const;
  Ref<Object> centered_;
  Ref<class ScrollView> hooked_;
  int hookId_ = 0;
};

}  // namespace engine::ui
