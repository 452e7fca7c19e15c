// The platform's classes with replacement slots are recorded in the hot-fix configuration under
// the names their look-ups use, below the base their slots come from.
#include <gtest/gtest.h>

#include <typeinfo>

#include "src/core/hotfix_cfg.h"
#include "src/core/singleton.h"
#include "src/platform/facebook_binding_panel.h"
#include "src/platform/game_enter_event_handler.h"
#include "src/platform/game_init_req.h"
#include "src/platform/game_login_req.h"
#include "src/platform/login_panel.h"
#include "src/platform/login_panel_no_sdk.h"
#include "src/platform/migration_panel.h"
#include "src/platform/report_bug_panel.h"
#include "src/platform/statistics_save_log_req.h"

namespace {

// Asks the hot-fix configuration whether each listed class is recorded under the base given for
// it. The class names are derived from the types themselves, so a class that is renamed, or
// recorded under another spelling, fails here.
TEST(HotfixTypesTest, PlatformClassesAreRecordedUnderTheirBase) {
  struct Case {
    // A pointer, because type_info cannot be copied; the object it names lives until the program
    // ends.
    const std::type_info* type;
    const char* base;
  } cases[] = {
      {&typeid(GameInitReq), "Request"},           {&typeid(GameLoginReq), "Request"},
      {&typeid(StatisticsSaveLogReq), "Request"},  {&typeid(GameEnterEventHandler), "BaseCSEventHandler"},
      {&typeid(LoginPanel), "UIBasePanel"},        {&typeid(LoginPanelNoSDK), "UIBasePanel"},
      {&typeid(ReportBugPanel), "UIBasePanel"},    {&typeid(MigrationPanel), "UIBasePanel"},
      {&typeid(FacebookBindingPanel), "UIBasePanel"}, {&typeid(ContactUsPanel), "UIBasePanel"},
  };
  for (const Case& c : cases) {
    std::string name = singleton_detail::SimpleTypeName(*c.type);
    // The check goes by recorded names, so deriving from the base in C++ is not enough to pass.
    EXPECT_TRUE(HotfixCfg::IsSubClassOf(name, c.base)) << name;
  }
}

}  // namespace
