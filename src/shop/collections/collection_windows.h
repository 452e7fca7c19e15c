// The collection and handbook windows: "CollectorPanel" with its shared item cell CollectorItem,
// "CollectorItemDetailPanel", "CollectorSuccessPanel", "HandbookPanel" (a page-turn book of
// HandbookEasyPaper leaves, each face a HandbookItemPaper) and "HandbookItemDetailPanel". Each
// finds its children by the names its template gives them.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/assets/template.h"
#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/ui/panel.h"
#include "src/core/messenger.h"
#include "src/ui/widgets/easy_flip_paper.h"
#include "src/ui/widgets/ui_slide_gesture.h"
#include "src/ui/window/ui_base_panel.h"

namespace CollectionUI {
// The bus event on which open collection windows refresh their cells.
inline constexpr const char* UPDATE_COLLECTOR_ITEM = "UPDATE_COLLECTOR_ITEM";
// The count picker's first count: what is still needed when the player owns more, else one
// fewer than owned (the last one stays in stock), never below 0.
int PickerStart(int owned, int remaining);
// "#RRGGBBAA" as a colour; white for anything else.
engine::Color ParseColor(const std::string& text);
}  // namespace CollectionUI

class CollectorItem : public engine::Component {
 public:
  bool isCollector = true;
  int itemDefID = 0;
  // What the last refresh showed (the console and tests read it).
  int state = 0;  // 1 locked, 2 completed, 3 in progress
  float barValue = 0;
  // On a handbook face: the book and the way a swipe on the cell turns it.
  engine::Ref<EasyFlip::EasyFlipPaper> book;
  bool swipeForward = false;

  void UpdateCollectorItemUI(int itemDefId);
  void UpdateCollectorItemUI();
  void OnCollectorItemClick();
  void Start() override;
  std::string_view TypeName() const override { return "CollectorItem"; }
};

class CollectorPanel : public UIBasePanel {
 public:
  int defualtSuitID = 0;
  int conversionCollectCoin = 0;
  int itemCount = 0;

  void InitPanel() override;
  void OnOpen(const Values& param) override;
  void onClose() override;
  // The conversion request's text: {"fragment id":count,...}, "" when nothing converts.
  std::string GetCoversionStr();
  void UpdateTabUI();
  void OnTabItemClick(engine::Object* tab);
  void UpdateChooseItem();
  void UpdateLeftRightBtnState();
  void OnLeftBtnClick();
  void OnRightBtnClick();
  float sliderValue() const;
  std::string_view TypeName() const override { return "CollectorPanel"; }

 private:
  void SetSlider(float v);
  engine::Ref<engine::Object> lastChooseTabGO;
  engine::assets::TemplatePtr tabTemp_, cellTemp_;
  CallbackDelegate listener_;
};

class CollectorItemDetailPanel : public UIBasePanel {
 public:
  int progressCount = 0, needCount = 0, collectItemID = 0;
  std::string entityID;
  bool isDebris = false;

  void InitPanel() override;
  void OnOpen(const Values& param) override;
  void onClose() override;
  void UpdateUI();
  void UpdateCollectGo();
  void OnSubmitBtnClick();
  void OnAddBtnClick();
  void OnSubBtnClick();
  int pickerCount() const;
  bool pickerShown() const;
  std::string_view TypeName() const override { return "CollectorItemDetailPanel"; }

 private:
  void SetPickerCount(int n);
  int Owned() const;
  int itemId_ = 0;
  engine::assets::TemplatePtr rewardTemp_;
  engine::Ref<engine::Object> needIcon_;  // its parent is renamed after the item it shows
  std::vector<std::pair<engine::Ref<engine::ui::Panel>, int>> innerPanels_;
};

class CollectorSuccessPanel : public UIBasePanel {
 public:
  void InitPanel() override;
  void OnOpen(const Values& param) override;
  void onClose() override;
  std::string_view TypeName() const override { return "CollectorSuccessPanel"; }
  // The completion whose rewards this window granted last: a reopening for the same one shows
  // them again but grants nothing more.
  static int& grantedCompletion();
  static int& completionCount();

 private:
  engine::assets::TemplatePtr rewardTemp_;
};

class HandbookPanel;

class HandbookItemPaper : public engine::Component {
 public:
  int onePageCount = 4;
  // The flowers a face k shows: its first position in the series and how many (at most 4).
  static std::pair<int, int> FaceFlowers(int face, int flowerCount);
  void RefreshPaper(int pageNum, EasyFlip::EasyFlipPaper* paper);
  std::string_view TypeName() const override { return "HandbookItemPaper"; }
};

class HandbookEasyPaper : public EasyFlip::EasyPaper {
 public:
  engine::Ref<HandbookItemPaper> frontPaper, backPaper;
  std::string_view TypeName() const override { return "HandbookEasyPaper"; }

 protected:
  void _OnInit() override;
  void _OnRefreshUI() override;
};

class HandbookPanel : public UIBasePanel {
 public:
  int defualtSuitID = 0;
  bool isOpen = false;

  // Papers of a book for a series of n flowers (the cover and four flowers a face).
  static int PaperCount(int flowerCount);
  void InitPanel() override;
  void OnOpen(const Values& param) override;
  void onClose() override;
  void OnTabClick(engine::Object* tab);
  void PageBack(bool withMask = true);
  void PageForward(bool withMask = true);
  void UpdateBtnState();
  void CheckSeries();
  EasyFlip::EasyFlipPaper* book() const;
  int finishCount = 0;  // series finished while this window was open
  std::string_view TypeName() const override { return "HandbookPanel"; }

 private:
  void RefreshPapers();
  engine::Ref<engine::Object> lastChooseTabGO;
  engine::assets::TemplatePtr tabTemp_;
  CallbackDelegate listener_;
  // The side swipes' handlers of the last opening, removed at the next (the window object stays).
  std::vector<std::pair<engine::Ref<UINormalizedSlideGesture>, int>> swipes_;
};

class HandbookItemDetailPanel : public UIBasePanel {
 public:
  // The information list's clip (centre y, height) and drag area with the hand-in area shown (1)
  // and without it (2); an entry's frame is its text's height and this.
  static constexpr float kClipCentre1 = -22.5f, kClipHeight1 = 275, kClipCentre2 = -45, kClipHeight2 = 320;
  static constexpr int kDragHeight1 = 316, kDragHeight2 = 430, kEntryFrame = 10;
  int collectItemID = 0, totalCount = 0, progressCount = 0, ownCount = 0;
  std::vector<std::pair<std::string, int>> rewardDict;

  void InitPanel() override;
  void OnOpen(const Values& param) override;
  void onClose() override;
  void Refresh();
  void OnSubmitBtnClick();
  void OnAddBtnClick();
  void OnSubBtnClick();
  int pickerCount() const;
  bool pickerShown() const;
  std::string_view TypeName() const override { return "HandbookItemDetailPanel"; }
  // The completion rewards: the last object of a JSON list of objects; none for anything else.
  static std::vector<std::pair<std::string, int>> ReadReward(const std::string& handbookReward);

 private:
  void CompletionArt();
  void SetPickerCount(int n);
  int Owned() const;
  engine::assets::TemplatePtr rewardTemp_;
  engine::Ref<engine::Object> needIcon_;
  std::vector<std::pair<engine::Ref<engine::ui::Panel>, int>> innerPanels_;
};

void InstallCollectionWindows();
