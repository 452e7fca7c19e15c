/*
 * Keeps a fixed table of class names and their base names and answers every query from it. Find()
 * looks up one record, IsSubClassOf() climbs from record to record through Find(), and the lists
 * by base or by slot filter the table with IsSubClassOf(). The table is filled during static
 * initialization, so these functions must not be called from another file's static initializers.
 */
#include "src/core/hotfix_cfg.h"

#include <algorithm>

#include "engine/core/log.h"

namespace {

// The game's classes that carry slots, with the base classes their look-ups go through. A class
// added under one of these bases belongs here.
const std::vector<HotfixType> kTypes = {
    // Base classes.
    {"Request", "", ""},
    {"BaseCSEventHandler", "", ""},
    {"UIBasePanel", "", "Component"},
    {"SingleInstance", "", "Component"},
    {"DataWrapContent", "", "Component"},
    {"DataWrapContentItem", "", "Component"},
    {"Proxy", "", ""},
    // Requests: "Sucess" and "Fail".
    {"BtnRequest", "", "Request"},
    {"Sync", "", "Request"},
    {"GameInitReq", "", "Request"},
    {"GameLoginReq", "", "Request"},
    {"StatisticsSaveLogReq", "", "Request"},
    {"ItemQuickBuyReq", "", "Request"},
    {"ItemSellReq", "", "Request"},
    // Event handlers: "handler".
    {"ConfirmHandler", "", "BaseCSEventHandler"},
    {"GameEnterEventHandler", "", "BaseCSEventHandler"},
    {"MailHandler", "", "BaseCSEventHandler"},
    {"MsgBoardHandler", "", "BaseCSEventHandler"},
    {"LikeHandler", "", "BaseCSEventHandler"},
    {"RankBuildingHandler", "", "BaseCSEventHandler"},
    {"OrderHandler", "", "BaseCSEventHandler"},
    {"TrainOrderHandler", "", "BaseCSEventHandler"},
    {"BuyMaterialHandler", "", "BaseCSEventHandler"},
    {"DepotHandler", "", "BaseCSEventHandler"},
    {"PartyHandle", "", "BaseCSEventHandler"},
    {"GachaHandler", "", "BaseCSEventHandler"},
    {"SignInHandler", "", "BaseCSEventHandler"},
    {"CocMissionHandler", "", "BaseCSEventHandler"},
    {"MineHandler", "", "BaseCSEventHandler"},
    {"BuildingWorkmenHandler", "", "BaseCSEventHandler"},
    {"MapHandler", "", "BaseCSEventHandler"},
    {"AchievementHandler", "", "BaseCSEventHandler"},
    {"RechargePanelHandler", "", "BaseCSEventHandler"},
    // Window components: "InitPanel", "OnOpen" and "onClose" under a script controller.
    {"SelectItemCountUI", "", "UIBasePanel"},
    {"SelectDepotItemUI", "", "UIBasePanel"},
    {"CommonRewardDialog", "", "UIBasePanel"},
    {"ConfirmPanel", "", "UIBasePanel"},
    {"UserLevelUpTipUI", "", "UIBasePanel"},
    {"ReportBugPanel", "", "UIBasePanel"},
    {"MigrationPanel", "", "UIBasePanel"},
    {"FacebookBindingPanel", "", "UIBasePanel"},
    {"ContactUsPanel", "", "UIBasePanel"},
    {"LoginPanelNoSDK", "", "UIBasePanel"},
    {"LoginPanel", "", "UIBasePanel"},
};

}  // namespace

// Hands out the table itself, so the reference and the pointers from Find() stay valid while the
// program runs.
const std::vector<HotfixType>& HotfixCfg::Types() { return kTypes; }

const HotfixType* HotfixCfg::Find(std::string_view name) {
  // Compares the class name alone, exactly and with case; the namespace plays no part, so two
  // records of the same name would hide the second.
  auto it = std::find_if(kTypes.begin(), kTypes.end(), [name](const HotfixType& t) { return t.name == name; });
  return it == kTypes.end() ? nullptr : &*it;
}

const std::vector<std::string>& HotfixCfg::by_field() {
  // Built on the first call and kept, which is sound because the table is constant.
  static const std::vector<std::string> list = [] {
    // These two are added by hand because IsSubClassOf() is false for a type against itself, so
    // the loop below would leave them out. UIBasePanel is not added, only its subclasses.
    std::vector<std::string> out = {"Request", "BaseCSEventHandler"};
    for (const HotfixType& t : kTypes)
      if (IsSubClassOf(t.name, "Request") || IsSubClassOf(t.name, "BaseCSEventHandler") ||
          IsSubClassOf(t.name, "UIBasePanel"))
        out.push_back(t.name);
    return out;
  }();
  return list;
}

std::vector<std::string> HotfixCfg::OwnCode() {
  std::vector<std::string> out;
  // Copies the names into a new list on each call, so a caller may change its result freely.
  for (const HotfixType& t : kTypes) out.push_back(t.name);
  return out;
}

const std::vector<std::string>& HotfixCfg::subTypes() {
  static const std::vector<std::string> bases = {"UIBasePanel",    "Proxy",           "ThingCtrller", "BaseCSEventHandler",
                                                 "SingleInstance", "DataWrapContent", "Request",      "DataWrapContentItem"};
  return bases;
}

std::vector<std::string> HotfixCfg::GetTypesByBaseType(std::string_view baseName) {
  std::vector<std::string> out;
  // The loop follows the table, which gives the result its order. A base with no descendants, such
  // as Proxy, yields an empty list.
  for (const HotfixType& t : kTypes)
    if (IsSubClassOf(t.name, baseName)) out.push_back(t.name);
  return out;
}

// For LoginPanel and Component, the first step compares UIBasePanel and fails, the second moves to
// the UIBasePanel record, whose base is Component, and answers true.
bool HotfixCfg::IsSubClassOf(std::string_view type, std::string_view baseName) {
  const HotfixType* t = Find(type);
  // The records form no cycle; the bound keeps a faulty record from looping.
  for (std::size_t steps = 0; t && !t->baseName.empty() && steps <= kTypes.size(); ++steps) {
    // Compared before the base's own record is looked up, so a base that has no record, as
    // Component has none, can still match.
    if (t->baseName == baseName) return true;
    // Becomes null when the base has no record, which ends the walk with false.
    t = Find(t->baseName);
  }
  return false;
}

std::vector<std::string> HotfixCfg::CallLuaDelegate() {
  // A replacement (a script function standing in for a method, given the object and the
  // arguments) and the argument-less script function a native caller runs.
  return {"engine::lua::Replacement", "std::function<void()>"};
}

std::vector<std::string> HotfixCfg::CollectNameSpace() {
  std::vector<std::string> out;
  // Searching the output list keeps the first-seen order that a sorted set would lose; the cost is
  // small for a table of this size.
  for (const HotfixType& t : kTypes)
    if (std::find(out.begin(), out.end(), t.nameSpace) == out.end()) out.push_back(t.nameSpace);
  // Logged after collecting, so a namespace shared by many records gives one line, and an empty
  // one is written as "(global)" to keep that line readable.
  for (const std::string& ns : out) engine::Log::Info("hot-fix namespace: " + (ns.empty() ? std::string("(global)") : ns));
  return out;
}
