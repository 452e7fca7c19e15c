/*
 * Both functions hand the row and a logged purchase count to the same price function and differ in
 * the log they read; a null row costs 0.
 */
#include "src/data/store_real_time_price.h"

#include "src/config/config_manager_ext.h"
#include "src/data/item_logs_proxy.h"

namespace Bellmeadow::Config {

std::int32_t GetRealTimePrice(const Module_item_storeConfig* row) {
  if (!row) return 0;
  const Vo::ItemLogs* log = ItemLogsProxy::Automatic().GetLog(row->itemDefId);
  // An empty optional, unlike a count of 0, tells getPrice that no log entry exists.
  return Module_item_storeConfigX::getPrice(row, log ? std::optional<std::int32_t>(log->count) : std::nullopt);
}

std::int32_t GetFakeRealTimePrice(const Module_item_storeConfig* row) {
  if (!row) return 0;
  const Vo::ItemLogs* log = ItemLogsProxy::Automatic().GetFakeLog(row->itemDefId);
  return Module_item_storeConfigX::getPrice(row, log ? std::optional<std::int32_t>(log->count) : std::nullopt);
}

}  // namespace Bellmeadow::Config
