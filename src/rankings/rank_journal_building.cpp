/*
 * Keeps a cached pointer to the current journal and compares its end with server time on each
 * update. The cache is filled when construction finishes, or by the frame step if it is still
 * empty. When the end is reached, the proxy moves on first and the cache is then read back from
 * it. Registration adds a map factory that attaches this controller to items of one subtype.
 */
#include "src/rankings/rank_journal_building.h"

#include "engine/world/camera_focus.h"
#include "src/core/server_time.h"
#include "src/map/map_ctrller.h"
#include "src/map/map_focus.h"
#include "src/ui/window/panel_param.h"
#include "src/ui/window/ui_module.h"
#include "src/ui/window/window_name.h"

std::string RankJournalBuildingCtrller::OnClicked() {
  // Until construction is finished, a tap keeps the base building's behaviour and opens no
  // journal.
  if (CurrentState() != ConstructionState::Finish) return ConstructionCtrller2::OnClicked();
  if (engine::world::CameraFocus* f = Focus::I())
    f->MoveCameraContainsTransform(Focus::MoveMode::Sin, &object().transform(), m_NormalSourceSize, false);
  UIModule::Instance().GetWindow(WindowName::RankJournal).Open({true});
  return "journal";
}

void RankJournalBuildingCtrller::OnFinish() {
  ConstructionCtrller2::OnFinish();
  if (CurrentState() == ConstructionState::Finish)
    m_CurrRankJournalInfo = RankJournalProxy::Instance().GetCurrentJournalInfo();
}

void RankJournalBuildingCtrller::Update() { Step(); }

bool RankJournalBuildingCtrller::Step() {
  RankJournalProxy& proxy = RankJournalProxy::Instance();
  if (proxy.currentJournalId() == -1) return false;
  if (!m_CurrRankJournalInfo) m_CurrRankJournalInfo = proxy.GetCurrentJournalInfo();
  if (!m_CurrRankJournalInfo) return false;
  // A journal without a real end or without a period to move by stays as it is; it is not
  // rebuilt at every frame.
  if (!m_CurrRankJournalInfo->CanAdvance()) return false;
  // The end second itself counts as over: with an end of 1000, second 999 returns here and 1000
  // advances.
  if (ServerTime::Instance().ServerSecond() < m_CurrRankJournalInfo->endTime()) return false;
  __UpdateNextJournal();
  return true;
}

void RankJournalBuildingCtrller::__UpdateNextJournal() {
  RankJournalProxy::Instance().UpdateNextJournalInfo();
  m_CurrRankJournalInfo = RankJournalProxy::Instance().GetCurrentJournalInfo();
}

std::string RankJournalBuildingCtrller::CellNote() const {
  // Falls back to the proxy while the cache is empty, without filling it, so reading the note
  // changes no state.
  const RankJournalInfoPtr& j = m_CurrRankJournalInfo ? m_CurrRankJournalInfo : RankJournalProxy::Instance().GetCurrentJournalInfo();
  if (!j) return "journal none";
  return "journal " + std::to_string(j->journalId()) + " ends " + std::to_string(j->endTime());
}

void RegisterRankJournalBuilding() {
  static bool done = false;
  if (done) return;
  done = true;
  MapCtrller::AddCtrllerFactory(
      [](engine::Object& o, const PutItem& item) -> ThingCtrller* {
        // A flower shop is turned down even if its subtype matches.
        if (item.isFlowerShop || item.subtype() != RankJournalBuildingCtrller::kSubType) return nullptr;
        return o.AddComponent<RankJournalBuildingCtrller>();
      },
      MapCtrller::FactoryTurn::BySubType);
}
