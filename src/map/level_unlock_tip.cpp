/*
 * Keeps a block's unlock sign in the map's depth order and turns a tap on it into the block's
 * answer. sorted_ tells whether the sign is now registered with the depth manager; enabling,
 * disabling and switching the mode all test it, so the sign is neither added nor removed twice.
 */
#include "src/map/level_unlock_tip.h"

#include "engine/world/clickable_item.h"
#include "src/core/defer.h"
#include "src/core/guide_hooks.h"
#include "src/data/data_manager.h"
#include "src/ui/window/ui_module.h"

void LevelUnlockTip::InitDo(int blockID, int) { blockId = blockID; }

void LevelUnlockTip::Awake() {
  // A tap on the sign's picture is the sign's, wherever the cells under it lie.
  if (auto* item = GetComponent<engine::world::ClickableItem>()) {
    // The handler may outlive the sign, so it holds a Ref and does nothing once that is empty.
    engine::Ref<LevelUnlockTip> self(this);
    item->OnClick.Add("unlockTip", [self] {
      if (LevelUnlockTip* t = self.get()) t->OnClicked();
    });
  }
}

void LevelUnlockTip::SetUseNewDepth(bool use) {
  m_UseNewDepth = use;
  MapCtrller* map = MapCtrller::I;
  // Without a map the choice is still stored, and OnEnable registers the sign later if a map
  // exists by then.
  if (!map) return;
  if (use) {
    if (!sorted_) map->depth.AddStaticThing(this, false);
    sorted_ = true;
  } else {
    if (sorted_) map->depth.DelThing(this);
    sorted_ = false;
    ReDepth(m_StartGrid);
  }
}

void LevelUnlockTip::OnEnable() {
  if (!m_UseNewDepth || sorted_) return;
  if (MapCtrller* map = MapCtrller::I) {
    map->depth.AddStaticThing(this, true);
    sorted_ = true;
  }
}

void LevelUnlockTip::OnDisable() {
  if (!sorted_) return;
  // Cleared even when the map is already gone, so the next enable registers the sign again.
  sorted_ = false;
  if (MapCtrller* map = MapCtrller::I) map->depth.DelThing(this);
}

std::string LevelUnlockTip::OnClicked() {
  // A visited town's signs are for show: its land is not the player's to unlock.
  if (!DataManager::Available()) return {};
  UIModule::Instance().CloseAllWindows(false);
  engine::Ref<engine::Object> tapped(&object());
  Defer::Frames(1, [tapped] { GuideHooks::SendThing(tapped.get(), "OnClickThing"); });
  if (MapCtrller* map = MapCtrller::I) map->TapUnlockTip(blockId);
  return "unlock tip of block " + std::to_string(blockId);
}

std::string LevelUnlockTip::Describe() const {
  return "unlock tip of block " + std::to_string(blockId) + " at " + GridText(m_StartGrid) +
         (m_UseNewDepth ? " sorted" : "");
}
