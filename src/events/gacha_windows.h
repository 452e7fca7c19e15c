// The gacha's windows: "GachaPanel" (the wheel, prices, free draws, the special prize and the
// countdown; driven by the draw handler's named calls, answering only through GachaEvent names),
// the reward windows "GachaOneRewardPanel" and "GachaMoreRewardPanel", and the car's
// introduction "GachaGuidanceDialog".
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "src/events/gacha_proxy.h"
#include "src/events/gacha_turn_table.h"
#include "src/ui/fx/efx.h"
#include "src/ui/window/ui_base_panel.h"

class GachaPanel : public UIBasePanel {
 public:
  static constexpr int kWheelItems = 9;
  std::string_view TypeName() const override { return "GachaPanel"; }
  void InitPanel() override;
  void OnOpen(const Values& args) override;
  void onClose() override;
  void Update() override;

  bool isDrawing() const { return m_isDrawing; }
  // The press tips of the wheel's items and of the special prize: on while no draw runs.
  void OnItemPress(engine::Object* item, int itemId, bool down);
  void SetDrawing(bool on);
  GachaTurnTableEffect& wheel() { return m_Wheel; }
  // The item ids the wheel shows, in item order (0: none).
  const std::vector<int>& itemIds() const { return m_ItemIds; }

 private:
  void UpdateFreeTimes(int times);
  void UpdateOneCost(const GachaCostInfo& cost);
  void UpdateRewordCount(int current, int max);
  void SetCutdownLabel();
  void StopOn(int position);
  void OnTrunStop();
  void OpenRewardWindow();
  void EndDraw();

  GachaTurnTableEffect m_Wheel;
  std::vector<GachaTurnTableSlot> m_Slots = AsignSlotDegree(kWheelItems);
  std::vector<int> m_ItemIds = std::vector<int>(kWheelItems, 0);
  bool m_isDrawing = false, m_isMoreDraw = false;
  std::optional<GachaRewardInfo> m_Reward;
  std::vector<GachaRewardInfo> m_Rewards;
  std::int64_t m_LeftTime = 0;
  int m_SpecialMax = 0;
  std::string m_SpecailEntityId;
  int m_SpecailItemId = 0;
  int lastSecond_ = -1;
  float finishAt_ = 0;  // game time the reward window opens; 0: none due
};

// The staged effects of a reward window: each special or first prize's cell lights up
// (index + 1) / 3 seconds after the opening, a special one in two steps with its sound, and the
// title is celebrated once the window's wait has passed. Effects are attached to the cells and
// the window, so they go with them.
class GachaRewardEffects {
 public:
  void Clear();
  void AddCell(engine::Object* cell, int index, GachaRewardInfo::RewardType type, float now);
  void StartTitle(engine::Object* window, engine::Vec3 left, engine::Vec3 right, float wait, float now);
  void Update(float now);
  // Everything still waiting, at once.
  void ShowNow(float now);
  // The effects shown so far, by name, in order.
  const std::vector<std::string>& shown() const { return shown_; }

 private:
  struct Cell {
    engine::Ref<engine::Object> cell;
    GachaRewardInfo::RewardType type;
    float dueAt;
    int stage = 0;  // 0 waiting; 1 the special burst shown, its lasting effects due; 2 done
  };
  void Attach(engine::Object* host, FX fx, engine::Vec3 offset, float lifetime, float scale, float turn = 0);
  void Step(Cell& c, float now, bool all);
  void Title();
  std::vector<Cell> cells_;
  engine::Ref<engine::Object> window_;
  engine::Vec3 left_{}, right_{};
  float titleAt_ = 0;  // 0: shown or none due
  std::vector<std::string> shown_;
};

class GachaOneRewardPanel : public UIBasePanel {
 public:
  std::string_view TypeName() const override { return "GachaOneRewardPanel"; }
  void InitPanel() override;
  void OnOpen(const Values& args) override;
  void onClose() override;
  void Update() override;
  const GachaRewardEffects& effects() const { return effects_; }

 private:
  GachaRewardEffects effects_;
};

class GachaMoreRewardPanel : public UIBasePanel {
 public:
  static constexpr int kCells = 10;
  static constexpr float kRevealSeconds = 3;
  std::string_view TypeName() const override { return "GachaMoreRewardPanel"; }
  void InitPanel() override;
  void OnOpen(const Values& args) override;
  void onClose() override;
  // A tap on the centre: the first skips the reveal while it plays, the next closes.
  void OnTabClick();
  bool revealing() const;
  void Update() override;
  const GachaRewardEffects& effects() const { return effects_; }

 private:
  float revealEnd_ = 0;
  GachaRewardEffects effects_;
};

class GachaGuidanceDialog : public UIBasePanel {
 public:
  std::string_view TypeName() const override { return "GachaGuidanceDialog"; }
  void InitPanel() override;
  void OnOpen(const Values& args) override;
  void onClickHandler();
  int index() const { return _index; }
  // The line is still being written letter by letter.
  bool typing() const { return typing_; }

 private:
  void sayNext();
  std::vector<std::string> _msgArr;
  int _index = 0;
  bool m_NeedTypeEffect = true;
  bool typing_ = false;
};

// A reward cell's icon and count ("x" and the amount).
void FillGachaRewardCell(engine::Object* cell, const GachaRewardInfo& reward);
// The icon sprite of an entity's item ("i" and its resource id).
std::string GachaEntityIcon(const std::string& entityId);
