/*
 * Takes a request for more currency to the store page, either at once or after a confirm dialog,
 * and answers the currencies without a page with a toast. Both Open overloads lead to
 * OpenStorePage, which does the counting and publishes the notices. The count and the last page
 * therefore change when the page opens, not when the dialog appears, and a reset puts both back.
 */
#include "src/events/recharge_panel.h"

#include "engine/core/log.h"
#include "engine/core/notice.h"
#include "engine/core/reset.h"
#include "src/config/config_manager_ext.h"
#include "src/data/data_hooks.h"
#include "src/ui/dialogs/dialog_param.h"
#include "src/ui/widgets/global_bubble.h"

using Bellmeadow::Config::ConfigManagerExt;

namespace {
int opened_ = 0;
RechargeInfo::RechargeType lastPage_ = RechargeInfo::RechargeType::Diamond;
// Initialising this constant is what registers the hook, so no install call is needed for it.
const bool kRechargeResetHooked = [] {
  engine::AddResetHook([] {
    opened_ = 0;
    lastPage_ = RechargeInfo::RechargeType::Diamond;
  });
  return true;
}();

void OpenStorePage(RechargeInfo::RechargeType type) {
  ++opened_;
  lastPage_ = type;
  const bool diamond = type == RechargeInfo::RechargeType::Diamond;
  engine::Log::Debug(std::string("RechargePanel: the store on its ") + (diamond ? "Diamond" : "Gold") + " page");
  engine::Notices::Publish("RechargePanel.Opened");
  engine::Notices::Publish(diamond ? "RechargePanel.Opened.Diamond" : "RechargePanel.Opened.Gold");
}
}  // namespace

void RechargePanel::Open(RechargeInfo::RechargeType type, bool showTip) {
  // Without a bubble there is nothing to ask through, so the page opens even though a tip was
  // wanted.
  if (!showTip || !GlobalBubble::I) {
    OpenStorePage(type);
    return;
  }
  DialogParam p;
  p.msg = ConfigManagerExt::GetTextByConfigId(type == RechargeInfo::RechargeType::Diamond ? "common_hint_txt3"
                                                                                           : "common_hint_txt2");
  p.replaceConfirmTxtKey = "common_button_gopay";
  p.confirmButtonColor = DialogParam::ButtonColor::Green;
  // The type is captured by value because the confirm can come after Open has returned.
  p.onConfirm = [type] { OpenStorePage(type); };
  GlobalBubble::I->ShowDialog(p);
}

void RechargePanel::Open(int currencyDefId, bool showTip) {
  // Tested first, since the fallback below would send both ids to the Diamond page.
  if (currencyDefId == GuildMoneyId || currencyDefId == CollectionCoinId) {
    if (GlobalBubble::I)
      GlobalBubble::I->ShowMessage(ConfigManagerExt::GetTextByConfigId(
          currencyDefId == GuildMoneyId ? "common_hint_cocMoneyNotEnough" : "common_hint_collectionCoinNotEnough"));
    return;
  }
  Open(currencyDefId == CoinId ? RechargeInfo::RechargeType::Gold : RechargeInfo::RechargeType::Diamond, showTip);
}

int RechargePanel::openedCount() { return opened_; }
RechargeInfo::RechargeType RechargePanel::lastPage() { return lastPage_; }

void InstallRechargePanel() {
  DataHooks::Get().openRecharge = [](int currencyDefId) { RechargePanel::Open(currencyDefId, true); };
}
