/*
 * Answers which ranking lists run, from an installable hook or, without one, from the config
 * table.
 */
#include "src/rankings/rankings_hooks.h"

#include "engine/core/reset.h"
#include "src/config/config_manager.h"
#include "src/config/rows/Bm_rank_listConfig.h"

RankingHooks& RankingHooks::Get() {
  static RankingHooks hooks;
  // The static initialiser runs once, so repeated Get calls add a single reset hook, which drops
  // the installed function.
  static const bool hooked = [] {
    engine::AddResetHook([] { hooks = {}; });
    return true;
  }();
  (void)hooked;
  return hooks;
}

std::vector<int> RankingHooks::RunningComposition() {
  if (auto& hook = Get().runningComposition) return hook();
  return TableLists();
}

std::vector<int> RankingHooks::TableLists() {
  std::vector<int> ids;
  if (auto rows = Bellmeadow::Config::ConfigManager::Instance()->FindAll<Bellmeadow::Config::Bm_rank_listConfig>())
    for (const auto& row : *rows) ids.push_back(row.listId);
  return ids;
}
