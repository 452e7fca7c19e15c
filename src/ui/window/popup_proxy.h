// The queue of windows and events that show by themselves after entering the town and after a
// level-up: one at a time, lowest priority value first, ties in arrival order. A window entry
// opens in pop-up mode; an event entry is broadcast for its owner. The shown entry stays queued
// until the window of its name closes or its owner finishes it; then the next one shows, and when
// the queue runs empty the finish callbacks run once.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "src/core/delegate.h"
#include "src/core/singleton.h"
#include "src/core/values.h"

enum class PopupPriority : int {
  GOToAchievementPanel = 0,
  SignInPanel = 1,
  RankJournalPanel = 2,
  UserLevelUp = 3,
  TheNewFlowerPanel = 4,
  SevenDayPopup = 5,
  LevelUpSevenDayPopup = 6,
};

struct NeedPopPanelInfo {
  int PopType = 1;  // 1 a window, 2 an event
  std::string PopEventName;
  Values PopParm;
  int priority = 0;
  int index = 0;
};

class PopupProxy : public SingletonProvider<PopupProxy> {
 public:
  using Finished = Delegate<>;

  void AddPopUpPanel(const std::string& panelName, int priority, const Values& param = {});
  void AddPopUpEvent(const std::string& panelName, const std::string& eventName, int priority, const Values& param = {});
  void StartPopUp(Finished finished = nullptr);
  // Held once: an earlier registration of an equal callback is removed first.
  void SetFinished(Finished finished, bool autoDo = true);
  // The entry of that name is done: the next one shows.
  void CloseWindow(const std::string& name);
  void CloseCurrentWindow() { CloseWindow(m_CurPanelname); }
  void NewOrClear();

  const std::string& CurrentPanelName() const { return m_CurPanelname; }
  int CurrentPanelPriority() const { return m_CurPanelPriority; }
  bool IsPopupStart() const { return isPopupStart; }
  void SetIsPopupStart(bool v) { isPopupStart = v; }
  const std::map<std::string, NeedPopPanelInfo>& needPopPanels() const { return needPopPanels_; }
  // For tests of the wrap-around.
  void SetArrivalCounter(int v) { m_Index = v; }

 private:
  void Add(const std::string& key, NeedPopPanelInfo info);
  void RunFinished();

  std::map<std::string, NeedPopPanelInfo> needPopPanels_;
  int m_Index = 0;
  std::string m_CurPanelname;
  int m_CurPanelPriority = 0;
  bool isPopupStart = false;
  std::vector<Finished> m_OnFinished;
};
