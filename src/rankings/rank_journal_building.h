// The journal building on the map. A tap on the finished building brings it into view and opens
// the journal window on its first page; every frame it checks whether the current journal's end
// has passed and then moves the journal model on to the successor (the one place the current
// journal advances while the game runs).
#pragma once

#include <string>

#include "src/buildings/construction_ctrller2.h"
#include "src/rankings/rank_journal_proxy.h"

class RankJournalBuildingCtrller : public ConstructionCtrller2 {
 public:
  static constexpr int kSubType = 2899;
  float m_NormalSourceSize = 3;

  std::string OnClicked() override;
  void Update() override;
  std::string CellNote() const override;
  std::string_view TypeName() const override { return "RankJournalBuildingCtrller"; }
  const RankJournalInfoPtr& watched() const { return m_CurrRankJournalInfo; }

  // The per-frame step; true when the journal advanced.
  bool Step();

 protected:
  int featureCategory() const override { return RankJournalProxy::kFeature; }
  void OnFinish() override;

 private:
  void __UpdateNextJournal();
  RankJournalInfoPtr m_CurrRankJournalInfo;
};

void RegisterRankJournalBuilding();
