// The depot pop-up on a stepped clock: two panels (or one) under a list, the goods depot with
// room for 100 and the flower depot with room for 50.
#include "src/hud/user_depot_info_main_ui.h"

#include "engine/assets/component_registry.h"
#include "engine/assets/instantiate.h"
#include "engine/ui/label.h"
#include "engine/ui/register.h"
#include "src/ui/window/ui_assets.h"
#include "engine/ui/progress_bar.h"
#include "engine/ui/sprite.h"
#include "src/config/rows/Bm_building_warehouseConfig.h"
#include "tests/src/data/data_fixture.h"

namespace {

using namespace Bellmeadow::Config;
using State = UserDepotInfoMainUIState;

// A depot is known by two ids: the short depot id, which a panel reports as its own, and the id of
// the building, which leads to the capacity in the warehouse table.
constexpr int kGoods = 2401, kFlowers = 2402, kGoodsDepot = 24010001, kFlowerDepot = 24020001;

class DepotPopUpTest : public data_test::DataTest {
 protected:
  void AddTables(config_test::ConfigBundle& b) override {
    // Each row holds the building id, its depot id and its capacity. The capacities are the
    // right-hand numbers in texts such as "15/100" and "45/50".
    b.Table(std::vector<Bm_building_warehouseConfig>{{kGoodsDepot, kGoods, 100}, {kFlowerDepot, kFlowers, 50}});
  }
  void Make(int panels) {
    engine::Object* host = engine::Object::Create("DepotList");
    // The list stays inactive while it is wired, because an active list listens for gains and its
    // panels would still lack their roots and labels. Activating it at the end starts the
    // listening.
    host->SetActive(false);
    list = host->AddComponent<UserDepotInfoMainUIList>();
    for (int i = 0; i < panels; ++i) {
      engine::Object* o = engine::Object::Create("Depot" + std::to_string(i));
      // The panel's object goes under the inactive host before its component is added, so the
      // component does not become active with empty fields.
      o->transform().SetParent(&host->transform(), false);
      auto* p = o->AddComponent<UserDepotInfoMainUI>();
      engine::Object* root = engine::Object::Create("Root");
      root->transform().SetParent(&o->transform(), false);
      // The root starts at the hidden end of the slide: y is -100 when hidden and 0 when fully
      // shown.
      root->transform().SetLocalPosition({0, -100, 0});
      p->m_TweenRoot = root;
      p->m_TweenBeginPos = {0, -100, 0};
      p->m_TweenEndPos = {0, 0, 0};
      auto* bar = root->AddComponent<engine::ui::ProgressBar>();
      p->m_PBProgress = bar;
      p->m_SpriteProgress = root->AddComponent<engine::ui::Sprite>();
      engine::Object* label = engine::Object::Create("Count");
      label->transform().SetParent(&root->transform(), false);
      p->m_LBDepotCount = label->AddComponent<engine::ui::Label>();
      // The list and the fixture hold the panels in the same order, so index 0 in a test is the
      // panel the list tries first.
      list->m_ListDepot.emplace_back(p);
      this->panels.push_back(p);
    }
    host->SetActive(true);
  }
  // A gain of n into a depot that held `before`, announced as the profile does.
  void Gain(int depotId, int before, int n) {
    UserItemChangedData d;
    d.itemDefId = depotId == kGoods ? 40010001 : 42010001;
    d.buildingDefId = depotId == kGoods ? kGoodsDepot : kFlowerDepot;
    d.depotId = depotId;
    d.depotOldCount = before;
    d.depotNewCount = before + n;
    // These are the counts of the single item and are separate from the depot totals above. The
    // rise from 0 to n marks the notice as a gain; the panel's text comes from the depot totals.
    d.oldCount = 0;
    d.newCount = n;
    d.animData.hasAnim = true;
    UserDataManager::Instance().OnItemAnimFunction(d);
  }
  // A second is taken as 30 frames, and the added half rounds to the nearest frame, so a
  // difference such as 1.1 - 0.5 still gives 18 frames despite floating-point error.
  void Run(double seconds) { world_.StepFrames(static_cast<int>(seconds * 30 + 0.5)); }
  std::string Text(int i) { return panels[i]->m_LBDepotCount->text(); }
  float Y(int i) { return panels[i]->m_TweenRoot->transform().localPosition().y; }

  UserDepotInfoMainUIList* list = nullptr;
  std::vector<UserDepotInfoMainUI*> panels;
};

TEST_F(DepotPopUpTest, OneGainSlidesInStaysThreeSecondsAndSlidesOut) {
  Make(1);
  Gain(kGoods, 10, 5);
  EXPECT_EQ(panels[0]->depotId(), kGoods);
  EXPECT_EQ(Text(0), "15/100");  // no flights in the test: the icons land at once
  struct Step {
    double after;  // seconds from the gain
    State state;
  } steps[] = {{0.5, State::Showing}, {1.1, State::Show}, {3.9, State::Show}, {4.2, State::Hiding}, {5.3, State::Hide}};
  double at = 0;
  for (const Step& s : steps) {
    // Times in the table count from the gain, so only the difference to the previous row is run:
    // 0.6 s for the second one.
    Run(s.after - at);
    at = s.after;
    EXPECT_EQ(panels[0]->State(), s.state) << s.after;
    if (s.state == State::Showing) {
      EXPECT_GT(Y(0), -100);
      EXPECT_LT(Y(0), 0);
    }
    if (s.state == State::Show) {
      EXPECT_EQ(Y(0), 0) << s.after;
    }
  }
  EXPECT_EQ(Y(0), -100);
  // A hidden panel gives up its depot id, -1 meaning none, and can then serve either depot.
  EXPECT_EQ(panels[0]->depotId(), -1);  // free again
}

TEST_F(DepotPopUpTest, RepeatedGainsKeepThePanelAndTheAmountOnlyRises) {
  Make(1);
  // The totals climb from 22 to 32, one gain a second. Each gain restarts the stay, so the panel
  // is still up after six seconds, when a single gain would have ended.
  for (int i = 0; i < 6; ++i) {
    Gain(kGoods, 20 + 2 * i, 2);
    Run(1);
    EXPECT_NE(panels[0]->State(), State::Hiding) << i;
  }
  EXPECT_EQ(Text(0), "32/100");
  // A notice with a smaller old amount does not lower what is shown.
  Gain(kGoods, 5, 1);
  EXPECT_EQ(Text(0), "32/100");
  // The smaller notice still restarts the stay although the text keeps 32. Counted from the last
  // loop gain, one second earlier, the three seconds would have run out before this point.
  Run(2.9);
  EXPECT_EQ(panels[0]->State(), State::Show);
  Run(0.2);
  EXPECT_EQ(panels[0]->State(), State::Hiding);
}

TEST_F(DepotPopUpTest, TwoDepotsTakeTheirOwnPanelsAndOnePanelServesOneDepot) {
  Make(2);
  Gain(kGoods, 10, 1);
  Gain(kFlowers, 40, 5);
  // This gain goes to the panel that already shows the goods depot, so its text moves from 11 to
  // 12 and the flower panel is left alone.
  Gain(kGoods, 11, 1);
  EXPECT_EQ(panels[0]->depotId(), kGoods);
  EXPECT_EQ(panels[1]->depotId(), kFlowers);
  EXPECT_EQ(Text(0), "12/100");
  EXPECT_EQ(Text(1), "45/50");
}

TEST_F(DepotPopUpTest, WithOnePanelAGainForTheOtherDepotIsNotShown) {
  Make(1);
  Gain(kGoods, 10, 1);
  // The only panel is taken by the goods depot. The second gain neither takes it over nor changes
  // its text.
  Gain(kFlowers, 40, 5);
  EXPECT_EQ(panels[0]->depotId(), kGoods);
  EXPECT_EQ(Text(0), "11/100");
}

TEST_F(DepotPopUpTest, AGainDuringTheSlideOutTurnsThePanelBack) {
  Make(1);
  Gain(kGoods, 10, 1);
  // 4.5 s falls inside the slide-out, which starts at about 4 s and takes about one. The height is
  // noted before the gain, to show that the slide resumes from there and does not jump back to
  // -100.
  Run(4.5);
  ASSERT_EQ(panels[0]->State(), State::Hiding);
  const float y = Y(0);
  Gain(kGoods, 11, 3);
  EXPECT_EQ(panels[0]->State(), State::Showing);
  EXPECT_EQ(Text(0), "14/100");
  Run(0.1);
  EXPECT_GT(Y(0), y);  // moving back up from where it was
  Run(1);
  EXPECT_EQ(panels[0]->State(), State::Show);
}

TEST_F(DepotPopUpTest, BarSpriteTurnsAtNinetyPercent) {
  Make(1);
  struct Case {
    int before, gain;
    std::string sprite;
  } cases[] = {{80, 9, "common_exp"}, {89, 1, "common_exp_1"}, {90, 10, "common_exp_1"}};
  for (const Case& c : cases) {
    Gain(kGoods, c.before, c.gain);
    EXPECT_EQ(panels[0]->m_SpriteProgress->spriteName(), c.sprite) << c.before + c.gain;
    EXPECT_FLOAT_EQ(panels[0]->m_PBProgress->value(), (c.before + c.gain) / 100.0f);
  }
}

// Each notice misses one condition for a pop-up: the first lowers the count from 5 to 2, the
// second leaves it at 5, and the third rises from 0 to 1 but carries no animation.
TEST_F(DepotPopUpTest, IgnoredNotices) {
  Make(1);
  UserItemChangedData spend;
  spend.itemDefId = 40010001;
  spend.depotId = kGoods;
  spend.oldCount = 5;
  spend.newCount = 2;
  spend.animData.hasAnim = true;
  UserDataManager::Instance().OnItemChangedCallback(spend);  // a spending moves no panel
  UserItemChangedData still = spend;
  still.newCount = 5;
  UserDataManager::Instance().OnItemChangedCallback(still);
  UserItemChangedData silent;
  silent.depotId = kGoods;
  silent.depotOldCount = 1;
  silent.depotNewCount = 2;
  silent.newCount = 1;  // no animation
  UserDataManager::Instance().OnItemChangedCallback(silent);
  EXPECT_EQ(panels[0]->State(), State::Hide);
  // Disabled, the list hears nothing.
  list->object().SetActive(false);
  Gain(kGoods, 1, 1);
  EXPECT_EQ(panels[0]->State(), State::Hide);
}

}  // namespace

namespace {

// The shipped widget: two panels wired to their roots, bars and labels.
TEST_F(DepotPopUpTest, ShippedWidgetShowsAGain) {
  auto& registry = engine::assets::ComponentRegistry::Global();
  // The template's components are looked up in the registry by name, so the basic ones must be
  // registered before it is instantiated.
  if (!registry.Find("Label")) engine::ui::RegisterComponents(registry);
  InstallDepotInfoMainUI();
  auto t = UIAssets::LoadNow("widgets/UserDepotInfoMainUIList.prefab");
  ASSERT_TRUE(t && *t) << (t ? "empty" : t.error());
  auto made = engine::assets::Instantiate(**t, nullptr, registry, UIAssets::NestedSource());
  ASSERT_TRUE(made) << made.error();
  // The fixture's list and panels are filled from the template in place of Make, so that Gain, Run
  // and Text work on the shipped widget as well.
  list = (*made)->GetComponent<UserDepotInfoMainUIList>();
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->m_ListDepot.size(), 2u);
  for (auto& p : list->m_ListDepot) panels.push_back(p.get());
  world_.StepFrames(1);
  // 44 + 1 is 45 of 50, exactly ninety percent, so this one gain also checks the sprite change on
  // the wired bar.
  Gain(kFlowers, 44, 1);
  EXPECT_TRUE(panels[0]->m_TweenRoot->IsActiveSelf());
  EXPECT_EQ(Text(0), "45/50");
  EXPECT_EQ(panels[0]->m_SpriteProgress->spriteName(), "common_exp_1");
  // 1.2 s is past the end of the slide-in and well inside the three-second stay.
  Run(1.2);
  EXPECT_EQ(panels[0]->State(), State::Show);
}

}  // namespace
