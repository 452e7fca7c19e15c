// The producers' windows: "BuildingWorkmenPanel" (a workshop's recipes, dragged onto its
// "SlotList"; the slot rows with countdown, speed-up and slot prices), "FlowerMakeTablePanel"
// (the workbench: pick an arrangement, see its flowers and time, Make) and "MinePanel" (the
// mine's tools, dragged onto the mine). They change no data themselves: every action is a
// production or mine event.
#pragma once

#include <string>
#include <vector>

#include "engine/ui/drag_drop.h"
#include "engine/ui/tweens.h"
#include "src/core/grid.h"
#include "src/ui/window/ui_base_panel.h"

class BuildingInfo;
class BuildingProduce;
class BuildingWorkmenInfo;
class BuildingWorkmenSlotInfo;
class MineCtrller;

// A recipe cell of the workshop window: a copy follows the finger; released over "SlotList" it
// starts the recipe.
class BuildingProductItem : public engine::ui::DragDropItem {
 public:
  BuildingProduce* info = nullptr;
  std::string_view TypeName() const override { return "BuildingProductItem"; }

 protected:
  bool CanStartDrag() override;
  void OnDragDropRelease(engine::Object* surface) override;
  std::unique_ptr<engine::ui::DragDropItem> MakeClone() const override;
};

// The drop area of n visible slots: centre and size (x, y).
struct SlotDropArea {
  float cx, cy, w, h;
};
SlotDropArea SlotColliderFor(int n);

class BuildingWorkmenPanel : public UIBasePanel {
 public:
  static constexpr int kPageSize = 8;
  void InitPanel() override;
  void OnOpen(const Values& param) override;
  void onClose() override;
  void Update() override;
  void Locating(int itemID) override;
  bool IsProducer(const BuildingInfo* b) const;
  // The pressed recipe's tooltip (null hides it).
  void ShowRecipeTip(BuildingProduce* r, int realIndex, float cellX);
  std::string_view TypeName() const override { return "BuildingWorkmenPanel"; }
  BuildingWorkmenInfo* info = nullptr;
  int page = 0;

 private:
  void ShowPage();
  void ShowSlots();
};

class FlowerMakeTablePanel : public UIBasePanel {
 public:
  static constexpr int ProductIconSize = 390;
  void InitPanel() override;
  void OnOpen(const Values& param) override;
  void onClose() override;
  void Update() override;
  void Locating(int itemID) override;
  bool IsProducer(const BuildingInfo* b) const;
  bool canMake() const;
  void Select(BuildingProduce* p);
  void MakeBtnClick();
  std::string_view TypeName() const override { return "FlowerMakeTablePanel"; }
  BuildingWorkmenInfo* info = nullptr;
  BuildingProduce* mSelectProduce = nullptr;
  // The recipe row the last Make started from and the slot row it aims at (paths in the window).
  std::string flyone, toone;

 private:
  // After a successful make: a copy of the recipe's icon flies from its row to the slot row.
  void FlyToSlot();
  void ShowRecipes();
  void ShowSlots();
  void UpdatStatus();
};

// On a copy of a recipe icon: it moves from its row to the slot row in 1 second, shrinking
// from twice its size to 0.3, then goes.
class CloneFlowerFlyingAni : public engine::Component {
 public:
  engine::Ref<engine::ui::TweenPosition> tweenPos;
  engine::Ref<engine::ui::TweenScale> tweenSca;
  void Fly(engine::Vec3 start, engine::Vec3 end);
  std::string_view TypeName() const override { return "CloneFlowerFlyingAni"; }
  std::string Describe() const override;
};

// The picture size of the selected arrangement for a texture of w × h.
std::pair<int, int> FlowerPictureSize(int w, int h);

class MinePanel : public UIBasePanel {
 public:
  static engine::Ref<MinePanel> I;
  void InitPanel() override;
  void OnOpen(const Values& param) override;
  void RefreshItemView();
  void ShowTipInfo(int index);
  void HideTipInfo();
  // Uses the tool of a cell (the drop of that cell on the mine).
  void OnCunsumeItem(int index);
  std::string_view TypeName() const override { return "MinePanel"; }
  engine::Ref<MineCtrller> ctrller;
};

// How a tool plays on the mine: its effect, animation, sound and the delay before the use goes out.
struct MineToolEffect {
  int fx = 0;  // FX enumeration value, 0 for none
  float dx = 0, dy = 0, lifetime = 0, startDelay = 0;
  std::string asset;
  int times = 0;
  int sound = 0;
  float sendDelay = 0;
};
MineToolEffect MineToolEffectOf(int toolId);
// Uses a tool on the own mine: the whole cost is taken first (the missing part bought), then
// after the tool's delay "MineEvent::StartMine" goes out. "" when started, else why not.
std::string UseMineTool(int toolId);
// The drop of a tool cell on a map cell: used when the cell lies on the mine.
// Whether a cell is one of the own mine's.
bool OnTheMine(const Grid& cell);
std::string DropMineTool(int toolId, const Grid& cell);

void InstallProductionWindows();
