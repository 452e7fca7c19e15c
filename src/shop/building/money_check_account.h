// The cash register: the takings the stands sold straight into it (the cashier entry of the
// player's info), shown on the register and paid out by a tap.
#pragma once

#include <string>

#include "src/map/map_ctrller.h"

class MoneyCheckAccount : public ThingCtrller {
 public:
  // The takings of the cashier entry; a text that is no number reads 0 (logged).
  static int Takings();
  // Adds to the shown total and says so on the map.
  void AddMoney(int money);
  // Pays the takings into the coins and sends "goods.recycleCashier": "" when sent, else why not.
  std::string Collect();
  std::string OnClicked() override;
  std::string Describe() const override { return ThingCtrller::Describe() + " " + MapNote(); }
  std::string MapNote() const override;
  std::string_view TypeName() const override { return "MoneyCheckAccount"; }

 private:
  bool requestOut_ = false;
};
