#include "src/rankings/rank_journal_setup.h"

#include "src/buildings/construction_manager.h"
#include "src/data/data_manager.h"
#include "src/data/feature_proxy.h"
#include "src/platform/game_enter_event_handler.h"
#include "src/rankings/rank_journal_building.h"
#include "src/rankings/rank_journal_proxy.h"
#include "src/rankings/rank_journal_windows.h"
#include "src/ui/window/panel_param.h"
#include "src/ui/window/ui_module.h"
#include "src/ui/window/window_name.h"

void InstallRankJournal() {
  RegisterRankJournalWindows();
  RegisterRankJournalBuilding();
  auto& hooks = DataManager::hooks();
  hooks.afterProxies = [previous = hooks.afterProxies](const GameInitAck& ack, GameMode mode) {
    if (previous) previous(ack, mode);
    RankJournalProxy::Instance().Init(ack);
  };
  RankJournalProxy::Hooks& h = RankJournalProxy::hooks();
  h.buildingUnlocked = [](int defId) { return ConstructionManager::IsUserLevelUnlock(defId); };
  h.featureAvailable = [](int feature) {
    return FeatureProxy::Automatic().IsAvailable(static_cast<FeatureCategory>(feature), -1);
  };
  h.openNewspaper = [] { UIModule::Instance().GetWindow(WindowName::RankJournal).Open({true, true, true}); };
  GameEnterEventHandler::onConditionMet = [] { RankJournalProxy::Instance().NewspaperFadeIn(); };
}
