// The little shop window: its frame (FlowerLittleShopUI, opened as "FlowerLittleShopUI" on the
// buy tab or "FlowerLittleShopHireUI" on the partner tab), the buy tab (goods slots ten a page,
// the diamond and friend locks, the early restock), the partner tab (the partner's picture and
// speech, his hire, trial and cooldown times, the hire offers, the send-out button and the
// batches he brought) and the goods picker the partner is sent with.
//
// Client-first: a purchase takes its price and adds its goods at once; a refusal gives the price
// back, takes the goods away and marks the slot unsold again. A restock takes its diamonds at
// once and gives them back when refused.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "src/shop/little_shop/little_shop_model.h"
#include "src/ui/pickers/select_depot_item_ui.h"
#include "src/ui/window/ui_base_panel.h"

class FlowerLittleShopSubBuyUI;
class FlowerLittleShopSubPartnerUI;

class FlowerLittleShopUI : public UIBasePanel {
 public:
  enum class SubUIType : int { Shop = 0, Partner = 1 };
  static void Open(SubUIType type);
  static void Close();

  engine::Ref<FlowerLittleShopSubBuyUI> m_SubBuyUI;
  engine::Ref<FlowerLittleShopSubPartnerUI> m_SubPartnerUI;
  void InitPanel() override;
  void OnOpen(const Values& param) override;
  void OpenTab(SubUIType type);
  // The help text of the tab shown: "lshop_des", "hire_txt_help" or empty.
  std::string HelpText() const;
  std::string_view TypeName() const override { return "FlowerLittleShopUI"; }
};

class FlowerLittleShopSubBuyUI : public engine::Component {
 public:
  static constexpr int CountPerPage = 10;
  static constexpr int DiamondId = 10000001;
  enum class CellKind { Goods, Sold, DiamondLock, FriendLock, Empty };
  struct PageLayout {
    int first = 0, end = 0;            // positions [first, end) on the page
    int diamondLock = -1, friendLock = -1;
    int lastPage = 1;
  };
  // The page's positions and lock positions for g goods, dl slots left to buy, fl friend slots
  // left (a lock cell only while its count is positive).
  static PageLayout Layout(int page, int totalUnlock, int goods, int dl, int fl, bool hasData);

  FlowerLittleShopData* m_ShopData = nullptr;
  int m_CurrShowPage = 1;
  bool m_IsUpdatingServerData = false;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void Update() override;
  void Open();
  void Close() { object().SetActive(false); }
  bool isOpen() const { return object().IsActiveInHierarchy(); }
  void PageLeft();
  void PageRight();
  void BuyGoods(int position);
  void BuySlot(int price);
  void Restock();
  CellKind KindAt(int position) const;
  std::string_view TypeName() const override { return "FlowerLittleShopSubBuyUI"; }

 private:
  void UpdateArrows();
  void UpdateSlots();
  void UpdateRefreshButton();
  void DrawCell(engine::Object* cell, int position, const PageLayout& layout);
  void SetUpdatingServerData(bool enable);
  void OnRefreshShopData(const std::string&, const Values&);
  void OnResetNetworkStatus(const std::string&, const Values&);
  PageLayout layout_;
};

class FlowerLittleShopSubPartnerUI : public engine::Component {
 public:
  static constexpr int NeedCount = 1, MaxCount = 3;
  static std::string npcImage;
  // The hire icon of the row at position p.
  static std::string HireIcon(int position);
  // The "before" amount of an offer: its seconds times the first offer's (cost + 1) / seconds,
  // in single precision, truncated.
  static int BeforePrice(const std::vector<FlowerLittleShopPartnerData::BuyData>& offers, int index);

  FlowerLittleShopPartnerData* m_PartnerData = nullptr;
  bool m_UpdateRemaingCD = false;
  std::function<int()> m_CDRefreshCallback;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void Open();
  void Close() { object().SetActive(false); }
  bool isOpen() const { return object().IsActiveInHierarchy(); }
  void Hire(int option);
  void BuyBatch(int index);
  void SendOut();
  // The picker's answer: exactly NeedCount picks send the partner with MaxCount ids.
  void OnGoodsPicked(const std::vector<std::pair<int, int>>& picks);
  std::string_view TypeName() const override { return "FlowerLittleShopSubPartnerUI"; }

 private:
  void UpdateUI();
  void UpdatePartner();
  void ResetUI();
  void EnableBigOrSmallTip(bool big);
  void UpdateCosts();
  void UpdateItems();
  int UpdateCD();
  void UpdateRemainCD();
  void OnRefreshPartnerData(const std::string&, const Values&);
};

// The goods picker: the depot picker with picks kept by toggle; confirm calls back with one
// (item id, 0) per pick in pick order.
class FlowerLittleShopSelectItemUI : public SelectDepotItemUI {
 public:
  using SelectDelegate = std::function<void(const std::vector<std::pair<int, int>>&)>;
  struct OpenParam {
    SelectDepotItemUI::OpenParam base;
    int needCount = 1;
    SelectDelegate flowerLittleShopSelectCallback;
  };
  struct SelectItem {
    engine::Ref<engine::Object> toggle;
    int itemDefId = -1;
    engine::Ref<engine::Object> goItem;
    int index = -1;
  };
  static void Open(OpenParam param);
  static void Close();

  std::vector<SelectItem> m_ListItems;
  SelectDelegate m_FlowerLittleShopSelectCallback;
  int m_NeedCount = 1;

  void InitPanel() override;
  void OnOpen(const Values& param) override;
  void Confirm();
  std::string_view TypeName() const override { return "FlowerLittleShopSelectItemUI"; }

 protected:
  void _OnUpdateItem(engine::Object* cell, ItemInfo* item, int index) override;
  void _OnShowSelectedItem(const SelectItemData& last, int index) override;

 private:
  void UpdateConfirm();
};

void InstallFlowerLittleShopWindows();
