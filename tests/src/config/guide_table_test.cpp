// The shipped tutorial step table reads into its row class, and what its rows name ships with it:
// the texts in every language, the skeleton data and animations of the guide, the groups their
// `next` names, narration frames that fit the screen, and the steps the tutorial's settings point at.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <algorithm>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/json.h"
#include "src/config/rows/Bm_game_guideConfig.h"

namespace guide_table_test {

namespace fs = std::filesystem;
using Bellmeadow::Config::Bm_game_guideConfig;
using engine::json::Json;

const fs::path kContent = fs::path(BM_SOURCE_DIR) / "content";

Json ReadJson(const fs::path& p) {
  std::ifstream in(p);
  std::stringstream s;
  s << in.rdbuf();
  return Json::parse(s.str());
}

std::vector<Bm_game_guideConfig> Rows() {
  std::vector<Bm_game_guideConfig> rows;
  auto read = engine::json::FromJson(ReadJson(kContent / "tables/Bm_game_guideConfig.json"), rows);
  EXPECT_TRUE(read) << read.error;
  return rows;
}

// The integer settings of TypeDefine.txt (header and type lines skipped).
std::map<std::string, int> Settings() {
  std::ifstream in(kContent / "settings/TypeDefine.txt");
  std::map<std::string, int> out;
  std::string line;
  for (int n = 0; std::getline(in, line); ++n) {
    auto tab = line.find('\t');
    if (n < 2 || tab == std::string::npos) continue;
    try {
      out[line.substr(0, tab)] = std::stoi(line.substr(tab + 1));
    } catch (const std::exception&) {
    }
  }
  return out;
}

TEST(GuideTable, TheShippedRowsReadAndNameWhatShips) {
  const std::vector<Bm_game_guideConfig> rows = Rows();
  ASSERT_GT(rows.size(), 20u);
  std::set<std::pair<int, int>> steps;
  std::set<int> groups;
  for (const auto& r : rows) {
    EXPECT_TRUE(steps.emplace(r.guideGroup, r.step).second) << r.guideGroup << "_" << r.step << " twice";
    groups.insert(r.guideGroup);
  }
  std::vector<Json> languages;
  for (int language = 1; language <= 5; ++language)
    languages.push_back(ReadJson(kContent / "texts" / (std::to_string(language) + ".json")));
  std::map<std::string, std::set<std::string>> animations;  // skeleton data name -> its animations
  for (const char* name : {"guide_odette", "guide_demo"}) {
    const Json data = ReadJson(kContent / "templates/beginnerguidance" / (std::string(name) + "_SkeletonData.asset"));
    ASSERT_EQ(data["name"], name);
    for (auto it = data["animations"].begin(); it != data["animations"].end(); ++it) animations[name].insert(it.key());
  }
  int border = -1;
  const Json guidance = ReadJson(kContent / "templates/views/Guidance.prefab");
  for (const Json& view : guidance["children"])
    for (const Json& c : view.value("components", Json::array()))
      if (c.value("type", "") == "NarrateGuidance") border = c.value("Border", -1);
  ASSERT_GE(border, 0) << "the Guidance template sets the narration's border";
  for (const auto& r : rows) {
    SCOPED_TRACE(std::to_string(r.guideGroup) + "_" + std::to_string(r.step));
    std::vector<std::string> texts = {r.chatDialogue, r.tipUiGuide, r.demonstrateAnimationTitle};
    if (r.guideDialogue != "-1") texts.push_back(r.guideDialogue);
    for (const auto& n : r.narrates) texts.push_back(n.textId);
    for (const std::string& id : texts) {
      if (id.empty()) continue;
      for (const Json& language : languages) EXPECT_TRUE(language.contains(id)) << id;
    }
    for (const auto* pair : {&r.chatRoles, &r.guideRoles, &r.demonstrateAnimations}) {
      if (pair->size() != 2) continue;
      EXPECT_TRUE(animations[(*pair)[0]].count((*pair)[1])) << (*pair)[0] << " " << (*pair)[1];
    }
    EXPECT_TRUE(r.next == -1 || groups.count(r.next)) << "next " << r.next;
    // A narration's frame (its opening and half the view's border each side) stays on the
    // narrowest screen the game lays out for, 960 x 640 virtual pixels.
    for (const auto& n : r.narrates) {
      const double margin = border / 2.0;
      EXPECT_TRUE(n.left - margin >= -480 && n.right + margin <= 480 && n.down - margin >= -320 &&
                  n.up + margin <= 320 && n.left < n.right && n.down < n.up)
          << n.textId;
    }
  }
  // The steps the settings name are rows, so their footprints are ones the server stores.
  const std::map<std::string, int> settings = Settings();
  for (const char* key : {"EndGuidance", "IsFlowerSellRelatedGuideFinished_", "ifThereIsNoBlankFieldJumpTo7_1_",
                          "waitTradingShopUIOpenedAndIfNoEmptySlotJumpTo11_10_", "ifAdIsDownJumpTo11_9_",
                          "ifThereIsNoFlowerStandSkipGroup12_", "Guidance_Animation_Delay_"}) {
    const std::string k = key;
    const bool end = k == "EndGuidance";
    auto group = settings.find(k + (end ? "GroupID" : "Group")), step = settings.find(k + (end ? "StepID" : "Step"));
    ASSERT_TRUE(group != settings.end() && step != settings.end()) << key;
    EXPECT_TRUE(steps.count({group->second, step->second})) << key;
  }
  ASSERT_TRUE(settings.count("VisitGuidanceGroupID"));
  bool visit = false;
  for (const auto& r : rows) visit |= r.guideGroup == settings.at("VisitGuidanceGroupID") && r.trigger == 3;
  EXPECT_TRUE(visit) << "the visit group starts on a visit";
}

// The completion settings count a step done once some footprint lies at or after it by number.
// Along the shipped path (group 1, then each group's largest `next`) every footprint reported
// before that step must lie before it by number too, or the step would count as done early.
TEST(GuideTable, NoGroupOnThePathBeforeAFinishingStepOutnumbersIt) {
  const std::vector<Bm_game_guideConfig> rows = Rows();
  std::map<int, std::vector<int>> stepsOf;
  std::map<int, int> nextOf;
  for (const auto& r : rows) {
    stepsOf[r.guideGroup].push_back(r.step);
    nextOf[r.guideGroup] = std::max(nextOf.count(r.guideGroup) ? nextOf[r.guideGroup] : -1, r.next);
  }
  std::vector<std::pair<int, int>> path;
  std::set<int> seen;
  for (int g = stepsOf.empty() ? -1 : stepsOf.begin()->first; g != -1 && seen.insert(g).second; g = nextOf[g]) {
    std::vector<int> steps = stepsOf[g];
    std::sort(steps.begin(), steps.end());
    for (int s : steps) path.emplace_back(g, s);
  }
  const std::map<std::string, int> settings = Settings();
  for (const char* key : {"IsFlowerSellRelatedGuideFinished_", "IsCarRelatedGuideFinished_"}) {
    const int g = settings.at(std::string(key) + "Group"), s = settings.at(std::string(key) + "Step");
    if (g == 0) continue;  // finished for everyone above the level
    const auto at = std::find(path.begin(), path.end(), std::make_pair(g, s));
    ASSERT_NE(at, path.end()) << key << " names no step of the path";
    for (auto p = path.begin(); p != at; ++p)
      EXPECT_TRUE(p->first < g || (p->first == g && p->second < s))
          << key << ": " << p->first << "_" << p->second << " comes first and counts " << g << "_" << s << " done";
  }
}

}  // namespace guide_table_test
