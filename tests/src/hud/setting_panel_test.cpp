// The settings window's gift-code checks and status texts.
#include "src/hud/setting_panel.h"

#include <gtest/gtest.h>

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
