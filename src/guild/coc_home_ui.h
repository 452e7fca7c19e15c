// The Home tab of "COCUI": the guild's info block (COCHomeInfoUI, with leave or dissolve and the
// settings button) above one list of rows, the pending applications first (for the chairman
// and vice chairmen) and then the members; a tap on another member's row opens the operation
// menu (COCMemberOPUI) with what the permission matrix allows.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "src/guild/coc_model.h"
#include "src/guild/coc_view_util.h"

class COCHomeInfoUI : public engine::Component {
 public:
  void Awake() override;
  void OnDestroy() override { m_Alive.reset(); }
  void Show(COCInfo* cocInfo);
  void Hide();
  // Leave (or, for the chairman, dissolve): asks, sends, leaves locally on Success; any other
  // status shows its dialog and fetches the guild again, so client and server agree.
  void OnQuitClicked();
  static void SendQuit(bool dissolve);
  void OnSettingsClicked();
  bool dissolves() const;
  std::string_view TypeName() const override { return "COCHomeInfoUI"; }

 private:
  void Fill();
  void SetClickable();
  COCInfo* m_COCInfo = nullptr;
  bool m_CanClickButtons = true;
  std::shared_ptr<int> m_Alive = std::make_shared<int>(0);
  COCListeners m_Listeners;
};

class COCMemberOPUI : public engine::Component {
 public:
  static constexpr const char* kButtonTemplate = "Views/COCMemberOPButton.prefab";
  float m_MinBGHalfHeight = 44.72f;

  void Awake() override;
  // Opens beside the row at `anchor` with the operations allowed on that member; stays closed
  // when none is.
  void Show(engine::Object* anchor, COCInfo* cocInfo, int opDstUserId, const std::string& opDstUsername,
            std::function<void()> opCallback);
  void Hide() { object().SetActive(false); }
  void RecalcDepth(int baseDepth);
  void RunOP(COCMemberOP op);
  std::string_view TypeName() const override { return "COCMemberOPUI"; }

 private:
  COCInfo* m_COCInfo = nullptr;
  int m_OPDstUserId = -1;
  std::string m_OPDstUsername;
  std::function<void()> m_OPCallback;
};

class COCHomeUI : public engine::Component {
 public:
  static constexpr const char* kRowTemplate = "Views/COCMemberRow.prefab";
  static constexpr int MaxCalcDays = 30;

  void Awake() override;
  void OnDisable() override;
  void OnDestroy() override { m_Alive.reset(); }
  void Show(bool forceUpdate);
  void Hide();
  bool IsShowing() const { return object().activeInHierarchy(); }
  void RecalcDepth(int baseDepth);

  // The members in list order: new ones (joined < 48 h ago) first, then by right, then by join time.
  static std::vector<COCMemberInfo*> SortedMembers(const COCInfo& info, std::int64_t now);
  // The last-login text's key and day count.
  static std::pair<std::string, int> LastLoginText(int lastLoginTime, std::int64_t now);
  void __RefreshUI(bool resetPosition);
  // Asks "game.getInteraction" for every member and applicant, then marks the rows of the players
  // who need help.
  void UpdateHelpInfoUI();
  void UpdateMemberRedStateUI();

 private:
  void __RefreshMemberList(bool resetPosition);
  void OnMemberClicked(engine::Object* row, int userId, const std::string& name);
  COCInfo* m_COCInfo = nullptr;
  std::shared_ptr<int> m_Alive = std::make_shared<int>(0);
};
