// The hot-fix configuration: descent by base-class names, the subclasses of each collected base,
// the namespaces, and records named as the slot look-ups name the classes.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <typeinfo>

#include "engine/core/log.h"
#include "src/core/btn_request.h"
#include "src/core/hotfix_cfg.h"
#include "src/core/singleton.h"
#include "src/core/sync.h"

namespace {

bool Has(const std::vector<std::string>& list, const std::string& name) {
  return std::find(list.begin(), list.end(), name) != list.end();
}

TEST(HotfixCfgTest, DescentWalksTheBaseClassNames) {
  struct Case {
    const char* type;
    const char* base;
    bool sub;
  } cases[] = {
      {"GameInitReq", "Request", true},
      {"LoginPanel", "UIBasePanel", true},
      {"LoginPanel", "Component", true},  // through UIBasePanel's own base
      {"MailHandler", "BaseCSEventHandler", true},
      {"MailHandler", "Request", false},
      {"Request", "Request", false},  // a class is no subclass of itself
      {"UIBasePanel", "LoginPanel", false},
      {"NoSuchClass", "Request", false},
      {"Request", "", false},
  };
  for (const Case& c : cases) EXPECT_EQ(HotfixCfg::IsSubClassOf(c.type, c.base), c.sub) << c.type << " < " << c.base;
}

TEST(HotfixCfgTest, EachCollectedBaseGivesItsRecordedSubclasses) {
  ASSERT_EQ(HotfixCfg::subTypes().size(), 8u);
  std::set<std::string> collected;
  for (const std::string& base : HotfixCfg::subTypes()) {
    for (const std::string& type : HotfixCfg::GetTypesByBaseType(base)) {
      EXPECT_TRUE(HotfixCfg::IsSubClassOf(type, base)) << type;
      EXPECT_NE(type, base);
      collected.insert(type);
    }
  }
  auto requests = HotfixCfg::GetTypesByBaseType("Request");
  EXPECT_TRUE(Has(requests, "GameLoginReq") && Has(requests, "ItemSellReq") && Has(requests, "BtnRequest"));
  EXPECT_FALSE(Has(requests, "LoginPanel"));
  EXPECT_TRUE(HotfixCfg::GetTypesByBaseType("ThingCtrller").empty()) << "no recorded class derives from it";
  // Every class with a slot below a collected base is found through that base.
  for (const std::string& name : HotfixCfg::by_field()) {
    const HotfixType* t = HotfixCfg::Find(name);
    ASSERT_NE(t, nullptr) << name;
    if (!t->baseName.empty()) {
      EXPECT_TRUE(collected.contains(name)) << name;
    }
  }
  EXPECT_EQ(HotfixCfg::OwnCode().size(), HotfixCfg::Types().size());
}

TEST(HotfixCfgTest, NamesAreUniqueAndEachNamespaceIsLoggedOnce) {
  std::set<std::string> names;
  for (const HotfixType& t : HotfixCfg::Types()) EXPECT_TRUE(names.insert(t.name).second) << "twice: " << t.name;
  engine::LogCapture log;
  auto spaces = HotfixCfg::CollectNameSpace();
  EXPECT_EQ(std::set<std::string>(spaces.begin(), spaces.end()).size(), spaces.size());
  EXPECT_EQ(log.entries().size(), spaces.size());
  EXPECT_TRUE(log.Contains("hot-fix namespace: (global)"));
  EXPECT_EQ(HotfixCfg::CallLuaDelegate().size(), 2u);
}

// The records carry the names the request look-ups use; a renamed class shows here.
TEST(HotfixCfgTest, CoreRequestsAreRecordedUnderTheirLookUpNames) {
  for (const std::type_info* type : {&typeid(BtnRequest), &typeid(Sync)}) {
    std::string name = singleton_detail::SimpleTypeName(*type);
    EXPECT_TRUE(HotfixCfg::IsSubClassOf(name, "Request")) << name;
    EXPECT_TRUE(Has(HotfixCfg::by_field(), name)) << name;
  }
}

}  // namespace
