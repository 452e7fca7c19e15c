// "COCGiftUI", the guild's gift window, and "COCSelectDepotItemUI", its ask item picker. The
// window lists the own member first (may ask, ask open with progress and time left, or the
// cool-down) and every other member with an open ask (progress, the player's own stock of the
// asked item and a donate button), at least six rows; its countdowns tick every frame.
#pragma once

#include <functional>
#include <map>
#include <string>

#include "engine/ui/label.h"
#include "src/guild/coc_gift_info.h"
#include "src/guild/coc_view_util.h"
#include "src/ui/pickers/select_depot_item_ui.h"
#include "src/ui/window/ui_base_panel.h"

class COCSelectDepotItemUI : public SelectDepotItemUI {
 public:
  static void Open(const SelectDepotItemUI::OpenParam& param);
  static void Close();
  void InitPanel() override;
  void OnOpen(const Values& param) override;
  void __OnBtnClaimClicked();
  std::string_view TypeName() const override { return "COCSelectDepotItemUI"; }

 protected:
  void _OnUpdateItem(engine::Object* cell, ItemInfo* item, int index) override;
  void _OnShowSelectedItem(const SelectItemData& last, int index) override;

 private:
  void SetClaimClickable();
  int m_AskLimit = 0;
};

class COCGiftUI : public UIBasePanel {
 public:
  static constexpr const char* kRowTemplate = "Views/COCGiftMemberRow.prefab";
  static constexpr const char* kGrid = "Bkgnd/Scroll/Grid";
  struct OpenParam {
    COCGiftInfo* giftInfo = nullptr;  // the gift house's model, not owned
  };
  // Whether the collections count the item as collected: asks offer and donations give only
  // collected items.
  static bool GiftItemCollected(int itemDefId);
  struct CDRefresh {
    engine::Ref<engine::ui::Label> lbCD;
    std::function<std::int64_t()> getCD;
    std::string timeFormatStr = "{0}";
    std::function<void()> finishCallback;
  };
  static void Open(COCGiftInfo* giftInfo);
  static void Close();

  void InitPanel() override;
  void OnOpen(const Values& param) override;
  void onClose() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void __RefreshUI();
  void __OnBtnClaimClicked(engine::Object* row);
  void __OnBtnGiftClicked(engine::Object* button, engine::Object* row, COCMemberInfoPtr member);
  void __UpdateCDRefresh();
  void __AddCDRefresh(engine::ui::Label* label, CDRefresh entry);
  void __RemoveCDRefresh(engine::ui::Label* label);
  COCGiftInfo* giftInfo() const { return m_GiftInfo; }
  std::size_t countdowns() const { return m_DicCD.size(); }
  std::string_view TypeName() const override { return "COCGiftUI"; }

 private:
  void __RefreshMemberListUI();
  void __ClearMemberUI(engine::Object* row);
  void __RefreshMyMemberUI(engine::Object* row, COCMemberInfo& member);
  void __RefreshOtherMemberUI(engine::Object* row, COCMemberInfoPtr member);
  COCGiftInfo* m_GiftInfo = nullptr;
  std::map<engine::ui::Label*, CDRefresh> m_DicCD;
  std::shared_ptr<int> m_Alive = std::make_shared<int>(0);
  COCListeners m_Listeners;
};

void InstallGiftWindows();
