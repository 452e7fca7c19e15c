// The row base of every list cell: it receives the bound item, the object the list passed (the
// line of a virtual list, the grid of a grid list), the line's place in the pool (wrap index) and
// in the data (real index). Row kinds override UpdateData, call the base first and return when
// there is no data; an empty cell of a grid hides, an empty cell of a virtual list keeps its
// objects and colliders but draws nothing.
#pragma once

#include <any>

#include "engine/core/object.h"
#include "src/core/values.h"

class DataWrapContentItem : public engine::Component {
 public:
  const std::any& Data() const { return mData; }
  int RealIndex() const { return mRealIndex; }
  int Index() const { return mIndex; }
  bool HaveData() const { return bHaveData; }
  engine::Object* Go() const { return mGo.get(); }

  virtual void onPresshandler(engine::Object* /*go*/, bool /*state*/) {}
  virtual void onToolTip(engine::Object* /*go*/, bool /*state*/) {}
  virtual void onClick(engine::Object* /*go*/) {}
  virtual void onDragStart(engine::Object* /*go*/) {}
  virtual void UpdateData(const std::any& data, engine::Object* go, int index, int realIndex);
  virtual void UpdateAttribute(const Values& /*param*/) {}
  // Re-binds with the stored object and indexes.
  void UpdateData(const std::any& data) { UpdateData(data, mGo.get(), mIndex, mRealIndex); }

  void Awake() override;
  std::string_view TypeName() const override { return "DataWrapContentItem"; }

 protected:
  // Once per cell, when it first becomes active, before the row fills it.
  virtual void InitItem() {}
  virtual void UpdateVisible();

  std::any mData;
  engine::Ref<engine::Object> mGo;
  int mIndex = 0;
  int mRealIndex = 0;
  bool bHaveData = false;

 private:
  void EnsureInit();
  static void SetDrawn(engine::Object& o, bool on);
  bool inited_ = false;
};
