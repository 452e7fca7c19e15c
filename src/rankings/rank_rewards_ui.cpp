/*
 * Shows the reward scale window and the rows of claimable rewards. The row and cell templates are
 * loaded from their paths first; OnOpen then takes the bands and an optional callback, and Refresh
 * lays out a row per band with its reward cells. The bands are borrowed, so the RankRewardsConfig
 * passed in must outlive its use by the window. A RewardItemDataWrap row works apart from that:
 * UpdateData binds one earned reward, and OnClaim announces the claim by a broadcast for listeners
 * to carry out.
 */
#include "src/rankings/rank_rewards_ui.h"

#include <any>
#include <functional>
#include <string>

#include "engine/assets/component_registry.h"
#include "engine/ui/event_listener.h"
#include "engine/ui/grid.h"
#include "engine/ui/label.h"
#include "engine/ui/panel.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/sprite.h"
#include "src/core/feature_events.h"
#include "src/core/messenger.h"
#include "src/data/entity_manager.h"
#include "src/data/item_ids.h"
#include "src/rankings/rank_text.h"
#include "src/ui/ui_text.h"
#include "src/ui/widgets/custom_button.h"
#include "src/ui/widgets/custom_icon.h"
#include "src/ui/widgets/global_bubble.h"
#include "src/ui/widgets/item_cells.h"
#include "src/ui/widgets/resize_by_template.h"
#include "src/ui/window/ui_assets.h"

namespace {

// Does nothing when the root, the path or the Label is missing, so a layout may leave parts out.
void SetRankLabel(engine::Object* root, const std::string& path, const std::string& text) {
  engine::Object* o = root ? root->Find(path) : nullptr;
  if (auto* l = o ? o->GetComponent<engine::ui::Label>() : nullptr) l->SetText(text);
}

void SetRankSprite(engine::Object* root, const std::string& path, const std::string& sprite) {
  engine::Object* o = root ? root->Find(path) : nullptr;
  if (auto* s = o ? o->GetComponent<engine::ui::Sprite>() : nullptr) s->SetSpriteName(sprite);
}

}  // namespace

void RankRewardsUI::InitPanel() {
  UIBasePanel::InitPanel();
  RequireChild("CenterAnchor/Title");
  RequireChild("CenterAnchor/Tip");
  RequireChild(kGridPath);
  if (engine::Object* close = RequireChild("CenterAnchor/CloseBtn")) {
    // The handler keeps a Ref instead of `this` and asks it for the window at each click, doing
    // nothing when it gets null.
    engine::Ref<RankRewardsUI> self(this);
    engine::ui::EventListener::Get(close)->onClick.Set([self](engine::Object*) {
      if (RankRewardsUI* w = self.get()) w->OnCloseClick();
    });
  }
}

void RankRewardsUI::OnOpen(const Values& param) {
  UIBasePanel::OnOpen(param);
  // Both are cleared first so that a second opening without arguments does not reuse the bands or
  // the callback of the last one.
  m_RewardsInfo = nullptr;
  m_CloseCallback = nullptr;
  // any_cast needs the exact type: a RankRewardsConfig* without const, or a bare lambda in the
  // second place, is ignored, and without bands the window is not filled.
  if (!param.empty())
    if (auto* r = std::any_cast<const RankRewardsConfig*>(&param[0])) m_RewardsInfo = *r;
  if (param.size() > 1)
    if (auto* f = std::any_cast<std::function<void()>>(&param[1])) m_CloseCallback = *f;
  // The band rows draw above the window.
  auto* own = GetComponent<engine::ui::Panel>();
  engine::Object* scroll = object().Find("CenterAnchor/Rewards/Scroll");
  if (auto* inner = scroll ? scroll->GetComponent<engine::ui::Panel>() : nullptr; own && inner)
    inner->SetDepth(own->depth() + 1);
  if (m_RewardsInfo) Refresh();
}

void RankRewardsUI::Refresh() {
  SetRankLabel(&object(), "CenterAnchor/Title", UIText::GetTextByConfigId("rank_rewards"));
  SetRankLabel(&object(), "CenterAnchor/Tip", UIText::GetTextByConfigId("rank_rewards_tip"));
  engine::Object* gridGo = object().Find(kGridPath);
  auto* grid = gridGo ? gridGo->GetComponent<engine::ui::Grid>() : nullptr;
  // Refresh runs once per opening, so the row template has to be loaded by then; without it the
  // titles are set but no rows are made.
  if (!grid || !m_RowTemplate) return;
  const auto& bands = m_RewardsInfo->listRewardData();
  auto rows = Utility::ResizeByTemplate(grid, *m_RowTemplate, static_cast<int>(bands.size()));
  if (rows)
    for (std::size_t i = 0; i < rows->size() && i < bands.size(); ++i) FillBand((*rows)[i]->object(), *bands[i]);
  engine::Object* scroll = object().Find("CenterAnchor/Rewards/Scroll");
  if (auto* view = scroll ? scroll->GetComponent<engine::ui::ScrollView>() : nullptr) view->ResetPosition();
}

void RankRewardsUI::FillBand(engine::Object& row, const RankRewardConfig& band) {
  SetRankLabel(&row, "rank/ranking", RankText::BandRanks(band));
  engine::Object* gridGo = row.Find("grid_rewards");
  auto* grid = gridGo ? gridGo->GetComponent<engine::ui::Grid>() : nullptr;
  if (!grid || !m_CellTemplate) return;
  auto cells = Utility::ResizeByTemplate(grid, *m_CellTemplate, static_cast<int>(band.rewards().size()));
  if (!cells) return;
  for (std::size_t i = 0; i < cells->size() && i < band.rewards().size(); ++i)
    GameObjectExtends::RefreshItemIconUI(&(*cells)[i]->object(), band.rewards()[i].itemDefId, band.rewards()[i].count());
}

void RankRewardsUI::SetRowTemplatePath(const std::string& path) {
  auto loaded = UIAssets::LoadNow(path);
  // A failed load is reported and leaves the earlier template, if there was one, in place.
  if (!loaded) return Fail("row template " + path + ": " + loaded.error());
  m_RowTemplate = *loaded;
}

void RankRewardsUI::SetCellTemplatePath(const std::string& path) {
  auto loaded = UIAssets::LoadNow(path);
  if (!loaded) return Fail("cell template " + path + ": " + loaded.error());
  m_CellTemplate = *loaded;
}

void RankRewardsUI::OnCloseClick() {
  // A copy is taken first: once Close() has run, no member of the window is touched, so the
  // callback works even if the window is gone by then.
  std::function<void()> then = m_CloseCallback;
  Close();
  if (then) then();
}

void RewardItemDataWrap::InitItem() {
  DataWrapContentItem::InitItem();
  SetRankLabel(&object(), "desc1", UIText::GetTextByConfigId("trophy_achieve"));
  SetRankLabel(&object(), "desc2", UIText::GetTextByConfigId("trophy_reward"));
  if (engine::Object* b = object().Find("CustomButton")) m_Button = b->GetComponent<CustomButton>();
  if (m_Button) {
    engine::Ref<RewardItemDataWrap> self(this);
    m_Button->successCallBack = [self](engine::Object*) {
      if (RewardItemDataWrap* row = self.get()) row->OnClaim();
    };
  }
}

void RewardItemDataWrap::UpdateData(const std::any& data, engine::Object* go, int index, int realIndex) {
  DataWrapContentItem::UpdateData(data, go, index, realIndex);
  const RankRewardInfoPtr* info = bHaveData ? std::any_cast<RankRewardInfoPtr>(&data) : nullptr;
  // Set on every update, to null when the row has no data or the value holds another type, so that
  // a reused row cannot claim the reward it showed before.
  m_data = info ? *info : nullptr;
  if (!m_data || !m_data->RewardConfig) return;
  const RankRewardConfig& band = *m_data->RewardConfig;
  const std::string icon = band.rankConfig ? band.rankConfig->rankingIcon : std::string();
  SetRankSprite(&object(), "rankicon", icon);
  // An icon named "cup" with grade Gold (2) gives "cup_2", so the enum's numbers are part of the
  // sprite names.
  SetRankSprite(&object(), "levelicon", icon + "_" + std::to_string(static_cast<int>(band.grade())));
  // The worst rank of the band, the same one its current-rank reward was looked up by: a band from
  // 4 to 10 shows the ordinal of 10.
  SetRankLabel(&object(), "leveltxt", RankText::Ordinal(band.maxRank()));
  if (engine::Object* cell = object().Find("CustomIcon"))
    if (auto* ci = cell->GetComponent<CustomIcon>()) {
      ci->SetSpriteName(ID::IIcon(band.currRewardEntity.itemDefId), CustomIconSimpleAlign::None);
      ci->SetCountString(std::to_string(band.currRewardEntity.count()));
    }
  if (m_Button) {
    m_Button->SetBtnName(UIText::GetTextByConfigId("common_claim_button"));
    m_Button->SetBtnEnable(!m_data->HaveGetReward);
  }
}

void RewardItemDataWrap::OnClaim() {
  if (!m_data || !m_data->RewardConfig) return;
  // A refused check shows the hint and sends nothing; the button is left as it was, so the player
  // can try again.
  if (!EntityManager::Instance().Check(m_data->RewardConfig->currRewardEntity, EntityParam())) {
    if (GlobalBubble* bubble = GlobalBubble::I.get())
      bubble->ShowDialog(UIText::GetTextByConfigId("common_hint_txt1"));
    return;
  }
  // Off before the broadcast, so that a listener which updates this row has the last word.
  if (m_Button) m_Button->SetBtnEnable(false);
  Messenger::Broadcast(RankBuildingEvent::GetReward, {m_data});
}

void RegisterRankRewardsWindows() {
  auto& r = engine::assets::ComponentRegistry::Global();
  // One name stands for both registrations, so calling this again does nothing.
  if (r.Find("RankRewardsUI")) return;
  r.Register<RankRewardsUI>("RankRewardsUI")
      .Member("CloseListeners", &RankRewardsUI::CloseListeners)
      .Field<std::string>("rowTemplate", [](RankRewardsUI& w, std::string path) { w.SetRowTemplatePath(path); })
      .Field<std::string>("cellTemplate", [](RankRewardsUI& w, std::string path) { w.SetCellTemplatePath(path); })
      .Copy([](const RankRewardsUI& from, RankRewardsUI& to, const engine::assets::CopyContext&) { to.CopyTemplatesFrom(from); });
  r.Register<RewardItemDataWrap>("RewardItemDataWrap");
}
