// The base of every page of the activities window ("SignInPanel"). The window finds a page as the
// child of its centre anchor named by the tab's `PanelName`, sets `basePanel`, then calls
// `OnShow` and `UpdateData(tab)`. A page's template may also be registered with
// `SignInPanel::RegisterPage`, which puts it under the centre anchor when the window is set up.
#pragma once

#include <string_view>

#include "engine/core/object.h"
#include "src/events/activity_proxy.h"

class SignInPanel;

class ActivityBase : public engine::Component {
 public:
  ActivityDataPtr m_aData;
  SignInPanel* basePanel = nullptr;  // the window; set before the page is shown

  void Awake() override { InitItem(); }
  virtual void InitItem() {}
  virtual void OnShow() {}
  // Overrides call the base first.
  virtual void UpdateData(const ActivityDataPtr& data) { m_aData = data; }
  std::string_view TypeName() const override { return "ActivityBase"; }
};
