// The reward list window "CommonRewardDialog": a title, a text and one row per reward (its icon,
// its count and the item's tooltip). Opened with [rewards, title, content]; OK and close close it.
#pragma once

#include <string>
#include <vector>

#include "engine/assets/template.h"
#include "engine/ui/grid.h"
#include "engine/ui/label.h"
#include "engine/ui/scroll_view.h"
#include "src/ui/lists/reward_entry.h"
#include "src/ui/window/ui_base_panel.h"

class CommonRewardDialog : public UIBasePanel {
 public:
  engine::assets::TemplatePtr itemGoTemp;
  engine::Ref<engine::Object> okBtn, closeBtn;
  engine::Ref<engine::ui::Label> titleTxt, contentTxt;
  engine::Ref<engine::ui::ScrollView> sv;
  engine::Ref<engine::ui::Grid> grid;

  void SetItemGoTempPath(const std::string& path);
  void InitPanel() override;
  // [std::vector<RewardEntry>, std::string title, std::string content]; a wrong type is absent.
  void OnOpen(const Values& param) override;
  void OnOpen(const std::vector<RewardEntry>& rewards, const std::string& title, const std::string& content);
  void OnClose(engine::Object* go);

  std::string_view TypeName() const override { return "CommonRewardDialog"; }
};
