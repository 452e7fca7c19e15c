// The depot windows: the contents window "StoragePanel", the upgrade window
// "StorageUpgradePanel" with its material cells, the small "StorageFullPanel", and the floating
// tip StorageFullTip that reports a full depot. They reach the depot logic only through the
// DepotEvent names; DepotHandler opens them and carries out the level-up.
#pragma once

#include <string>
#include <vector>

#include "src/data/entity.h"
#include "src/data/user_data_manager.h"
#include "src/ui/lists/data_list.h"
#include "src/ui/lists/data_wrap_content_item.h"
#include "src/ui/window/ui_base_panel.h"

class DepotInfo;
class ItemInfo;
class UITipData;
class CustomButton;

// One cell of the contents list (a virtual list of item ids): the item's name and owned count;
// the cell is named "Item_<id>" while it shows an item. A tap plays its scale tween again.
class StorageItemDataWrap : public DataWrapContentItem {
 public:
  int itemDefId = 0;
  void UpdateData(const std::any& data, engine::Object* go, int index, int realIndex) override;
  void onClick(engine::Object* go) override;
  // While pressed the item's tip shows on the cell.
  void onPresshandler(engine::Object* go, bool pressed) override;
  std::string_view TypeName() const override { return "StorageItemDataWrap"; }
};

class StoragePanel : public UIBasePanel {
 public:
  static constexpr const char* kLevelUpPath = "CenterAnchor/LevelUpBtn";
  static constexpr const char* kListPath = "CenterAnchor/WrapScrollViewParent";
  // The fill bar's sprite: the warning colour from 90 %, compared in double precision as the
  // single-precision share widened (a depot at exactly 90 % reads just below and keeps the plain one).
  static std::string ForegroundSprite(float percent);

  void InitPanel() override;
  // [DepotInfo*, list of ItemInfo*].
  void OnOpen(const Values& param) override;
  void UpdateUI(const Values& param);
  void onClose() override;
  void OnEnable() override;
  void OnDisable() override;
  void LevelupClick();
  DepotInfo* depot() const;
  std::string_view TypeName() const override { return "StoragePanel"; }

 private:
  void Take(const Values& param);
  void Refresh(bool resetScrollView);
  void OnItemChanged(const UserItemChangedData& data);
  int depotBuildingId_ = 0;  // the depot is looked up again: a town load frees the old one
  std::vector<int> m_ListItem;
  DataListPtr m_Data;
  bool listening_ = false;
};

// One material of the upgrade: owned against required, a check mark when met, a buy button for
// the shortfall while short.
class StorageUpgradeItemDataWrap : public engine::Component {
 public:
  void UpdateData(const EntityData& entity);
  void SuccessBuy(engine::Object* clicked);
  int itemDefId = 0;
  std::string_view TypeName() const override { return "StorageUpgradeItemDataWrap"; }
};

class StorageUpgradePanel : public UIBasePanel {
 public:
  static constexpr const char* kUpgradePath = "CenterAnchor/UpgradeBtn";
  static constexpr const char* kGridPath = "CenterAnchor/EntityGridList";
  static constexpr int kCells = 3;
  void InitPanel() override;
  // [DepotInfo*]; without it no depot shows.
  void OnOpen(const Values& param) override;
  void UpdateInfo(const Values& param);
  void UpgradeBtnClick();
  bool mbItemEnough = false;
  DepotInfo* depot() const;
  std::string_view TypeName() const override { return "StorageUpgradePanel"; }

 private:
  void SetTitle();
  int depotBuildingId_ = 0;
};

// Opened by "DepotEvent::sOpenStorageFullPanel" (nothing in the game sends it): its button
// opens the upgrade window without a depot.
class StorageFullPanel : public UIBasePanel {
 public:
  void InitPanel() override;
  std::string_view TypeName() const override { return "StorageFullPanel"; }
};

// The tip over the screen: the full depot's icon and text, "Go" to its upgrade in the own town.
// It holds showDelay seconds between its fade-in and fade-out, then closes itself.
class StorageFullTip : public engine::Component {
 public:
  int showDelay = 2;
  UITipData* tipData = nullptr;
  void SetDepotData(DepotInfo* depot);
  DepotInfo* depotData() const;
  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  void OnGoClik();
  void OnFadeInEnd();
  void StartFadeOut();
  void Close();
  std::string_view TypeName() const override { return "StorageFullTip"; }

 private:
  void Fill();
  int depotBuildingId_ = 0;
  bool closing_ = false;
};

// Registers the windows' components.
void RegisterDepotWindows();
