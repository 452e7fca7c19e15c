/*
 * Tests helpers that fill prefab-like objects by looking up children by name: item cells, ranking
 * rows, player heads, guild cards, underlined links and buttons. Each test builds a small tree
 * with the expected child names, calls a helper and reads the labels, sprites and active flags
 * back. Item names, icons and guild texts come from WidgetData stubs, which have to be set before
 * a helper asks for them. The last fixture uses the full UI setup to bind item tips to a cell.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/testing/world.h"
#include "engine/ui/box_collider.h"
#include "engine/ui/button.h"
#include "engine/ui/event_listener.h"
#include "engine/ui/label.h"
#include "engine/ui/sprite.h"
#include "src/ui/tips/item_info_tip_helper.h"
#include "src/ui/ui_fixture.h"
#include "src/ui/widgets/button_states.h"
#include "src/ui/widgets/item_cells.h"
#include "src/ui/widgets/widget_data.h"

namespace {

using engine::Object;

// Each answer is built from the id, so an expectation can tell which id reached which lookup.
// Icons use the last three digits: 12000007 gives i7.
class Items : public WidgetData {
 public:
  std::string ItemName(int id) override { return "name" + std::to_string(id); }
  std::string ItemIcon(int id) override { return "i" + std::to_string(id % 1000); }
  std::string HeadIcon(int id) override { return "head" + std::to_string(id); }
  std::string IconAtlas() override { return "Icons"; }
};

class CellTest : public ::testing::Test {
 protected:
  // The child names match those the helpers search for. The tree has no debris_mask on purpose, so
  // a test can see it being created.
  void SetUp() override {
    WidgetData::Set(&items);
    cell = Object::Create("Cell");
    name = Object::Create("item_name", cell)->AddComponent<engine::ui::Label>();
    icon = Object::Create("item_icon", cell)->AddComponent<engine::ui::Sprite>();
    count = Object::Create("item_count", cell)->AddComponent<engine::ui::Label>();
    count->SetDepth(5);
    mark = Object::Create("reach_mark", cell);
  }
  engine::testing::World world;
  Items items;
  Object* cell = nullptr;
  engine::ui::Label *name = nullptr, *count = nullptr;
  engine::ui::Sprite* icon = nullptr;
  Object* mark = nullptr;
};

TEST_F(CellTest, CountAndReachMark) {
  struct Case {
    const char* what;
    int count, max;
    bool force;
    bool labelShown;
    const char* text;  // the label's text after the call ("old" when left alone)
    bool markShown;
  } cases[] = {
      {"no maximum", 5, -1, false, true, "5", false},
      {"below the maximum", 3, 10, false, true, "[ff0000]3[-][ffffff]/10[-]", false},
      {"reached, not forced", 10, 10, false, false, "old", true},
      {"over, forced", 12, 10, true, true, "[ffffff]12[-][ffffff]/10[-]", true},
  };
  // A maximum of -1 means none, and the bare count is shown. Below the maximum the count is red in
  // front of a white "/10". Once it is reached, the mark replaces the label unless force keeps
  // both, and then the count is white.
  for (const Case& c : cases) {
    // The marker text tells a label that was left alone from one that was rewritten.
    count->SetText("old");
    GameObjectExtends::RefreshItemCount(cell, c.count, c.max, "", "item_count", "reach_mark", c.force);
    EXPECT_EQ(count->object().activeSelf(), c.labelShown) << c.what;
    EXPECT_EQ(count->text(), c.text) << c.what;
    EXPECT_EQ(mark->activeSelf(), c.markShown) << c.what;
  }
  // The child names are left out here, so the defaults have to match the fixture's names.
  GameObjectExtends::RefreshItemCount(cell, 4, -1, "+{0}");
  EXPECT_EQ(count->text(), "+4");
  // A broken pattern from a template shows the bare count.
  GameObjectExtends::RefreshItemCount(cell, 4, -1, "{x");
  EXPECT_EQ(count->text(), "4");
}

TEST_F(CellTest, WholeCellAndTheDebrisMask) {
  // This item gets the debris mask, while 11000001 further down does not.
  GameObjectExtends::RefreshItemIconUI(cell, 12000007);
  EXPECT_EQ(name->text(), "name12000007");
  EXPECT_EQ(icon->spriteName(), "i7");
  EXPECT_EQ(count->text(), "-1");  // the default count shows as it is
  Object* debris = cell->Find("debris_mask");
  ASSERT_NE(debris, nullptr);
  EXPECT_TRUE(debris->activeSelf());
  auto* mask = debris->GetComponent<engine::ui::Sprite>();
  ASSERT_NE(mask, nullptr);
  EXPECT_EQ(mask->spriteName(), "ipart_coin_1");
  EXPECT_EQ(mask->atlasName(), "Icons");
  // One below the count label's depth of 5, so the number is drawn over the mask.
  EXPECT_EQ(mask->depth(), 4);

  GameObjectExtends::RefreshItemIconUI(cell, 11000001, 2);
  // For an item without a mask the existing object is hidden and not destroyed, so a cell can be
  // used again for any item.
  EXPECT_FALSE(debris->activeSelf());
  // The four children of the fixture plus one mask.
  EXPECT_EQ(cell->children().size(), 5u);  // the mask is made once
}

TEST(RankingTest, MedalsBackgroundsAndNumbers) {
  engine::testing::World world;
  Object* row = Object::Create("Row");
  auto* medal = Object::Create("rank_icon", row)->AddComponent<engine::ui::Sprite>();
  auto* number = Object::Create("ranking", row)->AddComponent<engine::ui::Label>();
  auto* bg = Object::Create("rank_background", row)->AddComponent<engine::ui::Sprite>();
  // Ranks 1 to 3 have a medal. With autoHide the number is hidden beside a medal and also for rank
  // 0, while rank 7 shows it. A non-empty show text replaces the number, as "#1" does for rank 1.
  struct Case {
    int rank;
    bool autoHide;
    const char* show;
    bool medalShown;
    const char* bgName;
    bool numberShown;
    const char* numberText;
  } cases[] = {
      {2, true, "", true, "rank_list_bg_second", false, ""},
      {2, false, "", true, "rank_list_bg_second", true, "2"},
      {1, false, "#1", true, "rank_list_bg_first", true, "#1"},
      {0, true, "", false, "rank_news_panel_playerInfo", false, ""},
      {7, true, "", false, "rank_news_panel_playerInfo", true, "7"},
  };
  for (const Case& c : cases) {
    // Cleared for each case, so a number left over from the row before cannot satisfy an
    // expectation.
    number->SetText("");
    Utility::RefreshRankingUI(row, c.rank, c.autoHide, c.show);
    EXPECT_EQ(medal->object().activeSelf(), c.medalShown) << c.rank;
    EXPECT_EQ(bg->spriteName(), c.bgName) << c.rank;
    EXPECT_EQ(number->object().activeSelf(), c.numberShown) << c.rank;
    EXPECT_EQ(number->text(), c.numberText) << c.rank;
  }
  // Uses the default arguments and checks the medal's sprite name, which the table leaves out.
  Utility::RefreshRankingUI(row, 3);
  EXPECT_EQ(medal->spriteName(), "rank_list_icon_third");
}

TEST(HeaderTest, HeadIconIsAtLeastOne) {
  engine::testing::World world;
  Items items;
  WidgetData::Set(&items);
  Object* head = Object::Create("Head");
  auto* icon = Object::Create("user_head_icon", head)->AddComponent<engine::ui::Sprite>();
  auto* level = Object::Create("user_level", head)->AddComponent<engine::ui::Label>();
  auto* nick = Object::Create("user_nickname", head)->AddComponent<engine::ui::Label>();
  // Icon number 0 is raised to 1, so the lookup gives head1. The head has no child that shows
  // "Town", and the remaining ones are still filled.
  Utility::RefreshUserHeadUI(head, 0, 12, "Ann", "Town", "Lv.{0}");
  EXPECT_EQ(icon->spriteName(), "head1");
  EXPECT_EQ(level->text(), "Lv.12");
  EXPECT_EQ(nick->text(), "Ann");
}

// Guild card texts and sprites as the guild data names them.
class GuildItems : public Items {
 public:
  std::string CocLogoResource(int logo) override { return "logo" + std::to_string(logo); }
  std::string CocCountryResource(int country) override { return "flag" + std::to_string(country); }
  std::string CocJoinTypeText(int type) override { return "join" + std::to_string(type); }
  std::string CocJoinLevelLimitText(int limit) override { return "from level " + std::to_string(limit); }
};

TEST(HeaderTest, AGuildCardShowsTheRecordAndTheIdInDecimal) {
  engine::testing::World world;
  GuildItems items;
  WidgetData::Set(&items);
  Object* card = Object::Create("Card");
  auto* logo = Object::Create("sprite_coc_logo", card)->AddComponent<engine::ui::Sprite>();
  auto* level = Object::Create("lb_coc_level", card)->AddComponent<engine::ui::Label>();
  auto* name = Object::Create("lb_coc_name", card)->AddComponent<engine::ui::Label>();
  auto* flag = Object::Create("sprite_coc_country", card)->AddComponent<engine::ui::Sprite>();
  auto* join = Object::Create("lb_coc_join_type", card)->AddComponent<engine::ui::Label>();
  auto* limit = Object::Create("lb_coc_join_level_limit", card)->AddComponent<engine::ui::Label>();
  auto* tag = Object::Create("lb_coc_tag", card)->AddComponent<engine::ui::Label>();
  // As the expectations below show, the fields are id, name, level, country, logo, join type and
  // level limit. The values differ from each other, so two swapped fields would be noticed.
  COCCard info{3054, "Bees", 7, 44, 2, 1, 15};
  Utility::RefreshCOCInfoUI(card, &info);
  EXPECT_EQ(logo->spriteName(), "logo2");
  // Without a pattern the level is shown as a bare number; the pattern in the later call puts
  // "Lv." in front of it.
  EXPECT_EQ(level->text(), "7");
  EXPECT_EQ(name->text(), "Bees");
  EXPECT_EQ(flag->spriteName(), "flag44");
  EXPECT_EQ(join->text(), "join1");
  EXPECT_EQ(limit->text(), "from level 15");
  EXPECT_EQ(tag->text(), "3054");
  Utility::RefreshCOCInfoUI(card, &info, "Lv.{0}");
  EXPECT_EQ(level->text(), "Lv.7");

  // No record: the card keeps what it showed.
  Utility::RefreshCOCInfoUI(card, nullptr, "Lv.{0}");
  EXPECT_EQ(name->text(), "Bees");
  // A template without some children: the others are still filled.
  Object* small = Object::Create("Small");
  auto* onlyName = Object::Create("lb_coc_name", small)->AddComponent<engine::ui::Label>();
  Utility::RefreshCOCInfoUI(small, &info);
  EXPECT_EQ(onlyName->text(), "Bees");
  // The stub is a local object, so it is taken out of WidgetData before the function ends.
  WidgetData::Set(nullptr);

  // The tag form is lower-case hexadecimal without padding: 3054 = 11 * 256 + 14 * 16 + 14, which
  // reads bee. A negative id is written as its 32-bit pattern, so -1 gives eight f digits. The
  // card itself shows the id in decimal.
  EXPECT_EQ(COCIdExtension::ToCOCTag(3054), "bee");
  EXPECT_EQ(COCIdExtension::ToCOCTag(-1), "ffffffff");
}

TEST(UnderlineButtonTest, ButtonAndUnderlineTakeTheLabelsWidth) {
  engine::testing::World world;
  Object* go = Object::Create("Link");
  auto* label = Object::Create("label", go)->AddComponent<engine::ui::Label>();
  // With this overflow mode the label's width follows its text, and that width is what the button,
  // the line and the collider have to copy.
  label->SetOverflowMethod(engine::ui::Label::Overflow::ResizeFreely);
  label->SetFontSize(20);
  auto* button = Object::Create("button", go)->AddComponent<engine::ui::Widget>();
  auto* line = Object::Create("sprite_underline", go)->AddComponent<engine::ui::Sprite>();
  line->SetDimensions(10, 4);
  auto* box = line->object().AddComponent<engine::ui::BoxCollider>();
  int clicks = 0, old = 0;
  engine::ui::EventListener::Get(&button->object())->onClick.Add([&](Object*) { ++old; });
  GameObjectExtends::RefreshUnderlineButton(go, "Go there", [&](Object*) { ++clicks; });
  EXPECT_EQ(label->text(), "Go there");
  // The underline starts 10 wide, so a wider label proves that the equal widths below come from a
  // resize.
  EXPECT_GT(label->width(), 10);
  EXPECT_EQ(button->width(), label->width());
  EXPECT_EQ(line->width(), label->width());
  EXPECT_EQ(box->size.x, static_cast<float>(label->width()));
  // The underline keeps its height of 4; just the width changes.
  EXPECT_EQ(box->size.y, 4);
  button->object().SendMessage("OnClick");
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(old, 0);  // the handler is replaced
}

class ButtonStateTest : public ::testing::Test {
 protected:
  // Carries the four components a disabled button can lose, plus an inactive child with a sprite
  // of its own to show how far the grey look reaches.
  void SetUp() override {
    button = Object::Create("Btn");
    sprite = button->AddComponent<engine::ui::Sprite>();
    box = button->AddComponent<engine::ui::BoxCollider>();
    scale = button->AddComponent<engine::ui::ButtonScale>();
    tint = button->AddComponent<engine::ui::Button>();
    listener = button->AddComponent<engine::ui::EventListener>();
    Object* hidden = Object::Create("Hidden", button);
    hiddenSprite = hidden->AddComponent<engine::ui::Sprite>();
    hidden->SetActive(false);
  }
  std::string State() {
    std::string s;
    // Grey is recognised by a red channel of 0, which the helpers set on the sprite's colour.
    s += sprite->color().r == 0 ? 'G' : 'n';
    for (engine::Component* c : std::initializer_list<engine::Component*>{box, scale, tint, listener})
      s += c->enabled() ? '1' : '0';
    return s;
  }
  engine::testing::World world;
  Object* button = nullptr;
  engine::ui::Sprite *sprite = nullptr, *hiddenSprite = nullptr;
  engine::ui::BoxCollider* box = nullptr;
  engine::ui::ButtonScale* scale = nullptr;
  engine::ui::Button* tint = nullptr;
  engine::ui::EventListener* listener = nullptr;
};

TEST_F(ButtonStateTest, GrayNormalAndClickable) {
  // State: look (G grey / n normal), then collider, press scale, hover colour, listener.
  GameObjectExtends::SetGray(button);
  // Greying turns off the collider and the press scale but leaves the hover colour and the
  // listener enabled.
  EXPECT_EQ(State(), "G0011");
  EXPECT_EQ(hiddenSprite->color().r, 1);  // inactive children are left alone
  GameObjectExtends::SetNormal(button);
  EXPECT_EQ(State(), "n1111");

  // The last argument false keeps the normal look. In that case the hover colour and the listener
  // are switched off as well, which the grey variant below does not do.
  GameObjectExtends::SetButtonClickable(button, false, false);
  EXPECT_EQ(State(), "n0000");
  // Enabling restores everything the disable turned off, listeners included.
  GameObjectExtends::SetButtonClickable(button, true);
  EXPECT_EQ(State(), "n1111");

  // Without the third argument the button turns grey and ends in the same state as after SetGray.
  GameObjectExtends::SetButtonClickable(button, false);
  EXPECT_EQ(State(), "G0011");
  GameObjectExtends::SetButtonClickable(button, true);
  EXPECT_EQ(State(), "n1111");

  // Both calls have to accept null and return; the test passes by getting past them.
  GameObjectExtends::SetGray(nullptr);
  SpriteX::SetGray(static_cast<engine::ui::Sprite*>(nullptr), true);
}

}  // namespace

namespace uitest {
namespace {

// Tips need the UI root, which the plain fixtures above do not create.
class CellTipTest : public UiTest {};

TEST_F(CellTipTest, TheTipBindsToTheNamedTargetOnly) {
  engine::Object* cell = engine::Object::Create("Cell", rootObject);
  engine::Object* target = engine::Object::Create("tip_target", cell);
  target->AddComponent<engine::ui::Sprite>()->SetDimensions(80, 80);
  ItemInfoTipHelper* helper = ItemInfoTipHelper::Instance();
  // No target name is given, so the helper falls back to the child called tip_target. The tip is
  // registered under that child and not under the cell.
  GameObjectExtends::BindItemInfoTip(cell, 11000001, {0, 61, 0});
  ASSERT_NE(helper->GetItemInfoTipByTarget(target), nullptr);
  // A name that matches no child binds nothing and leaves the earlier binding in place, so the
  // count stays at 1.
  GameObjectExtends::BindItemInfoTip(cell, 11000001, {0, 61, 0}, "missing");
  EXPECT_EQ(helper->boundCount(), 1u);
  // Takes the cell and finds the same default child again, so callers do not have to keep the
  // target.
  GameObjectExtends::UnbindItemInfoTip(cell);
  EXPECT_EQ(helper->GetItemInfoTipByTarget(target), nullptr);
  EXPECT_EQ(helper->boundCount(), 0u);
}

}  // namespace
}  // namespace uitest
