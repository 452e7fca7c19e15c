// One tab button of the activities window's tab list: the tab's title and icon, the selected or
// unselected background, and the red dot (for the daily sign-in: today's day is unsigned). A
// click asks the window to switch to the tab ("SignInEvent::SwitchTab").
#pragma once

#include <string_view>

#include "src/events/activity_proxy.h"
#include "src/ui/lists/data_wrap_content_item.h"

class IconItemDataWrap : public DataWrapContentItem {
 public:
  ActivityDataPtr aData, mSelectData;
  void UpdateData(const std::any& data, engine::Object* go, int index, int realIndex) override;
  void UpdateAttribute(const Values& param) override;
  void UpdateState();
  bool bHint() const;
  void _onClick(engine::Object* go);
  std::string_view TypeName() const override { return "IconItemDataWrap"; }

 protected:
  void InitItem() override;

 private:
  void Show(const char* path, bool on);
};

void InstallIconItemDataWrap();
