/*
 * Runs the sample UI templates end to end: prefabs are loaded from the content folder,
 * instantiated under a UI root and then used through simulated taps, drags and typing. Results are
 * read from labels, components, the sound log and the text dump of the screen. The last two tests
 * build their node trees in code instead, to check error messages and the builder itself. Objects
 * are found by their full path from "UI Root", so renaming a node in a prefab breaks the tests
 * that name it.
 */
#include <gtest/gtest.h>

#include "engine/assets/instantiate.h"
#include "engine/assets/resources.h"
#include "engine/core/device.h"
#include "engine/testing/world.h"
#include "engine/ui/box_collider.h"
#include "engine/ui/camera.h"
#include "engine/ui/drag_drop.h"
#include "engine/ui/dump.h"
#include "engine/ui/event_listener.h"
#include "engine/ui/input.h"
#include "engine/ui/label.h"
#include "engine/ui/progress_bar.h"
#include "engine/ui/register.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/sound.h"
#include "engine/ui/sprite.h"
#include "engine/ui/template_builder.h"
#include "engine/ui/testing.h"
#include "engine/ui/toggle.h"

namespace engine::ui {
namespace {

namespace t = ui::testing;

class SampleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Screen::SetResolution(1136, 640, true);
    root = Open("ui-samples/UIRoot.prefab", nullptr);
    ASSERT_NE(root, nullptr);
  }
  // Loads the template, then instantiates it below the parent, or at the top level when the parent
  // is null as for the root itself. A failure in either step is recorded with its message and
  // gives nullptr, so callers assert on the result before using paths inside it.
  Object* Open(const std::string& path, Object* parent) {
    assets::Resources res(std::string(BM_SOURCE_DIR) + "/content/templates");
    auto tpl = res.LoadTemplate(path);
    EXPECT_TRUE(tpl.ok()) << tpl.error();
    if (!tpl) return nullptr;
    // The first dereference unwraps the load result and the second reaches the template. The
    // Resources object lives only for this call, whereas the objects made here go on being used
    // after it.
    auto made = assets::Instantiate(**tpl, parent, t::Registry(), res.templates());
    EXPECT_TRUE(made.ok()) << made.error();
    return made ? *made : nullptr;
  }
  engine::testing::World world;
  Object* root = nullptr;
};

TEST_F(SampleTest, TapTheCounterAndReadItsLabel) {
  ASSERT_NE(Open("ui-samples/Counter.prefab", root), nullptr);
  world.StepFrames(1);
  EXPECT_EQ(t::LabelText("UI Root/CounterWindow/Count"), "0");
  // The string-returning helpers give an empty string on success and otherwise the reason for the
  // failure. TapWidget presses the same button but answers with a bool, so the count is 2 after
  // both lines.
  EXPECT_EQ(t::Tap("UI Root/CounterWindow/AddButton"), "");
  EXPECT_TRUE(t::TapWidget("UI Root/CounterWindow/AddButton"));
  EXPECT_EQ(t::Expect("UI Root/CounterWindow/Count", "2"), "");
  // A mismatch is reported in the returned text with the path, the shown value and the expected
  // one; it does not fail the test by itself.
  EXPECT_EQ(t::Expect("UI Root/CounterWindow/Count", "3"), "UI Root/CounterWindow/Count shows \"2\", expected \"3\"");
  ASSERT_EQ(PlaySound::log().size(), 2u);
  EXPECT_EQ(PlaySound::log()[0].clip, "ui_click");
  // Tapping the button's label reaches the button (the label takes no taps of its own).
  EXPECT_EQ(t::Tap("UI Root/CounterWindow/AddButton/Label"), "");
  EXPECT_EQ(t::LabelText("UI Root/CounterWindow/Count"), "3");
}

TEST_F(SampleTest, OpenATemplateAsTheConsoleDoes) {
  // The comma expression registers the components and then yields true. Being a static's
  // initialiser, it runs once per process, even when the test is repeated.
  static const bool registered = (RegisterComponents(assets::ComponentRegistry::Global()), true);
  (void)registered;
  std::string templates = std::string(BM_SOURCE_DIR) + "/content/templates";
  EXPECT_EQ(t::Open(templates, "ui-samples/Counter.prefab"), "");
  EXPECT_EQ(t::Tap("UI Root/CounterWindow/AddButton"), "");
  EXPECT_EQ(t::Expect("UI Root/CounterWindow/Count", "1"), "");
  EXPECT_NE(t::Open(templates, "ui-samples/Missing.prefab").find("Missing"), std::string::npos);
}

TEST_F(SampleTest, ScreenDumpShowsVisibleWidgetsTopDown) {
  ASSERT_NE(Open("ui-samples/Counter.prefab", root), nullptr);
  ASSERT_NE(Open("ui-samples/Gallery.prefab", root), nullptr);
  world.StepFrames(1);
  // The grey flag and the material are set after the last frame, and the dump below already shows
  // them, so it reads the current state of the widgets.
  FindObject("UI Root/Gallery/Icon")->GetComponent<Sprite>()->SetGrey(true);
  auto glow = std::make_shared<assets::Material>("glow", *assets::BuiltInShader("HSV"));
  glow->SetFloat("_HueShift", 0.25f);
  FindObject("UI Root/Gallery/Title")->GetComponent<Widget>()->SetMaterial(glow);
  std::string dump = DumpScreen();
  // The gallery's panel is above the counter's: it comes first.
  EXPECT_LT(dump.find("\"UI Root/Gallery"), dump.find("\"UI Root/CounterWindow"));
  // A line holds two spaces of indent per level, the quoted path, and then the parts joined by " |
  // ". Tabs/TabA is one level deeper than Title and so has six spaces instead of four. The closing
  // newline is part of the match, so extra text at the end of a line would fail the test.
  const char* lines[] = {
      "  \"UI Root/CounterWindow\"\n",
      "    \"UI Root/CounterWindow/Count\"  label \"0\"\n",
      "    \"UI Root/CounterWindow/AddButton\"  sprite btn_green | button enabled\n",
      "      \"UI Root/CounterWindow/AddButton/Label\"  label \"Add\"\n",
      "    \"UI Root/Gallery/Title\"  label \"Gallery of widgets\" | material glow shader=HSV _HueShift=0.25\n",
      "    \"UI Root/Gallery/Icon\"  sprite icon_coin grey\n",
      "    \"UI Root/Gallery/Timer\"  sprite ring fill 25%\n",
      "    \"UI Root/Gallery/Photo\"  texture goods_101\n",
      "      \"UI Root/Gallery/Tabs/TabA\"  sprite tab | toggle on\n",
      "      \"UI Root/Gallery/Tabs/TabB\"  sprite tab | toggle off\n",
      "    \"UI Root/Gallery/Name\"  sprite input_bg | input \"\"\n",
      "    \"UI Root/Gallery/Volume\"  sprite bar_bg | Slider 0.50\n",
      "    \"UI Root/Gallery/Close\"  sprite btn_close | button disabled\n",
  };
  // The lines are sought one by one, so other widgets may stand between them. A failure prints the
  // missing line and the whole dump.
  for (const char* l : lines) EXPECT_NE(dump.find(l), std::string::npos) << l << "\n" << dump;
  // Rows scrolled out of the list's clip region are not on screen.
  EXPECT_NE(dump.find("Row1\"  label"), std::string::npos);
  // The search text starts at the end of the path, so it matches the row wherever the list sits in
  // the tree.
  EXPECT_EQ(dump.find("Row6\"  label"), std::string::npos) << dump;
  // A multi-line label stays on its line of the tree.
  FindObject("UI Root/Gallery/Title")->GetComponent<Label>()->SetText("two\nlines");
  world.StepFrames(1);
  // The line break in the text appears as a backslash and an "n", which keeps one widget to one
  // line.
  EXPECT_NE(DumpScreen().find("    \"UI Root/Gallery/Title\"  label \"two\\nlines\" | material glow shader=HSV _HueShift=0.25\n"), std::string::npos) << DumpScreen();
  // A hidden window disappears from the dump.
  FindObject("UI Root/CounterWindow")->SetActive(false);
  EXPECT_EQ(DumpScreen().find("CounterWindow"), std::string::npos);
}

TEST_F(SampleTest, GalleryControlsWork) {
  ASSERT_NE(Open("ui-samples/Gallery.prefab", root), nullptr);
  world.StepFrames(1);
  EXPECT_EQ(t::Tap("UI Root/Gallery/Tabs/TabB"), "");
  // Tapping TabB also switches TabA off, as the two tabs exclude each other.
  EXPECT_FALSE(FindObject("UI Root/Gallery/Tabs/TabA")->GetComponent<Toggle>()->value());
  EXPECT_EQ(t::Type("UI Root/Gallery/Name", "Bellmeadow Heights\n"), "");
  // "Bellmeadow" has 10 letters, so the space and the "H" fill the 12 characters that fit; the
  // rest of the typed text is dropped.
  EXPECT_EQ(t::Text("UI Root/Gallery/Name"), "Bellmeadow H");  // the character limit
  EXPECT_EQ(t::LabelText("UI Root/Gallery/Name/Text"), "Bellmeadow H");
  EXPECT_EQ(t::Type("UI Root/Gallery/Title", "x"), "UI Root/Gallery/Title is not an input field");
  EXPECT_NE(t::Tap("UI Root/Gallery/Close"), "");  // disabled
  auto* fill = FindObject("UI Root/Gallery/Progress/Fill")->GetComponent<Sprite>();
  EXPECT_FLOAT_EQ(fill->fillAmount(), 0.4f);
  auto* bar = FindObject("UI Root/Gallery/ListBar")->GetComponent<ScrollBar>();
  EXPECT_FLOAT_EQ(bar->value(), 0);
  // The bar's size is the visible share of the list: 250 of 350 units, about 0.71, which leaves
  // 100 units to scroll.
  EXPECT_FLOAT_EQ(bar->barSize(), 250.0f / 350.0f);
  EXPECT_TRUE(t::DragWidget("UI Root/Gallery/List/Grid/Row2", {0, 100}));
  world.Advance(2);
  // Dragging the content upwards moves the bar away from 0. Only a lower bound is checked, as the
  // full 100 pixels of the drag need not all become scrolling.
  EXPECT_GT(bar->value(), 0.3f);
}

TEST_F(SampleTest, DragACloneOntoTheShelf) {
  ASSERT_NE(Open("ui-samples/Gallery.prefab", root), nullptr);
  world.StepFrames(1);
  Object* goods = FindObject("UI Root/Gallery/Goods");
  Vec2 from, to;
  ASSERT_EQ(t::ScreenPointOf("UI Root/Gallery/Goods", from), "");
  ASSERT_EQ(t::ScreenPointOf("UI Root/Gallery/Shelf", to), "");
  // The pointer is driven step by step here, because the state between press, move and release is
  // what the test examines.
  Camera::Press(from);
  Camera::Move(from + Vec2{0, -50});  // beyond the drag threshold: a clone is made under the drag root
  Transform* dragRoot = DragDropRoot::root();
  ASSERT_NE(dragRoot, nullptr);
  ASSERT_EQ(dragRoot->childCount(), 1);
  Object* clone = &dragRoot->GetChild(0)->object();
  auto* item = clone->GetComponent<DragDropItem>();
  ASSERT_NE(item, nullptr);
  EXPECT_TRUE(item->isDragging());
  EXPECT_EQ(clone->GetComponent<Sprite>()->spriteName(), "icon_wheat");
  Camera::Move(to);
  // The pointer is now on the shelf's screen point and the clone follows it, so the two share the
  // same world x.
  EXPECT_NEAR(clone->transform().position().x, FindObject("UI Root/Gallery/Shelf")->transform().position().x, 1e-4f);
  Camera::Release(to);
  // The clone can still be read after the release because it is removed in the next frame. After
  // that frame the item pointer must not be used again.
  EXPECT_TRUE(item->droppedInContainer());
  world.StepFrames(1);
  EXPECT_EQ(dragRoot->childCount(), 0);  // the clone ends with the drag
  EXPECT_TRUE(goods->activeSelf());      // the source stays

  // Clearing the drag root mid-drag removes the clone at once.
  Camera::Press(from);
  Camera::Move(from + Vec2{0, -50});
  ASSERT_EQ(dragRoot->childCount(), 1);
  DragDropRoot::DestroyAllClones();
  EXPECT_EQ(dragRoot->childCount(), 0);
  // The release comes after the clone is gone, so ending a drag has to cope with a missing item.
  // It also closes this press before the next one begins.
  Camera::Release(to);

  // Losing focus mid-drag removes the clone too.
  Camera::Press(from);
  Camera::Move(from + Vec2{0, -50});
  ASSERT_NE(DragDropRoot::FindBelow<DragDropItem>(), nullptr);
  // The clone is looked for only after a frame has run following the return from the background.
  world.Background(5);
  world.StepFrames(1);
  EXPECT_EQ(DragDropRoot::FindBelow<DragDropItem>(), nullptr);
  Camera::Release(to);
}

TEST_F(SampleTest, DraggingAnItemIntoAContainerMovesIt) {
  ASSERT_NE(Open("ui-samples/Gallery.prefab", root), nullptr);
  world.StepFrames(1);
  // With cloning off the item itself is dragged, so its path changes when the container takes it
  // over.
  FindObject("UI Root/Gallery/Goods")->GetComponent<DragDropItem>()->cloneOnDrag = false;
  Vec2 to;
  ASSERT_EQ(t::ScreenPointOf("UI Root/Gallery/Shelf", to), "");
  Vec2 from;
  ASSERT_EQ(t::ScreenPointOf("UI Root/Gallery/Goods", from), "");
  // The drag distance is the difference between the two screen points, which ends the pointer
  // exactly on the shelf.
  ASSERT_EQ(t::Drag("UI Root/Gallery/Goods", to.x - from.x, to.y - from.y), "");
  EXPECT_NE(FindObject("UI Root/Gallery/Shelf/Items/Goods"), nullptr);
  // The collider must be on again after the drop, or the item could not be picked up for the
  // second drag.
  EXPECT_NE(FindObject("UI Root/Gallery/Shelf/Items/Goods")->GetComponent<BoxCollider>()->enabled(), false);
  // Dropped outside any container it goes back where it came from (the shelf), laid out again.
  ASSERT_EQ(t::Drag("UI Root/Gallery/Shelf/Items/Goods", 0, 250), "");
  Object* back = FindObject("UI Root/Gallery/Shelf/Items/Goods");
  ASSERT_NE(back, nullptr);
  // As the only item laid out in the shelf, it returns to the origin and not to the place where it
  // was let go.
  EXPECT_EQ(back->transform().localPosition(), Vec3(0, 0, 0));
}

TEST_F(SampleTest, ListsSampleLaysOutAndAnimates) {
  ASSERT_NE(Open("ui-samples/Lists.prefab", root), nullptr);
  world.StepFrames(1);
  // The table stacks its notes downwards.
  float a = FindObject("UI Root/Lists/Notes/A")->transform().localPosition().y;
  float b = FindObject("UI Root/Lists/Notes/B")->transform().localPosition().y;
  float c = FindObject("UI Root/Lists/Notes/C")->transform().localPosition().y;
  EXPECT_GT(a, b);
  EXPECT_GT(b, c);
  // The recycler placed its lines 50 apart and culled those it could not wrap.
  EXPECT_FLOAT_EQ(FindObject("UI Root/Lists/Rows/Wrap/line2")->transform().localPosition().y, -100);
  // With a spacing of 50, line2 stands at 2 x -50 = -100, while line4 is inactive or gone and so
  // is not found by its path.
  EXPECT_EQ(FindObject("UI Root/Lists/Rows/Wrap/line4"), nullptr);
  // The entrance tweens end where they should; the button then takes taps.
  world.Advance(0.5);
  // Half a second is enough for the entrance to finish, and the position is compared exactly, so
  // the tween must land on its end value.
  EXPECT_EQ(FindObject("UI Root/Lists/Claim")->transform().localPosition(), Vec3(0, -250, 0));
  int clicks = 0;
  EventListener::Get(FindObject("UI Root/Lists/Claim"))->onClick.Add([&](Object*) { ++clicks; });
  EXPECT_TRUE(t::TapWidget("UI Root/Lists/Claim"));
  EXPECT_EQ(clicks, 1);
  // The pager centres on the page nearest its middle after a drag.
  EXPECT_TRUE(t::DragWidget("UI Root/Lists/Pager/Pages/page0", {-200, 0}));
  world.Advance(3);
  // The pager starts at x = 350, and centring the second page moves it one page width of 200 to
  // the left, to 150.
  EXPECT_NEAR(FindObject("UI Root/Lists/Pager")->transform().localPosition().x, 350 - 200, 0.5f);
}

TEST_F(SampleTest, BadTemplatesNameTheTemplateAndThePath) {
  struct Case {
    t::Node node;
    const char* fragment;
  };
  // The cases break different things: an unknown component name, text where a number belongs, a
  // reference that matches nothing in the tree, and an unknown name for a pivot. The fragment is
  // the word that lets an author find the mistake.
  Case cases[] = {
      {t::Node("W").Child(t::Node("A").With("Labell")), "Labell"},
      {t::Node("W").Child(t::Node("A").With("Label", {{"fontSize", "big"}})), "fontSize"},
      {t::Node("W").Child(t::Node("A").With("Toggle", {{"activeSprite", "@Missing"}})), "Missing"},
      {t::Node("W").Child(t::Node("A").With("Sprite", {{"pivot", "Middle"}})), "Middle"},
  };
  for (auto& c : cases) {
    // The tree is built in memory, so the file name passed here serves to label the errors.
    auto made = c.node.Instantiate(root, "views/Broken.prefab");
    ASSERT_FALSE(made.ok());
    EXPECT_NE(made.error().find("views/Broken.prefab"), std::string::npos) << made.error();
    EXPECT_NE(made.error().find(c.fragment), std::string::npos) << made.error();
  }
  // The outer node W is valid in these cases, yet nothing of it may stay under the root once a
  // child has failed.
  EXPECT_EQ(FindObject("UI Root/W"), nullptr);
}

TEST_F(SampleTest, BuilderMakesWindowsForTests) {
  // The button's collider takes its size from the 100 x 40 sprite through autoResizeBoxCollider,
  // which gives the tap below something to hit. No frame is stepped first: the window is usable as
  // soon as Instantiate returns.
  auto made = t::Node("Window")
                  .With("Panel", {{"depth", 5}})
                  .Child(t::Node("Ok").At({0, -50, 0}).With("Sprite", {{"width", 100}, {"height", 40}, {"autoResizeBoxCollider", true}}).With("BoxCollider").With("Button"))
                  .Child(t::Node("Text").With("Label", {{"text", "[ff0000]Hello[-]"}, {"overflowMethod", "ResizeFreely"}}))
                  .Instantiate(root);
  ASSERT_TRUE(made.ok()) << made.error();
  // The colour codes are markup, so the label's visible text is only "Hello".
  EXPECT_EQ(t::LabelText("UI Root/Window/Text"), "Hello");
  EXPECT_TRUE(t::TapWidget("UI Root/Window/Ok"));
}

}  // namespace
}  // namespace engine::ui
