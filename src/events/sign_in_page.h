// The daily sign-in page "Sign in" of the activities window: the total number of sign-ins and
// the 15 days of the current window (cells "children_1".."children_15" of the day grid), each
// with its reward, highlight, signed mark and today look. A click on today's unsigned cell raises
// "SignInEvent::SignIn" with the day.
#pragma once

#include <string>
#include <string_view>

#include "src/events/activity_base.h"
#include "src/ui/fx/efx.h"
#include "src/ui/lists/data_wrap_content_item.h"

class SignIn : public ActivityBase {
 public:
  static constexpr int kCells = 15;
  ActivitySignInDataPtr aData;
  void InitItem() override;
  void UpdateData(const ActivityDataPtr& data) override;
  std::string_view TypeName() const override { return "SignIn"; }
};

class SignInDataWrap : public DataWrapContentItem {
 public:
  static constexpr int kTodayEffect = 21;
  SignInDataPtr sData;
  void UpdateData(const std::any& data, engine::Object* go, int index, int realIndex) override;
  void ClickMe(engine::Object* go);
  void PressMe(engine::Object* go, bool pressed);
  // "Day N" of a row: indexId modulo 30, with 0 shown as 30.
  static int DayNumber(int indexId);
  // Whether the cell holds the today effect.
  bool hasTodayEffect() const;
  std::string_view TypeName() const override { return "SignInDataWrap"; }

 protected:
  void InitItem() override;

 private:
  void Show(const char* child, bool on);
  EFXDataPtr todayEffect_;
};

void InstallSignInPage();
