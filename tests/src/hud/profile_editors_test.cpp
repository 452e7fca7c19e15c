// The town-name editor's client checks and encoding, the banned-word test behind them, and the
// undo of a rename the server refused.
#include "src/hud/profile_editors.h"

#include <gtest/gtest.h>

#include "engine/assets/bundle_writer.h"
#include "engine/core/files.h"
#include "engine/testing/world.h"
#include "src/app/setting_proxy.h"
#include "src/config/config_fixture.h"
#include "src/core/messenger.h"
#include "src/data/user_data_manager.h"
#include "src/social/sensitive_expression.h"

namespace {

// Encoding works byte by byte, so the two-byte é gives two escapes, with upper-case hex digits. A
// space has to become %20 and not a plus, because a plus typed by the player is itself escaped, as
// %2B.
TEST(EscapeTownNameTest, KeepsTheUnreservedMarksAndEncodesUtf8Bytes) {
  const std::pair<const char*, const char*> cases[] = {
      {"Rose Hill", "Rose%20Hill"},
      {"a-b_c.d!e~f*g'h(i)j", "a-b_c.d!e~f*g'h(i)j"},
      {"\xC3\xA9t\xC3\xA9", "%C3%A9t%C3%A9"},
      {"50% & more+", "50%25%20%26%20more%2B"},
      {"", ""},
  };
  for (auto [raw, encoded] : cases) EXPECT_EQ(EscapeTownName(raw), encoded) << raw;
}

class TownNameCheckTest : public ::testing::Test {
 protected:
  TownNameCheckTest() {
    engine::assets::BundleWriter w;
    // The table is tab-separated text with a header row. IsSensitiveTrimSpace set to 1 is what
    // lets "Bad Word" match the listed "BadWord" below.
    w.Add("TypeDefine.txt", "TypeName\tValue\nstring\tstring\nIsSensitiveTrimSpace\t1\n");
    EXPECT_TRUE(w.WriteTo(*engine::Files::JoinUnder(
        roots.install(), "BundleResources/bundlesettinginfo/gameconfig/typedefine.txt.ab")));
    // The empty entry is deliberate input: an empty string is found inside any text, so a plain
    // search would block every name. The accepted "00" shows that it is skipped.
    SensitiveExpression::Instance().wordsOfName = {"BadWord", ""};
    SensitiveExpression::Instance().words = {"rude"};
  }
  engine::testing::World world;
  config_test::TempRoots roots;
};

TEST_F(TownNameCheckTest, ChecksRunInOrderOnTheRawText) {
  const std::pair<std::string, std::string> cases[] = {
      {"0", "common_txt_blockWord"},
      {" 0 ", "common_txt_blockWord"},
      {"00", ""},
      {"my badword town", "common_txt_blockWord"},
      {"Bad Word", "common_txt_blockWord"},  // the spaces go before the test
      {"rude town", ""},                     // the general list is not the name list
      {"   ", "common_txt_inputEmpty"},
      {"", "common_txt_inputEmpty"},
      {"abcdefghijklmnop", ""},             // 16 bytes
      {"abcdefghijklmnopq", "common_txt_nametoolong"},
      {std::string(8 * 2, 'x'), ""},
      {"\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9", ""},  // 8 two-byte characters
      {"\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9", "common_txt_nametoolong"},
      {"  padded name  ", ""},  // blanks count as bytes but do not block
  };
  // The limit passed is 16 and counts bytes, not characters: eight é are 16 bytes and pass, nine
  // are 18 and fail. The padded name is 15 bytes with its blanks.
  for (const auto& [raw, expected] : cases) EXPECT_EQ(CheckTownName(raw, 16), expected) << "\"" << raw << "\"";
}

// The second argument picks the list: true tests against the name list, false against the general
// one. Matching ignores case in both, and empty text is never a hit, even with the empty entry in
// the name list.
TEST_F(TownNameCheckTest, TheGeneralListIsForFreeText) {
  EXPECT_TRUE(SensitiveExpression::Instance().IsSensitive("so RUDE", false));
  EXPECT_FALSE(SensitiveExpression::Instance().IsSensitive("so RUDE", true));
  EXPECT_FALSE(SensitiveExpression::Instance().IsSensitive("", true));
}

TEST(EditNamePanelTest, ARefusedRenameRestoresBothFieldsAndAnnouncesIt) {
  engine::testing::World world;
  UserDataManager& user = UserDataManager::Instance();
  user.bellmeadowInfo = Vo::ModuleProfileInfo{};
  user.personalInfo.nickName = "Old Town";
  // This has to come between the two assignments: it keeps "Old Town" as the value to go back to.
  // Saved after the second one, the refused name would be restored.
  user.personalInfo.SavePrevious();
  user.personalInfo.nickName = "New Town";
  user.bellmeadowInfo->info = "\"New Town\"";
  int announced = 0;
  Messenger::AddListener(app::SettingProxy::EDIT_TOWN_NAME, [&announced](const std::string&, const Values&) { ++announced; });
  // Restore works on the shared user data and the messenger, so it needs no open panel and accepts
  // null here.
  EditNamePanel::Restore(nullptr);
  EXPECT_EQ(user.personalInfo.nickName, "Old Town");
  EXPECT_EQ(user.bellmeadowInfo->info, "\"Old Town\"");  // as the server writes it
  EXPECT_EQ(announced, 1);
}

}  // namespace
