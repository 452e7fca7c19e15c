/*
 * Lays out a scrolling grid from a small fixed set of cell lines that a Recycler reuses for a
 * longer list. AttriWrapContent sets up the background, scroll view and clipping in Awake, then
 * its AttriWrapContentWrapImp builds the lines, or adopts those already under the Recycler, and
 * collects them into mGameObjects in screen order. The Recycler starts disabled and the cells
 * hidden, so a caller has to set the data count with UpdateAttri and switch both on. mGameObjects
 * is a snapshot: it goes out of order once lines move and is renewed only by GenerateGameObjects.
 */
#include "src/ui/lists/attri_wrap_content.h"

#include <algorithm>

#include "engine/assets/instantiate.h"
#include "engine/core/log.h"
#include "engine/ui/box_collider.h"
#include "engine/ui/list_count.h"
#include "engine/ui/panel.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/sprite.h"
#include "src/ui/lists/data_wrap_content_item.h"
#include "src/ui/ui_components.h"
#include "src/ui/window/ui_assets.h"

using engine::Vec3;

// Height comes before width and columns before rows; all four are ints, so a swapped pair would
// still compile.
AttriWrapContentWrapImp::AttriWrapContentWrapImp(engine::ui::Recycler* wrap, int cellHeight, int cellWidth, int colLimit,
                                                 int rowLimit)
    : mWrapScript(wrap), mColLimit(colLimit), mRowLimit(rowLimit), mCellWidth(cellWidth), mCellHeight(cellHeight) {}

// A row here is one line along the scroll direction. With cells 80 wide and 100 high, row 2 lies
// at y = -200 in a vertical list and at x = 160 in a horizontal one.
Vec3 AttriWrapContentWrapImp::GetRowPosition(Movement movement, int row) const {
  if (movement == Movement::Vertical) return {0, static_cast<float>(-mCellHeight * row), 0};
  return {static_cast<float>(mCellWidth * row), 0, 0};
}

Vec3 AttriWrapContentWrapImp::GetColumPosition(Movement movement, int col) const {
  if (movement == Movement::Vertical) return {static_cast<float>(mCellWidth * col), 0, 0};
  return {0, static_cast<float>(-mCellHeight * col), 0};
}

// The movement is stored before anything else because GenerateGameObjects sorts by it, also on the
// early return for lines that already exist.
void AttriWrapContentWrapImp::CreateContents(Movement movement, const engine::assets::TemplatePtr& itemPrefab) {
  mMovement = movement;
  engine::ui::Recycler* wrap = mWrapScript.get();
  if (!wrap) return;
  if (HaveGenerateObjects()) {
    GenerateGameObjects();
    return;
  }
  bool vertical = movement == Movement::Vertical;
  // Has to equal the step used by GetRowPosition, or the lines would be recycled at the wrong
  // distance.
  wrap->itemSize = vertical ? mCellHeight : mCellWidth;
  // Cells grow to the right from 0, so a vertical list is shifted left by half the span between
  // the first and last column: 4 columns of 100 give -150, with cells at -150, -50, 50 and 150.
  wrap->transform().SetLocalPosition(
      vertical ? Vec3{-static_cast<float>((mColLimit - 1) * mCellWidth) / 2, 0, 0} : Vec3{0, 0, 0});
  // One line more than fits the view, so a half-scrolled view is still covered: 3 visible rows
  // make 4 lines.
  int lines = vertical ? mRowLimit + 1 : mColLimit + 1;
  int cells = vertical ? mColLimit : mRowLimit;
  for (int r = 0; r < lines; ++r) {
    engine::Object* line = engine::Object::Create("line" + std::to_string(r), &wrap->object());
    line->SetLayer(wrap->object().layer());
    line->transform().SetLocalPosition(GetRowPosition(movement, r));
    for (int c = 0; c < cells; ++c) {
      engine::Object* cell = nullptr;
      if (itemPrefab) {
        auto made = engine::assets::Instantiate(*itemPrefab, line, UiComponentRegistry(), UIAssets::NestedSource());
        if (!made) {
          // A failed cell is logged and skipped, which leaves its line shorter than the others;
          // code reading a line should use its real size and not the column or row limit.
          engine::Log::Error("AttriWrapContent: " + made.error());
          continue;
        }
        cell = *made;
      } else {
        cell = engine::Object::Create("item", line);
      }
      cell->SetLayer(line->layer());
      if (!cell->GetComponent<DataWrapContentItem>()) cell->AddComponent<DataWrapContentItem>();
      cell->transform().SetLocalPosition(GetColumPosition(movement, c));
    }
  }
  GenerateGameObjects();
}

void AttriWrapContentWrapImp::GenerateGameObjects() {
  engine::ui::Recycler* wrap = mWrapScript.get();
  if (!wrap) return;
  bool vertical = mMovement == Movement::Vertical;
  std::vector<engine::Transform*> lines;
  for (int i = 0; i < wrap->transform().childCount(); ++i) lines.push_back(wrap->transform().GetChild(i));
  // Child order says nothing about place once the Recycler has moved lines, so they are sorted by
  // position: top to bottom when vertical, left to right when horizontal. The cells of a line are
  // sorted the same way along the other axis.
  std::stable_sort(lines.begin(), lines.end(), [vertical](engine::Transform* a, engine::Transform* b) {
    return vertical ? a->localPosition().y > b->localPosition().y : a->localPosition().x < b->localPosition().x;
  });
  mGameObjects.clear();
  for (engine::Transform* line : lines) {
    WrapLine cells;
    for (int i = 0; i < line->childCount(); ++i) cells.push_back(line->GetChild(i));
    std::stable_sort(cells.begin(), cells.end(), [vertical](engine::Transform* a, engine::Transform* b) {
      return vertical ? a->localPosition().x < b->localPosition().x : a->localPosition().y > b->localPosition().y;
    });
    mGameObjects.push_back(std::move(cells));
  }
  collected_ = true;
}

void AttriWrapContentWrapImp::ResetChildrenPosition() {
  engine::ui::Recycler* wrap = mWrapScript.get();
  if (!wrap) return;
  // Collects from the positions as they are before the Recycler sorts its own children.
  GenerateGameObjects();
  wrap->SortBasedOnScrollMovement();
}

void AttriWrapContentWrapImp::AddUpdateCallBack(WrapLineCallback callback) {
  engine::ui::Recycler* wrap = mWrapScript.get();
  if (!wrap || !callback) return;
  // Chains instead of replacing: earlier callbacks run first, and one added twice runs twice for
  // each line.
  auto before = std::move(wrap->onInitializeItem);
  wrap->onInitializeItem = [before = std::move(before), callback = std::move(callback)](engine::Object* line, int index,
                                                                                          int realIndex) {
    if (before) before(line, index, realIndex);
    callback(line, index, realIndex);
  };
}

void AttriWrapContentWrapImp::SetEnable(bool bEnable) {
  if (engine::ui::Recycler* wrap = mWrapScript.get()) wrap->SetEnabled(bEnable);
}

void AttriWrapContentWrapImp::SetActive(bool bEnable) {
  // Reaches only collected cells and leaves the line objects active; before the first collection
  // it does nothing.
  for (const WrapLine& line : mGameObjects)
    for (engine::Transform* cell : line) cell->object().SetActive(bEnable);
}

void AttriWrapContentWrapImp::UpdateAttri(int dataCount) {
  engine::ui::Recycler* wrap = mWrapScript.get();
  if (!wrap) return;
  bool vertical = mMovement == Movement::Vertical;
  int length = vertical ? mColLimit : mRowLimit;
  // Guards the division and remainder below against a zero limit.
  if (length <= 0) return;
  int q = dataCount / length, rem = dataCount % length;
  engine::ui::ListCount::Set(wrap->object(), rem > 0 ? q + 1 : q);  // lines of data
  // Lines go downwards, so vertical indices count from 0 into the negative. With 4 cells per line,
  // 10 items give q = 2 and rem = 2, so 3 lines and a range of -2 to 0; 8 items give 2 lines and
  // -1 to 0. A horizontal list mirrors this as 0 to 2 and 0 to 1.
  if (vertical) {
    wrap->maxIndex = 0;
    wrap->minIndex = rem > 0 ? -q : 1 - q;
  } else {
    wrap->minIndex = 0;
    wrap->maxIndex = rem > 0 ? q : q - 1;
  }
}

bool AttriWrapContentWrapImp::HaveGenerateObjects() const {
  engine::ui::Recycler* wrap = mWrapScript.get();
  return wrap && wrap->transform().childCount() > 0;
}

const std::vector<WrapLine>* AttriWrapContentWrapImp::GetGameObjects() const {
  if (!mWrapScript.get()) return nullptr;
  return &mGameObjects;
}

// The pointer aims into mGameObjects and is valid only until the next collection, which clears it.
const WrapLine* AttriWrapContentWrapImp::getGameObjectsByIndex(int index) const {
  if (!collected_ || index < 0 || index >= static_cast<int>(mGameObjects.size())) return nullptr;
  return &mGameObjects[static_cast<std::size_t>(index)];
}

// ---- AttriWrapContent ----

void AttriWrapContent::SetItemPrefabPath(const std::string& path) {
  // Needed before Awake builds the cells, as a later template does not change existing ones. After
  // a failed load the old template stays; with none at all, plain empty objects serve as cells.
  auto loaded = UIAssets::LoadNow(path);
  if (!loaded) {
    engine::Log::Error("AttriWrapContent on " + object().name() + ": " + loaded.error());
    return;
  }
  ItemPrefab = *loaded;
}

void AttriWrapContent::Awake() {
  bInitSuccess = InitGridAttribute();
  if (mImp) mImp->SetActive(false);
}

bool AttriWrapContent::InitGridAttribute() {
  auto* drag = GetComponent<engine::ui::DragScrollView>();
  auto* collider = GetComponent<engine::ui::BoxCollider>();
  auto* background = GetComponent<engine::ui::Sprite>();
  auto* scroll = object().GetComponentInChildren<engine::ui::ScrollView>(true);
  engine::ui::Panel* panel = scroll ? scroll->object().GetComponent<engine::ui::Panel>() : nullptr;
  // Created even if a component turns out to be missing below, and kept on later calls. It copies
  // the cell sizes and limits, so changing those fields afterwards does not reach it.
  if (!mImp) {
    mImp = std::make_unique<AttriWrapContentWrapImp>(object().GetComponentInChildren<engine::ui::Recycler>(true),
                                                     CellHeight, CellWidth, ColLimit, RowLimit);
    mImp->SetEnable(false);
  }
  if (!drag || !collider || !background || !scroll || !panel) return false;
  // Lines that already exist keep their own layout. This test has to come before CreateContents,
  // which adds lines and would make it false.
  if (!mImp->HaveGenerateObjects()) {
    int w = CellWidth, h = CellHeight, m = ColLimit, n = RowLimit;
    bool vertical = movement == Movement::Vertical;
    // Switched on first, so it is already in force when the size changes.
    background->autoResizeBoxCollider = true;
    background->SetDimensions(w * m, h * n);
    drag->scrollView = engine::Ref<engine::ui::ScrollView>(scroll);
    // The scroll view moves by these halves and the clip offset moves back by the same amount, so
    // the first cell starts at the edge while the visible area stays centred on the background.
    // With 3 rows of 100, halfY is 100: the view goes up 100, the clip down 100, and the rows lie
    // at 100, 0 and -100.
    float halfX = static_cast<float>((m - 1) * w) / 2, halfY = static_cast<float>((n - 1) * h) / 2;
    scroll->transform().SetLocalPosition(vertical ? engine::Vec3{0, halfY, 0} : engine::Vec3{-halfX, halfY, 0});
    scroll->movement = vertical ? engine::ui::ScrollView::Movement::Vertical : engine::ui::ScrollView::Movement::Horizontal;
    panel->SetBaseClipRegion({0, 0, static_cast<float>(w * m), static_cast<float>(h * n)});
    panel->SetClipOffset(vertical ? engine::Vec2{0, -halfY} : engine::Vec2{halfX, -halfY});
  }
  mImp->CreateContents(movement, ItemPrefab);
  return true;
}
