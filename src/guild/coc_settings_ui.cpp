/*
 * Sets up four arrow pickers from a guild's current values and sends the chosen values as one
 * save. OnOpen takes the model and the opener's callbacks from its parameter and prepares the
 * pickers; OnOkClicked reads them through CurrentSelection and copies the same values into the
 * model once the save succeeds. The window or the model may be gone by the time the answer comes,
 * so the answer works from captured copies and checks both before it touches them.
 */
#include "src/guild/coc_settings_ui.h"

#include "src/data/item_ids.h"
#include "src/data/user_data_manager.h"
#include "src/guild/coc_helper.h"
#include "src/guild/coc_info_helper.h"
#include "src/guild/coc_net_helper.h"
#include "src/guild/coc_view_util.h"
#include "src/ui/window/panel_clicks.h"
#include "src/ui/window/ui_module.h"

void COCSettingsUI::InitPanel() {
  UIBasePanel::InitPanel();
  OnClick(this, object().Find("Bkgnd/BtnCancel"), [](COCSettingsUI*) { UIModule::Instance().CloseWindow("COCSettingsUI"); });
  OnClick(this, object().Find("Bkgnd/BtnOk"), [](COCSettingsUI* w) { w->OnOkClicked(); });
}

// An empty parameter or one of another type leaves a default ShowParam: no model, no callbacks,
// and pickers that start at fixed values. The members are overwritten at each opening, so nothing
// of an earlier guild stays behind.
void COCSettingsUI::OnOpen(const Values& param) {
  UIBasePanel::OnOpen(param);
  ShowParam p;
  if (!param.empty())
    if (const auto* given = std::any_cast<ShowParam>(&param[0])) p = *given;
  m_COCInfo = p.cocInfo;
  m_StartRequestCallback = p.startRequestCallback;
  m_EndRequestCallback = p.endRequestCallback;
  engine::Object* root = &object();
  COCView::SetText(root, "Bkgnd/Title", COCView::Text("coc_txt_settings"));
  COCView::SetText(root, "Bkgnd/BtnCancel/Label", COCView::Text("common_button_cancel"));
  COCView::SetText(root, "Bkgnd/BtnOk/Label", COCView::Text("common_button_ok"));
  COCView::SetText(root, "Bkgnd/Logo/Caption", COCView::Text("coc_txt_logo"));
  COCView::SetText(root, "Bkgnd/JoinType/Caption", COCView::Text("coc_join_type"));
  COCView::SetText(root, "Bkgnd/JoinLevel/Caption", COCView::Text("coc_join_level_limit"));
  COCView::SetText(root, "Bkgnd/Country/Caption", COCView::Text("coc_txt_country"));
  const COCInfo* c = m_COCInfo;
  if (auto* logo = Picker<UISelectWithArrowInt>(kLogo)) {
    // The callback is set before Show, so it is in place for the selection Show makes. An index of
    // -1 means there is nothing to preview and hides the picture.
    logo->SetSelectCallback([root](int idx, const int& v) {
      COCView::SetActive(root, "Bkgnd/Logo/Preview", idx != -1);
      COCView::SetSprite(root, "Bkgnd/Logo/Preview", COCInfoHelper::Instance().GetLogoResource(v));
    });
    UISelectWithArrowInt::ShowParam sp;
    sp.items = COCInfoHelper::Instance().GetAllLogo();
    sp.defaultValue = c ? c->cocLogo() : 0;
    logo->Show(sp);
  }
  if (auto* type = Picker<UISelectWithArrowCOCJoinType>(kJoinType)) {
    type->SetSelectCallback([root](int idx, const COCJoinType& v) {
      COCView::SetActive(root, "Bkgnd/JoinType/Preview", idx != -1);
      COCView::SetText(root, "Bkgnd/JoinType/Preview", ID::ToCOCJoinTypeString(static_cast<int>(v)));
    });
    UISelectWithArrowCOCJoinType::ShowParam sp;
    sp.items = std::vector<COCJoinType>{COCJoinType::Everyone, COCJoinType::Request, COCJoinType::Invite};
    sp.defaultValue = c ? c->cocJoinType() : COCJoinType::Everyone;
    type->Show(sp);
  }
  if (auto* level = Picker<UISelectWithArrowInt>(kJoinLevel)) {
    level->SetSelectCallback([root](int idx, const int& v) {
      COCView::SetActive(root, "Bkgnd/JoinLevel/Preview", idx != -1);
      COCView::SetText(root, "Bkgnd/JoinLevel/Preview", ID::ToCOCJoinLevelLimitString(v));
    });
    UISelectWithArrowInt::ShowParam sp;
    std::vector<int> levels;
    // Both ends are included: a maximum level of 3 offers 1, 2 and 3.
    for (int l = 1; l <= UserDataManager::Instance().GetMaxLevel(); ++l) levels.push_back(l);
    sp.items = levels;
    sp.defaultValue = c ? c->cocJoinLevelLimit() : 1;
    level->Show(sp);
  }
  if (auto* country = Picker<UISelectWithArrowInt>(kCountry)) {
    country->SetSelectCallback([root](int idx, const int& v) {
      COCView::SetActive(root, "Bkgnd/Country/Preview", idx != -1);
      COCView::SetSprite(root, "Bkgnd/Country/Preview", COCInfoHelper::Instance().GetCountryResource(v));
    });
    UISelectWithArrowInt::ShowParam sp;
    sp.items = COCInfoHelper::Instance().GetAllCountry();
    sp.defaultValue = c ? c->cocCountryId() : 1;
    country->Show(sp);
  }
}

// A picker that is not found gives a constant (logo 1, Everyone, limit 0, country 1), which goes
// into the save like a chosen value.
COCSettingsUI::COCSettingsInfo COCSettingsUI::CurrentSelection() const {
  COCSettingsInfo s;
  auto* logo = Picker<UISelectWithArrowInt>(kLogo);
  auto* type = Picker<UISelectWithArrowCOCJoinType>(kJoinType);
  auto* level = Picker<UISelectWithArrowInt>(kJoinLevel);
  auto* country = Picker<UISelectWithArrowInt>(kCountry);
  s.logo = logo ? logo->currentSelect() : 1;
  s.joinType = type ? type->currentSelect() : COCJoinType::Everyone;
  s.joinLevelLimit = level ? level->currentSelect() : 0;
  s.countryId = country ? country->currentSelect() : 1;
  return s;
}

void COCSettingsUI::OnOkClicked() {
  // Read before the start callback, so nothing the opener does there can change what is sent.
  const COCSettingsInfo s = CurrentSelection();
  // The exchange empties the member first, so the start callback runs at most once per opening. A
  // second OK after a refused save sends again without it, while the end callback is copied and
  // stays for the next try.
  if (auto start = std::exchange(m_StartRequestCallback, {})) start();
  engine::Ref<COCSettingsUI> self(this);
  COCInfo* target = m_COCInfo;
  // The model is held by a raw pointer, so its token tells whether it still exists. Without a
  // model the weak pointer is empty, which also counts as expired.
  std::weak_ptr<int> alive = target ? target->AliveToken() : std::weak_ptr<int>();
  // The opener's callback outlives this window: it runs after every save's answer.
  std::function<void(bool)> end = m_EndRequestCallback;
  COCNetHelper::Instance().SendSaveOperate(
      s.logo, static_cast<int>(s.joinType), s.joinLevelLimit, s.countryId,
      [self, target, alive, s, end](COCNetStatus status) {
        if (status == COCNetStatus::Success) {
          if (target && !alive.expired()) {
            target->ChangeLogo(s.logo);
            target->ChangeJoinType(s.joinType);
            target->ChangeJoinLevelLimit(s.joinLevelLimit);
            target->ChangeCountry(s.countryId);
          }
          // The model is already updated here, so an opener that redraws in the end callback reads
          // the new values.
          if (self.get() && COCHelperHooks::Get().closeWindow) COCHelperHooks::Get().closeWindow("COCSettingsUI");
          if (end) end(true);
          return;
        }
        // A refused save leaves the window open with its selections, so the player can change them
        // and press OK again.
        if (end) end(false);
        COCNetHelper::ShowNetStatusInfo(status);
      },
      [end](FailResponse&) {
        if (end) end(false);
      });
}
