/*
 * Connects widget and item-tip code to the game's data managers through two adapter classes, and
 * registers those adapters and a few callbacks at start-up. Most adapter methods forward a single
 * call to the item table, a proxy or a manager, turning plain ints into the enums those expect.
 * Quick buying, the search for placed things and the jump hold logic of their own. InstallSeams
 * runs before the main scene and only registers objects and lambdas. InstallFxAfterLaunch comes
 * later because the prefab names it loads need the asset suffix from the launch settings.
 */
#include "app/bellmeadow/seams.h"
#include "src/map/map_ctrller.h"

#include <climits>
#include <cstdint>

#include "engine/assets/instantiate.h"
#include "engine/core/log.h"
#include "src/app/loading_screen.h"
#include "src/app/setting_proxy.h"
#include "src/buildings/speed_up_ui.h"
#include "src/buildings/hint_manager.h"
#include "src/app/ui_manager.h"
#include "src/data/entity_manager.h"
#include "src/data/feature_proxy.h"
#include "src/data/item_ids.h"
#include "src/data/item_logs_proxy.h"
#include "src/data/item_proxy.h"
#include "src/data/user_data_manager.h"
#include "src/hud/jump_center.h"
#include "src/map/map_ctrller.h"
#include "src/platform/statistics_save_log_req.h"
#include "src/ui/fx/fx_services.h"
#include "src/ui/fx/sound_fx.h"
#include "src/ui/fx/ui_animation_helper.h"
#include "src/ui/lists/ui_play_sound_x.h"
#include "src/ui/widgets/button_states.h"
#include "src/ui/widgets/player_input.h"
#include "src/ui/window/ui_assets.h"
#include "src/ui/window/ui_module.h"

namespace bellmeadow {

std::string GameWidgetData::ItemName(int itemDefId) { return ID::ItemName(itemDefId); }
std::string GameWidgetData::ItemIcon(int itemDefId) { return ID::IIcon(itemDefId); }
std::string GameWidgetData::HeadIcon(int headIconId) { return ID::ToHeadIcon(headIconId); }
std::string GameWidgetData::CocLogoResource(int cocLogo) { return ID::ToCOCLogoResource(cocLogo); }
std::string GameWidgetData::CocCountryResource(int cocCountryId) { return ID::ToCOCCountryResource(cocCountryId); }
std::string GameWidgetData::CocJoinTypeText(int joinType) { return ID::ToCOCJoinTypeString(joinType); }
std::string GameWidgetData::CocJoinLevelLimitText(int limit) { return ID::ToCOCJoinLevelLimitString(limit); }

int GameWidgetData::QuickBuyNeedMoney(int itemDefId, int count) {
  return ItemProxy::Instance().QuickBuyNeedMoney(itemDefId, count);
}

bool GameWidgetData::SpendMoney(int money) { return SpendMoneyHandler::Instance().SpendMoney(money); }

// Buys several items in one go: prices the whole list, takes the diamonds once, then sends one
// request per item and books each gain locally without waiting for the answers. With prices of 30
// and 45, one change of -75 is made before two requests go out. False means nothing was sent on
// the button path.
bool GameWidgetData::QuickBuyItem(const std::vector<int>& ids, const std::vector<int>& nums, int exId,
                                  engine::Object* button) {
  if (!button || ids.empty()) return SpendMoneyHandler::Instance().QuickBuyItem(&ids, &nums, exId);
  // The loops below index both lists with the same i, so unequal lengths must stop here, before
  // anything is paid.
  if (ids.size() != nums.size()) return false;
  // With a button the last purchase goes out as the button's request, so the button stays grey
  // until the last answer; the others leave before it, in order.
  // Summed in 64 bits: a wrapped total would turn the price into a gain of diamonds.
  std::int64_t total = 0;
  for (std::size_t i = 0; i < ids.size(); ++i) total += ItemProxy::Instance().QuickBuyNeedMoney(ids[i], nums[i]);
  // Keeps the narrowing cast below exact; a total within 0 to INT_MAX can also be negated without
  // overflow.
  if (total < 0 || total > INT_MAX) return false;
  EntityParam pay;
  pay.AddAnyWay().WithoutAnim();
  // Any result other than 0 counts as a refused payment, so the method leaves before a request or
  // a gain.
  if (EntityManager::Instance().ChangeDiamond(-static_cast<int>(total), pay) != 0) return false;
  const int userId = UserDataManager::Instance().user ? UserDataManager::Instance().user->userId : 0;
  for (std::size_t i = 0; i < ids.size(); ++i) {
    // True for all but the last item. A list of one fails it at once (1 < 1), so its only purchase
    // goes out as the button's request.
    if (i + 1 < ids.size()) {
      std::make_shared<ItemQuickBuyReq>(userId, ids[i], nums[i], exId)->Do(ServiceSuccess{}, ServiceFail{});
    } else {
      // Sent like the others, so it leaves after them and ungreys the button with the last answer.
      auto last = GameObjectExtends::SendBtnReqeust(button, "item.quickBuy", Json::array({userId, ids[i], nums[i], exId}));
      last->bImmediate = true;
      last->Do(ServiceSuccess{}, ServiceFail{});
    }
    EntityParam gain;
    gain.AddAnyWay().WithoutAnim();
    EntityManager::Instance().Do(EntityData(EntityBehaviourType::Gain, ids[i], nums[i]), gain);
  }
  return true;
}

int GameWidgetData::FeatureAvailableLevel(int featureCategory) {
  return FeatureProxy::Automatic().GetAvailableLevel(static_cast<FeatureCategory>(featureCategory));
}

void GameWidgetData::PlayFx(int sound, float volume) {
  SoundFX::Instance()->PlayFx(static_cast<Sound>(sound), nullptr, volume);
}

bool GameWidgetData::HasClickSound(const engine::Object& button) {
  // The cast only serves the component lookup; the result is compared with null and the button is
  // not changed.
  return const_cast<engine::Object&>(button).GetComponent<UIPlaySoundX>() != nullptr;
}

bool GameWidgetData::IsTabHint(const std::string& weight) { return HintManager::Instance().IsTabHint(weight); }

std::string GameWidgetData::IconAtlas() {
  // Item icons live in the "Item" atlas unless the helper's template names another.
  std::string atlas = UIAnimationHelper::Exists() ? UIAnimationHelper::Instance()->iconAtlas() : std::string();
  return atlas.empty() ? "Item" : atlas;
}

bool GameTipItemData::HasItemRecord(int itemDefId) { return ItemProxy::Automatic().GetItemInfo(itemDefId) != nullptr; }

// An item without a record counts as 0, so callers that must tell "none owned" from "unknown" ask
// HasItemRecord.
long long GameTipItemData::ItemCount(int itemDefId) {
  const ItemInfo* info = ItemProxy::Automatic().GetItemInfo(itemDefId);
  return info ? info->itemCount() : 0;
}

int GameTipItemData::PlayerLevel() {
  const auto& user = UserDataManager::Automatic().user;
  // Level 0 stands for no user data being present yet.
  return user ? user->level : 0;
}

bool GameTipItemData::HasMatureThing(int thingId) { return !JumpCenter::FindMaturityThing(thingId).empty(); }

// Looks for a thing with exactly this definition id on the current map; without a map the answer
// is false.
bool GameTipItemData::HasPlacedThing(int thingId) {
  if (!MapCtrller::I) return false;
  // Things are grouped under their id divided by 1000000, fraction dropped: 12000345 is looked up
  // under 12. Only that group is scanned for the full id.
  auto it = MapCtrller::I->thingsOnMap.find(thingId / 1000000);
  if (it == MapCtrller::I->thingsOnMap.end()) return false;
  for (const auto& e : it->second)
    if (e && e->DefID == thingId) return true;
  return false;
}

void GameTipItemData::GoGoGo(int linkId, bool onlyFocusAndScale, bool scaleThingFactoryIcon) {
  JumpCenter& jump = JumpCenter::Instance();
  // Only ever switched on here: passing false leaves an earlier true in place, and unlike
  // onlyFocusAndScale it is not put back after the jump.
  if (scaleThingFactoryIcon) jump.scaleThingFactoryIcon = true;
  // The flag holds only for this call's jump.
  const bool before = jump.onlyFocusAndScale;
  jump.onlyFocusAndScale = onlyFocusAndScale;
  jump.GoGoGo(linkId, 0);
  jump.onlyFocusAndScale = before;
}

void GameTipItemData::SaveLog(const std::string& act, const std::string& tid, const std::string& item,
                              const std::string& value) {
  StatisticsSaveLogReq::Send(act, tid, item, value);
}

namespace {
constexpr const char* kLoadingInputOwner = "LoadingScreen";

// Loads a prefab, instantiates it without a parent and keeps the object across scene changes. A
// failure in either step is logged and ends only this spawn, so the caller carries on with the
// next manager.
void SpawnManager(const std::string& name) {
  auto loaded = UIAssets::LoadNow(name + UIAssets::BundleExt());
  if (!loaded.ok()) {
    engine::Log::Error("manager " + name + ": " + loaded.error());
    return;
  }
  auto made = engine::assets::Instantiate(**loaded, nullptr, engine::assets::ComponentRegistry::Global(),
                                          UIAssets::NestedSource());
  if (!made.ok()) {
    engine::Log::Error("manager " + name + ": " + made.error());
    return;
  }
  engine::KeepAcrossScenes(*made);
}
}  // namespace

void InstallSeams() {
  app::LoadingScreen::SetInputSwitch([](bool enabled) {
    if (enabled) Utility::EnablePlayerInput(kLoadingInputOwner);
    else Utility::DisablePlayerInput(kLoadingInputOwner);
  });
  // Set receives just a pointer, so both adapters are function-local statics that live until the
  // program exits.
  static GameWidgetData widgetData;
  WidgetData::Set(&widgetData);
  static GameTipItemData tipData;
  TipItemData::Set(&tipData);
  ConstructionSpeedUpUI::BuildTimesSetting() = [] { return app::SettingProxy::Instance().IsBuildTimes(); };
  // The window manager is looked up when a window asks for its template, not while this hook is
  // being installed.
  UIModule::PreloadedUI = [](const std::string& templateName, engine::assets::TemplatePtr& asset) {
    return app::UIManager::Instance()->GetUIPanel(templateName, asset);
  };
}

void InstallFxAfterLaunch() {
  InstallFxServices();
  SpawnManager("managers/SFX.prefab");
  SpawnManager("managers/UIAnimationHelper.prefab");
}

}  // namespace bellmeadow
