// The shared row kinds: what each shows of its item in the cell's icon, count and marks, and the
// tips they bind.
#include <gtest/gtest.h>

#include "engine/ui/label.h"
#include "engine/ui/sprite.h"
#include "src/config/config_manager.h"
#include "src/config/rows/Module_item_defConfig.h"
#include "src/ui/lists/common_rows.h"
#include "src/ui/tips/ui_item_tooltip_listener.h"
#include "src/ui/widgets/custom_icon.h"
#include "tests/src/config/config_fixture.h"
#include "ui_fixture.h"

namespace uitest {
namespace {

// Loads a one-item table before each test, so id 10000001 resolves to the resourceId "coin", and
// builds cells for whichever row type a test asks for.
class RowsTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    std::vector<Bellmeadow::Config::Module_item_defConfig> defs(1);
    defs[0].itemDefId = 10000001, defs[0].resourceId = "coin";
    config_test::ConfigBundle bundle;
    bundle.Table(defs);
    // The bundle has to be on disk before the load reads it. A failed load is fatal here, so no
    // test body runs against an empty table.
    engine::Files::WriteAtomic(roots.data() + "/tables.ab", bundle.Bytes());
    ASSERT_TRUE(Bellmeadow::Config::ConfigManager::Instance()->LoadBundleFile(roots.data() + "/tables.ab").ok);
  }
  // A cell with an icon component and the children rows look for.
  template <class Row>
  Row* Cell() {
    engine::Object* cell = engine::Object::Create("Cell", rootObject);
    // The cell stays inactive until the sprites, labels, icon and row are all in place, so nothing
    // that runs on activation meets a half-built cell.
    cell->SetActive(false);
    cell->AddComponent<engine::ui::Sprite>()->SetDimensions(100, 100);
    for (const char* n : {"Icon", "Bkground", "UISprite", "OK", "Back", "UIOK", "Collect"})
      engine::Object::Create(n, cell)->AddComponent<engine::ui::Sprite>();
    engine::Object::Create("Count", cell)->AddComponent<engine::ui::Label>();
    // The hint hangs under Collect, not under the cell, so the loop above must already have made
    // Collect.
    engine::Object::Create("hint", cell->transform().Find("Collect"))->AddComponent<engine::ui::Label>();
    cell->AddComponent<CustomIcon>();
    Row* row = cell->AddComponent<Row>();
    cell->SetActive(true);
    return row;
  }
  // Returns the label's raw text, colour tags included, which is why the expected strings spell
  // out the markup.
  std::string Count(engine::Component* row) {
    return row->object().transform().Find("Count")->object().GetComponent<engine::ui::Label>()->text();
  }
  // Reads the child's own active flag, whatever the state of its parents.
  bool Shows(engine::Component* row, const char* child) {
    return row->object().transform().Find(child)->object().activeSelf();
  }
  config_test::TempRoots roots;
};

TEST_F(RowsTest, CostRowsColourTheOwnedCountAndMarkEnough) {
  struct Case {
    int owned, needed;
    const char* text;
    bool ok;
  } cases[] = {
      {5, 5, "[554836]5[-][554836]/5[-]", true},
      {2, 5, "[ff0000]2[-][554836]/5[-]", false},
  };
  for (const Case& c : cases) {
    auto* row = Cell<DataWrapCostItem>();
    // RowEntity takes the needed amount before the owned one, the reverse of Case: needed 5 and
    // owned 2 show as 2/5 with the 2 in red.
    row->UpdateData(std::any(RowEntity{10000001, c.needed, c.owned, c.ok}), nullptr, 0, 0);
    EXPECT_EQ(Count(row), c.text);
    EXPECT_EQ(Shows(row, "OK"), c.ok);
    // The sprite name is the item's resourceId with an "i" in front: "coin" gives "icoin".
    EXPECT_EQ(row->object().GetComponent<CustomIcon>()->spriteName(), "icoin");
  }
}

TEST_F(RowsTest, AwardBuyAndMaterialRows) {
  auto* award = Cell<DataWrapAwardItem>();
  award->UpdateData(std::any(RowEntity{10000001, 120}), nullptr, 0, 0);
  EXPECT_EQ(Count(award), "120");
  // Cell() adds no tooltip listener, so one found on UISprite was put there by the award row.
  engine::Object* sprite = &award->object().transform().Find("UISprite")->object();
  EXPECT_NE(sprite->GetComponent<UIItemTooltipListener>(), nullptr);

  auto* buy = Cell<BuyItemDataWrap>();
  buy->UpdateData(std::any(std::vector<int>{10000001, 3}), nullptr, 0, 0);
  EXPECT_EQ(Count(buy), "X3");
  EXPECT_TRUE(Shows(buy, "Bkground"));
  buy->UpdateData(std::any(std::string("not a pair")), nullptr, 0, 0);  // shows nothing more
  EXPECT_EQ(Count(buy), "X3");

  // The hint needs both conditions: the item is collectable and can't be used yet. Being usable,
  // or not collectable, hides it.
  struct Case {
    bool isCollect, canUse, hint;
  } cases[] = {{true, false, true}, {true, true, false}, {false, false, false}};
  for (const Case& c : cases) {
    auto* material = Cell<MaterialItemDataWrap>();
    // Cell() never switches Collect off, so the row itself must have hidden it before any data
    // came.
    EXPECT_FALSE(Shows(material, "Collect"));
    RowEntity e{10000001, 4, 1, false, c.isCollect, c.canUse};
    material->UpdateData(std::any(e), nullptr, 0, 0);
    EXPECT_EQ(Shows(material, "Collect"), c.hint);
    EXPECT_TRUE(Shows(material, "Back"));
    EXPECT_FALSE(Shows(material, "UIOK"));
    EXPECT_EQ(Count(material), "[ff0000]1[-][ffffff]/4[-]");
  }
}

}  // namespace
}  // namespace uitest
