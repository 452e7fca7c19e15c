// The layout check over small window templates: each case adds children to a clean window and
// names the findings it must give (kind and the path's last part), and no others.
#include <gtest/gtest.h>

#include <cairo.h>

#include "engine/assets/instantiate.h"
#include "engine/render/art.h"
#include "engine/render/image.h"
#include "engine/render/layout_check.h"
#include "engine/ui/register.h"
#include "engine/ui/ui_fixture.h"

namespace engine::render {
namespace {

using K = LayoutFinding::Kind;

std::string Window(const std::string& children) {
  return R"({"name": "Win", "layer": 5, "components": [{"type": "Panel", "depth": 5}], "children": [
    {"name": "Bg", "layer": 5, "components": [{"type": "Sprite", "atlas": "Test", "spriteName": "window_bg",
      "spriteType": "Sliced", "width": 600, "height": 400}]},
    {"name": "Title", "layer": 5, "position": [0, 160, 0], "components": [
      {"type": "Label", "text": "Carpentry", "fontSize": 30, "depth": 2}]},
    {"name": "OkBtn", "layer": 5, "position": [0, -150, 0], "components": [
      {"type": "Sprite", "atlas": "Test", "spriteName": "button", "width": 200, "height": 70, "depth": 3}],
     "children": [{"name": "Label", "layer": 5, "components": [{"type": "Label", "text": "OK", "depth": 4}]}]})" +
         children + "]}";
}

struct Case {
  const char* name;
  const char* children;
  std::vector<std::pair<K, std::string>> expected;  // kind and the end of the path
  int screenWidth = 1136;
};

const Case kCases[] = {
    {"clean", "", {}},
    {"two labels of one row overlap",
     R"(,{"name": "Name", "layer": 5, "position": [-40, 60, 0], "components": [{"type": "Label", "text": "Plank", "depth": 2}]},
        {"name": "Product", "layer": 5, "position": [0, 60, 0], "components": [{"type": "Label", "text": "Wooden crate", "depth": 2}]})",
     {{K::Overlap, "Name"}}},
    {"a count declared an overlay",
     R"(,{"name": "Count", "layer": 5, "position": [10, 160, 0], "components": [{"type": "Overlay"},
        {"type": "Label", "text": "12", "depth": 5}]})",
     {}},
    {"a label beside another does not overlap",
     R"(,{"name": "Name", "layer": 5, "position": [-200, 60, 0], "components": [{"type": "Label", "text": "Plank", "depth": 2}]},
        {"name": "Product", "layer": 5, "position": [200, 60, 0], "components": [{"type": "Label", "text": "Wooden crate", "depth": 2}]})",
     {}},
    {"a widget pushed off screen",
     R"(,{"name": "Close", "layer": 5, "position": [560, 0, 0], "components": [
        {"type": "Sprite", "atlas": "Test", "spriteName": "button", "width": 60, "height": 60}]})",
     {{K::OffScreen, "Close"}}},
    {"a parked pop-up declared off screen",
     R"(,{"name": "Popup", "layer": 5, "position": [0, 700, 0], "components": [{"type": "Overlay", "offScreen": true},
        {"type": "Sprite", "atlas": "Test", "spriteName": "button", "width": 60, "height": 60}]})",
     {}},
    {"a backdrop covering the screen",
     R"(,{"name": "Mask", "layer": 5, "components": [
        {"type": "Sprite", "atlas": "Test", "spriteName": "button", "width": 2000, "height": 2000}]})",
     {}},
    {"inside a narrower screen the edge moves in",
     R"(,{"name": "Close", "layer": 5, "position": [500, 0, 0], "components": [
        {"type": "Sprite", "atlas": "Test", "spriteName": "button", "width": 60, "height": 60}]})",
     {{K::OffScreen, "Close"}},
     960},
    {"a sprite without art",
     R"(,{"name": "Icon", "layer": 5, "position": [0, 40, 0], "components": [
        {"type": "Sprite", "atlas": "Test", "spriteName": "no_such_icon", "width": 60, "height": 60}]})",
     {{K::Placeholder, "Icon"}}},
    {"a sprite whose name code never filled in",
     R"(,{"name": "children_1", "layer": 5, "position": [0, 40, 0], "components": [
        {"type": "Sprite", "atlas": "Test", "width": 60, "height": 60}]})",
     {{K::Placeholder, "children_1"}}},
    {"a label showing a text id",
     R"(,{"name": "Name", "layer": 5, "position": [0, 40, 0], "components": [{"type": "Label", "text": "player_icon_1"}]})",
     {{K::RawName, "Name"}}},
    {"rows of a vertical scroll view scroll out, not cut",
     R"(,{"name": "Scroll", "layer": 5, "components": [{"type": "Panel", "depth": 6, "clipping": "SoftClip",
        "baseClipRegion": [0, 0, 300, 200]}, {"type": "ScrollView", "movement": "Vertical"}], "children": [
        {"name": "Row", "layer": 5, "position": [0, 120, 0], "components": [
          {"type": "Sprite", "atlas": "Test", "spriteName": "button", "width": 280, "height": 60}]}]})",
     {}},
    {"a row wider than its vertical scroll view is cut",
     R"(,{"name": "Scroll", "layer": 5, "components": [{"type": "Panel", "depth": 6, "clipping": "SoftClip",
        "baseClipRegion": [0, 0, 300, 200]}, {"type": "ScrollView", "movement": "Vertical"}], "children": [
        {"name": "Row", "layer": 5, "components": [
          {"type": "Sprite", "atlas": "Test", "spriteName": "button", "width": 340, "height": 60}]}]})",
     {{K::Cut, "Row"}}},
    {"rolling text in a panel declared to scroll",
     R"(,{"name": "Roll", "layer": 5, "components": [{"type": "Panel", "depth": 6, "clipping": "SoftClip",
        "baseClipRegion": [0, 0, 300, 200]}, {"type": "Overlay", "scrolls": true}], "children": [
        {"name": "Row", "layer": 5, "position": [0, 90, 0], "components": [
          {"type": "Sprite", "atlas": "Test", "spriteName": "button", "width": 340, "height": 60}]}]})",
     {}},
    {"what a clipping panel hides wholly is not drawn",
     R"(,{"name": "Scroll", "layer": 5, "components": [{"type": "Panel", "depth": 6, "clipping": "SoftClip",
        "baseClipRegion": [0, 0, 300, 200]}], "children": [
        {"name": "Row", "layer": 5, "position": [0, 400, 0], "components": [
          {"type": "Label", "text": "Wooden crate"}]}]})",
     {}},
    {"inactive and transparent widgets are not drawn",
     R"(,{"name": "Off", "layer": 5, "active": false, "position": [0, 160, 0], "components": [{"type": "Label", "text": "Hidden"}]},
        {"name": "Clear", "layer": 5, "position": [0, 160, 0], "components": [{"type": "Label", "text": "Clear", "alpha": 0}]})",
     {}},
};

class LayoutCheckTest : public ui::UiTest, public ::testing::WithParamInterface<Case> {
 protected:
  void SetUp() override {
    static const bool registered = (ui::RegisterComponents(assets::ComponentRegistry::Global()), true);
    (void)registered;
    Build(GetParam().screenWidth, 640, 640);
    Image img(8, 8);
    cairo_t* cr = cairo_create(img.surface());
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_destroy(cr);
    ASSERT_TRUE(Art::AddAtlas("Test", img.EncodePng(), {{"window_bg", {0, 0, 8, 8}}, {"button", {0, 0, 8, 8}}}));
  }
};

TEST_P(LayoutCheckTest, FindsWhatAPersonWouldSee) {
  const Case& c = GetParam();
  auto t = assets::Template::Parse(Window(c.children), "views/Win.prefab");
  ASSERT_TRUE(t.ok()) << t.error();
  auto made = assets::Instantiate(*t.value(), rootObject);
  ASSERT_TRUE(made.ok()) << made.error();
  root->UpdateScale();
  std::vector<std::pair<K, std::string>> got;
  std::string all;
  for (const LayoutFinding& f : CheckLayout(*made.value())) {
    got.emplace_back(f.kind, f.path.substr(f.path.rfind('/') + 1));
    all += Describe(f) + "\n";
  }
  EXPECT_EQ(got, c.expected) << all;
}

INSTANTIATE_TEST_SUITE_P(Cases, LayoutCheckTest, ::testing::ValuesIn(kCases), [](const auto& info) {
  std::string n;
  for (const char* p = info.param.name; *p; ++p) n += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
  return n;
});

TEST(LayoutCheck, DescribesPathsAndBoxes) {
  LayoutFinding f{K::Overlap, "UI Root/Win/Name", {-60, 50, -20, 70}, "UI Root/Win/Product", {-30, 50, 30, 70}, "Plank | Wooden crate"};
  EXPECT_EQ(Describe(f), "overlap UI Root/Win/Name [-60 50 -20 70] with UI Root/Win/Product [-30 50 30 70]: Plank | Wooden crate");
}

TEST(LayoutCheck, IdentifiersAreWordsJoinedByUnderscores) {
  EXPECT_TRUE(LooksLikeIdentifier("player_icon_1"));
  EXPECT_TRUE(LooksLikeIdentifier("shop_tab_facility"));
  EXPECT_FALSE(LooksLikeIdentifier("Log 10/2"));
  EXPECT_FALSE(LooksLikeIdentifier("Coins"));
  EXPECT_FALSE(LooksLikeIdentifier("_x"));
}

}  // namespace
}  // namespace engine::render
