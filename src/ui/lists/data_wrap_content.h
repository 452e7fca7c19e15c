// A virtual list: shows a data list of any length in a scroll view while only the fixed pool of
// cells that AttriWrapContent built exists. The row recycler reports every line it places; the
// list binds each cell of that line to the item at the line's real index. Set-up runs on the
// list's first frame (a window that fills the list earlier calls InitGridAttribute itself) and
// runs once however often it is called, so a press never reaches a row twice.
#pragma once

#include <memory>

#include "engine/ui/recycler.h"
#include "engine/ui/scroll_view.h"
#include "src/core/values.h"
#include "src/ui/lists/attri_wrap_content.h"
#include "src/ui/lists/data_list.h"
#include "src/ui/lists/data_wrap_content_item.h"

class DataWrapContent;

// Turns press, click and drag-start on the list object into calls on the cell under the finger.
class WrapScrollViewEventHandler {
 public:
  explicit WrapScrollViewEventHandler(DataWrapContent& list);
  ~WrapScrollViewEventHandler();
  WrapScrollViewEventHandler(const WrapScrollViewEventHandler&) = delete;
  WrapScrollViewEventHandler& operator=(const WrapScrollViewEventHandler&) = delete;

  DataWrapContentItem* hitItem() const { return hitItem_.get(); }
  // The cell whose widget contains the last UI input position, in pool order.
  void UpdateHitItem();

 private:
  DataWrapContent& mDataContent;
  engine::Ref<engine::Object> listObject_;
  engine::Ref<DataWrapContentItem> hitItem_;
  int pressId_ = 0, clickId_ = 0, dragId_ = 0;
};

class DataWrapContent : public engine::Component {
 public:
  DataWrapContent();
  ~DataWrapContent() override;

  // Only for JumpToData_Bottom's extra wrap passes (set on the template or in code).
  engine::Ref<engine::ui::Recycler> mWrapContent;

  IAttriWrapContentImp* mImp() const { return imp_; }
  int mColLimit() const { return colLimit_; }
  int mRowLimit() const { return rowLimit_; }
  const DataListPtr& mDatas() const { return datas_; }
  engine::ui::ScrollView* mScroll() const { return scroll_.get(); }

  void SetDatas(DataListPtr data, bool resetScrollView);
  void UpdateAttribute(const Values& param);
  void JumpToData_Top(const std::any& data);
  void JumpToData_Bottom(const std::any& data);
  bool InitGridAttribute();

  std::any GetData(int rowIndex, int colIndex) const;
  void OnUpdateItem(engine::Object* go, int index, int realIndex);
  void UpdateAllItem();
  void ResetScrollView(engine::Vec2 offsetFromBegin);
  void UpdateWrapContentMinMax();

  void Start() override;
  void Update() override;
  std::string_view TypeName() const override { return "DataWrapContent"; }

 private:
  int LineLength() const { return horizontal_ ? rowLimit_ : colLimit_; }
  engine::ui::Panel* ScrollPanel() const;
  // Scrolled distance from the start along y (positive downwards).
  float Scrolled() const;
  template <class F>
  void ForEachCell(F f) const;

  AttriWrapContent* attri_ = nullptr;
  IAttriWrapContentImp* imp_ = nullptr;
  std::unique_ptr<WrapScrollViewEventHandler> wrapEventHandler_;
  int colLimit_ = -1, rowLimit_ = -1;
  DataListPtr datas_;
  Values mUpateAttributeParam;
  engine::Vec2 panelInitclipOffset{};
  engine::Ref<engine::ui::ScrollView> scroll_;
  bool horizontal_ = false;
  bool mbGetInitPosition = false;
  bool mbHaveInit = false;
  bool setUp_ = false;
};
