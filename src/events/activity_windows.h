// The seven-day gift's windows: "ActivityDialog", where the guide character speaks an event's
// lines one by one (a click shows the next once the line is written, and after the last opens
// the event's window), and "ActivitySignPanel", seven day boxes of up to three rewards each,
// claimed once per reached day with "activity.getLoginRewards".
#pragma once

#include <optional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/object.h"
#include "src/config/rows/Bm_game_eventConfig.h"
#include "src/ui/window/ui_base_panel.h"

class ActivityDialog : public UIBasePanel {
 public:
  std::optional<Bellmeadow::Config::Bm_game_eventConfig> _config;
  std::vector<std::string> _msgArr;
  int _index = 0;

  void InitPanel() override;
  void OnOpen(const Values& param) override;
  void onClickHandler();
  // The text keys of a row's first dialogue cell (a JSON list of texts); none when it is not one.
  static std::vector<std::string> Lines(const Bellmeadow::Config::Bm_game_eventConfig& row);
  std::string_view TypeName() const override { return "ActivityDialog"; }

 private:
  void ShowLine();
  void ShowArrow(bool on);
};

enum class ItemState : int { BKL = 1, KYL = 2, YLG = 3 };

// One day box of the seven-day window.
class ItemController {
 public:
  ItemController(engine::Object* view, int day, std::vector<std::pair<std::string, int>> bonus);
  void SetState(ItemState state);
  ItemState state() const { return state_; }
  void getBonus();
  void GetBonusSucceed();
  int day() const { return _day; }

 private:
  engine::Ref<engine::Object> view_;
  int _day;
  std::vector<std::pair<std::string, int>> _bonus;
  ItemState state_ = ItemState::BKL;
};

class ActivitySignPanel : public UIBasePanel {
 public:
  static constexpr int kDays = 7;
  int timeActivated = 0;
  std::optional<Bellmeadow::Config::Bm_game_eventConfig> eventConfig;
  std::vector<std::shared_ptr<ItemController>> _items;

  void InitPanel() override;
  void OnOpen(const Values& param) override;
  void initView();
  void updateItemsState();
  void onScrollBarChanged();
  // The day states for an activation and a current second (claimed days from `signed`).
  static std::vector<ItemState> DayStates(std::int64_t activated, std::int64_t now, const std::vector<int>& claimed);
  // The days' rewards of an attendance row's bonus text; fewer than seven when it is short.
  static std::vector<std::vector<std::pair<std::string, int>>> ParseBonus(const std::string& bonus);
  std::string_view TypeName() const override { return "ActivitySignPanel"; }
};

void InstallActivityWindows();
