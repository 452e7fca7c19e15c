// A view that creates ItemCount rows once from its row template under a layout grid and fills
// them from an object array; the feature windows derive their views and rows from these.
#pragma once

#include <any>
#include <string>
#include <vector>

#include "engine/assets/template.h"
#include "engine/core/object.h"
#include "engine/ui/grid.h"
#include "engine/ui/label.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/sprite.h"
#include "src/core/values.h"
#include "src/ui/lists/reward_entry.h"

class CustomViewItemUI : public engine::Component {
 public:
  engine::Ref<engine::ui::Sprite> Icon;
  engine::Ref<engine::ui::Label> Title;
  engine::Ref<engine::ui::Label> Num;
  std::vector<engine::Ref<engine::Object>> StateGameObjects;
  std::vector<engine::Ref<engine::ui::Sprite>> RewardIcons;
  std::vector<engine::Ref<engine::ui::Label>> RewardNums;

  int Index() const { return index_; }
  const std::any& infoData() const { return _infoData; }

  virtual void InitItem(const std::any& info, int idx);
  virtual void RefreshItem() {}
  // Shows state object stateIndex alone; an index beyond the states changes nothing.
  void SetCurrentState(int stateIndex);

  std::string_view TypeName() const override { return "CustomViewItemUI"; }

 protected:
  void SetItemUI(const std::string& iconName, const std::string& title, const std::string& numText);
  // With count > 1 the title key's plural form (key + "_s").
  void SetItemUI(const std::string& iconName, const std::string& title, const std::string& numText, int count);
  void SetRewardIcons(const std::vector<RewardEntry>& entities);

  std::any _infoData;

 private:
  int index_ = 0;
};

class CustomView : public engine::Component {
 public:
  engine::Ref<engine::ui::ScrollView> Scrollview;
  engine::Ref<engine::ui::Grid> Grid;
  // The row template: set in code, or by its path on the template ("ItemPrefab").
  engine::assets::TemplatePtr ItemPrefab;
  int ItemCount = 0;

  void SetItemPrefabPath(const std::string& path);

  // Each view overrides it, gathers its objects and calls the protected form; the base reports
  // the missing override.
  virtual void RefreshAllItems();
  virtual void OnClickItem(int /*index*/) {}
  void ResetPosionScrollView();
  // World position of a row; zero outside the rows.
  engine::Vec3 GetItemPosition(int index) const;
  const std::vector<engine::Ref<CustomViewItemUI>>& Items() const { return Items_; }

  std::string_view TypeName() const override { return "CustomView"; }

 protected:
  void RefreshAllItems(const std::vector<std::any>& objectList, engine::Transform* parent);
  virtual void ReposionNow();

  std::vector<engine::Ref<CustomViewItemUI>> Items_;

 private:
  void CreateItems(int count, engine::Transform* parent);
};
