/*
 * Binds a data list to a pool of recycled cells and scrolls it. InitGridAttribute connects to the
 * AttriWrapContent on the same object; from then on the pool's callback reaches OnUpdateItem,
 * which refills one line, while SetDatas updates the range and refills all cells. Data or
 * attributes given before that setup are stored and used later. One event handler on the list
 * serves all cells and finds the touched one by position.
 */
#include "src/ui/lists/data_wrap_content.h"

#include <cmath>
#include <cstdlib>

#include "engine/ui/box_collider.h"
#include "engine/ui/camera.h"
#include "engine/ui/event_listener.h"
#include "engine/ui/panel.h"
#include "engine/ui/widget.h"

namespace {
int RoundHalfEven(float v) { return static_cast<int>(std::nearbyint(v)); }
}  // namespace

// ---- WrapScrollViewEventHandler ----

WrapScrollViewEventHandler::WrapScrollViewEventHandler(DataWrapContent& list)
    : mDataContent(list), listObject_(&list.object()) {
  auto* listener = list.object().GetComponent<engine::ui::EventListener>();
  if (!listener) return;
  pressId_ = listener->onPress.Add([this](engine::Object* go, bool pressed) {
    // Only a press picks the cell here; the release goes to that same cell even when the pointer
    // has left it.
    if (pressed) UpdateHitItem();
    if (DataWrapContentItem* hit = hitItem_.get()) hit->onPresshandler(go, pressed);
  });
  clickId_ = listener->onClick.Add([this](engine::Object* go) {
    UpdateHitItem();
    if (DataWrapContentItem* hit = hitItem_.get()) hit->onClick(go);
  });
  dragId_ = listener->onDragStart.Add([this](engine::Object*) {
    // Starting a drag ends the cell's pressed state. The hit item is kept, so the real release can
    // reach it as a second one.
    if (DataWrapContentItem* hit = hitItem_.get()) hit->onPresshandler(nullptr, false);
  });
}

WrapScrollViewEventHandler::~WrapScrollViewEventHandler() {
  // The callbacks capture this, so they must be removed while the listener exists; the reference
  // is null if the list object is already gone.
  engine::Object* o = listObject_.get();
  auto* listener = o ? o->GetComponent<engine::ui::EventListener>() : nullptr;
  if (!listener) return;
  listener->onPress.Remove(pressId_);
  listener->onClick.Remove(clickId_);
  listener->onDragStart.Remove(dragId_);
}

void WrapScrollViewEventHandler::UpdateHitItem() {
  hitItem_ = nullptr;
  IAttriWrapContentImp* imp = mDataContent.mImp();
  const std::vector<WrapLine>* lines = imp ? imp->GetGameObjects() : nullptr;
  engine::ui::Camera* camera = engine::ui::Camera::currentCamera;
  if (!camera) camera = engine::ui::Camera::FindCameraForLayer(mDataContent.object().layer());
  if (!lines || !camera) return;
  engine::Vec2 screen = engine::ui::Camera::lastEventPosition;
  engine::Vec3 world = camera->ScreenToWorldPoint({screen.x, screen.y, 0});
  for (const WrapLine& line : *lines)
    for (engine::Transform* cell : line) {
      auto* widget = cell->object().GetComponent<engine::ui::Widget>();
      auto* item = cell->object().GetComponent<DataWrapContentItem>();
      if (!widget || !item) continue;
      // The point is tested in the cell's own space, edges included and z ignored; the first match
      // in pool order wins.
      engine::Vec3 local = cell->InverseTransformPoint(world);
      engine::ui::Bounds b = widget->CalculateBounds(cell);
      if (local.x >= b.min.x && local.x <= b.max.x && local.y >= b.min.y && local.y <= b.max.y) {
        hitItem_ = item;
        return;
      }
    }
}

// ---- DataWrapContent ----

DataWrapContent::DataWrapContent() = default;
DataWrapContent::~DataWrapContent() = default;

engine::ui::Panel* DataWrapContent::ScrollPanel() const {
  engine::ui::ScrollView* sv = scroll_.get();
  return sv ? sv->object().GetComponent<engine::ui::Panel>() : nullptr;
}

template <class F>
void DataWrapContent::ForEachCell(F f) const {
  const std::vector<WrapLine>* lines = imp_ ? imp_->GetGameObjects() : nullptr;
  if (!lines) return;
  for (const WrapLine& line : *lines)
    for (std::size_t j = 0; j < line.size(); ++j)
      if (auto* item = line[j]->object().GetComponent<DataWrapContentItem>()) f(*item, static_cast<int>(j));
}

void DataWrapContent::Start() { InitGridAttribute(); }

void DataWrapContent::Update() {
  if (mbHaveInit) return;
  mbHaveInit = true;
  if (!mUpateAttributeParam.empty()) UpdateAttribute(mUpateAttributeParam);
}

bool DataWrapContent::InitGridAttribute() {
  if (setUp_) return imp_ != nullptr;
  attri_ = GetComponent<AttriWrapContent>();
  if (!attri_) return false;
  // Set only once the attribute component is found, so an earlier failed call can be repeated.
  // After this imp_ is not read again, so AttriWrapContent must have built it by now.
  setUp_ = true;
  scroll_ = object().GetComponentInChildren<engine::ui::ScrollView>(true);
  horizontal_ = attri_->movement == AttriWrapContent::Movement::Horizontal;
  imp_ = attri_->Imp();
  colLimit_ = attri_->ColLimit;
  rowLimit_ = attri_->RowLimit;
  wrapEventHandler_ = std::make_unique<WrapScrollViewEventHandler>(*this);
  // Later scroll distances are measured from this clip offset, so it is taken just once.
  if (!mbGetInitPosition) {
    mbGetInitPosition = true;
    if (engine::ui::Panel* p = ScrollPanel()) panelInitclipOffset = p->clipOffset();
  }
  if (!imp_) return false;
  engine::Ref<DataWrapContent> self(this);
  imp_->AddUpdateCallBack([self](engine::Object* go, int index, int realIndex) {
    if (DataWrapContent* me = self.get()) me->OnUpdateItem(go, index, realIndex);
  });
  UpdateWrapContentMinMax();
  imp_->SetEnable(true);
  return true;
}

void DataWrapContent::UpdateWrapContentMinMax() {
  if (colLimit_ == -1 || !datas_ || !imp_ || !attri_) return;
  int n = datas_->Count();
  int length = LineLength();
  // Ten items at three per line need 3 + 1 = 4 lines; at a cell size of 100 that is 400, so a clip
  // size of 350 enables dragging.
  int lines = length > 0 ? n / length + (n % length > 0 ? 1 : 0) : 0;
  float cell = static_cast<float>(horizontal_ ? attri_->CellWidth : attri_->CellHeight);
  if (auto* drag = GetComponent<engine::ui::DragScrollView>()) {
    float clip = 0;
    if (engine::ui::Panel* p = ScrollPanel()) clip = horizontal_ ? p->baseClipRegion().z : p->baseClipRegion().w;
    drag->SetEnabled(clip < static_cast<float>(lines) * cell || n >= rowLimit_ * colLimit_);
  }
  if (auto* collider = GetComponent<engine::ui::BoxCollider>()) collider->SetEnabled(n > 0);
  imp_->UpdateAttri(n);
}

std::any DataWrapContent::GetData(int rowIndex, int colIndex) const {
  if (!datas_) return {};
  int i = rowIndex * LineLength() + colIndex;
  if (i < 0 || i >= datas_->Count()) return {};
  return datas_->At(i);
}

void DataWrapContent::OnUpdateItem(engine::Object* go, int index, int realIndex) {
  if (!imp_) return;
  if (!horizontal_) realIndex = std::abs(realIndex);
  const WrapLine* line = imp_->getGameObjectsByIndex(index);
  if (!line) return;
  for (std::size_t j = 0; j < line->size(); ++j)
    if (auto* item = (*line)[j]->object().GetComponent<DataWrapContentItem>())
      item->UpdateData(GetData(realIndex, static_cast<int>(j)), go, index, realIndex);
}

void DataWrapContent::UpdateAllItem() {
  ForEachCell([this](DataWrapContentItem& item, int j) { item.UpdateData(GetData(item.RealIndex(), j)); });
}

void DataWrapContent::SetDatas(DataListPtr data, bool resetScrollView) {
  datas_ = std::move(data);
  if (!imp_) return;
  UpdateWrapContentMinMax();
  if (resetScrollView) ResetScrollView({0, 0});
  UpdateAllItem();
}

void DataWrapContent::ResetScrollView(engine::Vec2 offsetFromBegin) {
  engine::ui::Panel* p = ScrollPanel();
  engine::ui::ScrollView* sv = scroll_.get();
  if (!p || !sv || !imp_) return;
  // A spring still running could keep moving the panel after the jump.
  if (auto* spring = p->object().GetComponent<engine::ui::SpringPanel>()) spring->SetEnabled(false);
  engine::Vec2 clip = p->clipOffset();
  // If the clip offset began at y 0 and is now -300, an offset of 200 gives a delta of -300 - 0 +
  // 200 = -100.
  engine::Vec2 delta{clip.x - panelInitclipOffset.x + offsetFromBegin.x, clip.y - panelInitclipOffset.y + offsetFromBegin.y};
  imp_->ResetChildrenPosition();
  sv->MoveRelative({delta.x, delta.y, 0});
}

float DataWrapContent::Scrolled() const {
  engine::ui::Panel* p = ScrollPanel();
  return p ? panelInitclipOffset.y - p->clipOffset().y : 0;
}

void DataWrapContent::JumpToData_Top(const std::any& data) {
  if (!datas_ || !data.has_value() || !imp_ || horizontal_ || colLimit_ <= 0) return;
  int index = datas_->IndexOf(data);
  if (index < 0) return;
  engine::ui::Panel* p = ScrollPanel();
  if (!p) return;
  float top = static_cast<float>(attri_->CellHeight * (index / colLimit_));
  float scrolled = Scrolled();
  if (scrolled <= top && top <= scrolled + p->baseClipRegion().w) return;
  ResetScrollView({0, top});
}

void DataWrapContent::JumpToData_Bottom(const std::any& data) {
  if (!datas_ || !data.has_value() || !imp_ || horizontal_) return;
  int index = datas_->IndexOf(data);
  if (index < 0) return;
  engine::ui::Panel* p = ScrollPanel();
  if (!p) return;
  float f = static_cast<float>(attri_->CellHeight);
  float view = p->GetViewSize().y;
  int visible = RoundHalfEven(view / f);
  if (visible < datas_->Count()) {
    // In one column with height 100 and view 300, item 5 gives 500 - (300 - 100) = 300, which puts
    // it at the bottom edge. The recycler then runs 300 / 100 + 1 = 4 passes to follow the jump.
    int offset = RoundHalfEven(static_cast<float>(index) * f - (view - f));
    ResetScrollView({0, static_cast<float>(offset)});
    if (engine::ui::Recycler* wrap = mWrapContent.get()) {
      int passes = offset / attri_->CellHeight + 1;
      for (int i = 0; i < passes; ++i) wrap->WrapContent();
    }
    return;
  }
  float top = static_cast<float>(index) * f;
  float scrolled = Scrolled();
  if (scrolled <= top && top <= scrolled + p->baseClipRegion().w) return;
  ResetScrollView({0, top});
}

void DataWrapContent::UpdateAttribute(const Values& param) {
  // Stored even without a pool, so that the first Update can apply it.
  mUpateAttributeParam = param;
  if (!imp_) return;
  ForEachCell([&param](DataWrapContentItem& item, int) { item.UpdateAttribute(param); });
}
