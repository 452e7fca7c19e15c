/*
 * Pending entries sit in a map by name, and control runs in a loop between two methods. StartPopUp
 * picks an entry and shows it without removing it; CloseWindow erases it and calls StartPopUp
 * again, which shows the next entry or, on an empty map, runs the finish callbacks.
 */
#include "src/ui/window/popup_proxy.h"

#include <algorithm>
#include <climits>

#include "src/core/messenger.h"
#include "src/ui/window/ui_module.h"

void PopupProxy::Add(const std::string& key, NeedPopPanelInfo info) {
  info.index = m_Index++;
  // Reset on reaching INT_MAX, so the next increment cannot overflow.
  if (m_Index == INT_MAX) m_Index = 0;
  // A name already queued is overwritten and takes a new index, so it goes behind entries of equal
  // priority.
  needPopPanels_[key] = std::move(info);
}

void PopupProxy::AddPopUpPanel(const std::string& panelName, int priority, const Values& param) {
  Add(panelName, NeedPopPanelInfo{1, {}, param, priority, 0});
}

void PopupProxy::AddPopUpEvent(const std::string& panelName, const std::string& eventName, int priority,
                               const Values& param) {
  Add(panelName, NeedPopPanelInfo{2, eventName, param, priority, 0});
}

void PopupProxy::SetFinished(Finished finished, bool autoDo) {
  if (finished) {
    std::erase(m_OnFinished, finished);
    m_OnFinished.push_back(std::move(finished));
  }
  if (autoDo && needPopPanels_.empty()) RunFinished();
}

void PopupProxy::RunFinished() {
  // The list is emptied before the calls, so a callback may register another one without
  // disturbing this loop.
  std::vector<Finished> run;
  run.swap(m_OnFinished);
  isPopupStart = false;
  for (auto& f : run)
    if (f) f();
}

void PopupProxy::StartPopUp(Finished finished) {
  SetFinished(std::move(finished), true);
  if (needPopPanels_.empty()) return;
  auto first = std::min_element(needPopPanels_.begin(), needPopPanels_.end(), [](const auto& a, const auto& b) {
    if (a.second.priority != b.second.priority) return a.second.priority < b.second.priority;
    return a.second.index < b.second.index;
  });
  // Copied, because opening or broadcasting may lead back to CloseWindow, which erases the entry.
  std::string key = first->first;
  NeedPopPanelInfo info = first->second;
  m_CurPanelname = key;
  m_CurPanelPriority = info.priority;
  isPopupStart = true;
  if (info.PopType == 1) UIModule::Instance().GetWindow(key).SetPanelMode(PanelMode::PopUp, true, true).Open(info.PopParm);
  else Messenger::Broadcast(info.PopEventName, info.PopParm);
}

void PopupProxy::CloseWindow(const std::string& name) {
  auto it = needPopPanels_.find(name);
  if (it == needPopPanels_.end()) return;
  needPopPanels_.erase(it);
  if (needPopPanels_.empty()) isPopupStart = false;
  // From CloseCurrentWindow, name refers to m_CurPanelname, which StartPopUp overwrites, so it
  // must not be read after this call.
  StartPopUp(nullptr);
}

void PopupProxy::NewOrClear() {
  needPopPanels_.clear();
  m_CurPanelname.clear();
}
