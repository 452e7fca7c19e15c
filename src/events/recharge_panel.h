// The store's entry for a currency the player lacks (RechargePanel.Open), in its least form: the
// store window itself is not built yet, so opening it announces "RechargePanel.Opened" with its
// page ("RechargePanel.Opened.Diamond" or ".Gold" besides); with the tip a dialog asks first.
#pragma once

class RechargeInfo {
 public:
  enum class RechargeType : int { Diamond = 1, Gold = 2 };
};

class RechargePanel {
 public:
  static constexpr int DiamondId = 10000001, CoinId = 11000001, GuildMoneyId = 18000001, CollectionCoinId = 18000002;
  // Without the tip the store opens on the page at once; with it a dialog ("common_hint_txt3"
  // for diamonds, "common_hint_txt2" for coins, confirm "common_button_gopay") opens it on confirm.
  static void Open(RechargeInfo::RechargeType type, bool showTip);
  // Guild money and collection coins only show their not-enough toast; coins open the Gold page,
  // every other id the Diamond page.
  static void Open(int currencyDefId, bool showTip);
  // How many times the store was opened (the page shown last), for the console and tests.
  static int openedCount();
  static RechargeInfo::RechargeType lastPage();
};

// Points DataHooks::openRecharge at RechargePanel.Open with the tip.
void InstallRechargePanel();
