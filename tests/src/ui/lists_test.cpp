// Virtual lists over the recycled pool, the attribute layout, grid and paged lists, custom
// views and the recycler variants.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/assets/instantiate.h"
#include "engine/ui/box_collider.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/panel.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/sprite.h"
#include "engine/ui/testing.h"
#include "src/ui/lists/attri_wrap_content.h"
#include "src/ui/lists/custom_view.h"
#include "src/ui/lists/data_wrap_content.h"
#include "src/ui/lists/grid_list.h"
#include "src/ui/lists/page_grid_list.h"
#include "src/ui/lists/wrap_content_variants.h"
#include "src/ui/widgets/custom_button.h"
#include "ui_fixture.h"

namespace uitest {
namespace {

// Writes what it is bound to and the input it receives.
class TestRow : public DataWrapContentItem {
 public:
  // Shared by all rows, so it records the order of events across cells. It outlives a test, and
  // ListTest::SetUp clears it to keep one test's input out of the next.
  static inline std::vector<std::string> input;
  // The base call comes first because the lines after it read bHaveData for the new binding. Data
  // that is present must hold an int, or any_cast throws; an empty cell gets a blank label
  // instead.
  void UpdateData(const std::any& data, engine::Object* go, int index, int realIndex) override {
    DataWrapContentItem::UpdateData(data, go, index, realIndex);
    ++bindings;
    if (auto* label = object().GetComponentInChildren<engine::ui::Label>(true))
      label->SetText(bHaveData ? std::to_string(std::any_cast<int>(data)) : "");
  }
  void UpdateAttribute(const Values& param) override { attributes = param; }
  void onPresshandler(engine::Object*, bool state) override { input.push_back(Shown() + (state ? " press" : " release")); }
  void onClick(engine::Object*) override { input.push_back(Shown() + " click"); }
  // Reads the stored data and not the label, so it also tells what a cell is bound to when the
  // label is blank. A cell without data yields "-", which keeps empty places visible in the line
  // strings.
  std::string Shown() const { return bHaveData ? std::to_string(std::any_cast<int>(mData)) : "-"; }

  // Lets a test detect that one data change bound the same cell twice.
  int bindings = 0;
  Values attributes;
};

// Builds lists from templates made in code, with a TestRow in each cell. Most tests then hand over
// Numbers(n), step the world until the list has set itself up, and read the pool lines back as
// text.
class ListTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    auto& r = engine::assets::ComponentRegistry::Global();
    // The registry is global and outlives the fixture, so a later test in the same process finds
    // the type already there and must not register it again.
    if (!r.Find("TestRow")) r.Register<TestRow>("TestRow");
    TestRow::input.clear();
    cell = *engine::assets::Template::Parse(R"({"name": "item", "layer": 5, "components": [
        {"type": "Sprite", "width": 100, "height": 100}, {"type": "TestRow"}],
      "children": [{"name": "Text", "layer": 5, "components": [{"type": "Label", "text": ""}]}]})",
                                            "cell.prefab");
  }

  // A list under the UI root: its frame, scroll view, recycler and pool.
  engine::Object* MakeList(const std::string& movement, int cols, int rows, bool withCell = true) {
    // The list is created inactive. Activating it builds the pool, so the cell template has to be
    // in place by then. The movement is written twice, for the layout and for the scroll view, and
    // the two must agree.
    std::string json = R"({"name": "List", "layer": 5, "active": false, "components": [
        {"type": "Sprite", "width": 10, "height": 10}, {"type": "BoxCollider", "size": [10, 10, 0]},
        {"type": "DragScrollView"}, {"type": "EventListener"},
        {"type": "AttriWrapContent", "movement": ")" + movement + R"(", "ColLimit": )" + std::to_string(cols) +
                       R"(, "RowLimit": )" + std::to_string(rows) + R"(},
        {"type": "DataWrapContent"}],
      "children": [{"name": "Scroll", "layer": 5, "components": [
          {"type": "Panel", "clipping": "SoftClip", "depth": 5}, {"type": "ScrollView", "movement": ")" +
                       movement + R"("}],
        "children": [{"name": "Wrap", "layer": 5, "components": [{"type": "Recycler"}]}]}]})";
    auto t = engine::assets::Template::Parse(json, "list.prefab");
    EXPECT_TRUE(t) << t.error();
    auto made = engine::assets::Instantiate(**t, rootObject, UiComponentRegistry());
    EXPECT_TRUE(made) << made.error();
    // The cell template is given before the pool is built (on activation), as a template field would.
    if (withCell) (*made)->GetComponent<AttriWrapContent>()->ItemPrefab = cell;
    (*made)->SetActive(true);
    return *made;
  }
  DataWrapContent* ListOf(engine::Object* list) { return list->GetComponent<DataWrapContent>(); }
  engine::ui::ScrollView* ScrollOf(engine::Object* list) {
    return list->transform().Find("Scroll")->object().GetComponent<engine::ui::ScrollView>();
  }
  // The shown texts of a pool line ("-" for an empty cell).
  std::string Line(engine::Object* list, int index) {
    const WrapLine* line = ListOf(list)->mImp()->getGameObjectsByIndex(index);
    std::string out;
    for (engine::Transform* c : *line) {
      auto* row = c->object().GetComponent<TestRow>();
      out += (out.empty() ? "" : " ") + row->Shown();
    }
    return out;
  }

  engine::assets::TemplatePtr cell;
};

// Each value equals its own index, so a cell's text tells directly which item it is bound to.
DataListPtr Numbers(int n) {
  std::vector<int> v;
  for (int i = 0; i < n; ++i) v.push_back(i);
  return MakeDataList(v);
}

TEST_F(ListTest, TheLayoutBuildsOneLineMoreThanTheViewShows) {
  // Cells are 100 units wide and high. A vertical list of 3 columns and 4 rows needs 4 + 1 = 5
  // lines of 3 cells and a view of 300 by 400. Its wrap object sits at x = -100, so that the
  // columns at 0, 100 and 200 stand centred at -100, 0 and 100. A horizontal list swaps the roles:
  // its lines are columns, and the cells run downward.
  struct Case {
    const char* movement;
    int cols, rows;
    std::vector<engine::Vec3> lines;  // pool order
    std::vector<engine::Vec3> cellsOfFirstLine;
    float wrapX;
    engine::ui::Vec4 clip;
  } cases[] = {
      {"Horizontal", 3, 3, {{0, 0, 0}, {100, 0, 0}, {200, 0, 0}, {300, 0, 0}}, {{0, 0, 0}, {0, -100, 0}, {0, -200, 0}}, 0,
       {0, 0, 300, 300}},
      {"Vertical", 3, 4, {{0, 0, 0}, {0, -100, 0}, {0, -200, 0}, {0, -300, 0}, {0, -400, 0}},
       {{0, 0, 0}, {100, 0, 0}, {200, 0, 0}}, -100, {0, 0, 300, 400}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.movement);
    engine::Object* list = MakeList(c.movement, c.cols, c.rows);
    auto* attri = list->GetComponent<AttriWrapContent>();
    ASSERT_TRUE(attri->InitSuccess());
    const auto* lines = attri->Imp()->GetGameObjects();
    ASSERT_EQ(lines->size(), c.lines.size());
    // A line has no entry of its own in the pool; its position is that of the parent of its first
    // cell.
    for (std::size_t i = 0; i < c.lines.size(); ++i) EXPECT_EQ((*lines)[i].front()->parent()->localPosition(), c.lines[i]);
    ASSERT_EQ((*lines)[0].size(), c.cellsOfFirstLine.size());
    for (std::size_t j = 0; j < c.cellsOfFirstLine.size(); ++j) EXPECT_EQ((*lines)[0][j]->localPosition(), c.cellsOfFirstLine[j]);
    EXPECT_EQ(list->transform().Find("Scroll/Wrap")->localPosition().x, c.wrapX);
    EXPECT_EQ(list->transform().Find("Scroll")->object().GetComponent<engine::ui::Panel>()->baseClipRegion(), c.clip);
    EXPECT_FALSE((*lines)[0][0]->object().activeSelf());  // cells wait for their first binding
    engine::Destroy(list);
  }
}

TEST_F(ListTest, TheRealIndexRangeStopsLinesAtTheData) {
  // A vertical list counts its lines downward from 0, so min is 1 minus the number of lines: 4
  // items in rows of 3 need 2 lines, giving -1 to 0. A horizontal one counts upward: 7 items need
  // 3 lines, giving 0 to 2. Without data min lies above max, which makes the range empty.
  struct Case {
    const char* movement;
    int count, min, max;
  } cases[] = {
      {"Vertical", 0, 1, 0}, {"Vertical", 3, 0, 0}, {"Vertical", 4, -1, 0}, {"Vertical", 9, -2, 0},
      {"Horizontal", 0, 0, -1}, {"Horizontal", 3, 0, 0}, {"Horizontal", 7, 0, 2},
  };
  for (const Case& c : cases) {
    engine::Object* list = MakeList(c.movement, 3, 3);
    list->GetComponent<AttriWrapContent>()->Imp()->UpdateAttri(c.count);
    auto* wrap = list->transform().Find("Scroll/Wrap")->object().GetComponent<engine::ui::Recycler>();
    EXPECT_EQ(wrap->minIndex, c.min) << c.movement << " " << c.count;
    EXPECT_EQ(wrap->maxIndex, c.max) << c.movement << " " << c.count;
    engine::Destroy(list);
  }
}

// The 20-item list of 3 columns and 4 rows (5 pool lines of 100-unit cells).
class TwentyItems : public ListTest {
 protected:
  void SetUp() override {
    ListTest::SetUp();
    list = MakeList("Vertical", 3, 4);
    // Data given before the first frame is kept and bound once the list sets itself up, hence the
    // two frames that follow.
    ListOf(list)->SetDatas(Numbers(20), false);
    world.StepFrames(2);
  }
  // A positive y moves the content up, which brings later rows into view.
  void ScrollDown(float by) { ScrollOf(list)->MoveRelative({0, by, 0}); }
  // Takes a pool index, like Line, so a test can follow one line object while it wraps to a new
  // place.
  float LineY(int index) { return ListOf(list)->mImp()->getGameObjectsByIndex(index)->front()->parent()->localPosition().y; }
  engine::Object* list = nullptr;
};

TEST_F(TwentyItems, EveryLineBindsItsItemsAndWrappedLinesBindTheRestUpToTheLastItem) {
  auto* wrap = list->transform().Find("Scroll/Wrap")->object().GetComponent<engine::ui::Recycler>();
  // 20 items in rows of 3 fill 7 lines, the last one partly, so the real indices run from 0 down
  // to -6.
  EXPECT_EQ(wrap->minIndex, -6);
  EXPECT_EQ(wrap->maxIndex, 0);
  EXPECT_EQ(Line(list, 0), "0 1 2");
  EXPECT_EQ(Line(list, 4), "12 13 14");
  ScrollDown(101);  // the top line is the first to wrap
  EXPECT_EQ(LineY(0), -500);
  EXPECT_EQ(Line(list, 0), "15 16 17");
  EXPECT_EQ(list->GetComponent<AttriWrapContent>()->Imp()->getGameObjectsByIndex(0)->front()->object()
                .GetComponent<TestRow>()->RealIndex(), 5);
  ScrollDown(100);
  EXPECT_EQ(LineY(1), -600);
  EXPECT_EQ(Line(list, 1), "18 19 -");
  ScrollDown(100);  // real index -7 is beyond the data: no line goes further
  EXPECT_EQ(LineY(2), -200);
  EXPECT_EQ(Line(list, 2), "6 7 8");
  // The empty cell keeps its object but draws nothing.
  engine::Transform* empty = (*ListOf(list)->mImp()->getGameObjectsByIndex(1))[2];
  EXPECT_TRUE(empty->object().activeSelf());
  EXPECT_FALSE(empty->object().GetComponent<engine::ui::Sprite>()->enabled());
}

TEST_F(TwentyItems, JumpingToTheTopShowsTheRowAtTheTopUnlessItIsInView) {
  float before = ScrollOf(list)->transform().localPosition().y;
  // Item 4 is in row 4 / 3 = 1, one of the four rows on show, so the jump must leave the scroll
  // position alone.
  ListOf(list)->JumpToData_Top(std::any(4));  // row 1 is in view
  EXPECT_EQ(ScrollOf(list)->transform().localPosition().y, before);
  // 16 / 3 = 5, so the view moves by five lines of 100 from its starting offset of -150 and ends
  // at -650.
  ListOf(list)->JumpToData_Top(std::any(16));  // row 5
  auto* panel = list->transform().Find("Scroll")->object().GetComponent<engine::ui::Panel>();
  EXPECT_EQ(panel->clipOffset().y, -150 - 500);
  // The line now at the top shows items 15 to 17.
  bool found = false;
  // Which pool line shows the row depends on how the lines wrapped on the way, so all five are
  // searched.
  for (int i = 0; i < 5; ++i) found = found || Line(list, i) == "15 16 17";
  EXPECT_TRUE(found);
  // A value that is not in the list and a value of another type are both ignored without a throw,
  // and the view stays where the last jump left it.
  ListOf(list)->JumpToData_Top(std::any(99));  // not in the list
  ListOf(list)->JumpToData_Top(std::any(std::string("4")));  // another type
  EXPECT_EQ(panel->clipOffset().y, -650);
}

TEST_F(TwentyItems, ResettingTheDataRebindsInPlaceOrFromTheStart) {
  ScrollDown(101);
  // Passing true also takes the view back to the start. Seven items fill two lines and one cell of
  // the third; the remaining pool lines stay but are bound to nothing.
  ListOf(list)->SetDatas(Numbers(7), true);
  EXPECT_EQ(Line(list, 0), "0 1 2");
  EXPECT_EQ(Line(list, 2), "6 - -");
  EXPECT_EQ(Line(list, 3), "- - -");
  EXPECT_EQ(list->transform().Find("Scroll")->object().GetComponent<engine::ui::Panel>()->clipOffset().y, -150);
  // An empty list switches off both its collider and its dragging, so there is nothing to pull at.
  ListOf(list)->SetDatas(Numbers(0), false);
  EXPECT_EQ(Line(list, 0), "- - -");
  EXPECT_FALSE(list->GetComponent<engine::ui::BoxCollider>()->enabled());
  EXPECT_FALSE(list->GetComponent<engine::ui::DragScrollView>()->enabled());
  ListOf(list)->SetDatas(Numbers(12), false);  // fits the view but fills it: still draggable
  EXPECT_TRUE(list->GetComponent<engine::ui::DragScrollView>()->enabled());
}

TEST_F(ListTest, DataAndParametersGivenBeforeSetUpReachTheCellsAfterIt) {
  engine::Object* list = MakeList("Vertical", 3, 4);
  // Both calls come before the list has set itself up, as the null mImp below shows. The data and
  // the parameters must be held back and passed on to the cells later.
  ListOf(list)->SetDatas(Numbers(5), false);
  ListOf(list)->UpdateAttribute({std::string("selected")});
  EXPECT_EQ(ListOf(list)->mImp(), nullptr);
  world.StepFrames(2);
  EXPECT_EQ(Line(list, 0), "0 1 2");
  EXPECT_EQ(Line(list, 1), "3 4 -");
  auto* row = (*ListOf(list)->mImp()->getGameObjectsByIndex(0))[0]->object().GetComponent<TestRow>();
  ASSERT_EQ(row->attributes.size(), 1u);
  EXPECT_EQ(std::any_cast<std::string>(row->attributes[0]), "selected");
}

TEST_F(ListTest, ASecondSetUpAddsNoSecondHandlerSoAPressReachesItsCellOnce) {
  engine::Object* list = MakeList("Vertical", 3, 4);
  ListOf(list)->SetDatas(Numbers(9), false);
  ASSERT_TRUE(ListOf(list)->InitGridAttribute());  // the window fills the list early
  world.StepFrames(2);                              // the first frame sets it up again
  // Takes the number of bindings after both set-ups as the base. One more SetDatas must raise it
  // by exactly 1; a handler added twice would bind the cell twice.
  int bindings = (*ListOf(list)->mImp()->getGameObjectsByIndex(1))[1]->object().GetComponent<TestRow>()->bindings;
  ListOf(list)->SetDatas(Numbers(9), false);
  EXPECT_EQ((*ListOf(list)->mImp()->getGameObjectsByIndex(1))[1]->object().GetComponent<TestRow>()->bindings, bindings + 1);

  // A tap on the middle cell of the second line (item 4).
  engine::Transform* cellT = (*ListOf(list)->mImp()->getGameObjectsByIndex(1))[1];
  // The tap is given in screen coordinates, so the cell's world position goes through the UI
  // camera first.
  engine::Vec3 screen = camera->WorldToScreenPoint(cellT->position());
  engine::ui::Camera::Press({screen.x, screen.y});
  engine::ui::Camera::Release({screen.x, screen.y});
  world.StepFrames(1);
  EXPECT_EQ(TestRow::input, (std::vector<std::string>{"4 press", "4 release", "4 click"}));
}

TEST_F(ListTest, APressThatTurnsIntoADragReleasesTheCellTwiceAndClicksNothing) {
  engine::Object* list = MakeList("Vertical", 3, 4);
  ListOf(list)->SetDatas(Numbers(20), false);
  world.StepFrames(2);
  engine::Transform* cellT = (*ListOf(list)->mImp()->getGameObjectsByIndex(1))[1];
  engine::Vec3 at = camera->WorldToScreenPoint(cellT->position());
  engine::ui::Camera::Press({at.x, at.y});
  // Moving 60 units before letting go turns the press into a drag, so the click that a plain tap
  // ends with does not come. The release arrives twice, and a cell's handler has to cope with the
  // repeat.
  engine::ui::Camera::Move({at.x, at.y + 60});
  engine::ui::Camera::Release({at.x, at.y + 60});
  world.StepFrames(1);
  EXPECT_EQ(TestRow::input, (std::vector<std::string>{"4 press", "4 release", "4 release"}));
}

TEST_F(ListTest, JumpingToTheBottomBringsTheItemsLineToTheViewsBottom) {
  engine::Object* list = MakeList("Vertical", 1, 4);
  // The template does not link the recycler to the list, so the reference that this jump relies on
  // is set by hand.
  ListOf(list)->mWrapContent = list->transform().Find("Scroll/Wrap")->object().GetComponent<engine::ui::Recycler>();
  ListOf(list)->SetDatas(Numbers(20), false);
  world.StepFrames(2);
  auto* panel = list->transform().Find("Scroll")->object().GetComponent<engine::ui::Panel>();
  float start = panel->clipOffset().y;
  ListOf(list)->JumpToData_Bottom(std::any(19));
  // With one column, item 19 lies at -1900. The last of the four visible rows lies 300 below the
  // first, so the view has to move by 1900 - 300 = 1600.
  EXPECT_EQ(panel->clipOffset().y, start - (1900 - 300));
  std::vector<std::string> shown;
  for (int i = 0; i < 5; ++i) shown.push_back(Line(list, i));
  // The pool's order depends on the wrapping, so the lines are compared as a sorted set. Sorting
  // as text works because these numbers all have two digits.
  std::sort(shown.begin(), shown.end());
  EXPECT_EQ(shown, (std::vector<std::string>{"15", "16", "17", "18", "19"}));
  ListOf(list)->JumpToData_Bottom(std::any(99));  // not in the list
  EXPECT_EQ(panel->clipOffset().y, start - 1600);
}

TEST_F(ListTest, AnInstanceGridMakesItsCellsAtTheSavedPlacesAndOrdersTheirDrawing) {
  class SortedRow : public TestRow, public IGridListSortOrder {
   public:
    // Packs both arguments into one number: 903 stands for index 9 and a total of 3.
    void UpdateSortOrder(int idx, int total) override { order = idx * 100 + total; }
    int order = 0;
  };
  auto& r = engine::assets::ComponentRegistry::Global();
  if (!r.Find("SortedRow")) r.Register<SortedRow>("SortedRow");
  auto* grid = engine::Object::Create("Bubbles", rootObject)->AddComponent<GridListInstance>();
  grid->childRen = *engine::assets::Template::Parse(R"({"name": "Bubble", "components": [{"type": "SortedRow"}],
      "children": [{"name": "Text", "components": [{"type": "Label"}]}]})", "bubble.prefab");
  grid->bubbleCount = 3;
  // Five places are saved but only three cells are asked for, so the last two go unused. The
  // second cell must then stand at x = 10.
  for (int i = 0; i < 5; ++i) grid->ChildArray[static_cast<std::size_t>(i)].m_position = {static_cast<float>(10 * i), 0, 0};
  grid->SetDatas(MakeDataList(std::vector<int>{5, 6}));
  ASSERT_EQ(grid->GridNum(), 3);
  EXPECT_EQ(grid->list()[1]->name(), "children_2");
  EXPECT_EQ(grid->list()[1]->transform().localPosition().x, 10);
  // The sort index falls from the first cell to the last, from 9 down to 3, while the total stays
  // at 3.
  EXPECT_EQ(grid->list()[0]->GetComponent<SortedRow>()->order, 9 * 100 + 3);  // (3 - 0) x 3
  EXPECT_EQ(grid->list()[2]->GetComponent<SortedRow>()->order, 3 * 100 + 3);
  EXPECT_FALSE(grid->list()[2]->activeSelf());  // no data for the third
  // Growing from two items to three reuses the hidden third cell instead of making another.
  grid->SetDatas(MakeDataList(std::vector<int>{1, 2, 3}));
  EXPECT_EQ(grid->GridNum(), 3);  // no new cells
  EXPECT_TRUE(grid->list()[2]->activeSelf());
}

// A grid whose numbered cells carry rows.
engine::Object* MakeGrid(engine::Object* parent, const std::vector<std::string>& names, const std::string& name = "Grid") {
  engine::Object* grid = engine::Object::Create(name, parent);
  // The grid stays inactive until its cells and the GridList are in place, so the component finds
  // a complete set of children when it comes alive.
  grid->SetActive(false);
  for (const std::string& n : names) {
    engine::Object* c = engine::Object::Create(n, grid);
    c->AddComponent<engine::ui::Sprite>()->SetDimensions(50, 50);
    c->AddComponent<TestRow>();
    engine::Object::Create("Text", c)->AddComponent<engine::ui::Label>();
  }
  grid->AddComponent<GridList>();
  grid->SetActive(true);
  return grid;
}

TEST_F(ListTest, AGridListsItsCellsByNumberAndHidesTheCellsBeyondTheData) {
  // The cells are created out of order on purpose: the list must follow the number in the name,
  // not the order of the children.
  engine::Object* g = MakeGrid(rootObject, {"children_2", "children_1", "children_3"});
  auto* grid = g->GetComponent<GridList>();
  std::vector<std::string> order;
  for (engine::Object* c : grid->list()) order.push_back(c->name());
  EXPECT_EQ(order, (std::vector<std::string>{"children_1", "children_2", "children_3"}));
  grid->SetDatas(MakeDataList(std::vector<int>{7, 8}));
  EXPECT_EQ(grid->list()[1]->GetComponent<TestRow>()->Shown(), "8");
  EXPECT_EQ(grid->list()[1]->GetComponent<TestRow>()->RealIndex(), 1);
  EXPECT_TRUE(grid->list()[1]->activeSelf());
  EXPECT_FALSE(grid->list()[2]->activeSelf());
  grid->SetChildState(0, false);
  EXPECT_FALSE(grid->list()[0]->activeSelf());
  grid->SetChildState(5, false);  // outside: nothing
  grid->SetChildState(1, true);
  grid->HideAllChilds();
  for (engine::Object* c : grid->list()) EXPECT_FALSE(c->activeSelf());
}

TEST_F(ListTest, APagedGridShowsOnePageAtATime) {
  // maxPage is the last page's index, counted from 0, while the label counts from 1. Nine items on
  // pages of four give pages of 4, 4 and 1, a maxPage of 2 and the label "1/3". No items give -1
  // and "1/0".
  struct Case {
    int count;
    int maxPage;
    const char* label;
    std::vector<int> pageSizes;
  } cases[] = {
      {0, -1, "1/0", {}},
      {4, 0, "1/1", {4}},
      {9, 2, "1/3", {4, 4, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count);
    engine::Object* paged = engine::Object::Create("Paged", rootObject);
    // Kept inactive while the grid, the buttons and the label are added. Nothing hands these parts
    // to PageGridList, so they must exist under these names before it starts.
    paged->SetActive(false);
    MakeGrid(paged, {"children_1", "children_2", "children_3", "children_4"}, "GridList");
    for (const char* b : {"LeftButton", "RightButton"}) {
      engine::Object* button = engine::Object::Create(b, paged);
      button->AddComponent<engine::ui::Sprite>()->SetDimensions(40, 40);
      button->AddComponent<engine::ui::BoxCollider>();
      button->AddComponent<CustomButton>();
    }
    engine::Object::Create("GridNum", paged);
    engine::Object::Create("GridNum", paged->transform().Find("GridNum"))->AddComponent<engine::ui::Label>();
    auto* pages = paged->AddComponent<PageGridList>();
    paged->SetActive(true);
    std::vector<int> sizes;
    // Set before SetDatas, because showing the first page already counts as a page change.
    pages->OnPageChange = [&](int, const DataListPtr& page) { sizes.push_back(page->Count()); };
    pages->SetDatas(Numbers(c.count));
    EXPECT_EQ(pages->MaxPageNum(), c.maxPage);
    EXPECT_EQ(paged->transform().Find("GridNum/GridNum")->object().GetComponent<engine::ui::Label>()->text(), c.label);
    auto* left = paged->transform().Find("LeftButton")->object().GetComponent<CustomButton>();
    auto* right = paged->transform().Find("RightButton")->object().GetComponent<CustomButton>();
    EXPECT_FALSE(left->btnEnable());
    EXPECT_EQ(right->btnEnable(), c.maxPage > 0);
    // The right button's success action turns the page.
    for (int p = 0; p < c.maxPage; ++p) right->successCallBack(&right->object());
    if (c.maxPage > 0) {
      EXPECT_TRUE(left->btnEnable());
      EXPECT_FALSE(right->btnEnable());
    }
    // Without data one page of size 0 is still reported. It is taken out here so that the rest can
    // be compared with the empty list expected above.
    if (c.count == 0) sizes.erase(sizes.begin());  // the one empty page
    EXPECT_EQ(sizes, c.pageSizes);
    engine::Destroy(paged);
  }
}

TEST_F(ListTest, JumpingToAnItemTurnsToItsPageOnly) {
  engine::Object* paged = engine::Object::Create("Paged", rootObject);
  MakeGrid(paged, {"children_1", "children_2", "children_3", "children_4"}, "GridList");
  auto* pages = paged->AddComponent<PageGridList>();
  int changes = 0;
  pages->OnPageChange = [&](int, const DataListPtr&) { ++changes; };
  pages->SetDatas(Numbers(9));
  // With four items to a page, item 2 is already on show, and 42 does not exist. Neither may turn
  // the page, so the one change counted is the first showing.
  pages->JumpToData(std::any(2));   // current page
  pages->JumpToData(std::any(42));  // not in the list
  EXPECT_EQ(changes, 1);
  // 8 / 4 = 2, so item 8 is alone on the last page: it takes the first cell, and the others are
  // hidden.
  pages->JumpToData(std::any(8));
  EXPECT_EQ(pages->curPageNum(), 2);
  EXPECT_EQ(changes, 2);
  auto* grid = paged->transform().Find("GridList")->object().GetComponent<GridList>();
  EXPECT_EQ(grid->list()[0]->GetComponent<TestRow>()->Shown(), "8");
  EXPECT_FALSE(grid->list()[1]->activeSelf());
}

TEST_F(ListTest, CentringAGridMovesItsContentCentreToItsParentOnOneAxis) {
  struct Case {
    // The two cells at (35, 55) and (85, 5) have their middle at (60, 30). Direction 1 sets y to
    // -30 and keeps x, direction 0 sets x to -60 and keeps y, and 2 moves nothing.
    int direction;
    engine::Vec3 expected;
  } cases[] = {{1, {5, -30, 0}}, {0, {-60, 7, 0}}, {2, {5, 7, 0}}};
  for (const Case& c : cases) {
    engine::Object* g = MakeGrid(rootObject, {"children_1", "children_2"});
    g->transform().SetLocalPosition({5, 7, 0});
    g->transform().Find("children_1")->SetLocalPosition({35, 55, 0});
    g->transform().Find("children_2")->SetLocalPosition({85, 5, 0});
    GridListUtil::CenterGridList(g->GetComponent<GridList>(), c.direction);
    EXPECT_EQ(g->transform().localPosition(), c.expected) << c.direction;
    // Removes the grid at once, so that the next case does not start with the old one still under
    // the root.
    engine::DestroyImmediate(g);
  }
  GridListUtil::CenterGridList(nullptr, 1);
}

class TestViewRow : public CustomViewItemUI {
 public:
  void InitItem(const std::any& info, int idx) override { CustomViewItemUI::InitItem(info, idx); }
  using CustomViewItemUI::SetItemUI;
};

class TestView : public CustomView {
 public:
  std::vector<std::any> objects;
  // Passes its own objects, and its own transform as the parent of the rows. A view has to provide
  // this override, since the base version without arguments throws.
  void RefreshAllItems() override { CustomView::RefreshAllItems(objects, &transform()); }
};

TEST_F(ListTest, ACustomViewMakesItsRowsOnceAndShowsAsManyAsItHasObjects) {
  auto& r = engine::assets::ComponentRegistry::Global();
  if (!r.Find("TestViewRow")) {
    r.Register<TestViewRow>("TestViewRow").Member("Title", &TestViewRow::Title);
    r.Register<TestView>("TestView");
  }
  auto* view = engine::Object::Create("View", rootObject)->AddComponent<TestView>();
  view->ItemPrefab = *engine::assets::Template::Parse(R"({"name": "Row", "components": [{"type": "TestViewRow",
      "Title": "@Title"}], "children": [{"name": "Title", "components": [{"type": "Label"}]}]})", "row.prefab");
  // The number of rows is capped at ItemCount: of the 12 objects the first 10 get a row, and the
  // last two are not shown.
  view->ItemCount = 10;
  for (int i = 0; i < 12; ++i) view->objects.push_back(i);
  view->RefreshAllItems();
  ASSERT_EQ(view->Items().size(), 10u);
  EXPECT_EQ(view->Items()[9]->object().name(), "item10");
  EXPECT_EQ(std::any_cast<int>(view->Items()[9]->infoData()), 9);
  // With fewer objects the surplus rows are kept and hidden, so the row count stays 10 while rows
  // 3 to 9 go inactive.
  view->objects.resize(3);
  view->RefreshAllItems();
  EXPECT_EQ(view->Items().size(), 10u);
  EXPECT_TRUE(view->Items()[2]->object().activeSelf());
  EXPECT_FALSE(view->Items()[3]->object().activeSelf());
  EXPECT_FALSE(view->Items()[9]->object().activeSelf());
  // The qualified call skips TestView's override and reaches the base version.
  EXPECT_THROW(view->CustomView::RefreshAllItems(), std::logic_error);

  auto* row = static_cast<TestViewRow*>(view->Items()[0].get());
  // The last argument picks the form of the title: 1 leaves the name as it is, 2 adds "_s" to it.
  row->SetItemUI("i1", "item_name", "3", 1);
  EXPECT_EQ(row->Title->text(), "item_name");
  row->SetItemUI("i1", "item_name", "3", 2);
  EXPECT_EQ(row->Title->text(), "item_name_s");
}

TEST_F(ListTest, RowStatesShowOneStateAndIgnoreAnIndexBeyondThem) {
  auto* row = engine::Object::Create("Row", rootObject)->AddComponent<CustomViewItemUI>();
  for (const char* s : {"todo", "done"}) row->StateGameObjects.emplace_back(engine::Object::Create(s, &row->object()));
  row->SetCurrentState(1);
  EXPECT_FALSE(row->StateGameObjects[0]->activeSelf());
  EXPECT_TRUE(row->StateGameObjects[1]->activeSelf());
  // Index 2 is one past the last state. It must leave state 1 showing and not hide everything.
  row->SetCurrentState(2);
  EXPECT_TRUE(row->StateGameObjects[1]->activeSelf());
}

// A vertical scroll view 200 high with five 100-unit lines under a recycler of type R.
template <class R>
R* MakeRecycler(engine::Object* parent, int minIndex, int maxIndex, std::vector<std::string>* reported) {
  engine::Object* scroll = engine::Object::Create("Scroll", parent);
  scroll->SetLayer(5);
  auto* panel = scroll->AddComponent<engine::ui::Panel>();
  panel->clipping = engine::ui::Panel::Clipping::SoftClip;
  // The region is centred at -50 and 200 high, so it spans 50 to -150 and shows the lines at 0 and
  // -100 in full.
  panel->SetBaseClipRegion({0, -50, 100, 200});
  scroll->AddComponent<engine::ui::ScrollView>()->movement = engine::ui::ScrollView::Movement::Vertical;
  engine::Object* wrapObject = engine::Object::Create("Wrap", scroll);
  // Inactive until the lines, the index range and the handler are set, so the recycler starts with
  // all of them in place.
  wrapObject->SetActive(false);
  for (const char* n : {"item0", "item1", "item2", "item3", "item4"}) engine::Object::Create(n, wrapObject);
  auto* wrap = wrapObject->AddComponent<R>();
  wrap->minIndex = minIndex;
  wrap->maxIndex = maxIndex;
  // The handler keeps the pointer, so the caller's vector must live as long as the recycler can
  // still report.
  wrap->onInitializeItem = [reported](engine::Object* line, int index, int realIndex) {
    reported->push_back(line->name() + ":" + std::to_string(index) + ":" + std::to_string(realIndex));
  };
  wrapObject->SetActive(true);
  return wrap;
}

TEST_F(ListTest, TheDataBoundRecyclerReportsAndShowsOnlyLinesWithinItsRange) {
  std::vector<std::string> reported;
  auto* wrap = MakeRecycler<VUIWrapContent>(rootObject, -4, 2, &reported);
  world.StepFrames(2);
  // Looks at every report from the first two frames, since a line that was bound once and hidden
  // afterwards would still be wrong.
  for (const std::string& r : reported) {
    EXPECT_EQ(r.find("item3"), std::string::npos) << r;
    EXPECT_EQ(r.find("item4"), std::string::npos) << r;
  }
  EXPECT_FALSE(wrap->transform().Find("item3")->object().activeSelf());
  EXPECT_FALSE(wrap->transform().Find("item4")->object().activeSelf());
  EXPECT_FALSE(wrap->FirstTime());
}

TEST_F(ListTest, ASwitchedOffRecyclerWrapsNothingAndRebuildsItsLinesOnDemand) {
  std::vector<std::string> reported;
  auto* wrap = MakeRecycler<UIWrapContentVoidable>(rootObject, 0, 0, &reported);
  world.StepFrames(2);
  wrap->SetIsEnabled(false);
  // Drops the reports made while the recycler was starting up, so that anything found afterwards
  // comes from the scroll.
  reported.clear();
  auto* sv = wrap->transform().parent()->object().GetComponent<engine::ui::ScrollView>();
  // 400 units is twice the height of the view, far enough that an active recycler would have had
  // lines to move.
  sv->MoveRelative({0, 400, 0});
  EXPECT_TRUE(reported.empty());
  EXPECT_EQ(wrap->transform().Find("item0")->localPosition().y, 0);
  // Puts item1 between item2 at -200 and item3 at -300. The rebuild must then sort by height and
  // not by name, report all five lines, and leave item1 at its new place.
  wrap->transform().Find("item1")->SetLocalPosition({0, -250, 0});
  wrap->ResetChildList(false);
  EXPECT_EQ(reported.size(), 5u);
  EXPECT_EQ(wrap->transform().Find("item1")->localPosition().y, -250);
  std::vector<std::string> order;  // top to bottom; item4 wrapped above the others on the first frame
  for (engine::Transform* t : wrap->lines()) order.push_back(t->object().name());
  EXPECT_EQ(order, (std::vector<std::string>{"item4", "item0", "item2", "item1", "item3"}));
}

}  // namespace
}  // namespace uitest
