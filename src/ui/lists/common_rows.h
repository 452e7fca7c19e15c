// The shared row kinds of virtual and grid lists, one item per cell shown through the cell's
// CustomIcon: a reward, a cost (two colourings), a material, an item to buy and an item to
// consume. Rewards, costs and materials are bound as RowEntity, which the windows make from the
// player's entity data; a buy row takes std::vector<int>{item id, amount}, a consume row an int.
#pragma once

#include <string>

#include "engine/core/object.h"
#include "src/ui/lists/data_wrap_content_item.h"

class CustomIcon;

// What a row shows of a reward or cost entity (EntityData).
struct RowEntity {
  int itemDefId = 0;
  int count = 0;       // the amount (needed, for a cost)
  int currCount = 0;   // the owned count (0 without an item record)
  bool bOk = false;    // the player holds enough
  bool isCollect = false;
  bool isCanUseCollect = false;
  bool operator==(const RowEntity&) const = default;
};

// "i" and the item definition's resource id; empty without a definition.
std::string RowItemIcon(int itemDefId);

class DataWrapAwardItem : public DataWrapContentItem {
 public:
  bool showTips() const { return m_ShowTips; }
  void SetShowTips(bool on) { m_ShowTips = on; }
  void UpdateData(const std::any& data, engine::Object* go, int index, int realIndex) override;
  std::string_view TypeName() const override { return "DataWrapAwardItem"; }

 private:
  bool m_ShowTips = true;
  RowEntity endata;
};

class DataWrapCostItem : public DataWrapContentItem {
 public:
  void UpdateData(const std::any& data, engine::Object* go, int index, int realIndex) override;
  std::string_view TypeName() const override { return "DataWrapCostItem"; }

 protected:
  void InitItem() override;

 private:
  engine::Ref<engine::Object> OK;
};

class DataWrapCostItemNoPerfect : public DataWrapContentItem {
 public:
  std::string m_DisableColor = "ff0000";
  std::string m_EnableColor = "4E432F";
  void UpdateData(const std::any& data, engine::Object* go, int index, int realIndex) override;
  std::string_view TypeName() const override { return "DataWrapCostItemNoPerfect"; }

 protected:
  void InitItem() override;

 private:
  engine::Ref<engine::Object> OK;
  RowEntity endata;
};

class MaterialItemDataWrap : public DataWrapContentItem {
 public:
  void UpdateData(const std::any& data, engine::Object* go, int index, int realIndex) override;
  std::string_view TypeName() const override { return "MaterialItemDataWrap"; }

 protected:
  void InitItem() override;

 private:
  engine::Ref<engine::Object> Back, UnknowBack, UIOK, CustomIconObject, Collect, hint;
  RowEntity material;
};

class BuyItemDataWrap : public DataWrapContentItem {
 public:
  void UpdateData(const std::any& data, engine::Object* go, int index, int realIndex) override;
  std::string_view TypeName() const override { return "BuyItemDataWrap"; }
};

class ConsumeItemDataWrap : public DataWrapContentItem {
 public:
  void UpdateData(const std::any& data, engine::Object* go, int index, int realIndex) override;
  std::string_view TypeName() const override { return "ConsumeItemDataWrap"; }
};
