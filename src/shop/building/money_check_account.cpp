#include "src/shop/building/money_check_account.h"

#include <charconv>

#include "engine/core/log.h"
#include "src/data/data_manager.h"
#include "src/data/entity_manager.h"
#include "src/data/user_data_manager.h"
#include "src/shop/stands/goods_requests.h"

namespace {
constexpr int kCashierInfoType = 4;
}

int MoneyCheckAccount::Takings() {
  const auto& info = UserDataManager::Automatic().cashInfo;
  if (!info) return 0;
  std::string t = info->info;
  while (!t.empty() && t.front() == '"') t.erase(t.begin());
  while (!t.empty() && t.back() == '"') t.pop_back();
  int v = 0;
  auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
  if (t.empty() || ec != std::errc() || p != t.data() + t.size() || v < 0) {
    if (!t.empty()) engine::Log::Warning("cashier entry \"" + info->info + "\" is no number: read as 0");
    return 0;
  }
  return v;
}

void MoneyCheckAccount::AddMoney(int money) {
  auto& info = UserDataManager::Instance().cashInfo;
  if (!info) info = Vo::ModuleProfileInfo{0, kCashierInfoType, "0", 0};
  info->info = std::to_string(Takings() + money);
}

std::string MoneyCheckAccount::Collect() {
  if (!DataManager::Available()) return "not in the own town";
  if (requestOut_) return "a request is on its way";
  const int takings = Takings();
  if (takings <= 0) return "the register is empty";
  // The coins come at once; the entry is zeroed so a rebuilt register cannot pay them twice.
  EntityParam p;
  EntityManager::Instance().Do(
      EntityManager::GenerateEntity(takings, EntityBehaviourType::Gain, EntityBehaviourModuleType::Token, 11000001), p);
  auto& info = UserDataManager::Instance().cashInfo;
  if (info) info->info = "0";
  requestOut_ = true;
  auto req = std::make_shared<GoodsRecycleCashierReq>();
  engine::Ref<MoneyCheckAccount> self(this);
  req->Do(
      [self](const std::any& a) {
        if (const auto* ack = std::any_cast<GoodsRecycleCashierAck>(&a))
          if (ack->moduleProfileInfo) UserDataManager::Instance().cashInfo = *ack->moduleProfileInfo;
        if (MoneyCheckAccount* m = self.get()) m->requestOut_ = false;
      },
      [self](int, const std::string&) {
        if (MoneyCheckAccount* m = self.get()) m->requestOut_ = false;
      });
  return {};
}

std::string MoneyCheckAccount::OnClicked() {
  const std::string why = Collect();
  return why.empty() ? "collecting the register" : why;
}

std::string MoneyCheckAccount::MapNote() const {
  return "register " + std::to_string(Takings());
}
