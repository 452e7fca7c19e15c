/*
 * Fills list cells with item icons, counts, marks and tips. Each UpdateData runs the base class
 * first, then casts the std::any to the type its row expects; without data or with another type it
 * leaves early, except in the material row, which also draws an empty state. InitItem keeps named
 * children as references that may be null, and every row reaches its icon through IconOf.
 */
#include "src/ui/lists/common_rows.h"

#include <functional>
#include <vector>

#include "src/config/config_manager.h"
#include "src/config/rows/Module_item_defConfig.h"
#include "src/core/string_format.h"
#include "src/ui/tips/ui_item_tooltip_listener.h"
#include "src/ui/tips/ui_tip_helper.h"
#include "src/ui/ui_text.h"
#include "src/ui/widgets/custom_icon.h"

namespace {
CustomIcon* IconOf(engine::Object& cell) {
  if (auto* own = cell.GetComponent<CustomIcon>()) return own;
  return cell.GetComponentInChildren<CustomIcon>(true);
}

// A null count leaves the icon's count string as it was, which the consume row relies on. A cell
// without a CustomIcon is skipped.
void FillIcon(engine::Object& cell, int itemDefId, CustomIconSimpleAlign align, const std::string* count) {
  CustomIcon* icon = IconOf(cell);
  if (!icon) return;
  icon->SetSpriteName(RowItemIcon(itemDefId), align);
  if (count) icon->SetCountString(*count);
}

// Pre-order, depth-first search below the object by name.
engine::Object* FindBelow(engine::Object& root, const std::string& name) {
  for (int i = 0; i < root.transform().childCount(); ++i) {
    engine::Object& child = root.transform().GetChild(i)->object();
    if (child.name() == name) return &child;
    if (engine::Object* deeper = FindBelow(child, name)) return deeper;
  }
  return nullptr;
}

// Takes a path such as "Collect/hint", while FindBelow matches one name at any depth.
engine::Object* Child(engine::Object& root, const char* path) {
  engine::Transform* t = root.transform().Find(path);
  return t ? &t->object() : nullptr;
}

// A child absent from the cell's template, or destroyed since, is skipped, so marks are optional.
void SetActive(const engine::Ref<engine::Object>& o, bool on) {
  if (engine::Object* p = o.get()) p->SetActive(on);
}
}  // namespace

std::string RowItemIcon(int itemDefId) {
  using Bellmeadow::Config::Module_item_defConfig;
  const auto* def = Bellmeadow::Config::ConfigManager::Instance()->Find<Module_item_defConfig>(
      [itemDefId](const Module_item_defConfig& r) { return r.itemDefId == itemDefId; });
  // A resource id of "1203" gives "i1203"; an unknown item gives an empty name, which the rows
  // still pass to the icon.
  return def ? "i" + def->resourceId : std::string();
}

void DataWrapAwardItem::UpdateData(const std::any& data, engine::Object* go, int index, int realIndex) {
  DataWrapContentItem::UpdateData(data, go, index, realIndex);
  const auto* e = std::any_cast<RowEntity>(&data);
  if (!bHaveData || !e) return;
  endata = *e;
  std::string count = std::to_string(e->count);
  FillIcon(object(), e->itemDefId, CustomIconSimpleAlign::None, &count);
  engine::Object* sprite = FindBelow(object(), "UISprite");
  if (!sprite) return;
  // Cells are reused, so the hidden case must act as well: the cell may carry a tip from an
  // earlier bind. The flag is read on each bind, so SetShowTips takes effect at the next
  // UpdateData.
  if (m_ShowTips) UITipHelper::Instance().SetItemTip(TipType::Normal, sprite, e->itemDefId);
  else UITipHelper::Instance().HideTip(sprite, false, true);
}

void DataWrapCostItem::InitItem() { OK = Child(object(), "OK"); }

void DataWrapCostItem::UpdateData(const std::any& data, engine::Object* go, int index, int realIndex) {
  DataWrapContentItem::UpdateData(data, go, index, realIndex);
  const auto* e = std::any_cast<RowEntity>(&data);
  if (!bHaveData || !e) return;
  std::string count = StringFormat::FormatFontColorStr(e->currCount, e->count, "ff0000", "554836");
  FillIcon(object(), e->itemDefId, CustomIconSimpleAlign::MakePerfect, &count);
  // The mark follows the entity's own bOk; the two counts are not compared here.
  SetActive(OK, e->bOk);
}

void DataWrapCostItemNoPerfect::InitItem() { OK = Child(object(), "OK"); }

void DataWrapCostItemNoPerfect::UpdateData(const std::any& data, engine::Object* go, int index, int realIndex) {
  DataWrapContentItem::UpdateData(data, go, index, realIndex);
  const auto* e = std::any_cast<RowEntity>(&data);
  if (!bHaveData || !e) return;
  endata = *e;
  std::string count = StringFormat::FormatFontColorStr(e->currCount, e->count, m_DisableColor, m_EnableColor);
  FillIcon(object(), e->itemDefId, CustomIconSimpleAlign::None, &count);
  SetActive(OK, e->bOk);
  // Tip components from an earlier bind go first. Immediate destruction removes them before
  // SetItemTip runs on the same object; a deferred one could leave old and new side by side.
  for (auto* tips : object().GetComponents<TipsBehaviour>()) engine::DestroyImmediate(tips);
  UITipHelper::Instance().SetItemTip(TipType::Normal, &object(), e->itemDefId);
}

void MaterialItemDataWrap::InitItem() {
  Back = Child(object(), "Back");
  UnknowBack = Child(object(), "UnknowBack");
  UIOK = Child(object(), "UIOK");
  CustomIconObject = Child(object(), "CustomIcon");
  Collect = Child(object(), "Collect");
  hint = Child(object(), "Collect/hint");
  if (engine::Object* h = hint.get())
    if (auto* label = h->GetComponent<engine::ui::Label>()) label->SetText(UIText::GetTextByConfigId("flower_txt_nocollect"));
  SetActive(Collect, false);
}

void MaterialItemDataWrap::UpdateData(const std::any& data, engine::Object* go, int index, int realIndex) {
  DataWrapContentItem::UpdateData(data, go, index, realIndex);
  const auto* e = std::any_cast<RowEntity>(&data);
  bool has = bHaveData && e;
  SetActive(Back, has);
  // The mark and icon go off before the data check, so a reused cell without data shows neither.
  SetActive(UIOK, false);
  SetActive(CustomIconObject, false);
  if (has) {
    material = *e;
    SetActive(UIOK, e->bOk);
    SetActive(CustomIconObject, true);  // filling the icon shows it again
    std::string count = StringFormat::FormatFontColorStr(e->currCount, e->count, "ff0000", "ffffff");
    FillIcon(object(), e->itemDefId, CustomIconSimpleAlign::None, &count);
    SetActive(Collect, e->isCollect && !e->isCanUseCollect);
  }
  // This runs for empty cells too: id 0 takes the place of the previous item's id on a reused
  // cell.
  UITipHelper::Instance().SetItemTip(TipType::Go, &object(), has ? e->itemDefId : 0);
}

void BuyItemDataWrap::UpdateData(const std::any& data, engine::Object* go, int index, int realIndex) {
  DataWrapContentItem::UpdateData(data, go, index, realIndex);
  const auto* pair = std::any_cast<std::vector<int>>(&data);
  // {501, 3} shows item 501 with "X3"; a shorter vector is ignored before either element is read.
  if (!bHaveData || !pair || pair->size() < 2) return;
  int id = (*pair)[0];
  if (CustomIcon* icon = IconOf(object())) {
    icon->SetNeedBkground(true);
    icon->SetCountString("X" + std::to_string((*pair)[1]));
    icon->SetSpriteName(RowItemIcon(id), CustomIconSimpleAlign::MakePerfect);
  }
  if (engine::Object* sprite = Child(object(), "UISprite")) UITipHelper::Instance().SetItemTip(TipType::Go, sprite, id);
}

void ConsumeItemDataWrap::UpdateData(const std::any& data, engine::Object* go, int index, int realIndex) {
  DataWrapContentItem::UpdateData(data, go, index, realIndex);
  const int* id = std::any_cast<int>(&data);
  if (!bHaveData || !id) return;
  FillIcon(object(), *id, CustomIconSimpleAlign::MakePerfect, nullptr);
}
