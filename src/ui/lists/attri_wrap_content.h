// The layout of a virtual list: from the cell size, the columns and rows in view, the scroll
// direction and the cell template it sizes the list's frame, clip region and background, builds
// the pool of recycled cells (one line more than the view shows) under the row recycler, and
// hands the pool to the list through IAttriWrapContentImp. A line is a row of cells in a
// vertical list and a column in a horizontal one.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/template.h"
#include "engine/core/object.h"
#include "engine/ui/recycler.h"

using WrapLineCallback = std::function<void(engine::Object* line, int wrapIndex, int realIndex)>;
using WrapLine = std::vector<engine::Transform*>;

class IAttriWrapContentImp {
 public:
  enum class Movement { Horizontal = 0, Vertical = 1 };
  virtual ~IAttriWrapContentImp() = default;
  virtual void CreateContents(Movement movement, const engine::assets::TemplatePtr& itemPrefab) = 0;
  virtual void ResetChildrenPosition() = 0;
  virtual void AddUpdateCallBack(WrapLineCallback callback) = 0;
  virtual void SetEnable(bool bEnable) = 0;
  virtual void SetActive(bool bEnable) = 0;
  virtual void UpdateAttri(int dataCount) = 0;
  virtual bool HaveGenerateObjects() const = 0;
  // Every line in display order; null without a recycler.
  virtual const std::vector<WrapLine>* GetGameObjects() const = 0;
  // One line; null outside the pool.
  virtual const WrapLine* getGameObjectsByIndex(int index) const = 0;
};

class AttriWrapContentWrapImp : public IAttriWrapContentImp {
 public:
  AttriWrapContentWrapImp(engine::ui::Recycler* wrap, int cellHeight, int cellWidth, int colLimit, int rowLimit);

  void CreateContents(Movement movement, const engine::assets::TemplatePtr& itemPrefab) override;
  void ResetChildrenPosition() override;
  void AddUpdateCallBack(WrapLineCallback callback) override;
  void SetEnable(bool bEnable) override;
  void SetActive(bool bEnable) override;
  void UpdateAttri(int dataCount) override;
  bool HaveGenerateObjects() const override;
  const std::vector<WrapLine>* GetGameObjects() const override;
  const WrapLine* getGameObjectsByIndex(int index) const override;

  engine::ui::Recycler* recycler() const { return mWrapScript.get(); }
  engine::Vec3 GetRowPosition(Movement movement, int row) const;
  engine::Vec3 GetColumPosition(Movement movement, int col) const;

 private:
  void GenerateGameObjects();

  engine::Ref<engine::ui::Recycler> mWrapScript;
  int mColLimit, mRowLimit, mCellWidth, mCellHeight;
  Movement mMovement = Movement::Horizontal;
  bool collected_ = false;
  std::vector<WrapLine> mGameObjects;
};

class AttriWrapContent : public engine::Component {
 public:
  using Movement = IAttriWrapContentImp::Movement;
  enum class ScrollType { Wrap_Content = 0 };

  int CellHeight = 100;
  int CellWidth = 100;
  int ColLimit = 3;
  int RowLimit = 3;
  Movement movement = Movement::Horizontal;
  // The cell template: set in code, or by its path on the template ("ItemPrefab").
  engine::assets::TemplatePtr ItemPrefab;
  ScrollType SType = ScrollType::Wrap_Content;

  IAttriWrapContentImp* Imp() const { return mImp.get(); }
  bool InitSuccess() const { return bInitSuccess; }
  bool InitGridAttribute();
  // Loads the cell template by its path (a template field).
  void SetItemPrefabPath(const std::string& path);

  void Awake() override;
  std::string_view TypeName() const override { return "AttriWrapContent"; }

 private:
  std::unique_ptr<IAttriWrapContentImp> mImp;
  bool bInitSuccess = false;
};
