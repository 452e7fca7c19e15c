// "RankRewardsUI": the reward scale of one ranking list, a row per band with its ranks and its
// end-of-period rewards; and RewardItemDataWrap, a row of the ranking window's earned
// current-rank rewards with its claim button.
#pragma once

#include <functional>
#include <string>

#include "engine/assets/template.h"
#include "src/rankings/rank_reward_config.h"
#include "src/ui/lists/data_wrap_content_item.h"
#include "src/ui/window/ui_base_panel.h"

class CustomButton;
class CustomIcon;

class RankRewardsUI : public UIBasePanel {
 public:
  static constexpr const char* kName = "RankRewardsUI";
  static constexpr const char* kGridPath = "CenterAnchor/Rewards/Scroll/Grid";

  void InitPanel() override;
  // [const RankRewardsConfig*, std::function<void()> to call after the close button]
  void OnOpen(const Values& param) override;
  void OnCloseClick();
  // The band row and its reward cell, loaded from the template's paths.
  void SetRowTemplatePath(const std::string& path);
  void SetCellTemplatePath(const std::string& path);
  std::string_view TypeName() const override { return "RankRewardsUI"; }
  // A copy shares the row and cell templates.
  void CopyTemplatesFrom(const RankRewardsUI& other) {
    m_RowTemplate = other.m_RowTemplate;
    m_CellTemplate = other.m_CellTemplate;
  }

 private:
  void Refresh();
  void FillBand(engine::Object& row, const RankRewardConfig& band);
  const RankRewardsConfig* m_RewardsInfo = nullptr;
  std::function<void()> m_CloseCallback;
  engine::assets::TemplatePtr m_RowTemplate, m_CellTemplate;
};

class RewardItemDataWrap : public DataWrapContentItem {
 public:
  void UpdateData(const std::any& data, engine::Object* go, int index, int realIndex) override;
  void OnClaim();
  const RankRewardInfoPtr& data() const { return m_data; }
  std::string_view TypeName() const override { return "RewardItemDataWrap"; }

 protected:
  void InitItem() override;

 private:
  RankRewardInfoPtr m_data;
  CustomButton* m_Button = nullptr;
};

void RegisterRankRewardsWindows();
