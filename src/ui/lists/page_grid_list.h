// A long data list shown one page at a time through the GridList child "GridList": the buttons
// "LeftButton" and "RightButton" turn pages (disabled, or with m_ArrayButtonAutoHide hidden, at
// the ends) and "GridNum/GridNum" shows "page/pages". An empty list has no page: it shows "1/0"
// with both buttons off and an empty grid.
#pragma once

#include <functional>

#include "engine/core/object.h"
#include "src/ui/lists/data_list.h"
#include "src/ui/lists/grid_list.h"

class PageGridList : public engine::Component {
 public:
  std::function<void(int page, const DataListPtr& pageData)> OnPageChange;
  bool m_ArrayButtonAutoHide = false;

  void SetDatas(DataListPtr data);
  void JumpToData(const std::any& data);
  void OnLeftPage();
  void OnRightPage();

  int curPageNum() const { return curPageNum_; }
  int MaxPageNum() const { return maxPageNum_; }
  int OneGridNum() const { return oneGridNum_; }

  void Awake() override;
  std::string_view TypeName() const override { return "PageGridList"; }

 private:
  void ShowPage();
  void SetButton(engine::Object* button, bool on);

  engine::Ref<engine::Object> LeftButton, RightButton;
  engine::Ref<GridList> gridList_;
  engine::Ref<engine::Object> GridNum;
  int oneGridNum_ = 0;
  int curPageNum_ = 0;
  int maxPageNum_ = 0;
  DataListPtr mData;
  bool bInitGridNum = false;
};
