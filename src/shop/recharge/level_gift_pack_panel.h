// The level gift pack window "ActivityLevelGiftPackPanel": the pack's title and texts, up to
// four of its rewards in one centred row, the price on the buy button and a countdown to the
// offer's end. The buy button starts the platform purchase of the pack and closes the window; a
// successful purchase of a level pack product, reported by the store, marks the offer bought.
#pragma once

#include <array>
#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/ui/label.h"
#include "engine/ui/sprite.h"
#include "src/config/rows/Bm_game_eventConfig.h"
#include "src/config/rows/Bm_game_payConfig.h"
#include "src/shop/recharge/recharge_info.h"
#include "src/ui/window/ui_base_panel.h"

class ActivityLevelGiftPackPanel : public UIBasePanel {
 public:
  static constexpr int _countMax = 4;
  // What the window asks of the event manager (filled by the events room; unset: the pack's NPC
  // counts as standing, and a purchase marks nothing).
  struct Hooks {
    std::function<bool()> hasLevelGiftPackNpc;
    std::function<void()> buyLevelGiftPackSuccess;
  };
  static Hooks& hooks();
  // The cell positions for 1 to 4 rewards (y -60, 157 apart, centred on x 135.5).
  static const std::vector<engine::Vec2>& Positions(int count);

  engine::Ref<engine::ui::Label> Title, Description, Content, xxBtnLabel, Time;
  std::vector<engine::Ref<engine::ui::Sprite>> Items;
  std::vector<engine::Ref<engine::ui::Label>> ItemsCount;
  engine::Ref<engine::Object> xxBtn;
  std::optional<Bellmeadow::Config::Bm_game_eventConfig> eventRow;
  std::optional<Bellmeadow::Config::Bm_game_payConfig> _payConfig;
  int expTime = 0;

  void Awake() override;
  void OnDestroy() override;
  void OnOpen(const Values& param) override;
  void onClose() override;
  void initView();
  void UpdateLoop();
  void OnRewardItemPress(engine::Object* go, bool state);
  void xxBtnClicked();
  static void payResultHandler(const RechargeInfo& info, bool isSuccess);
  std::string_view TypeName() const override { return "ActivityLevelGiftPackPanel"; }

 private:
  int subscription_ = 0;
};

void InstallLevelGiftPackPanel();

namespace engine::console {
class Console;
}
// The store's console commands: `levelpack`.
void RegisterStoreCommands(engine::console::Console& console);
