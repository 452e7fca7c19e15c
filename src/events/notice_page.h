// The notice page "Notice" of the activities window: the notice's title (the text
// "activity_notice" when it has none), its text in a scrolling area and a background picture the
// notice names ("NoticeBackgrounds/<picture>.png", "background" when it names none). Only
// picture names of letters, digits, '_' and '-' are loaded; any other keeps the default picture.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "src/events/activity_base.h"

class Notice : public ActivityBase {
 public:
  static constexpr const char* DefaultBackGround = "background";
  // Whether a notice's picture name may name a resource.
  static bool IsPictureName(const std::string& name);
  static std::string PicturePath(const std::string& name);

  void UpdateData(const ActivityDataPtr& data) override;
  // The picture the background shows (its texture name), "" before the first.
  std::string shownPicture() const;
  std::string_view TypeName() const override { return "Notice"; }

 private:
  void LoadPicture(const std::string& name);
  std::shared_ptr<int> loadTicket_ = std::make_shared<int>(0);
  std::shared_ptr<void> loader_;
};

void InstallNoticePage();
