// A logged-in own town with a small step table: group 1 (steps 1-6, key 4), 2 (1-3), 3 (1),
// 4 (1-6, key 5, midway 2, then 8), 8 (1-2), 9 (level 3, key 2), 11 (a demonstration, then a
// step), 12 (the first opening of "OrderPanel"); groups the load-time patches touch are left out but for 2-2 and 3-1. Rows show nothing of their own (type 10) unless a test says otherwise.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/prefs.h"
#include "src/config/rows/Bm_game_guideConfig.h"
#include "src/core/messenger.h"
#include "src/core/request_queue_manager.h"
#include "src/hud/ruvu.h"
#include "src/tutorial/beginner_guidance.h"
#include "tests/src/data/data_fixture.h"

namespace tutorial_test {

using namespace Bellmeadow::Config;

inline GuideRow Row(int group, int step, int next = -1, int trigger = 2, int triggerValue = -1) {
  GuideRow r;
  r.indexId = group * 100 + step;
  r.guideGroup = group;
  r.step = step;
  r.guideType = 10;
  r.next = next;
  r.trigger = trigger;
  r.triggerValue = triggerValue;
  r.tagPositionValues = {1, 0, 0};
  return r;
}

inline std::vector<GuideRow> Table() {
  std::vector<GuideRow> rows;
  for (int s = 1; s <= 6; ++s) rows.push_back(Row(1, s, 2));
  rows[3].committedStep = true;
  for (int s = 1; s <= 3; ++s) rows.push_back(Row(2, s));
  rows.push_back(Row(3, 1));
  for (int s = 1; s <= 6; ++s) {
    GuideRow r = Row(4, s, 8);
    r.committedStep = s == 5;
    r.midway = s == 2;
    rows.push_back(r);
  }
  rows.push_back(Row(8, 1));
  rows.push_back(Row(8, 2));
  GuideRow l1 = Row(9, 1, -1, 1, 3), l2 = Row(9, 2, -1, 1, 3);
  l2.committedStep = true;
  rows.push_back(l1);
  rows.push_back(l2);
  GuideRow demo = Row(11, 1);
  demo.guideType = 4;
  rows.push_back(demo);
  rows.push_back(Row(11, 2));
  GuideRow first = Row(12, 1, -1, 4);
  first.endUIPanel = "OrderPanel";
  rows.push_back(first);
  return rows;
}

inline std::string Payload(int level, const std::string& guides) {
  std::string p = data_test::OwnPayload(7, level);
  p.pop_back();
  return p + R"(,"guideVo":{"userId":7,"guides":{)" + guides + "}}}";
}

class TutorialTest : public data_test::DataTest {
 protected:
  void SetUp() override {
    data_test::DataTest::SetUp();
    engine::Prefs::Open(roots_.data() + "/prefs.json");
  }
  void TearDown() override {
    if (BeginnerGuidance::Exists()) engine::DestroyImmediate(&BeginnerGuidance::Instance()->object());
  }
  void AddTables(config_test::ConfigBundle& b) override { b.Table(Rows()); }
  virtual std::vector<GuideRow> Rows() const { return Table(); }

  // Enters the own town at a level with footprints ("1_3","2_1"...), and loads the steps.
  BeginnerGuidance& Enter(int level, const std::vector<std::string>& footprints = {}) {
    std::string guides;
    for (std::size_t i = 0; i < footprints.size(); ++i)
      guides += (i ? "," : "") + std::string("\"") + std::to_string(i + 1) + "\":\"" + footprints[i] + "\"";
    DataManager::Instance()->Init(DataTest::Payload(tutorial_test::Payload(level, guides)));
    BeginnerGuidance& g = *BeginnerGuidance::Instance();
    g.LoadSteps();
    g.InitData(GuideVo::FromJson(DataManager::Instance()->current()->guideVo));
    return g;
  }
  static std::string Shown(const BeginnerGuidance& g) {
    const GuideRow* c = g.CurrentGuide();
    return c ? std::to_string(c->guideGroup) + "_" + std::to_string(c->step) : "none";
  }
  GuideRow* Mutable(BeginnerGuidance& g, int group, int step) { return const_cast<GuideRow*>(g.FindStep(group, step)); }
};

}  // namespace tutorial_test
