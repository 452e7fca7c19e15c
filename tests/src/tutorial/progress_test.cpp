// The step table, footprints, reporting and the runner's choice of step.
#include "engine/assets/bundle_writer.h"
#include "engine/core/files.h"
#include "src/config/rizora_ziz.h"
#include "src/config/settings_table.h"
#include "tests/src/tutorial/tutorial_fixture.h"

namespace tutorial_test {
namespace {

TEST_F(TutorialTest, PatchesApplyOnceAndAddEventKeepsPresentEntries) {
  std::vector<GuideRow> rows = Table();
  GuideRow r22 = Row(2, 2);
  rows.erase(rows.begin() + 7);  // the table's own 2-2 replaced by one with a flag already set
  r22.parentLevel = 1;
  rows.push_back(r22);
  BeginnerGuidance& g = *BeginnerGuidance::Instance();
  g.LoadSteps(rows);
  g.LoadSteps(Table());  // a second start keeps the patched list
  const GuideRow* p = g.FindStep(2, 2);
  EXPECT_EQ(p->parentLevel, 3);
  EXPECT_EQ(p->tagPositionValues, (std::vector<int>{1, 2, 2}));
  EXPECT_EQ(g.FindStep(3, 1)->endBehaviour, "*NextGroup.Guide.Step.Start@NotEmptyField");
  GuideRow row;
  BeginnerGuidance::AddEvent(row, "$A");
  BeginnerGuidance::AddEvent(row, "$B");
  BeginnerGuidance::AddEvent(row, "$A");
  EXPECT_EQ(row.endBehaviour, "$A|$B");
}

TEST_F(TutorialTest, InitDataTakesFootprintsAndTheLastAsProgress) {
  struct Case {
    std::vector<std::string> footprints;
    std::size_t history;
    GuideProgress progress;
  } cases[] = {
      {{"1_3", "2_1", "2_5"}, 3, {2, 5}},
      {{"1_3", "2_1", "x"}, 2, {0, 0}},
      {{"1_3", "7", "3_a", "4_1_2"}, 1, {0, 0}},
      {{}, 0, {0, 0}},
  };
  for (const Case& c : cases) {
    BeginnerGuidance& g = Enter(1, c.footprints);
    EXPECT_EQ(g.history().size(), c.history) << c.footprints.size();
    EXPECT_EQ(g.progress(), c.progress);
  }
}

TEST_F(TutorialTest, StepLookups) {
  BeginnerGuidance& g = Enter(1);
  EXPECT_EQ(g.FindKeyStep(1)->step, 4);
  EXPECT_EQ(g.FindKeyStepIndex(1), 4);
  EXPECT_EQ(g.FindKeyStepIndex(2), 3);  // no committed row: the highest step
  EXPECT_EQ(g.FindKeyStepIndex(99), 0);
  EXPECT_EQ(g.FindMaxStep(1)->step, 6);
  EXPECT_FALSE(g.HasNextStep(g.FindStep(1, 6)));
  const GuideRow* next = nullptr;
  ASSERT_TRUE(g.HasNextStep(g.FindStep(1, 2), &next));
  EXPECT_EQ(next->step, 3);
  const GuideRow* prev = nullptr;
  EXPECT_FALSE(g.GetPrevStep(g.FindStep(1, 1), &prev));
  EXPECT_TRUE(g.GetPrevStep(g.FindStep(1, 3), &prev));
  EXPECT_EQ(prev->step, 2);
  EXPECT_EQ(g.FindStepsByGroup(4).size(), 6u);
  EXPECT_EQ(BeginnerGuidance::GuideToString(g.FindStep(4, 2)), "4/2");
}

TEST_F(TutorialTest, ReportingSendsEachPairOnceAndAnnouncesEachTime) {
  BeginnerGuidance& g = Enter(1);
  GuideRow* watcher = Mutable(g, 8, 1);
  watcher->endBehaviour = "$Guide.Step.Completed#3#2";
  g.ShowGuide(watcher);
  ASSERT_EQ(Shown(g), "8_1");
  int analytics = 0;
  TutorialScenes::Get().logTutorialComplete = [&analytics] { ++analytics; };
  g.TellServer(3, 2);  // announced: 5_1 ends on it and the next step shows
  EXPECT_EQ(Shown(g), "8_2");
  g.ShowGuide(watcher);
  g.TellServer(3, 2);
  EXPECT_EQ(Shown(g), "8_2");
  EXPECT_EQ(std::count(g.sent().begin(), g.sent().end(), GuideProgress{3, 2}), 1);
  EXPECT_EQ(g.progress(), (GuideProgress{8, 1}));
  EXPECT_EQ(analytics, 0);  // no settings name the last step
  TutorialScenes::Get().logTutorialComplete = nullptr;
}

TEST_F(TutorialTest, CompletionQueriesAndFinished) {
  BeginnerGuidance& g = Enter(3, {"1_4", "2_3", "99_1"});
  EXPECT_TRUE(g.IsGroupKeyCompleted(1));
  EXPECT_TRUE(g.IsCompleted(2));   // highest step recorded
  EXPECT_TRUE(g.IsCompleted(99));  // no rows: any footprint
  EXPECT_FALSE(g.IsCompleted(4));
  EXPECT_FALSE(g.isFinished());    // the level group 9 is not done
  Enter(3, {"9_2"});
  EXPECT_FALSE(BeginnerGuidance::Instance()->isFinished());  // the first-opening group is not done
  Enter(3, {"9_2", "12_1"});
  EXPECT_TRUE(BeginnerGuidance::Instance()->isFinished());
  Enter(2, {"9_2", "12_1"});
  EXPECT_FALSE(BeginnerGuidance::Instance()->isFinished());  // below the table's highest trigger level
  RUVU::SetGuidanceEnabled(false);
  EXPECT_TRUE(BeginnerGuidance::Instance()->isFinished());
  RUVU::SetGuidanceEnabled(true);
}

TEST_F(TutorialTest, ResumeAfterARestart) {
  struct Case {
    int level;
    std::vector<std::string> footprints;
    std::string shown;
    GuideProgress progress;
  } cases[] = {
      {1, {}, "1_1", {0, 0}},
      {1, {"4_1", "4_2"}, "4_2", {4, 2}},          // key 5 not reached: replayed from midway 2
      {1, {"4_1", "4_6"}, "8_1", {4, 6}},         // past the key: the next group
      {1, {"1_1", "1_4"}, "2_1", {1, 6}},          // completed group: its end is recorded first
      {5, {"9_1"}, "none", {9, 1}},                // a level group the player is past
  };
  for (const Case& c : cases) {
    BeginnerGuidance& g = Enter(c.level, c.footprints);
    g.Init();
    std::string sent;
    for (auto& p : g.sent()) sent += std::to_string(p.guideGroup) + "_" + std::to_string(p.stepId) + " ";
    EXPECT_EQ(Shown(g), c.shown) << c.shown << " sent " << sent;
    EXPECT_EQ(g.progress(), c.progress) << c.shown;
    EXPECT_TRUE(c.shown == "none" || g.hooksAttached()) << c.shown;
  }
  EXPECT_TRUE(BeginnerGuidance::Instance()->isSpecifiedGuideFinished(9, 1));
}

// The last step ends with nothing to follow it (the level group is not due): no step stays
// current to hear its end events again or to read as shown.
TEST_F(TutorialTest, NoStepStaysCurrentAfterTheLastOneEnds) {
  BeginnerGuidance& g = Enter(1, {"2_1"});
  Mutable(g, 3, 1)->endBehaviour = "$UI.OrderPanel.Close";
  g.ShowGuide(g.FindStep(3, 1));
  ASSERT_EQ(Shown(g), "3_1");
  g.OnMsgEvent("UI.OrderPanel.Close", {});
  EXPECT_TRUE(g.isSpecifiedGuideFinished(3, 1));
  EXPECT_EQ(Shown(g), "none");
}

TEST_F(TutorialTest, GroupsStartedByLevelAndByAFirstOpening) {
  BeginnerGuidance& g = Enter(3, {"1_6"});
  g.HandleLevelUp();
  EXPECT_EQ(Shown(g), "9_1");
  g.judgeFirstOpen("OrderPanel");
  EXPECT_EQ(Shown(g), "12_1");
  Enter(3, {"12_1"});
  g.ShowGuide(nullptr);
  g.judgeFirstOpen("OrderPanel");  // a footprint of the group: not again
  EXPECT_EQ(Shown(g), "none");
  EXPECT_TRUE(g.IsGroupSkipLevel(9) == false);
  Enter(4);
  EXPECT_TRUE(g.IsGroupSkipLevel(9));
}

TEST_F(TutorialTest, ShowGuideGuards) {
  BeginnerGuidance& g = Enter(1, {"2_1", "1_4"});
  g.ShowGuide(g.FindStep(1, 1));  // its key step has a footprint
  EXPECT_EQ(Shown(g), "none");
  g.ShowGuide(g.FindStep(8, 1));
  g.ShowGuide(g.FindStep(2, 2));  // an earlier group once begun
  EXPECT_EQ(Shown(g), "8_1");
  RUVU::SetGuidanceEnabled(false);
  g.ShowGuide(g.FindStep(8, 2));
  EXPECT_EQ(Shown(g), "8_1");
  RUVU::SetGuidanceEnabled(true);
  // A step that ends on its own start is reported and replaced at once.
  Mutable(g, 4, 3)->endBehaviour = "$Guide.Step.Start";
  g.ShowGuide(g.FindStep(4, 3));
  EXPECT_EQ(Shown(g), "4_4");
  EXPECT_TRUE(g.isSpecifiedGuideFinished(4, 3));
}

// The workshop asks whether the shown step waits in its window on a target ending with a name:
// the whole path's end counts, in that window only.
TEST_F(TutorialTest, CurrentStepAimsMatchesTheEndOfTheTargetPath) {
  BeginnerGuidance& g = Enter(1);
  EXPECT_FALSE(g.CurrentStepAims("BuildingWorkmenPanel", "SkipBtn"));  // no step shown
  struct Case {
    const char* target;
    const char* window;
    const char* end;
    bool aims;
  } cases[] = {
      {"BuildingWorkmenPanel/Bkgnd/SkipBtn", "BuildingWorkmenPanel", "SkipBtn", true},
      {"BuildingWorkmenPanel/Bkgnd/SkipBtn", "OrderPanel", "SkipBtn", false},
      {"BuildingWorkmenPanel/Bkgnd/SkipBtnLabel", "BuildingWorkmenPanel", "SkipBtn", false},
      {"SkipBtn", "BuildingWorkmenPanel", "Bkgnd/SkipBtn", false},
      {"", "BuildingWorkmenPanel", "", false},
  };
  for (const Case& c : cases) {
    GuideRow* row = Mutable(g, 8, 1);
    row->endUIPanel = "BuildingWorkmenPanel";
    row->endTargetDisplay = c.target;
    g.ShowGuide(row);
    ASSERT_EQ(Shown(g), "8_1") << c.target;
    EXPECT_EQ(g.CurrentStepAims(c.window, c.end), c.aims) << c.target << " " << c.window << " " << c.end;
  }
}

TEST_F(TutorialTest, MapControlLockEndsWithTheFirstDue) {
  BeginnerGuidance& g = Enter(1);
  g.SetDisableMapContrl(0.4f);
  g.SetDisableMapContrl(2);
  EXPECT_TRUE(g.DisableMapContrl());
  world_.Advance(0.5);
  EXPECT_FALSE(g.DisableMapContrl());
}

TEST_F(TutorialTest, ADemonstrationIsShownOnceMoreAfter45Seconds) {
  BeginnerGuidance& g = Enter(1);
  g.ShowGuide(g.FindStep(11, 1));
  g.ShowGuide(g.FindStep(11, 2));
  EXPECT_EQ(g.repeatStepCount(), 0);
  world_.Advance(46);
  EXPECT_EQ(g.repeatStepCount(), 1);
  world_.Advance(46);
  EXPECT_EQ(g.repeatStepCount(), 1);
  EXPECT_EQ(Shown(g), "11_2");
}

TEST_F(TutorialTest, JumpWithMissingKeysRecordsOnlyTheShownStep) {
  BeginnerGuidance& g = Enter(1);
  g.ShowGuide(g.FindStep(4, 1));
  g.ifThereIsNoBlankFieldJumpTo7_1(g.FindStep(4, 1));  // no field at all: the configured step, which is missing
  for (const GuideProgress& p : g.sent()) EXPECT_NE(p.guideGroup, BeginnerGuidance::kMissing);
  EXPECT_TRUE(g.isSpecifiedGuideFinished(4, 1));
  EXPECT_EQ(Shown(g), "4_2");
}

}  // namespace
}  // namespace tutorial_test

namespace tutorial_test {
namespace {

TEST_F(TutorialTest, TheLastStepsAnalyticsGoOutOnItsFirstReportOnly) {
  engine::Files::SetInstallFolder(roots_.install());
  engine::Files::SetDataFolder(roots_.data());
  engine::assets::BundleWriter w;
  w.Add("TypeDefine.txt", "TypeName\tValue\nstring\tstring\nEndGuidanceGroupID\t4\nEndGuidanceStepID\t6\n");
  auto path = engine::Files::JoinUnder(roots_.install(), "BundleResources/bundlesettinginfo/gameconfig/typedefine.txt.ab");
  ASSERT_TRUE(path && w.WriteTo(*path));
  AppSettings::GameConfigTypeDefines::GetInstance().ReloadAll();
  ASSERT_EQ(RizoraZiz::ConstValue("EndGuidanceGroupID"), 4);
  BeginnerGuidance& g = Enter(1);
  int analytics = 0;
  TutorialScenes::Get().logTutorialComplete = [&analytics] { ++analytics; };
  g.TellServer(4, 5);
  g.TellServer(4, 6);
  g.TellServer(4, 6);
  EXPECT_EQ(analytics, 1);
  TutorialScenes::Get().logTutorialComplete = nullptr;
}

}  // namespace
}  // namespace tutorial_test

namespace tutorial_test {
namespace {

// The step table with the hired partner's group, whose fourth step is its key.
class PartnerGroupTest : public TutorialTest {
 protected:
  std::vector<GuideRow> Rows() const override {
    std::vector<GuideRow> rows = Table();
    for (int s = 1; s <= 4; ++s) {
      GuideRow r = Row(BeginnerGuidance::FlowerLittleShopHireNPCGroupID, s, -1, 4);
      r.committedStep = s == 4;
      rows.push_back(r);
    }
    return rows;
  }
};

TEST_F(PartnerGroupTest, ThePartnerWaitsUntilHisGroupEndsOrIsSkipped) {
  struct Case {
    const char* what;
    bool on;
    std::vector<std::string> footprints;
    int level;
    bool startedByLevel3;
    bool holds;
  } cases[] = {
      {"tutorial off", false, {}, 1, false, false},
      {"his group not begun", true, {}, 1, false, true},
      {"his group midway", true, {"32_2"}, 1, false, true},
      {"his key step done", true, {"32_2", "32_4"}, 1, false, false},
      {"his group below the level", true, {}, 4, true, false},
      {"his group at the level", true, {}, 3, true, true},
  };
  for (const Case& c : cases) {
    BeginnerGuidance& g = Enter(c.level, c.footprints);
    RUVU::SetGuidanceEnabled(c.on);
    if (c.startedByLevel3) {
      GuideRow* first = Mutable(g, BeginnerGuidance::FlowerLittleShopHireNPCGroupID, 1);
      first->trigger = BeginnerGuidance::Trigger1;
      first->triggerValue = 3;
    }
    EXPECT_EQ(g.HoldsPartner(), c.holds) << c.what;
  }
}

}  // namespace
}  // namespace tutorial_test
