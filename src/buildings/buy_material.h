// Buying missing materials with diamonds at their quick-buy price. A feature short of items
// makes a BuyMaterial, hands it the missing (or required) amounts and its callbacks, and opens
// one of two windows: "BuyMaterialPanel" sells every shortfall with one price button,
// "BuySplitMaterialUI" lists each item with its own price button and an optional confirm button.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "src/core/messenger.h"
#include "src/core/values.h"
#include "src/data/user_data_manager.h"
#include "src/ui/window/ui_base_panel.h"

class BuyMaterial : public std::enable_shared_from_this<BuyMaterial> {
 public:
  using VoidDelegate = std::function<void(const Values&)>;
  // [item definition id, count] per material.
  std::vector<std::vector<int>> listNeedMaterial;
  VoidDelegate successCallBack, failCallBack;
  std::optional<Values> callBackParam;

  BuyMaterial& SetCallBacks(VoidDelegate success, VoidDelegate fail);
  BuyMaterial& SetCallBackParam(Values param);
  // `items` alternates id and missing count; none or an odd length opens nothing, nor does a
  // list naming a locked or uncollected item (told "item_is_locked").
  void OpenBuyMaterialWindow(const std::vector<int>& items, int exId);
  // `items` alternates id and required count.
  void OpenBuySplitMaterialWindow(const std::vector<int>& items, bool showBtnConfirm, int exId,
                                  const std::string& okBtnTxt, const std::string& title);
  // The diamonds of the need list: each item's price rounded up on its own, then summed.
  int Price() const;
  void RunSuccess() const;
  void RunFail() const;

 private:
  bool Fill(const std::vector<int>& items);
};

// Whether the player may use an item bought for the need list: its unlock level is reached and,
// for a collection piece, the collection has it.
bool MaterialUnlocked(int itemDefId);

class BuyMaterialPanel : public UIBasePanel {
 public:
  static constexpr const char* kBuyPath = "CenterAnchor/BuyBtn";
  static constexpr const char* kGridPath = "CenterAnchor/MaterialGridList";
  static constexpr int kCells = 4;
  void InitPanel() override;
  // [BuyMaterial, exId].
  void OnOpen(const Values& param) override;
  void SuccessStep();
  void FailStep();
  void OnDestroy() override;
  std::vector<int> itemIds;
  std::string_view TypeName() const override { return "BuyMaterialPanel"; }

 private:
  void SetTexts();
  void OnLanguage(const std::string& eventType, const Values& args);
  std::shared_ptr<BuyMaterial> buy;
  CallbackDelegate language_;
};

class BuySplitMaterialUI : public UIBasePanel {
 public:
  static constexpr const char* kGridPath = "CenterAnchor/Grid";
  static constexpr const char* kConfirmPath = "CenterAnchor/BtnRoot/BtnConfirm";
  static constexpr int kRows = 4;
  void InitPanel() override;
  // [BuyMaterial, showBtnConfirm, exId, OK text, title].
  void OnOpen(const Values& param) override;
  void onClose() override;
  void Refresh();
  // True when every need is held; then closes (without a confirm button) or enables it.
  bool CheckAllEnough();
  void Confirm();
  bool m_ShowBtnConfirm = false;
  int m_ExId = 0;
  std::string m_Title, m_OkBtnTxt;
  std::string_view TypeName() const override { return "BuySplitMaterialUI"; }

 private:
  void RefreshRow(int index);
  void OnItemChanged(const UserItemChangedData& data);
  void Listen(bool on);
  std::shared_ptr<BuyMaterial> m_BuyMaterial;
  bool listening_ = false;
};

// The two events and the handler that opens the windows.
void RegisterBuyMaterialWindows();
