// The Task tab of "COCUI": the day's guild tasks as rows (CocMissionView), the detail view of the
// selected task (CocCurrentMissionViewItem) with its request, cancel and submit buttons, the
// submissions left and, once none are left, the paid reset or the note that none is left. Its
// buttons raise the guild task events; their answers redraw it through "RefreshMissionCallBack".
#pragma once

#include <string>

#include "engine/core/object.h"
#include "src/guild/coc_mission_proxy.h"
#include "src/guild/coc_model.h"

// One row (and, below, the detail view): icon, title, amount, rewards and one object per state.
class CocMissionViewItem {
 public:
  virtual ~CocMissionViewItem() = default;
  virtual void InitItem(engine::Object* root, const CocMissionInfo& task, int index);
  // The task's first condition's text with its count (and item) filled in.
  static std::string SpecialModifier(const std::string& text, const CocMissionInfo& task);
};

class CocCurrentMissionViewItem : public CocMissionViewItem {
 public:
  void InitItem(engine::Object* root, const CocMissionInfo& task, int index) override;
};

class CocMissionUI : public engine::Component {
 public:
  static constexpr const char* kRowTemplate = "Views/CocMissionRow.prefab";
  static constexpr const char* kGrid = "View/Scroll/Grid";

  void Awake() override;
  void Show(COCInfo* cocInfo);
  void Hide() { object().SetActive(false); }
  void RecalcDepth(int baseDepth);
  void __RefreshUI();
  void OnRequestMission(int index);
  void OnCancelMission(int index);
  void OnSubmitMission(int index);
  void ManualRefMission();
  void DailyRefMisson();
  void OnClickItem(int index);
  void RefreshCurrentView(int selectIdx, bool force);
  void RefreshSelectFrame();
  void RefreshNumbers();
  void RefreshOverView(bool isShow);
  int SelectIndex = 0;
  std::string_view TypeName() const override { return "CocMissionUI"; }

 private:
  COCInfo* m_CocInfo = nullptr;
};
