/*
 * Hooks the market into town loading, the main screen's back button, the map's building factories
 * and the console. InstallMarket wraps the handlers already present instead of replacing them, so
 * it belongs after the code that assigns those hooks outright. The console command reads the same
 * cached stall the game uses, and its slot form goes through the open window's own click handler.
 */
#include "src/market/market_setup.h"

#include "engine/console/console.h"
#include "src/data/data_manager.h"
#include "src/hud/main_groups.h"
#include "src/market/trading_system_building_ctrller.h"
#include "src/market/trading_system_goods_ui.h"
#include "src/market/trading_system_ui.h"
#include "src/ui/window/ui_module.h"

namespace {

// The enum's number is the index into the table, so the names must stay in the order of the
// enumerators, and a new state needs its name added here.
const char* SlotStateName(TradingSystemSlotState s) {
  static const char* kNames[] = {"OnSaleNoSold", "SoldNoGet", "Clearing", "Empty", "LevelUnlock", "UserLevelUnlock",
                                 "GemUnlock", "CollectionUnlock"};
  return kNames[static_cast<int>(s)];
}

// Gives null at whichever step fails: window not open, no controller, or no TradingSystemUI on its
// object.
TradingSystemShopUI* OpenShopView() {
  if (!UIModule::Instance().IsOpen("TradingSystemUI")) return nullptr;
  UIController* c = UIModule::Instance().GetUIBase("TradingSystemUI");
  TradingSystemUI* ui = c ? c->object().GetComponent<TradingSystemUI>() : nullptr;
  return ui ? ui->shopUI() : nullptr;
}

// "owner N level L exp E unlocked U money M: 1 OnSaleNoSold 40010001x4 for 60, 2 Empty, ..."
std::string StallText(const TradingSystemShopInfo& s) {
  std::string out = "owner " + std::to_string(s.userId()) + " level " + std::to_string(s.shopLevel()) + " exp " +
                    std::to_string(s.shopExp()) + " unlocked " + std::to_string(s.unlockSlotCount()) + " money " +
                    std::to_string(s.allMoneyCanGet()) + ":";
  // The number of slots listed depends on whether the stall is the player's own. Slots are
  // numbered from 1, and one without data prints just its state.
  const int shown = s.ShownSlotCount(s.IsMyShop());
  for (int n = 1; n <= shown; ++n) {
    out += (n == 1 ? " " : ", ") + std::to_string(n) + " " + SlotStateName(s.SlotStateOf(n));
    if (const Vo::TransactionShopsSlot* slot = s.GetSlotData(n))
      out += " " + std::to_string(slot->itemDefId) + "x" + std::to_string(slot->count) + " for " + std::to_string(slot->price);
  }
  return out;
}

}  // namespace

void InstallMarket() {
  InstallTradingSystemUI();
  InstallTradingSystemGoodsUI();
  RegisterTradingSystemBuildingCtrller();
  // Every town load empties the stall cache and reads the day record, after what ran there.
  auto& hooks = DataManager::hooks();
  // The capture copies the old hook before the assignment overwrites it, which keeps the chain
  // intact. It runs first, so Init sees what earlier handlers set up. Each further call of
  // InstallMarket would add another link and another Init.
  hooks.afterProxies = [previous = hooks.afterProxies](const GameInitAck& ack, GameMode mode) {
    if (previous) previous(ack, mode);
    TradingSystemShopInfoHelper::Instance().Init(ack.profileInfoList, mode == GameMode::Self);
  };
  // The back button of a visited town ends any pending auto-open.
  MainScreenHooks& main = MainScreenHooks::Get();
  // With no earlier handler, this wrapper has to leave the visit itself, or the back button would
  // do nothing but clear the flag.
  main.exitVisit = [previous = main.exitVisit] {
    if (previous) previous();
    else if (DataManager::Exists()) DataManager::Instance()->ExitVisit();
    TradingSystemShopInfoHelper::Instance().SetAutoOpenShop(false);
  };
}

void RegisterMarketCommands(engine::console::Console& console) {
  using engine::console::Args;
  using engine::console::Result;
  console.Register("market",
                   "market [slot N] — the stall of the town shown as the cache holds it; `slot N` taps slot N of the "
                   "open stall view",
                   [](const Args& a) {
                     // The command name counts as an argument: "market slot 3" has size 3, with
                     // "slot" at 1 and "3" at 2.
                     if (a.size() == 3 && a[1] == "slot") {
                       int n = 0;
                       if (!engine::console::ParseInt(a[2], n)) return Result::Fail("usage: market slot N");
                       TradingSystemShopUI* view = OpenShopView();
                       if (!view) return Result::Fail("market: the stall view is not open");
                       // Matching is by slotNum, not by position in the list, and null entries are
                       // skipped.
                       for (const auto& s : view->slots())
                         if (TradingSystemShopSlotUI* slot = s.get(); slot && slot->slotNum() == n) {
                           slot->OnBtnSlotClicked();
                           return Result::Ok("market: tapped slot " + std::to_string(n));
                         }
                       return Result::Fail("market: slot " + std::to_string(n) + " is not on the page");
                     }
                     if (a.size() != 1) return Result::Fail("usage: market [slot N]");
                     // Without a user the lookup uses owner 0.
                     const auto& owner = UserDataManager::Automatic().user;
                     TradingShopPtr shop = TradingSystemShopInfoHelper::Instance().Cached(owner ? owner->userId : 0);
                     if (!shop) return Result::Ok("market: no stall");
                     return Result::Ok("market: " + StallText(*shop));
                   });
}
