// "COCSettingsUI": the chairman's or a vice chairman's four guild settings (logo, join rule,
// join level limit, country) on arrow pickers, saved at once with "coc.saveOperate". The local
// model changes only on Success; the end callback runs after every save, a success after a
// failure included, so the opener always redraws what the server holds.
#pragma once

#include <functional>

#include "src/guild/coc_model.h"
#include "src/guild/coc_search_ui.h"
#include "src/ui/widgets/ui_select_with_arrow.h"
#include "src/ui/window/ui_base_panel.h"

class COCSettingsUI : public UIBasePanel {
 public:
  struct ShowParam {
    COCInfo* cocInfo = nullptr;
    std::function<void()> startRequestCallback;
    std::function<void(bool)> endRequestCallback;
  };
  struct COCSettingsInfo {
    int logo = -1;
    COCJoinType joinType = COCJoinType::Everyone;
    int joinLevelLimit = 0;
    int countryId = 1;
  };
  static constexpr const char* kLogo = "Bkgnd/Logo/Picker";
  static constexpr const char* kJoinType = "Bkgnd/JoinType/Picker";
  static constexpr const char* kJoinLevel = "Bkgnd/JoinLevel/Picker";
  static constexpr const char* kCountry = "Bkgnd/Country/Picker";

  void InitPanel() override;
  void OnOpen(const Values& param) override;
  COCSettingsInfo CurrentSelection() const;
  void OnOkClicked();
  std::string_view TypeName() const override { return "COCSettingsUI"; }

 private:
  template <class P>
  P* Picker(const char* path) const {
    engine::Object* o = object().Find(path);
    return o ? o->GetComponent<P>() : nullptr;
  }
  COCInfo* m_COCInfo = nullptr;
  std::function<void()> m_StartRequestCallback;
  std::function<void(bool)> m_EndRequestCallback;
};
