// The unlock sign standing on a locked land block the player may open next: a map thing of its
// own (not in the registry) at the centre cell of the block's first area. A tap on it outlines
// the block and opens the unlock window, or tells the level the block needs.
#pragma once

#include "src/map/map_ctrller.h"

class LevelUnlockTip : public ThingCtrller {
 public:
  static constexpr int Priority = 15200;
  // The templates: open land and water, and the flower shop's blocks.
  static constexpr const char* kGroundTemplate = "groundUnlockTip";
  static constexpr const char* kFlowerShopTemplate = "fsUnlockTip";

  int blockId = 0;

  void InitDo(int blockID, int groundLayer);
  // True: ordered by the depth manager while enabled (the flower shop's signs); false: its
  // depth is set once from its cell.
  void SetUseNewDepth(bool use);
  void SetStartGrid(const Grid& g) { m_StartGrid = g; }
  void SetEndGrid(const Grid& g) { m_EndGrid = g; }

  int priority() const override { return Priority; }
  Grid sGrid() const override { return m_StartGrid; }
  Grid eGrid() const override { return m_EndGrid; }
  bool UseNewDepth() const override { return m_UseNewDepth; }
  bool CanMove() const override { return false; }
  bool CanRotate() const override { return false; }
  bool CanRecycle() const override { return false; }
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  // The map thing's tap: windows but the main screen close, the tutorial hears the tap a frame
  // later, then the block's own answer (outline, window or level toast).
  std::string OnClicked() override;
  std::string_view TypeName() const override { return "LevelUnlockTip"; }
  std::string Describe() const override;

 private:
  bool m_UseNewDepth = false;
  bool sorted_ = false;
  Grid m_StartGrid{0, 0}, m_EndGrid{0, 0};
};
