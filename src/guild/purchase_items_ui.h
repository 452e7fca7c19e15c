// "PurchaseItemsUI": the confirmation of a purchase: what is bought, the total price (red when it
// cannot be paid) and the purchase button, which first makes sure the goods fit the depots and
// then hands goods and total to the caller. Closing is the caller's decision.
#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "engine/core/math.h"
#include "src/data/entity.h"
#include "src/ui/window/ui_base_panel.h"

class PurchaseItemsUI : public UIBasePanel {
 public:
  using PurchaseCallback = std::function<void(const std::vector<EntityData>& goods, const EntityData* cost)>;
  struct OpenParam {
    std::vector<EntityData> listItems;
    std::vector<EntityData> listCost;
    PurchaseCallback purchaseCallback;
    engine::Vec3 costItemScale{0.4f, 0.4f, 0.4f};
    bool showBtnClose = false;
  };
  static constexpr const char* kCellTemplate = "Views/PurchaseItemCell.prefab";
  static void Open(const OpenParam& param);
  static void Close();

  void InitPanel() override;
  void OnOpen(const Values& param) override;
  void OnPurchase();
  std::string_view TypeName() const override { return "PurchaseItemsUI"; }

 private:
  void Redraw();
  std::vector<EntityData> m_ListItems, m_ListCost;
  std::optional<EntityData> m_CostEntityData;
  PurchaseCallback m_PurchaseCallback;
  engine::Vec3 m_CostItemScale{};
};
