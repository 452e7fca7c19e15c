// The tutorial's footprints on a server out of developer mode, with a step table of the test's
// own: group 1 steps 1 to 3, whose step 3 ripens the crops ("accelarateUnmature"), and group 2
// step 1. Players log in through the SDK, as on a phone.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "server/api/catalogue.h"
#include "server/api/content_reader.h"
#include "server/api/game_content.h"
#include "server/testing/server.h"
#include "server/wire/codes.h"
#include "server_client.h"

namespace server {
namespace guide_api_test {

using wire::Json;
using test::Code;
using test::Session;

// Sends footprints and free ripenings to a test server whose content is the shipped tables with
// only the guide table swapped. Content builds that content, the fixture logs alice in on it, and
// Guide, Guides and FreeSpeedUp each send one call and hand back what it answered. Each test gets
// a server of its own, but the order of calls inside a test matters: the last footprint stored
// decides whether a ripening is granted. The last test leaves the server out and asks the guide
// content directly.
constexpr int kDaisy = 40010001;
const char* const kField = "36x39";  // a field of the shipped starting town

// The index is group * 100 + step, so group 1 step 3 gets 103; steps must stay below 100 for
// indexes to differ between groups. An empty action makes an ordinary step.
Json GuideRow(int group, int step, const char* action = "") {
  return Json{{"indexId", group * 100 + step}, {"guideGroup", group}, {"step", step}, {"additionalLogic", action},
              {"parentLevel", 0}};
}

// Keys each table by its file name without the extension, so Bm_gameConfig.json is found under
// "Bm_gameConfig", the form Content looks it up by. Files with another extension are skipped. The
// folder is read again at each call.
MapContent::Tables ShippedTables() {
  const std::string folder = DefaultContentFolder();
  MapContent::Tables tables;
  for (const auto& file : std::filesystem::directory_iterator(folder + "/tables"))
    if (file.path().extension() == ".json") tables[file.path().stem().string()] = content::ReadJson(file.path().string());
  return tables;
}

// Swaps the guide table alone, so the field, the daisy and a new player's start stay the shipped
// ones. Rows that break the guide's rules surface as a ContentError thrown from here, which the
// content test relies on.
std::shared_ptr<const GameContent> Content(Json guideRows) {
  MapContent::Tables tables = ShippedTables();
  tables["Bm_game_guideConfig"] = std::move(guideRows);
  return GameContent::FromJson(content::ReadJson(DefaultContentFolder() + "/server/new_player.json"),
                               tables["Module_item_defConfig"], tables["Bm_gameConfig"], tables);
}

// The ripening row must stay at index 2: the content test sets its level limit by that position.
Json TestSteps() {
  return Json::array({GuideRow(1, 1), GuideRow(1, 2), GuideRow(1, 3, "accelarateUnmature"), GuideRow(2, 1)});
}

class GuideApiTest : public ::testing::Test {
 protected:
  GuideApiTest() : server({.gameContent = Content(TestSteps())}), alice(Login("alice")) {}

  // Posts the login without a session, because its answer is what supplies the user id and token
  // that later calls carry. The SDK token goes in twice, inside the record and as the last
  // parameter.
  Session Login(const std::string& sdkId) {
    std::string token = server.SdkToken(sdkId);
    Json record{{"msg", ""},   {"code", 0},   {"timestamp", 1}, {"sdk_id", sdkId}, {"fb_id", ""},
                {"gg_id", ""}, {"gc_id", ""}, {"vn_id", ""},    {"token", token},  {"operation_type", 5}};
    std::string entry =
        Json::array({Json::array({"game.login", Json::array({sdkId, "RiDir", "1001", 7, "device-1", record, token})})})
            .dump();
    const Json msg = test::Post(server, test::Package({entry}))["msg"][0];
    EXPECT_EQ(Code(msg), 0) << msg.dump();
    return Session{msg.value("USER_ID", std::int64_t(0)), msg.value("TOKEN", std::string())};
  }

  // Makes one package entry: a text holding a list of [api, params] pairs, here a list of one. It
  // is for tests that build a package by hand, to send two entries together or to post the same
  // text twice.
  static std::string Entry(const std::string& api, const Json& params) {
    return Json::array({Json::array({api, params})}).dump();
  }
  Json Call(const std::string& api, const Json& params, Session& s) { return test::CallFirst(server, api, params, s); }
  Json Guide(int group, int step, Session& s) { return Call("game.guide", Json::array({s.userId, group, step}), s); }
  Json Guide(int group, int step) { return Guide(group, step, alice); }
  // Reads the footprints back through game.init, so a check sees what was stored and not what
  // game.guide answered.
  Json Guides(Session& s) { return Call("game.init", Json::array({s.userId}), s)["guideVo"]["guides"]; }
  Json FreeSpeedUp() {
    return Call("plant.freeSpeedUp", Json::array({alice.userId, kField, server.clock().NowSeconds()}), alice);
  }

  // The server must stay declared before alice: members are built in this order, and alice's
  // initializer logs in to it.
  testing::Server server;
  Session alice;
};

// Five footprints go in, two of them repeats. A repeat is answered with 0 as well but adds
// nothing, so three remain, keyed by arrival and not by step: 1_2 comes before 1_1. Bob's list
// counts from 1 on its own.
TEST_F(GuideApiTest, FootprintsAreStoredOnceAndComeBackInArrivalOrder) {
  Session bob = Login("bob");
  const Json vo = Call("game.init", Json::array({alice.userId}), alice)["guideVo"];
  EXPECT_EQ(vo, (Json{{"userId", alice.userId}, {"guides", Json::object()}}));
  for (auto [group, step] : {std::pair{1, 2}, {1, 1}, {1, 2}, {2, 1}, {1, 1}}) EXPECT_EQ(Code(Guide(group, step)), 0);
  ASSERT_EQ(Code(Guide(1, 3, bob)), 0);
  EXPECT_EQ(Guides(alice), (Json{{"1", "1_2"}, {"2", "1_1"}, {"3", "2_1"}}));
  EXPECT_EQ(Guides(bob), (Json{{"1", "1_3"}}));
  // A visitor learns nothing of them.
  EXPECT_EQ(Call("visit.init", Json::array({bob.userId, alice.userId, 1}), bob)["guideVo"], Json::object());
}

// The last case names a pair the table does have, so only the foreign user id can be the reason
// for its refusal. Afterwards alice still has just her first footprint and bob has none.
TEST_F(GuideApiTest, PairsOutsideTheStepTableAndBadParametersAreRefused) {
  ASSERT_EQ(Code(Guide(1, 1)), 0);
  Session bob = Login("bob");
  struct Case {
    const char* name;
    Json params;
    int code;
  };
  const Case cases[] = {
      {"a group without rows", Json::array({alice.userId, 3, 1}), codes::kNoSuchGuideStep},
      {"a step the group lacks", Json::array({alice.userId, 1, 4}), codes::kNoSuchGuideStep},
      {"nothing done yet", Json::array({alice.userId, 0, 0}), codes::kNoSuchGuideStep},
      {"a step that is no number", Json::array({alice.userId, 1, "2"}), codes::kBadParameter},
      {"no step", Json::array({alice.userId, 1}), codes::kBadParameter},
      {"another player's id", Json::array({bob.userId, 1, 2}), codes::kNotTheCaller},
  };
  for (const Case& c : cases) EXPECT_EQ(Code(Call("game.guide", c.params, alice)), c.code) << c.name;
  EXPECT_EQ(Guides(alice), (Json{{"1", "1_1"}}));
  EXPECT_EQ(Guides(bob), Json::object());
}

TEST_F(GuideApiTest, TheFreeRipeningIsGrantedOnlyOnTheRipeningStep) {
  ASSERT_EQ(Code(Call("plant.plant", Json::array({alice.userId, kField, kDaisy, server.clock().NowSeconds()}), alice)),
            0);
  EXPECT_EQ(Code(FreeSpeedUp()), codes::kNotAtRipeningStep) << "no footprint yet";
  ASSERT_EQ(Code(Guide(1, 1)), 0);
  EXPECT_EQ(Code(FreeSpeedUp()), codes::kNotAtRipeningStep) << "two steps before it";
  ASSERT_EQ(Code(Guide(1, 2)), 0);
  // The tutorial sends the ripening of each crop, then the step's footprint, in one package.
  const std::string package = test::Package(
      {Entry("plant.freeSpeedUp", Json::array({alice.userId, kField, server.clock().NowSeconds()})),
       Entry("game.guide", Json::array({alice.userId, 1, 3}))},
      alice.token, alice.pkgIndex++);
  // The answers come back in the order of the entries. The ripening has to come first: once 1_3 is
  // stored, a ripening is refused, as the check further down shows.
  const Json first = test::Post(server, package);
  ASSERT_EQ(Code(first["msg"][0]), 0) << first.dump();
  ASSERT_EQ(Code(first["msg"][1]), 0);
  EXPECT_EQ(Code(Call("plant.harvest", Json::array({alice.userId, kField, server.clock().NowSeconds()}), alice)), 0);
  ASSERT_EQ(Code(Call("plant.plant", Json::array({alice.userId, kField, kDaisy, server.clock().NowSeconds()}), alice)),
            0);
  EXPECT_EQ(Code(FreeSpeedUp()), codes::kNotAtRipeningStep) << "past the ripening step";
  // A resend of the lost answer replays it instead of ripening again (which would be refused now).
  const Json again = test::Post(server, package);
  // The kept text still carries the package index it was built with, so this is a true resend even
  // though a harvest, a planting and a refused ripening came in between.
  EXPECT_EQ(again["msg"], first["msg"]);
  EXPECT_EQ(Guides(alice), (Json{{"1", "1_1"}, {"2", "1_2"}, {"3", "1_3"}}));
}

// The last footprint stays 1_2 throughout, so the step would permit every ripening here. What
// refuses the second and third is the crop: one was ripened already, the other was sown
// afterwards.
TEST_F(GuideApiTest, AClientStayingOnTheStepBeforeTheRipeningRipensEachGrowingCropOnceAndNothingSownLater) {
  auto now = [&] { return server.clock().NowSeconds(); };
  auto plant = [&] { return Code(Call("plant.plant", Json::array({alice.userId, kField, kDaisy, now()}), alice)); };
  auto crop = [&] { return Call("game.init", Json::array({alice.userId}), alice)["plantList"]; };
  ASSERT_EQ(plant(), 0);
  ASSERT_EQ(Code(Guide(1, 1)), 0);
  ASSERT_EQ(Code(Guide(1, 2)), 0);
  ASSERT_EQ(Code(FreeSpeedUp()), 0);
  const Json ripe = crop();
  EXPECT_EQ(Code(FreeSpeedUp()), codes::kNotAtRipeningStep) << "ripened once";
  ASSERT_EQ(Code(Call("plant.harvest", Json::array({alice.userId, kField, now()}), alice)), 0);
  // The footprint stays where it was, but a crop sown now was not growing when the step asked.
  ASSERT_EQ(plant(), 0);
  const Json sown = crop();
  EXPECT_EQ(Code(FreeSpeedUp()), codes::kNotAtRipeningStep) << "sown after the ripening";
  EXPECT_EQ(crop(), sown) << "a refusal changes nothing";
  // Gives the check above its worth: if a ripened and a fresh crop read the same, a ripening that
  // slipped through would go unseen.
  EXPECT_NE(ripe, sown);
}

// The level limit of 3 is inclusive: after 1_2, levels 1 and 3 are granted and 4 is not. The other
// cases stay at level 1, so there only the footprint can refuse: the ripening step itself, another
// group, or none at all.
TEST(GuideContentTest, TheRipeningStepAndItsLevelLimitComeFromTheTable) {
  Json rows = TestSteps();
  rows[2]["parentLevel"] = 3;
  auto content = Content(rows);
  struct Case {
    std::optional<GuideStep> last;
    std::int64_t level;
    bool granted;
  };
  const Case cases[] = {
      {GuideStep{1, 2}, 1, true},  {GuideStep{1, 2}, 3, true}, {GuideStep{1, 2}, 4, false},
      {GuideStep{1, 3}, 1, false}, {GuideStep{2, 1}, 1, false}, {std::nullopt, 1, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(content->guide().AtRipeningStep(c.last, c.level), c.granted) << c.level;
  // A ripening step needs a step before it in its group; a pair may appear once.
  EXPECT_THROW(Content(Json::array({GuideRow(1, 1, "accelarateUnmature")})), ContentError);
  EXPECT_THROW(Content(Json::array({GuideRow(1, 1), GuideRow(1, 1)})), ContentError);
  // A row of group 0 is refused as well when the content is built.
  EXPECT_THROW(Content(Json::array({GuideRow(0, 1)})), ContentError);
}

}  // namespace guide_api_test
}  // namespace server
