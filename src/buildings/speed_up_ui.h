// Countdown bubbles over map things: the time left, the diamond price of finishing now and a
// speed-up button. A bubble never pays by itself; it hands the seconds left, the item and the
// price to its owner's callbacks. Buildings take a Construction bubble that collapses to a plain
// timer (hidden when the build-timer setting is off); the flower stand's window takes a Common one.
// Also the window hosting a Common bubble and the repair window listing a building's materials.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/ui/label.h"
#include "src/ui/window/ui_base_panel.h"

class SpeedupConfigInfo;
class ThingCtrller;
class SpeedUpUIHelper;

enum class SpeedUpUIType : int { Construction = 0, Common = 1 };

class SpeedUpUI : public engine::Component {
 public:
  using MaskCallback = std::function<void(int leftTime, int speedUpItemDefId, int cost, bool isDrag)>;
  using SpeedUpCallback = std::function<void(int leftTime, int speedUpItemDefId, int cost)>;

  SpeedUpUIType m_UIType = SpeedUpUIType::Common;
  MaskCallback maskClickCallback;
  SpeedUpCallback speedUpClickCallback;
  std::function<void()> endTimeCallback;

  // Starts showing a countdown (end in server seconds) priced by a cool-down id's tiers.
  void Show(std::int64_t endTime, int cooldownId, int speedUpItemDefId, bool withMask, const std::string& speedUpName,
            engine::Object* goTarget);
  virtual void Hide();
  void ShowSpeedUpButton();
  void HideSpeedUpButton();
  bool speedUpButtonShown() const;
  // Ends the countdown at once and hides the bubble.
  void SpeedUp();
  // The inputs of the bubble: a tap or the start of a drag on the mask, a tap on the button.
  void TapMask(bool isDrag);
  void TapSpeedUp();
  // The map camera moved or zoomed: placed again at its next tick.
  void CameraMoved();
  // The bubble's step, run by the helper at the server second its shown text, price or end
  // next changes (NextChange) and at the next frame after it is shown, re-aimed or moved: the
  // seconds left, labels and price by the server clock, its place, its end. Between those
  // moments nothing it shows can change, so it does nothing.
  void Tick();
  // The first server second after `now` at which the countdown text, the price or the end
  // shown for this countdown changes.
  std::int64_t NextChange(std::int64_t now) const;

  SpeedUpUIType uiType() const { return m_UIType; }
  // The seconds left by the server clock while the bubble shows; the last count once hidden.
  int leftTime() const;
  int speedUpItemDefId() const { return m_SpeedUpItemDefId; }
  int speedUpCost() const { return m_SpeedUpCostCache; }
  bool isValid() const { return object().IsActiveSelf(); }
  bool isShowing() const { return m_IsShowing; }
  std::int64_t endTime() const { return m_EndTime; }
  // The countdown and price labels as shown.
  std::string countdownText() const;
  std::string priceText() const;
  std::string captionText() const;
  bool maskEnabled() const { return m_MaskOn; }
  // "timer 59s", "open 59s 3 diamonds", or "hidden", for the console.
  virtual std::string StateText() const;

  void Awake() override;
  std::string_view TypeName() const override { return "SpeedUpUI"; }

 protected:
  friend class SpeedUpUIHelper;
  // Asks the helper for a tick at the next frame (shown, re-aimed, to be placed again).
  void Wake();
  virtual bool _timeHasSpace() const { return false; }
  virtual void _OnShow() {}
  // Seconds left by the server clock; labels and price from them.
  void RefreshLeft();
  void RefreshLabels();
  void SetLabel(const std::string& path, const std::string& text);
  void Activate(const std::string& path, bool on);
  void UpdatePosition();

  // The widgets updated every frame, found once.
  void FindWidgets();
  engine::Ref<engine::Object> placer_;
  engine::Ref<engine::ui::Label> countdownLabel_, priceLabel_;
  bool widgetsFound_ = false, labelsFresh_ = false;
  int labelsLeft_ = 0;  // the seconds left the labels and price were written for
  // The camera's place and zoom the bubble was last positioned for.
  engine::Vec3 lastCamera_{};
  float lastZoom_ = -1;
  std::int64_t m_EndTime = 0;
  int m_SpeedUpItemDefId = -1;
  const SpeedupConfigInfo* m_SpeedUpInfo = nullptr;
  engine::Ref<engine::Object> m_GOTarget;
  bool m_IsShowing = false, m_MaskOn = false;
  int m_LeftTimeCache = 0, m_SpeedUpCostCache = 0;
  float m_LastScale = 0;
  std::string caption_;
  std::uint64_t wakeStamp_ = 0;  // the helper's schedule entry standing for the bubble; 0 for none
};

class ConstructionSpeedUpUI : public SpeedUpUI {
 public:
  bool bSelected = false;  // the full bubble is up
  // Set by the owner when it opens the full bubble: any window opening or closing collapses it.
  bool collapseOnWindowChange = false;

  // Loads a countdown without showing the full bubble.
  void SetData(std::int64_t endTime, int cooldownId, int speedUpItemDefId, const std::string& speedUpName,
               engine::Object* goTarget);
  void SetDesc(const std::string& desc);
  const std::string& desc() const { return desc_; }
  // The countdown's end second moved (its record changed): shown from the next frame, the
  // timer shown or hidden again by its seconds left.
  void Retime(std::int64_t endTime);
  // Plain timer or nothing, by the seconds left, the town shown and the build-timer setting.
  void OnSettingBuildTimesChange();
  void Hide() override;
  std::string StateText() const override;
  std::string_view TypeName() const override { return "ConstructionSpeedUpUI"; }
  // The full bubble's watch, every frame while it is up: any window opening or closing
  // collapses it (when the owner asked). False once it no longer needs watching.
  bool WatchWindows();

  // Whether the building stands within the map camera's view (true without a camera).
  bool TargetInView() const;
  // The player's build-timer setting (SettingProxy in the program); on when unset.
  static std::function<bool()>& BuildTimesSetting();

 protected:
  bool _timeHasSpace() const override { return true; }
  void _OnShow() override;

 private:
  void Layout(bool withButton);
  std::string desc_;
  std::size_t windowsAtShow_ = 0;
};

// Makes the bubbles from their templates and keeps the ones handed out, under one drawing panel.
class SpeedUpUIHelper {
 public:
  static constexpr const char* kPrefabName = "views/{0}SpeedUpUI.prefab";
  static constexpr const char* kChangeBuildTimes = "CHANGE_BUILDTIMES";
  static SpeedUpUIHelper& Instance();

  // A new bubble of the type; null when its template cannot be loaded.
  SpeedUpUI* GetValidSpeedUpUI(SpeedUpUIType type);
  // Hides a bubble and drops it from the handed-out list; nothing for null or destroyed.
  void RecycleSpeedUpUI(SpeedUpUI* bubble);
  // Recycles every handed-out bubble (the town is cleared).
  void RecycleAllSpeedUpUI();
  // The owner is done with it for good (paid, or the building went away).
  void DestroySpeedUpUI(SpeedUpUI* bubble);
  void SetEnable(bool b);
  void SetDepth(int depth);
  bool enabled() const;
  std::size_t busy(SpeedUpUIType type) const;
  bool LoadPrefabs(SpeedUpUIType type);
  engine::Object* root();
  // After the camera moved or zoomed: collapsed building timers come into view or leave it.
  void CameraMoved();
  // "CHANGE_BUILDTIMES": every building timer handed out applies the setting again.
  void BuildTimesChanged();
  // Collapsed building timers shown now (those in view).
  std::size_t shownTimers() const;

  // The bubbles' clock, once a frame: a bubble ticks only at the server second it asked for
  // (kept in a min-heap), all of them when the server clock goes back; the full bubbles up
  // watch the windows.
  void Tick();
  // A tick of the bubble at the first frame whose server second reaches `due`.
  void Schedule(SpeedUpUI* bubble, std::int64_t due);
  // A full bubble watching the windows every frame.
  void WatchWindows(ConstructionSpeedUpUI* bubble);
  // Bubble ticks waiting (stale entries included), for tests.
  std::size_t scheduled() const { return heap_.size(); }

 private:
  struct Wakeup {
    std::int64_t due;
    std::uint64_t stamp;
    engine::Ref<SpeedUpUI> bubble;
  };
  engine::Ref<engine::Object> root_;
  std::map<SpeedUpUIType, std::vector<engine::Ref<SpeedUpUI>>> busy_;
  std::vector<Wakeup> heap_;  // a min-heap on due; an entry whose stamp is not its bubble's is stale
  std::vector<engine::Ref<SpeedUpUI>> due_, ticking_;
  std::vector<engine::Ref<ConstructionSpeedUpUI>> watching_;
  std::uint64_t stamps_ = 0;
  std::int64_t lastSecond_ = 0;
  bool enabled_ = false, listening_ = false;
  void Listen();
  void Compact();
};

// How many seconds the countdown text of `left` seconds (TimeStringFormat::FormatCDTime) holds
// while they count down: one under an hour (seconds show), to the next whole minute under a
// day, to the next whole hour beyond.
std::int64_t CountdownTextHolds(std::int64_t left);

// The window of a flower stand's countdown: one Common bubble, kept between openings.
class SpeedUpWindowUI : public UIBasePanel {
 public:
  struct OpenParam {
    engine::Object* goTarget = nullptr;
    std::string speedUpName;
    std::int64_t endTime = 0;
    int speedUpId = -1;
    bool isShowSpeedBtn = true;
    engine::Object* openedFS = nullptr;
    std::function<void(engine::Object* fs, int leftTime, int speedUpItemDefId, int cost)> maskClickCallback;
    SpeedUpUI::SpeedUpCallback speedUpClickCallback;
    std::function<void()> endTimeCallback;
  };
  void OnOpen(const Values& param) override;
  void onClose() override;
  SpeedUpUI* bubble() const { return m_SpeedUpUI.get(); }
  std::string_view TypeName() const override { return "SpeedUpWindowUI"; }

 private:
  engine::Ref<engine::Object> m_OpenedFS;
  engine::Ref<SpeedUpUI> m_SpeedUpUI;
  std::function<void(engine::Object*, int, int, int)> m_MaskClickCallback;
};

// A building's repair materials against the stock; the button enables once every row is met,
// re-checked once a second while one is short.
class ConstructionRepairOPUI : public UIBasePanel {
 public:
  struct Row {
    int itemDefId = 0, have = 0, need = 0;
    bool met() const { return have >= need; }
  };
  void InitPanel() override;
  void OnOpen(const Values& param) override;
  void Update() override;
  void Refresh();
  void RepairClicked();
  const std::vector<Row>& rows() const { return rows_; }
  bool repairEnabled() const { return enabled_; }
  std::string buttonText() const;
  std::string_view TypeName() const override { return "ConstructionRepairOPUI"; }

 private:
  void SetEnabled(bool on);
  engine::Ref<ThingCtrller> m_Item;
  std::function<void()> m_RepairCallback;
  std::vector<Row> rows_;
  bool enabled_ = false;
  double m_NextRefreshTime = -1;
};

// Registers the bubble and window components for their templates (once).
void RegisterSpeedUpComponents();
