// The "Guidance" window and its three views: a dialogue that types itself out and ends its step
// on a tap, a narration of framed texts that runs by itself, and a demonstration animation with
// a skip button. Each view reports its step and hands over to the next one.
#pragma once

#include <map>
#include <string>

#include "engine/ui/event_listener.h"
#include "engine/ui/label.h"
#include "engine/ui/sprite.h"
#include "engine/ui/texture.h"
#include "engine/ui/typewriter.h"
#include "src/tutorial/guide_types.h"
#include "src/ui/window/ui_base_panel.h"

class DialogGuidance : public engine::Component {
 public:
  struct NpcInfo {
    std::string name;
    std::string texture;  // the portrait's texture name, "" when none
  };
  engine::Ref<engine::ui::Label> Msg, npcName;
  engine::Ref<engine::Object> Arrow, Character;
  engine::Ref<engine::ui::EventListener> PageListener;
  engine::Ref<engine::ui::Texture> textureNpc;
  bool isTyping = false;
  std::string display;
  const GuideRow* current = nullptr;

  void Bind();
  void Detonate(const GuideRow* row);
  void handleNextPage(engine::Object* btn);
  static std::string ToNpcName(const std::string& name);
  // Speaker cache shared by every dialogue view, by texture name for one role and by animation for two.
  static std::map<std::string, NpcInfo>& npcInfos();
  // The portrait texture of a role, "" for a name that is not [A-Za-z0-9_]+.
  static std::string PortraitTexture(const std::string& role);
  std::string_view TypeName() const override { return "DialogGuidance"; }

 private:
  void onTypingFinished();
  bool tapAttached_ = false;
};

class NarrateGuidance : public engine::Component {
 public:
  engine::Ref<engine::ui::Label> Tip;
  TransformRef Up, Down, Left, Right;
  engine::Ref<engine::ui::Sprite> Rect;
  int Border = 12;
  float Interval = 1.0f;
  const GuideRow* current = nullptr;
  int index = 0;
  std::vector<GuideRow::narrate_> narrates;

  void Bind();
  void Detonate(const GuideRow* row);
  void handleNextPage();
  // The window closed before the last text: the step ends as after it.
  void OnClose();
  void UpdatePos();
  // Places the frame of one entry (mask pieces, frame sprite, text position).
  void Place(const GuideRow::narrate_& n);
  std::string_view TypeName() const override { return "NarrateGuidance"; }

 private:
  void play();
  int run_ = 0;  // a new Detonate drops the waits of the earlier run
  bool playing_ = false;
};

class AnimationGuidance : public engine::Component {
 public:
  engine::Ref<engine::ui::Label> Title;
  engine::Ref<engine::ui::EventListener> SkipBtn;
  engine::Ref<engine::Object> Player;
  const GuideRow* current = nullptr;
  std::string currentAnimClip;
  bool isRepeatStep = false, isHandle = false, isPlay = false;

  void Bind();
  void OnEnable() override;
  void Detonate(const GuideRow* row, engine::Object* uimask, bool repeat);
  void handleNextPage();
  void OnClose();
  void onAnimationFinished();
  std::string_view TypeName() const override { return "AnimationGuidance"; }

 private:
  void startAnimation();
};

class Guidance : public UIBasePanel {
 public:
  engine::Ref<DialogGuidance> DGuidance;
  engine::Ref<AnimationGuidance> AGuidance;
  engine::Ref<NarrateGuidance> NGuidance;
  GuideType gt = GuideType::Dialog;
  engine::Ref<engine::Object> bg;

  void InitPanel() override;
  void OnOpen(const Values& param) override;
  void onClose() override;
  std::string_view TypeName() const override { return "Guidance"; }
};

// Ends a view's step: closes "Guidance", reports the row, then shows the next step (or reopens
// the main screen, whose opening goes on).
void FinishGuidanceStep(const GuideRow* row, bool closeWindow = true);
// The same for a step ended by the closing of "Guidance": reported at once, the next step shown
// once the closing is over.
void FinishClosedGuidanceStep(const GuideRow* row);
