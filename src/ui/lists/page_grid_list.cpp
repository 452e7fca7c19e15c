/*
 * Cuts a data list into slices of one grid's capacity and shows one slice at a time. SetDatas
 * fixes the page count and returns to the first page; the page buttons and JumpToData only change
 * curPageNum_ and then call ShowPage, which refreshes buttons, number and grid together.
 */
#include "src/ui/lists/page_grid_list.h"

#include <algorithm>

#include "engine/ui/label.h"
#include "src/ui/widgets/custom_button.h"

namespace {
engine::Object* ChildAt(engine::Transform& t, const char* path) {
  engine::Transform* found = t.Find(path);
  return found ? &found->object() : nullptr;
}
}  // namespace

void PageGridList::Awake() {
  LeftButton = ChildAt(transform(), "LeftButton");
  RightButton = ChildAt(transform(), "RightButton");
  engine::Object* grid = ChildAt(transform(), "GridList");
  gridList_ = grid ? grid->GetComponent<GridList>() : nullptr;
  GridNum = ChildAt(transform(), "GridNum/GridNum");
  // The button handlers hold a Ref and not a bare pointer, so a click after this object is
  // destroyed does nothing. They are attached only when both buttons exist.
  engine::Ref<PageGridList> self(this);
  // The page handlers are the buttons' success actions, which run only from an enabled button.
  if (LeftButton.get() && RightButton.get()) {
    if (auto* b = LeftButton->GetComponent<CustomButton>())
      b->successCallBack = [self](engine::Object*) { if (PageGridList* p = self.get()) p->OnLeftPage(); };
    if (auto* b = RightButton->GetComponent<CustomButton>())
      b->successCallBack = [self](engine::Object*) { if (PageGridList* p = self.get()) p->OnRightPage(); };
  }
}

void PageGridList::SetDatas(DataListPtr data) {
  // The capacity is read once, at the first call, and is the divisor of all page arithmetic below.
  if (!bInitGridNum) {
    bInitGridNum = true;
    if (GridList* g = gridList_.get()) {
      g->Awake();  // collects its cells when it has not yet
      oneGridNum_ = g->GridNum();
    }
  }
  // Null data keeps the previous list and page on display.
  if (!data || oneGridNum_ <= 0) return;
  mData = std::move(data);
  curPageNum_ = 0;
  int count = mData->Count();
  // This is the index of the last page, not the number of pages. With 4 cells, 10 items give 2 and
  // 8 items give 2 - 1 = 1.
  maxPageNum_ = count / oneGridNum_ - (count % oneGridNum_ == 0 ? 1 : 0);
  ShowPage();
}

void PageGridList::SetButton(engine::Object* button, bool on) {
  if (!button) return;
  auto* b = button->GetComponent<CustomButton>();
  if (!b) return;
  if (m_ArrayButtonAutoHide) b->SetBActive(on);
  else b->SetBtnEnable(on);
}

void PageGridList::ShowPage() {
  if (!mData) return;
  SetButton(LeftButton.get(), curPageNum_ > 0);
  SetButton(RightButton.get(), curPageNum_ < maxPageNum_);
  if (engine::Object* num = GridNum.get())
    if (auto* label = num->GetComponent<engine::ui::Label>())
      label->SetText(std::to_string(curPageNum_ + 1) + "/" + std::to_string(maxPageNum_ + 1));
  int from = curPageNum_ * oneGridNum_;
  // The last page may be short: page 2 of 10 items with 4 cells is the slice from 8 to 10.
  DataListPtr page = mData->Slice(from, std::min(from + oneGridNum_, mData->Count()));
  if (GridList* g = gridList_.get()) g->SetDatas(page);
  // Runs last, so a listener sees the buttons, the number and the grid already on the new page.
  if (OnPageChange) OnPageChange(curPageNum_, page);
}

// The index is not clamped here or in OnRightPage; the disabled buttons keep it in range, so a
// direct caller must check the page first.
void PageGridList::OnLeftPage() {
  --curPageNum_;
  ShowPage();
}

void PageGridList::OnRightPage() {
  ++curPageNum_;
  ShowPage();
}

// Goes to the page that holds the item: index 9 with 4 cells is page 2. An unknown item, or one on
// the current page, changes nothing and does not fire OnPageChange.
void PageGridList::JumpToData(const std::any& data) {
  if (!data.has_value() || !mData || oneGridNum_ <= 0) return;
  int index = mData->IndexOf(data);
  int page = index < 0 ? -1 : index / oneGridNum_;
  if (page >= 0 && page != curPageNum_) {
    curPageNum_ = page;
    ShowPage();
  }
}
