/*
 * Loads window templates ahead of use, answers lookups in that cache and passes loading-screen
 * requests on. StartAdvanceLoaderUI stores two callbacks and starts Preload, which loads one
 * template after another, caches each with the bundles it depends on, reports progress and finally
 * calls the finish callback. Templates and bundles share the map UICacheList: templates are keyed
 * by window name, bundles by their Url.
 */
#include "src/app/ui_manager.h"

#include <algorithm>

#include "engine/core/log.h"
#include "src/app/loading_panel.h"
#include "src/config/app_const.h"
#include "src/config/config_manager_ext.h"
#include "src/config/k_asset_loaders.h"

namespace app {

// Filled on the first call and kept afterwards. The order here is the order in which Preload loads
// the windows.
const std::vector<std::string>& UIManager::AdvancedUIList() {
  if (advancedUIList_.empty()) {
    advancedUIList_ = {loginWindowName,
                       "GameMainUI", "ThingFactoryUI", "PlantUI", "StoragePanel", "StorageUpgradePanel", "OrderPanel",
                       "BuildingWorkmenPanel", "BuyMaterialPanel", "ConsumeMaterialPanel", "ConstructionOrderUI",
                       "ConstructionFriendlyRewardsUI", "RankJournalUI", "RankRewardsUI", "RankJournalRecordUI",
                       "RankJournalHistoryUI", "RankJournalHistoryRecordUI", "UserLevelUpTipUI", "UserLevelUpRewardUI",
                       "FlowerMakeTablePanel", "FlowerStandSellUI", "LevelUnlockUI", "TrainStationPanel", "MailPanel",
                       "MailReadPanel", "SignInPanel", "RankBuildingPanel", "ManipulateUI", "TradingSystemUI",
                       "MsgBoardPanel", "LikePutGiftPanel", "LikeSelectGiftPanel", "StoryPanel", "AchievementPanel",
                       "SpeedUpWindowUI", "RechargePanel", "RechargeResultPanel", "TreeUI", "Guidance", "MinePanel",
                       "ActivityDialog", "ActivitySignPanel", "ActivityLevelGiftPackPanel", "PartyPanel",
                       "StoryDetailPanel"};
  }
  return advancedUIList_;
}

LoadingScreen::Setter UIManager::Loading(bool keepBkgnd, std::function<void()> onFinished, std::string tip,
                                         float duration, bool /*hasMum*/, bool /*hasMumMask*/) {
  // The busy spinner shows nothing, as on the phone.
  auto setter = LoadingScreen::Current().Show(keepBkgnd, std::move(onFinished), std::move(tip), duration);
  // A duration of -1 means no timed fill. The panel may be absent, in which case only the loading
  // screen's own state changes.
  if (duration != -1) {
    if (LoadingPanel* panel = LoadingPanel::Find()) panel->StartTimedFill(duration);
  }
  return setter;
}

void UIManager::CloseLoading(bool keepBkgnd) {
  if (LoadingPanel* panel = LoadingPanel::Find()) panel->StopFill();
  LoadingScreen::Current().Close(keepBkgnd);
}

void UIManager::LoadingMum(bool withMask, bool withRandomTip) {
  LoadingScreen::Current().ShowChrysanthemum(withMask, withRandomTip ? Bellmeadow::Config::ConfigManagerExt::RandomTip() : std::string());
}

void UIManager::SetProgress(float value) {
  // The value is kept even when no progress callback is set.
  progress_ = value;
  if (loaderProgressBack_) loaderProgressBack_(value);
}

void UIManager::StartAdvanceLoaderUI(std::function<void()> finish, std::function<void(float)> progress) {
  // Both callbacks must be in place before the routine starts, since Preload reports through these
  // members. A later call replaces them.
  loaderFinishBack_ = std::move(finish);
  loaderProgressBack_ = std::move(progress);
  if (AdvancedUIList().empty()) return;
  StartRoutine(Preload());
}

engine::Routine UIManager::Preload() {
  // The routine works on its own copy of the list, because it is suspended between frames while
  // other code runs.
  const auto names = AdvancedUIList();
  const std::string suffix = AppConst::ExtName();
  int missing = 0;
  for (std::size_t i = 0; i < names.size(); ++i) {
    auto loader = KavelEngine::KStaticAssetLoader::Load("views/" + names[i] + ".prefab" + suffix, {},
                                                        KavelEngine::LoaderMode::Async);
    // The condition refers to loader by reference; both are locals of the routine, so they stay
    // alive through the wait.
    auto completed = [&loader] { return loader->IsCompleted(); };
    co_await engine::Until(completed);
    UIResData entry{loader, nullptr, nullptr};
    // An asset that failed to load or is not a template leaves entry.asset null. The window still
    // gets its cache entry below and is counted as missing.
    if (auto* t = dynamic_cast<const engine::assets::TemplateAsset*>(loader->TheAsset().get())) entry.asset = t->get();
    else {
      ++missing;
      engine::Log::Debug("window template " + names[i] + " was not preloaded; it loads when opened");
    }
    UICacheList[names[i]] = entry;
    for (const auto& dep : loader->depLoaders()) {
      // Several windows can depend on the same bundle; the first one to bring it in keeps the
      // entry. That entry holds the window's loader, not the dependency's.
      if (!dep || UICacheList.count(dep->Url)) continue;
      UICacheList[dep->Url] = UIResData{loader, nullptr, dep->Bundle()};
    }
    // Progress is the number of windows handled, not a fraction: 3 after the third, and the list's
    // size at the end. Missing templates count too.
    SetProgress(static_cast<float>(i + 1));
  }
  if (missing > 0)
    engine::Log::Warning(std::to_string(missing) + " of " + std::to_string(names.size()) +
                         " window templates were not preloaded; they load when opened");
  // Called even when templates are missing, so a failed preload does not hold up whoever waits for
  // it.
  if (loaderFinishBack_) loaderFinishBack_();
}

// True means only that the name is in the cache. The asset can still be null, for a window that
// was not preloaded or for a key that belongs to a bundle, so callers have to test both.
bool UIManager::GetUIPanel(const std::string& templateName, engine::assets::TemplatePtr& asset) const {
  asset = nullptr;
  auto it = UICacheList.find(templateName);
  if (it == UICacheList.end()) return false;
  asset = it->second.asset;
  return true;
}

bool UIManager::GetAssetBundle(const std::string& name, engine::assets::BundlePtr& bundle) const {
  bundle = nullptr;
  std::string lower = name;
  // The search uses the lower-cased name while the keys are stored as given, so a key with
  // capitals, such as "GameMainUI", is not found here.
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  auto it = UICacheList.find(lower);
  if (it == UICacheList.end()) return false;
  // Entries made for a window carry no bundle, so a true result can come with a null one;
  // ResourceManager tests for that before using it.
  bundle = it->second.depAssetBundle;
  return true;
}

}  // namespace app
