// The settings window's gift-code checks and status texts, and the intro film's stand-in.
#include "src/hud/setting_panel.h"

#include <gtest/gtest.h>

#include "engine/sdk/sdk_host.h"
#include "engine/testing/world.h"
#include "engine/ui/event_listener.h"
#include "engine/ui/label.h"
#include "engine/ui/root.h"
#include "src/data/user_data_manager.h"
#include "src/hud/intro_movie.h"
#include "src/platform/sdk/ridir_help.h"

namespace {

TEST(SettingPanelTest, GiftCodesAreSixteenBytesAndEachStatusHasItsText) {
  const std::pair<std::string, std::string> checks[] = {
      {"", "common_txt_inputEmpty"},
      {"ABCDEFGHIJKLMNO", "setting_txt10"},    // 15 bytes
      {"ABCDEFGHIJKLMNOPQ", "setting_txt10"},  // 17 bytes
      {"ABCDEFGHIJKLMNO\xC3\xA9", "setting_txt10"},  // 16 characters, 17 bytes
      {"ABCDEFGHIJKLMNOP", ""},
  };
  for (const auto& [code, expected] : checks) EXPECT_EQ(CheckGiftCode(code), expected) << code;

  const std::pair<int, const char*> statuses[] = {{1, "setting_txt13"}, {2, "setting_txt10"}, {3, "setting_txt11"},
                                                  {4, "setting_txt11"}, {5, "setting_txt14"}, {6, "setting_txt12"},
                                                  {7, "setting_txt15"}};
  for (auto [status, text] : statuses) EXPECT_STREQ(GiftCodeStatusText(status), text) << status;
  EXPECT_EQ(GiftCodeStatusText(0), nullptr);
  EXPECT_EQ(GiftCodeStatusText(8), nullptr);
}

}  // namespace

namespace {

// The intro film's stand-in: the request is recorded, one film plays at a time, a tap ends it.
TEST(IntroMovieTest, OneFilmCoversTheScreenUntilATap) {
  engine::testing::World world;
  engine::Object* root = engine::Object::Create("UI Root");
  root->SetTag("GuiRoot");
  root->AddComponent<engine::ui::Root>();
  IntroMovie* movie = IntroMovie::Play();
  ASSERT_NE(movie, nullptr);
  EXPECT_EQ(IntroMovie::Play("other.mp4"), movie) << "a film already playing keeps playing";
  const auto plays = engine::sdk::Recorder::Of("movie", "PlayFullScreenMovie");
  ASSERT_EQ(plays.size(), 1u);
  EXPECT_EQ(plays[0].args, engine::json::Json::array({"Prelude/Bellmeadow.mp4", "black", "CancelOnInput", "AspectFill"}));
  EXPECT_EQ(movie->object().transform().parent(), &root->transform());
  engine::ui::EventListener::Get(&movie->object())->onClick(&movie->object());
  world.StepFrames(1);
  EXPECT_EQ(IntroMovie::Playing(), nullptr);
  EXPECT_EQ(engine::sdk::Recorder::Of("movie", "Ended").size(), 1u);
}

}  // namespace

namespace {

// The binding button hands the platform a one-shot result callback: a failure, or a success
// after the window was closed, changes nothing; a success while it is shown redraws it; a
// window that is gone is not touched.
TEST(SettingPanelTest, BindingResultReachesOnlyAShownWindow) {
  engine::testing::World world;
  engine::Object* host = engine::Object::Create("SettingPanel");
  engine::Object* name = engine::Object::Create("TownName", engine::Object::Create("Panel1", host));
  auto* label = name->AddComponent<engine::ui::Label>();
  auto* panel = host->AddComponent<SettingPanel>();
  std::string& nickName = UserDataManager::Instance().personalInfo.nickName;
  auto shown = [&] { return label->text(); };

  panel->StartBinding();
  ASSERT_TRUE(static_cast<bool>(RIDIRHelp::Instance().OnAccountBinding));
  nickName = "Failed";
  RIDIRHelp::Instance().OnAccountBinding(false);
  EXPECT_NE(shown(), "Failed") << "a failed binding redraws nothing";
  host->SetActive(false);
  nickName = "Closed";
  RIDIRHelp::Instance().OnAccountBinding(true);
  EXPECT_NE(shown(), "Closed") << "a closed window is not redrawn";
  host->SetActive(true);
  panel->StartBinding();
  nickName = "Bound";
  RIDIRHelp::Instance().OnAccountBinding(true);
  EXPECT_EQ(shown(), "Bound");
  panel->StartBinding();
  engine::DestroyImmediate(host);
  RIDIRHelp::Instance().OnAccountBinding(true);  // the window is gone: nothing is touched
}

}  // namespace
