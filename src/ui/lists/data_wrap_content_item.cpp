/*
 * Binds one data item to a cell and controls how an empty cell disappears. UpdateData stores the
 * whole binding before UpdateVisible runs, because that step reads bHaveData and can trigger the
 * one-time InitItem.
 */
#include "src/ui/lists/data_wrap_content_item.h"

#include "engine/ui/label.h"
#include "engine/ui/sprite.h"
#include "src/ui/lists/data_list.h"
#include "src/ui/lists/grid_list.h"

void DataWrapContentItem::Awake() { EnsureInit(); }

void DataWrapContentItem::EnsureInit() {
  if (inited_) return;
  // Set before InitItem runs, so a call that comes back here from inside it does not initialise
  // the cell twice.
  inited_ = true;
  InitItem();
}

void DataWrapContentItem::UpdateData(const std::any& data, engine::Object* go, int index, int realIndex) {
  bHaveData = IsPresentData(data);
  mData = data;
  mGo = go;
  mIndex = index;
  mRealIndex = realIndex;
  UpdateVisible();
}

void DataWrapContentItem::UpdateVisible() {
  engine::Transform* parent = transform().parent();
  if (parent && parent->object().GetComponent<GridList>()) {
    object().SetActive(bHaveData);
    if (bHaveData) EnsureInit();
    return;
  }
  object().SetActive(true);
  EnsureInit();
  SetDrawn(object(), bHaveData);
}

// The object and every active object below it draw (sprites and labels) exactly when `on`.
void DataWrapContentItem::SetDrawn(engine::Object& o, bool on) {
  for (engine::Component* c : o.components())
    if (dynamic_cast<engine::ui::Sprite*>(c) || dynamic_cast<engine::ui::Label*>(c)) c->SetEnabled(on);
  for (int i = 0; i < o.transform().childCount(); ++i) {
    engine::Object& child = o.transform().GetChild(i)->object();
    // An inactive child is skipped with everything below it, so those widgets keep the enabled
    // state they had.
    if (child.activeSelf()) SetDrawn(child, on);
  }
}
