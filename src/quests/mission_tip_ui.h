// The pop-up tips that announce a mission turned claimable: the base with the one queue shared
// by every tip view and the registry of the view of each mission type, and the story and
// achievement tips.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "src/core/values.h"
#include "src/quests/mission_info.h"

class MissionTipUI : public engine::Component {
 public:
  // The state markers, at the index of each state's value; the label showing the title.
  std::vector<engine::Ref<engine::Object>> StateGameObjects;
  std::function<void(const std::string& titleId)> setText;  // the view's label (set by the view)
  std::string shownTitle;

  // Missions waiting to be announced; a model is never queued twice.
  static inline std::deque<std::shared_ptr<MissionInfo>> infoDatas;
  static inline std::shared_ptr<MissionInfo> currentInfoData;
  static inline std::map<MissionInfo::MissionType, MissionTipUI*> tipInstances;

  // How long a tip stays before it hides (the template's fade in play).
  static constexpr float kShowSeconds = 3;
  static void StoreMissionInfo(std::shared_ptr<MissionInfo> info);
  // Registers the view of a type, replacing an earlier (destroyed) one, and shows the queue's head.
  static void Register(MissionInfo::MissionType type, MissionTipUI* view);

  void _ShowTip(std::shared_ptr<MissionInfo> info);
  void SetCurrentState(int stateIndex);
  void BeginHideTip() {}
  void _HideTip();
  void CheckShowNextTip();
  virtual std::string SpecialModifier(const std::string& inputString);
  bool Showing() const { return object().IsActiveSelf(); }

  void OnDestroy() override;
  // The state of the mission shown and how many missions wait for a tip (of any view).
  std::string Describe() const override;
  std::string_view TypeName() const override { return "MissionTipUI"; }

 protected:
  // Hides this view (the subclass's HideTip), once the tip shown has stayed its time.
  virtual void HideAfterShow() { _HideTip(); }

 private:
  int shown_ = 0;  // counts the tips shown, so that only the last one's wait hides the view
  int shownState_ = 0;  // the state of the mission shown, as it was when its tip showed
};

// Loads a tip view's template under the UI root and answers its tip component; set by the
// program (the window room); without it no tip view exists and tips wait in the queue.
struct MissionTipLoader {
  static inline std::function<MissionTipUI*(const std::string& templateName, MissionInfo::MissionType type)> load;
};

class StoryTipUI : public MissionTipUI {
 public:
  static inline MissionTipUI* instance = nullptr;
  static MissionTipUI* Instance();
  static void ShowTip(MissionInfo& info);
  static void HideTip();
  std::string_view TypeName() const override { return "StoryTipUI"; }
};

class AchievementTipUI : public MissionTipUI {
 public:
  static inline MissionTipUI* instance = nullptr;
  static inline float achvPosX = 0, achvPosY = 0;
  // The achievement hall's world position (its end cell), found on the town map once and kept:
  // (0, 0) until it was found.
  static engine::Vec2 achvPos();
  static MissionTipUI* Instance();
  static void ShowTip(MissionInfo& info);
  static void HideTip();
  // The tip's tap: the camera glides to the hall and the achievement window opens, ahead of a
  // running pop-up sequence; nothing while visiting or when the window is open.
  void OnGoToAchievement();
  void Awake() override;
  std::string_view TypeName() const override { return "AchievementTipUI"; }

 private:
  // Opens the window; also the handler of the pop-up queue's entry, which it leaves again.
  void GoToAchievement(const std::string& eventType, const Values& param);
};

// The tip views' loader of the program: their templates under the UI root.
void InstallMissionTipViews();
