// The program's fillings of the seams between rooms that may not link each other: the loading
// screen's input switch, the widgets' and tips' view of the player data, the window manager's
// preload cache, and the effects room's services with its manager objects.
#pragma once

#include "src/ui/tips/tip_item_data.h"
#include "src/ui/widgets/widget_data.h"

namespace bellmeadow {

// Widgets' names, prices, spending and sounds from the item table, the own town's items and
// diamonds and the sound player.
class GameWidgetData : public WidgetData {
 public:
  std::string ItemName(int itemDefId) override;
  std::string ItemIcon(int itemDefId) override;
  std::string HeadIcon(int headIconId) override;
  std::string CocLogoResource(int cocLogo) override;
  std::string CocCountryResource(int cocCountryId) override;
  std::string CocJoinTypeText(int joinType) override;
  std::string CocJoinLevelLimitText(int limit) override;
  int QuickBuyNeedMoney(int itemDefId, int count) override;
  bool SpendMoney(int money) override;
  bool QuickBuyItem(const std::vector<int>& itemDefIds, const std::vector<int>& itemNums, int exId,
                    engine::Object* button) override;
  int FeatureAvailableLevel(int featureCategory) override;
  void PlayFx(int sound, float volume) override;
  bool HasClickSound(const engine::Object& button) override;
  std::string IconAtlas() override;
  bool IsTabHint(const std::string& weight) override;
};

// Item tips from the shown town's items and player level; logs go to the statistics request.
class GameTipItemData : public TipItemData {
 public:
  bool HasItemRecord(int itemDefId) override;
  long long ItemCount(int itemDefId) override;
  int PlayerLevel() override;
  // The jump part: the town map's things through JumpCenter.
  bool HasMatureThing(int thingId) override;
  bool HasPlacedThing(int thingId) override;
  void GoGoGo(int linkId, bool onlyFocusAndScale, bool scaleThingFactoryIcon) override;
  void SaveLog(const std::string& act, const std::string& tid, const std::string& item, const std::string& value) override;
};

// At start-up, before the main scene: input switch, widget and tip data, window preload cache.
void InstallSeams();
// Once the launch has read its settings (the asset suffix among them): the effects room's
// services, and its managers "managers/SFX" and "managers/UIAnimationHelper" kept across scenes.
void InstallFxAfterLaunch();

}  // namespace bellmeadow
