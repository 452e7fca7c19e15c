/*
 * Runs the layout and scrolling parts of the UI through real frames and simulated pointer input.
 * Grid and table tests compare child positions after a reposition; the scroll tests drag a clipped
 * list and watch the gap at its top; the recycler tests scroll a pool of five lines over a longer
 * range of items. RecyclerTest reuses the members and helpers of ScrollTest but builds its own
 * scene. Recycler lines are laid out during a frame, so those tests step the world once before
 * they read positions.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "engine/ui/grid.h"
#include "engine/ui/progress_bar.h"
#include "engine/ui/recycler.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/testing.h"
#include "ui_fixture.h"

namespace engine::ui {
namespace {

TEST_F(UiTest, GridLayouts) {
  struct Case {
    Grid::Arrangement arrangement;
    int maxPerLine;
    Pivot pivot;
    std::vector<Vec2> positions;  // of a, b, c, d, e
  };
  using A = Grid::Arrangement;
  // A limit of 0 puts all cells on one line. Horizontal fills across before going down, Vertical
  // the other way round. In the centred case the origins span 100 by 100, so every cell shifts by
  // (-50, 50) from its top-left layout.
  const Case cases[] = {
      {A::Horizontal, 0, Pivot::TopLeft, {{0, 0}, {100, 0}, {200, 0}, {300, 0}, {400, 0}}},
      {A::Horizontal, 2, Pivot::TopLeft, {{0, 0}, {100, 0}, {0, -50}, {100, -50}, {0, -100}}},
      {A::Vertical, 2, Pivot::TopLeft, {{0, 0}, {0, -50}, {100, 0}, {100, -50}, {200, 0}}},
      {A::Horizontal, 2, Pivot::Center, {{-50, 50}, {50, 50}, {-50, 0}, {50, 0}, {-50, -50}}},
  };
  Object* g = Object::Create("Grid", rootObject);
  Grid* grid = g->AddComponent<Grid>();
  grid->cellWidth = 100;
  grid->cellHeight = 50;
  grid->sorting = Grid::Sorting::Alphabetic;
  // Added out of order, so that the expected a to e sequence can come only from the alphabetic
  // sorting.
  for (const char* n : {"e", "c", "a", "d", "b"}) Add(n, g, {}, 10, 10);
  for (auto& c : cases) {
    grid->arrangement = c.arrangement;
    grid->maxPerLine = c.maxPerLine;
    grid->pivot = c.pivot;
    grid->Reposition();
    int i = 0;
    for (const char* n : {"a", "b", "c", "d", "e"}) {
      Vec3 p = g->Find(n)->transform().localPosition();
      EXPECT_EQ(Vec2(p.x, p.y), c.positions[static_cast<std::size_t>(i)]) << n << " case " << c.maxPerLine;
      ++i;
    }
  }
  // Hidden children keep their place in the full list but are skipped in the layout.
  g->Find("b")->SetActive(false);
  grid->hideInactive = true;
  grid->pivot = Pivot::TopLeft;
  grid->arrangement = A::Horizontal;
  grid->maxPerLine = 0;
  // This only requests the layout; the frame stepped next carries it out. With "b" skipped, "c"
  // takes the second cell, at 100.
  grid->RepositionNextUpdate();
  world.StepFrames(1);
  EXPECT_EQ(g->Find("c")->transform().localPosition().x, 100);
  EXPECT_EQ(grid->GetChildList().size(), 4u);
  EXPECT_EQ(grid->GetChildList(true).size(), 5u);
  grid->sorting = Grid::Sorting::Custom;
  // The comparator answers whether a goes before b, so this one sorts names in descending order
  // and "e" lands in the first cell.
  grid->onCustomSort = [](Transform* a, Transform* b) { return a->object().name() > b->object().name(); };
  grid->Reposition();
  EXPECT_EQ(g->Find("e")->transform().localPosition().x, 0);
}

TEST_F(UiTest, TableStacksBlocksWithPadding) {
  Object* t = Object::Create("Table", rootObject);
  Table* table = t->AddComponent<Table>();
  table->padding = {5, 10};
  Add("a", t, {}, 100, 40);
  Add("b", t, {}, 60, 20);
  Widget* c = Add("c", t, {}, 80, 30);
  // A different pivot from the other two blocks: the table must place the bounds, not the pivot
  // positions, for the expected edges to hold.
  c->SetRawPivot(Pivot::TopLeft);
  table->Reposition();
  struct Row {
    const char* name;
    float left, top;
  };
  // One column going down: each block's top-left after the previous block and twice the padding.
  const Row rows[] = {{"a", 5, -10}, {"b", 5, -70}, {"c", 5, -110}};
  // Worked down the column: "a" covers -10 to -50, then 10 below it and 10 above the next put "b"
  // at -70; "b" ends at -90, which puts "c" at -110.
  for (auto& r : rows) {
    Bounds b = CalculateRelativeWidgetBounds(t->transform(), t->Find(r.name)->transform());
    EXPECT_FLOAT_EQ(b.min.x, r.left) << r.name;
    EXPECT_FLOAT_EQ(b.max.y, r.top) << r.name;
  }
  // Now "a" and "b" share the first row and "c" starts the second. The three horizontal paddings
  // left of "b" are both sides of column 0 and its own left side.
  table->columns = 2;
  table->Reposition();
  Bounds b = CalculateRelativeWidgetBounds(t->transform(), t->Find("b")->transform());
  // Right of column 0, whose bounds join a (-50..50) and c (0..80, pivot top-left): 130 wide.
  EXPECT_FLOAT_EQ(b.min.x, 130 + 5 * 3);
  EXPECT_FLOAT_EQ(b.max.y, -10);
  Bounds bc = CalculateRelativeWidgetBounds(t->transform(), t->Find("c")->transform());
  EXPECT_FLOAT_EQ(bc.max.y, -10 - 40 - 20);  // below row 0 (as tall as a)
}

// A vertical scroll view of 10 rows (90 high, 100 apart) in a 300 x 300 clip region.
class ScrollTest : public UiTest {
 protected:
  // The grid has to be laid out before ResetPosition, which aligns the content's bounds with the
  // clip region. The callbacks are added last, so nothing that happens during setup is counted.
  // The content is 9 * 100 + 90 = 990 high.
  void SetUp() override {
    UiTest::SetUp();
    Object* s = Object::Create("Scroll", rootObject);
    panel = s->AddComponent<Panel>();
    panel->clipping = Panel::Clipping::SoftClip;
    panel->clipSoftness = {0, 0};
    panel->SetBaseClipRegion({0, 0, 300, 300});
    view = s->AddComponent<ScrollView>();
    view->movement = ScrollView::Movement::Vertical;
    Object* g = Object::Create("Grid", s);
    grid = g->AddComponent<Grid>();
    grid->cellHeight = 100;
    grid->maxPerLine = 1;
    for (int i = 0; i < 10; ++i) {
      Widget* w = Add("row" + std::to_string(i), g, {}, 280, 90, 1, true);
      w->AddComponent<DragScrollView>();
    }
    grid->Reposition();
    view->ResetPosition();
    view->onStoppedMoving.Add([this] { ++stopped; });
    view->onDragFinished.Add([this] { ++dragFinished; });
  }
  // Top of the content relative to the clip region's top (0: aligned; positive: pulled down).
  float TopGap() {
    // The clip region holds centre and size, so its top edge is y plus half of w.
    Bounds b = view->bounds();
    Vec4 r = panel->finalClipRegion();
    return (r.y + r.w / 2) - b.max.y;
  }
  Panel* panel = nullptr;
  ScrollView* view = nullptr;
  Grid* grid = nullptr;
  int stopped = 0, dragFinished = 0;
};

TEST_F(ScrollTest, ResetPositionAlignsTheTop) {
  EXPECT_NEAR(TopGap(), 0, 1e-3f);
  // Moving the content keeps the clip region in place on screen.
  Corners before = panel->worldCorners();
  view->MoveRelative({0, 120, 0});
  Corners after = panel->worldCorners();
  EXPECT_NEAR(before[0].y, after[0].y, 1e-6f);
  EXPECT_NEAR(TopGap(), -120, 1e-3f);
}

TEST_F(ScrollTest, RestrictAtOnceWithoutDragEffect) {
  view->dragEffect = ScrollView::DragEffect::None;
  // From the aligned top, dragging down has no room at all, so any gap would come from a missing
  // restriction.
  ASSERT_TRUE(ui::testing::DragWidget("UI Root/Scroll/Grid/row0", {0, -100}));
  EXPECT_NEAR(TopGap(), 0, 1e-3f);  // held inside while dragging and on release
  EXPECT_EQ(dragFinished, 1);
}

TEST_F(ScrollTest, SpringsBackAfterPullingPastTheTop) {
  ASSERT_TRUE(ui::testing::DragWidget("UI Root/Scroll/Grid/row0", {0, -100}));
  float pulled = TopGap();
  EXPECT_GT(pulled, 10);
  EXPECT_LT(pulled, 60);  // past the edge it moves half as far
  world.StepFrames(1);
  EXPECT_GT(TopGap(), 0);  // springs, does not snap
  world.Advance(3);
  // The spring has to land on the target itself, not just come near it, and then switch itself
  // off.
  EXPECT_FLOAT_EQ(TopGap(), 0);
  EXPECT_FALSE(view->GetComponent<SpringPanel>()->enabled());
}

TEST_F(ScrollTest, MomentumCarriesOnAndStops) {
  ASSERT_TRUE(ui::testing::DragWidget("UI Root/Scroll/Grid/row2", {0, 120}));
  float released = TopGap();
  EXPECT_LT(released, -50);
  // The finger is already up here, so further movement comes from momentum alone. The gap grows
  // more negative as the content moves up.
  world.StepFrames(3);
  EXPECT_LT(TopGap(), released);  // still moving up
  world.Advance(5);
  float rest = TopGap();
  world.Advance(1);
  EXPECT_FLOAT_EQ(TopGap(), rest);
  EXPECT_EQ(stopped, 1);
}

TEST_F(ScrollTest, ScrollBarFollowsAndDrives) {
  Object* barObject = Object::Create("Bar", rootObject);
  ScrollBar* bar = barObject->AddComponent<ScrollBar>();
  view->verticalScrollBar = bar;
  view->UpdateScrollbars();
  EXPECT_FLOAT_EQ(bar->value(), 0);
  // The bar's size is the visible share of the content: 300 of 990.
  EXPECT_FLOAT_EQ(bar->barSize(), 300.0f / 990.0f);
  view->SetDragAmount(0, 1, true);
  EXPECT_FLOAT_EQ(bar->value(), 1);
  // Here the bar drives the view. At one half, the 690 hidden pixels split into 345 above and 345
  // below.
  bar->Set(0.5f);
  Bounds b = view->bounds();
  Vec4 r = panel->finalClipRegion();
  EXPECT_NEAR((b.max.y - (r.y + r.w / 2)), ((r.y - r.w / 2) - b.min.y), 1e-3f);  // as much hidden above as below
}

TEST_F(ScrollTest, WhollyVisibleAndScrollIntoView) {
  Transform& row1 = FindObject("UI Root/Scroll/Grid/row1")->transform();
  Transform& row7 = FindObject("UI Root/Scroll/Grid/row7")->transform();
  EXPECT_TRUE(view->IsWhollyVisible(row1));
  EXPECT_FALSE(view->IsWhollyVisible(row7));
  // The result tells whether the view had to move, hence false on the second call. Row 7 spans 700
  // to 790 below the content's top, so showing it takes a scroll of at least 490 and row 0 leaves
  // the region.
  EXPECT_TRUE(view->ScrollIntoView(row7));
  EXPECT_TRUE(view->IsWhollyVisible(row7));
  EXPECT_FALSE(view->ScrollIntoView(row7));
  // A row scrolled out of the clip region takes no taps.
  EXPECT_NE(ui::testing::Tap("UI Root/Scroll/Grid/row0"), "");
}

// The recycler over 20 items with 5 lines, 100 apart, in a 300 high view.
class RecyclerTest : public ScrollTest {
 protected:
  // Calls UiTest::SetUp and not ScrollTest's, so the ten-row grid is not built: grid stays null
  // and the stopped and dragFinished counters are not connected here. The lines get no collider.
  void SetUp() override {
    UiTest::SetUp();
    Object* s = Object::Create("List", rootObject);
    panel = s->AddComponent<Panel>();
    panel->clipping = Panel::Clipping::SoftClip;
    panel->clipSoftness = {0, 0};
    panel->SetBaseClipRegion({0, 0, 300, 300});
    view = s->AddComponent<ScrollView>();
    view->movement = ScrollView::Movement::Vertical;
    Object* w = Object::Create("Wrap", s);
    recycler = w->AddComponent<Recycler>();
    recycler->itemSize = 100;
    recycler->onInitializeItem = [this](Object* o, int wrap, int real) {
      reports.push_back({o->name(), wrap, real});
    };
    for (int i = 0; i < 5; ++i) Add("line" + std::to_string(i), w, {}, 280, 90);
  }
  // A line's item index is its y over the item size, so -300 is item -3. Rounding matters because
  // a plain cast would turn -2.999 into -2. Two lines on one item would show as a smaller set.
  std::set<int> RealIndexes() {
    std::set<int> out;
    for (Transform* t : recycler->lines()) out.insert(static_cast<int>(std::nearbyint(t->localPosition().y / 100)));
    return out;
  }
  void ScrollTo(float y) {
    // In steps of 50, as a finger would.
    float at = view->transform().localPosition().y;
    // The last step is the clamped remainder, so the loop ends exactly on y: from 0 to 105 it
    // moves 50, 50 and 5. A positive y moves the content up, towards more negative indexes.
    while (at != y) {
      float step = std::clamp(y - at, -50.0f, 50.0f);
      view->MoveRelative({0, step, 0});
      at += step;
    }
  }
  // One call of onInitializeItem: the line's name, its number in the pool and the item index it
  // was given.
  struct Report {
    std::string name;
    int wrap, real;
  };
  Recycler* recycler = nullptr;
  std::vector<Report> reports;
};

TEST_F(RecyclerTest, WrapPassWithALimitedNegativeRange) {
  recycler->minIndex = -19;
  recycler->maxIndex = 0;
  world.StepFrames(1);
  EXPECT_EQ(RealIndexes(), (std::set<int>{0, -1, -2, -3, -4}));  // index 1 is refused
  EXPECT_TRUE(view->restrictWithinPanel);
  // Culling: the view plus one item each side (-250..250).
  EXPECT_TRUE(FindObject("UI Root/List/Wrap/line2"));
  EXPECT_FALSE(world.app().activeScene().Find("UI Root/List/Wrap/line3")->activeSelf());

  struct Step {
    float scroll;
    std::set<int> lines;
    bool restrict;
  };
  // A line wraps by 500, the length of the pool, once it is more than 250 from the view's centre.
  // At scroll 300 item 0 is at 300 and becomes -5; at 250 it is just on the limit and stays. At
  // 1800 item -15 would become -20, so it is refused and the view is restricted again.
  const Step steps[] = {
      {250, {0, -1, -2, -3, -4}, false},
      {300, {-1, -2, -3, -4, -5}, false},
      {600, {-4, -5, -6, -7, -8}, false},
      {1750, {-15, -16, -17, -18, -19}, false},
      {1800, {-15, -16, -17, -18, -19}, true},  // index -20 is refused
  };
  for (auto& s : steps) {
    ScrollTo(s.scroll);
    EXPECT_EQ(RealIndexes(), s.lines) << s.scroll;
    EXPECT_EQ(view->restrictWithinPanel, s.restrict) << s.scroll;
  }
  // A refused index must not reach the callback either, since a list would look up an item that
  // does not exist.
  for (auto& r : reports) {
    EXPECT_GE(r.real, -19);
    EXPECT_LE(r.real, 0);
  }
  std::set<int> seen;
  for (auto& r : reports) seen.insert(r.real);
  EXPECT_EQ(seen.size(), 20u);  // every item was shown once scrolled through
}

TEST_F(RecyclerTest, EqualBoundsMeanNoLimit) {
  world.StepFrames(1);
  // With no limits set, the two far lines wrap up by 500, from -300 to 200 and from -400 to 100,
  // which gives items 2 and 1.
  EXPECT_EQ(RealIndexes(), (std::set<int>{2, 1, 0, -1, -2}));  // lines at -300 and -400 are past half the pool
  ScrollTo(-500);
  EXPECT_EQ(RealIndexes(), (std::set<int>{7, 6, 5, 4, 3}));
  EXPECT_FALSE(view->restrictWithinPanel);
}

TEST_F(RecyclerTest, ResetReportsEveryLineAndPressedLinesStay) {
  recycler->minIndex = -19;
  world.StepFrames(1);
  // More reports may follow the first five, so only the lower bound is checked. The first five
  // come in pool order, with item -i on line i.
  ASSERT_GE(reports.size(), 5u);
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(reports[static_cast<std::size_t>(i)].name, "line" + std::to_string(i));
    EXPECT_EQ(reports[static_cast<std::size_t>(i)].wrap, i);
    EXPECT_EQ(reports[static_cast<std::size_t>(i)].real, -i);
  }
  ScrollTo(300);
  Transform* held = nullptr;
  for (Transform* t : recycler->lines())
    if (t->localPosition().y == -400) held = t;
  ASSERT_NE(held, nullptr);
  // The press needs something to hit, and the lines were made without colliders. At scroll 300
  // this line is 100 below the view's centre, well inside the clip region.
  held->object().AddComponent<BoxCollider>()->size = {280, 90, 0};
  std::string path = held->Path();
  ASSERT_EQ(ui::testing::Press(path), "");
  ScrollTo(0);  // the line at -400 may not wrap to index 1 and is outside the culling range
  EXPECT_EQ(held->localPosition().y, -400);
  EXPECT_TRUE(held->object().activeSelf());
  // The line at -300 is out of range as well but is not pressed, so it is culled. That shows the
  // press is what keeps the other one active.
  for (Transform* t : recycler->lines())
    if (t->localPosition().y == -300) {
      EXPECT_FALSE(t->object().activeSelf());
    }
  Camera::Release({0, 0});
}

// A list of 300 rows dragged past an end with the finger, as the console's framed drag does, springs
// back to that end, also when every line left the view and was culled.
TEST_F(RecyclerTest, LongListSpringsBackToTheEndItWasDraggedPast) {
  constexpr int kRows = 300;
  recycler->minIndex = 1 - kRows;
  recycler->maxIndex = 0;
  // A fixed surface to drag on. It is not part of the list, so it stays under the finger when all
  // lines are culled, and for the same reason its scroll view is assigned by hand.
  Widget* back = Add("Back", nullptr, {}, 300, 300, 0, true);
  back->AddComponent<DragScrollView>()->scrollView = view;
  world.StepFrames(1);
  Vec2 from;
  ASSERT_EQ(ui::testing::ScreenPointOf("UI Root/Back", from), "");
  // The pull is spread over 20 frames so that wrapping and culling run while the finger is down:
  // 3000 moves 150 a frame, more than one item. The 3 seconds after the release let the spring
  // settle.
  auto drag = [&](float dy) {
    Camera::Press(from);
    for (int f = 1; f <= 20; ++f) {
      Camera::Move({from.x, from.y + dy * static_cast<float>(f) / 20});
      world.StepFrames(1);
    }
    Camera::Release({from.x, from.y + dy});
    world.Advance(3);
  };
  auto indexes = [](int first) {
    std::set<int> out;
    for (int i = 0; i < 5; ++i) out.insert(first - i);
    return out;
  };
  // Where the view rests with the first row's top, or the last row's bottom, on its edge.
  const float top = 105, end = 100.0f * (kRows - 1) - 105;
  struct Case {
    const char* what;
    float rest, pull;
    std::set<int> lines;
  };
  // A row reaches 45 from its centre and the clip edge is 150 from the view's, which leaves 105.
  // Row 0 therefore rests at 105, and the last row, at -29900, rests at 29795. The lines expected
  // at the end are -295 to -299.
  const Case cases[] = {
      {"a short pull past the end", end, 300, indexes(5 - kRows)},
      {"a pull that takes every line out of the view", end, 3000, indexes(5 - kRows)},
      {"the same past the top", top, -3000, indexes(0)},
  };
  for (const Case& c : cases) {
    ScrollTo(c.rest);
    // The second drag starts from wherever the first one left the view and its lines, so state
    // left over from a spring back would show here.
    for (int pass = 1; pass <= 2; ++pass) {
      drag(c.pull);
      EXPECT_EQ(RealIndexes(), c.lines) << c.what << ", drag " << pass;
      EXPECT_NEAR(view->transform().localPosition().y, c.rest, 1) << c.what << ", drag " << pass;
      for (Transform* t : recycler->lines()) {
        // The line's height in the clip region. At the top rest the lines are at 105, 5, -95, -195
        // and -295, so the last is culled. The nearest one is 45 from the limit, so a rest
        // position off by up to 1 does not matter.
        float y = t->localPosition().y + c.rest;
        EXPECT_EQ(t->object().activeSelf(), y > -250 && y < 250) << c.what << ", line at " << y;
      }
    }
  }
}

TEST_F(UiTest, SliderFollowsThePointer) {
  Widget* track = Add("Slider", nullptr, {0, 0, 0}, 200, 20, 1, true);
  Slider* s = track->object().AddComponent<Slider>();
  s->backgroundWidget = track;
  Widget* thumb = Add("Thumb", &track->object(), {}, 10, 10);
  s->thumb = Ref<Object>(&thumb->object());
  int changes = 0;
  s->onChange.Add([&] { ++changes; });
  Camera::Press(ScreenOf({50, 0, 0}));
  // The track runs from -100 to 100, so a press at 50 gives (50 + 100) / 200.
  EXPECT_FLOAT_EQ(s->value(), 0.75f);
  Camera::Move(ScreenOf({-100, 0, 0}));
  Camera::Release(ScreenOf({-100, 0, 0}));
  EXPECT_FLOAT_EQ(s->value(), 0);
  EXPECT_NEAR(thumb->transform().localPosition().x, -100, 1e-3f);
  s->numberOfSteps = 5;
  s->Set(0.3f, false);
  // Five steps allow 0, 0.25, 0.5, 0.75 and 1, and 0.3 snaps to the nearest. The count stays at 2,
  // one for the press and one for the drag: the release at the same point adds nothing, nor does
  // Set with false.
  EXPECT_FLOAT_EQ(s->value(), 0.25f);
  EXPECT_EQ(changes, 2);
}

}  // namespace
}  // namespace engine::ui
