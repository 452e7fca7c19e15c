/*
 * Plays a tutorial step in the "Guidance" window as a dialogue, a narration or a demonstration.
 * Guidance::OnOpen reads the step's type, row and repeat flag from the window parameters,
 * activates the matching view and calls its Detonate. A view that ends by itself goes through
 * FinishGuidanceStep, which closes the window, reports the step to BeginnerGuidance and moves on.
 * A narration or demonstration whose window is closed from elsewhere goes through
 * FinishClosedGuidanceStep instead. The views set their state flags before closing the window, so
 * the two routes do not both report one step.
 */
#include "src/tutorial/guidance.h"

#include <cctype>
#include <cmath>

#include "engine/ui/panel.h"
#include "src/config/rizora_ziz.h"
#include "src/core/defer.h"
#include "src/tutorial/beginner_guidance.h"
#include "src/tutorial/guide_skeleton.h"
#include "src/ui/ui_text.h"
#include "src/ui/window/ui_module.h"
#include "src/ui/window/window_name.h"

namespace {
template <class T>
engine::Ref<T> ChildComponent(engine::Object& o, const char* path) {
  engine::Object* c = o.Find(path);
  return engine::Ref<T>(c ? c->GetComponent<T>() : nullptr);
}
engine::Ref<engine::Object> ChildObject(engine::Object& o, const char* path) { return engine::Ref<engine::Object>(o.Find(path)); }
// Drops the label's old typewriter together with its callbacks before adding a new one, so the end
// of an earlier text cannot be taken for the end of the next. Null for a null label.
engine::ui::Typewriter* FreshTypewriter(engine::ui::Label* label) {
  if (!label) return nullptr;
  if (auto* old = label->object().GetComponent<engine::ui::Typewriter>()) {
    old->onFinished.Clear();
    engine::DestroyImmediate(old);
  }
  return label->object().AddComponent<engine::ui::Typewriter>();
}
// Letters, digits and underscores pass, so "rose_1" is accepted while "a/b" and "a.b" are not: a
// role name from the table cannot change the folder or extension that PortraitTexture puts around
// it.
bool ValidPictureName(const std::string& s) {
  if (s.empty()) return false;
  for (char c : s)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
  return true;
}
// Changes the first byte alone. ToNpcName lowercases its input again, so the capital has no effect
// on which name is matched.
std::string Capitalised(std::string s) {
  if (!s.empty()) s[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(s[0])));
  return s;
}
// The step after a finished one: the main screen first when it is closed, else the next step of
// the group, else the next group that may start.
void ShowStepAfter(BeginnerGuidance* g, const GuideRow* row) {
  // With the main screen closed, this call just opens it and returns; neither the next step nor
  // TakeATry runs from here.
  if (!UIModule::Instance().IsOpen(WindowName::sMainPanel)) {
    UIModule::Instance().GetWindow(WindowName::sMainPanel).SetPanelMode(PanelMode::Cover, false, false).Open();
    return;
  }
  const GuideRow* next = nullptr;
  if (g->HasNextStep(row, &next)) g->ShowGuide(next);
  else g->TakeATry(false, {});
}

}  // namespace

// A null row closes the window and reports nothing. The report comes before the search for the
// next step, so that search already sees this step as told. Pass closeWindow as false when the
// caller has closed the window itself.
void FinishGuidanceStep(const GuideRow* row, bool closeWindow) {
  if (closeWindow && UIModule::Instance().IsOpen(WindowName::Guidance)) UIModule::Instance().CloseWindow(WindowName::Guidance);
  if (!row) return;
  BeginnerGuidance* g = BeginnerGuidance::Instance();
  g->TellServer(row->guideGroup, row->step);
  ShowStepAfter(g, row);
}

// The report goes out at once; just the move to the next step is put off.
void FinishClosedGuidanceStep(const GuideRow* row) {
  if (!row) return;
  BeginnerGuidance::Instance()->TellServer(row->guideGroup, row->step);
  // "Guidance" is still closing here: a step shown now would open it again only to lose it when
  // the closing ends. The next step comes a frame later, unless another step was shown meanwhile
  // (the closing was the clearing of a step shown elsewhere).
  const GuideRow* shown = BeginnerGuidance::Instance()->CurrentGuide();
  Defer::Frames(1, [row, shown] {
    if (!BeginnerGuidance::Exists()) return;
    BeginnerGuidance* g = BeginnerGuidance::Instance();
    if (g->CurrentGuide() != shown) return;
    ShowStepAfter(g, row);
  });
}

// ---------------------------------------------------------------- dialogue

std::map<std::string, DialogGuidance::NpcInfo>& DialogGuidance::npcInfos() {
  // One cache serves two kinds of key: the texture path for rows with one role, the animation name
  // for rows with two. An entry keeps the name text it was created with.
  static std::map<std::string, NpcInfo> infos;
  return infos;
}

// Matches without regard to case. An unknown name gives an empty string, which leaves the name
// label blank.
std::string DialogGuidance::ToNpcName(const std::string& name) {
  std::string l;
  for (char c : name) l += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (l == "odette") return UIText::GetTextByConfigId("npc_name");
  if (l == "darro") return UIText::GetTextByConfigId("variety_npcName");
  return "";
}

// An empty result tells Detonate to clear the portrait instead of loading a file.
std::string DialogGuidance::PortraitTexture(const std::string& role) {
  if (!ValidPictureName(role)) return "";
  return "FlowerLittleShopCharacters/" + role + ".png";
}

// A child that is not found leaves an empty reference, which is why the uses below test before
// touching it.
void DialogGuidance::Bind() {
  Msg = ChildComponent<engine::ui::Label>(object(), "Msg");
  npcName = ChildComponent<engine::ui::Label>(object(), "NpcName");
  Arrow = ChildObject(object(), "Arrow");
  Character = ChildObject(object(), "Character");
  textureNpc = ChildComponent<engine::ui::Texture>(object(), "Portrait");
  if (engine::Object* page = object().Find("Page")) PageListener = engine::Ref<engine::ui::EventListener>(engine::ui::EventListener::Get(page));
}

void DialogGuidance::Detonate(const GuideRow* row) {
  current = row;
  BeginnerGuidance::ShowUIBefore();
  engine::ui::Label* msg = Msg.get();
  if (msg) msg->SetText("");
  isTyping = true;
  // The page takes taps from the first finished text on, and nothing here detaches them. So the
  // arrow is hidden for as long as no tap handler exists, and later dialogues keep it visible
  // while they type.
  if (!tapAttached_)
    if (engine::Object* a = Arrow.get()) a->SetActive(false);
  display = UIText::GetTextByConfigId(row->chatDialogue);
  // The callback is attached before the text is set, so the end of typing cannot come before there
  // is someone to hear it.
  if (engine::ui::Typewriter* tw = FreshTypewriter(msg)) {
    engine::Ref<DialogGuidance> self(this);
    tw->onFinished.Add([self] {
      if (DialogGuidance* d = self.get()) d->onTypingFinished();
    });
  }
  if (msg) msg->SetText(display);
  if (auto* t = textureNpc.get()) t->object().SetActive(false);
  if (engine::Object* c = Character.get()) c->SetActive(false);
  std::string name;
  // One role means a still portrait, two mean a skeleton with its animation. With any other count,
  // portrait and character stay hidden and the name is blank.
  if (row->chatRoles.size() == 1) {
    const std::string texture = PortraitTexture(row->chatRoles[0]);
    auto it = npcInfos().find(texture);
    if (it == npcInfos().end())
      it = npcInfos().emplace(texture, NpcInfo{ToNpcName(Capitalised(row->chatRoles[0])), texture}).first;
    if (auto* t = textureNpc.get()) {
      t->object().SetActive(true);
      if (!it->second.texture.empty()) t->SetTexture({it->second.texture, 256, 256});
      else t->ClearTexture();
    }
    name = it->second.name;
  } else if (row->chatRoles.size() == 2) {
    if (engine::Object* c = Character.get()) {
      c->SetActive(true);
      // With fewer than three offsets the character stays where it was last placed.
      if (row->chatRoleOffsets.size() >= 3)
        c->transform().SetLocalPosition({static_cast<float>(row->chatRoleOffsets[0]),
                                         static_cast<float>(row->chatRoleOffsets[1]),
                                         static_cast<float>(row->chatRoleOffsets[2])});
      GuideSkeleton::Play(c, row->chatRoles, 1);
    }
    const std::string& anim = row->chatRoles[1];
    auto it = npcInfos().find(anim);
    if (it == npcInfos().end()) {
      // The speaker is the part before the first underscore: "odette_talk" gives "odette", which
      // ToNpcName turns into the "npc_name" text. Without an underscore, find returns npos and
      // substr takes the whole string.
      const std::size_t cut = anim.find('_');
      it = npcInfos().emplace(anim, NpcInfo{ToNpcName(Capitalised(anim.substr(0, cut))), ""}).first;
    }
    name = it->second.name;
  }
  if (auto* n = npcName.get()) n->SetText(name);
}

// Reached from the typewriter's callback or from a tap during typing. Running it twice leaves the
// same state, because the click handler is set rather than added and a missing typewriter is
// skipped.
void DialogGuidance::onTypingFinished() {
  if (engine::Object* a = Arrow.get()) a->SetActive(true);
  if (auto* page = PageListener.get()) {
    engine::Ref<DialogGuidance> self(this);
    page->onClick.Set([self](engine::Object* btn) {
      if (DialogGuidance* d = self.get()) d->handleNextPage(btn);
    });
  }
  tapAttached_ = true;
  if (engine::ui::Label* msg = Msg.get())
    if (auto* tw = msg->object().GetComponent<engine::ui::Typewriter>()) {
      tw->onFinished.Clear();
      engine::Destroy(tw);
    }
  isTyping = false;
}

// A tap during typing completes the text and stays on the page; the next tap finishes the step.
void DialogGuidance::handleNextPage(engine::Object*) {
  if (isTyping) {
    if (engine::ui::Label* msg = Msg.get()) {
      if (auto* tw = msg->object().GetComponent<engine::ui::Typewriter>()) tw->Finish();
      msg->SetText(display);
    }
    onTypingFinished();
    return;
  }
  FinishGuidanceStep(current);
}

// ---------------------------------------------------------------- narration

void NarrateGuidance::Bind() {
  Tip = ChildComponent<engine::ui::Label>(object(), "Tip");
  Rect = ChildComponent<engine::ui::Sprite>(object(), "Rect");
  auto t = [this](const char* n) {
    engine::Object* o = object().Find(n);
    return TransformRef(o ? &o->transform() : nullptr);
  };
  Up = t("Up"), Down = t("Down"), Left = t("Left"), Right = t("Right");
  // The mask and the opening's frame take every tap, which would reach the land or a window
  // under them, and end the narration there as after its last text.
  engine::Ref<NarrateGuidance> self(this);
  for (const char* n : {"Up", "Down", "Left", "Right", "Rect"})
    if (engine::Object* piece = object().Find(n); piece && piece->GetComponent<engine::ui::EventListener>())
      engine::ui::EventListener::Get(piece)->onClick.Set([self](engine::Object*) {
        // Once the narration has ended, playing_ is false and further taps on the mask do not
        // finish the step again.
        if (NarrateGuidance* v = self.get(); v && v->playing_) v->handleNextPage();
      });
}

// Raising run_ cancels the pending wait of an earlier narration. playing_ must be set before
// play(), since an empty list ends inside that call and clears it. A null row counts as an empty
// list.
void NarrateGuidance::Detonate(const GuideRow* row) {
  current = row;
  narrates = row ? row->narrates : std::vector<GuideRow::narrate_>{};
  index = 0;
  ++run_;
  playing_ = true;
  play();
}

// The four mask pieces sit on the corners of the opening, one each, and the frame is centred on
// it. For left -100, right 100, up 50 and down -50, the frame lies at (0, 0) and measures 200 by
// 100, plus Border on both sides.
void NarrateGuidance::Place(const GuideRow::narrate_& n) {
  auto at = [](TransformRef& t, double x, double y) {
    if (engine::Transform* p = t.get()) p->SetLocalPosition({static_cast<float>(x), static_cast<float>(y), 0});
  };
  at(Up, n.left, n.up);
  at(Right, n.right, n.up);
  at(Down, n.right, n.down);
  at(Left, n.left, n.down);
  if (engine::ui::Sprite* r = Rect.get()) {
    r->transform().SetLocalPosition({static_cast<float>((n.left + n.right) / 2), static_cast<float>((n.up + n.down) / 2), 0});
    r->SetDimensions(static_cast<int>(std::lround(n.right - n.left)) + Border,
                     static_cast<int>(std::lround(n.up - n.down)) + Border);
  }
  if (engine::ui::Label* tip = Tip.get())
    tip->transform().SetLocalPosition({static_cast<float>(n.textPosX), static_cast<float>(n.textPosY), 0});
}

void NarrateGuidance::play() {
  // index already points past the text being shown. With two texts it goes from 0 to 1 to 2, and
  // the third call lands here and ends the step, so the last text also stays for Interval seconds.
  if (index < 0 || index >= static_cast<int>(narrates.size())) {
    handleNextPage();
    return;
  }
  const GuideRow::narrate_ n = narrates[index++];
  Place(n);
  engine::ui::Label* tip = Tip.get();
  // Without a label nothing can be typed and no callback would come, so the remaining entries are
  // run through at once until the step ends.
  if (!tip) {
    play();
    return;
  }
  engine::ui::Typewriter* tw = FreshTypewriter(tip);
  tip->SetText(UIText::GetTextByConfigId(n.textId));
  engine::Ref<NarrateGuidance> self(this);
  // The wait below remembers its run. If the narration is tapped away, closed or started anew
  // meanwhile, run_ has moved on and the late call does nothing.
  const int run = run_;
  tw->onFinished.Add([self, run] {
    NarrateGuidance* v = self.get();
    if (!v) return;
    Defer::Seconds(v->Interval, [self, run] {
      NarrateGuidance* w = self.get();
      if (!w || w->run_ != run) return;
      if (engine::ui::Label* t = w->Tip.get())
        if (auto* tw2 = t->object().GetComponent<engine::ui::Typewriter>()) tw2->onFinished.Clear();
      w->play();
    });
  });
}

// playing_ is cleared before the window closes; otherwise OnClose would take this for a close from
// elsewhere and report the step a second time.
void NarrateGuidance::handleNextPage() {
  ++run_;
  playing_ = false;
  FinishGuidanceStep(current);
}

// Closing the window in the middle of a narration counts as finishing it.
void NarrateGuidance::OnClose() {
  if (!playing_) return;
  ++run_;
  playing_ = false;
  FinishClosedGuidanceStep(current);
}

// The reverse of Place: rebuilds the opening from where the mask pieces now stand, taking one
// coordinate from each, then lays everything out again to match.
void NarrateGuidance::UpdatePos() {
  GuideRow::narrate_ n;
  if (engine::Transform* t = Up.get()) n.up = t->localPosition().y;
  if (engine::Transform* t = Right.get()) n.right = t->localPosition().x;
  if (engine::Transform* t = Down.get()) n.down = t->localPosition().y;
  if (engine::Transform* t = Left.get()) n.left = t->localPosition().x;
  // play() has already advanced index, so the entry on screen is index - 1. Before the first text
  // there is none, and the label keeps its text.
  if (index > 0 && index <= static_cast<int>(narrates.size())) {
    n.textPosX = narrates[index - 1].textPosX;
    n.textPosY = narrates[index - 1].textPosY;
    if (engine::ui::Label* tip = Tip.get()) tip->SetText(UIText::GetTextByConfigId(narrates[index - 1].textId));
  }
  Place(n);
}

// ---------------------------------------------------------------- demonstration

void AnimationGuidance::Bind() {
  Title = ChildComponent<engine::ui::Label>(object(), "Title");
  Player = ChildObject(object(), "Player");
  if (engine::Object* skip = object().Find("SkipBtn"))
    SkipBtn = engine::Ref<engine::ui::EventListener>(engine::ui::EventListener::Get(skip));
}

// Hides the skip button whenever the view is enabled, including after the delayed start in
// Detonate; onAnimationFinished brings it back.
void AnimationGuidance::OnEnable() {
  if (auto* skip = SkipBtn.get()) {
    skip->object().SetActive(false);
    engine::Ref<AnimationGuidance> self(this);
    skip->onClick.Set([self](engine::Object*) {
      if (AnimationGuidance* a = self.get()) a->handleNextPage();
    });
  }
}

void AnimationGuidance::Detonate(const GuideRow* row, engine::Object* uimask, bool repeat) {
  isHandle = false;
  isPlay = true;
  current = row;
  isRepeatStep = repeat;
  BeginnerGuidance::ShowUIBefore();
  // For the one step named by these two config values, the view stays hidden for three seconds
  // behind a nearly transparent mask. isPlay is already true, so closing the window during the
  // wait still finishes the step.
  if (row->guideGroup == RizoraZiz::ConstValue("Guidance_Animation_Delay_Group") &&
      row->step == RizoraZiz::ConstValue("Guidance_Animation_Delay_Step")) {
    object().SetActive(false);
    if (UIModule::Instance().IsOpen(WindowName::BuildingWorkmenPanel))
      UIModule::Instance().CloseWindow(WindowName::BuildingWorkmenPanel);
    // Held by reference because the mask may be gone when the wait ends. Its alpha is restored
    // even if the view itself no longer exists.
    engine::Ref<engine::ui::Sprite> mask(uimask ? uimask->GetComponentInChildren<engine::ui::Sprite>(true) : nullptr);
    if (auto* m = mask.get()) m->SetAlpha(0.1f);
    engine::Ref<AnimationGuidance> self(this);
    Defer::Seconds(3, [self, mask] {
      if (auto* m = mask.get()) m->SetAlpha(1);
      if (AnimationGuidance* a = self.get()) a->object().SetActive(true), a->startAnimation();
    });
    return;
  }
  startAnimation();
}

void AnimationGuidance::startAnimation() {
  if (!current) return;
  if (auto* t = Title.get()) t->SetText(UIText::GetTextByConfigId(current->demonstrateAnimationTitle));
  currentAnimClip = current->demonstrateAnimations.size() > 1 ? current->demonstrateAnimations[1] : "";
  engine::Object* player = Player.get();
  if (player && current->animationOffsets.size() >= 3)
    player->transform().SetLocalPosition({static_cast<float>(current->animationOffsets[0]),
                                          static_cast<float>(current->animationOffsets[1]),
                                          static_cast<float>(current->animationOffsets[2])});
  // The demonstration plays its clip once, then loops it and offers the skip button; a row whose
  // skeleton does not ship shows its picture for a second instead.
  engine::Ref<AnimationGuidance> self(this);
  // An end that arrives after the demonstration was stopped, or after another row took over, is
  // ignored.
  auto finished = [self, row = current] {
    AnimationGuidance* a = self.get();
    if (a && a->isPlay && a->current == row) a->onAnimationFinished();
  };
  if (GuideSkeleton::Play(player, current->demonstrateAnimations, 1, finished)) return;
  Defer::Seconds(1.0f, finished);
}

// Called after the first showing. The play count of 0 makes the clip loop, where startAnimation
// passes 1 for a single run.
void AnimationGuidance::onAnimationFinished() {
  if (current) GuideSkeleton::Play(Player.get(), current->demonstrateAnimations, 0);
  if (auto* skip = SkipBtn.get()) {
    skip->object().SetActive(true);
    if (current && !current->tipUiGuide.empty()) BeginnerGuidance::Instance()->ShowGTip(current, &skip->transform());
  }
}

void AnimationGuidance::handleNextPage() {
  // isHandle is raised before the window is closed, so the OnClose that the closing sets off
  // returns at once. It also swallows a second tap on the skip button.
  if (isHandle) return;
  isHandle = true;
  BeginnerGuidance::Instance()->ResetGTip();
  if (UIModule::Instance().IsOpen(WindowName::Guidance)) UIModule::Instance().CloseWindow(WindowName::Guidance);
  // A repeated step is neither reported nor followed by another. The window was closed just above,
  // hence false.
  if (!isRepeatStep) FinishGuidanceStep(current, false);
  GuideSkeleton::Stop(Player.get());
  isPlay = false;
}

// The counterpart of handleNextPage for a window closed from elsewhere. It uses the delayed route,
// since the window is still closing here.
void AnimationGuidance::OnClose() {
  if (!isPlay || isHandle) return;
  isHandle = true;
  BeginnerGuidance::Instance()->ResetGTip();
  if (!isRepeatStep) FinishClosedGuidanceStep(current);
  GuideSkeleton::Stop(Player.get());
  isPlay = false;
}

// ---------------------------------------------------------------- window

void Guidance::InitPanel() {
  UIBasePanel::InitPanel();
  // The tag pointer is always null and merely carries the view's type. A view component missing
  // from its child is added; a missing child gives an empty reference, and steps of that type then
  // show nothing.
  auto bindView = [this](const char* name, auto* tag) {
    using T = std::remove_pointer_t<decltype(tag)>;
    engine::Object* o = object().Find(name);
    if (!o) return engine::Ref<T>();
    T* c = o->GetComponent<T>();
    if (!c) c = o->AddComponent<T>();
    c->Bind();
    return engine::Ref<T>(c);
  };
  DGuidance = bindView("DialogGuidance", static_cast<DialogGuidance*>(nullptr));
  AGuidance = bindView("AnimationGuidance", static_cast<AnimationGuidance*>(nullptr));
  NGuidance = bindView("NarrateGuidance", static_cast<NarrateGuidance*>(nullptr));
}

void Guidance::OnOpen(const Values& param) {
  UIBasePanel::OnOpen(param);
  if (auto* p = object().GetComponent<engine::ui::Panel>()) p->SetDepth(100);
  bg = ChildObject(object(), "bg");
  if (param.size() < 2) return;
  // The type may come as GuideType or as a plain int; anything else falls back to Dialog.
  GuideType type = GuideType::Dialog;
  if (const auto* t = std::any_cast<GuideType>(&param[0])) type = *t;
  else if (const auto* i = std::any_cast<int>(&param[0])) type = static_cast<GuideType>(*i);
  const GuideRow* row = nullptr;
  // any_cast needs the exact type: a row passed as a non-const GuideRow* would not match, and the
  // window would open with no view.
  if (const auto* r = std::any_cast<const GuideRow*>(&param[1])) row = *r;
  bool repeat = false;
  if (param.size() > 2)
    if (const auto* b = std::any_cast<bool>(&param[2])) repeat = *b;
  gt = type;
  // The window is reused between steps, so the view of the previous step must be hidden first.
  for (engine::Object* v : {DGuidance.get() ? &DGuidance.get()->object() : nullptr,
                            AGuidance.get() ? &AGuidance.get()->object() : nullptr,
                            NGuidance.get() ? &NGuidance.get()->object() : nullptr})
    if (v) v->SetActive(false);
  if (engine::Object* b = bg.get()) b->SetActive(true);
  if (!row) return;
  if (type == GuideType::Narrate && NGuidance.get()) {
    NGuidance.get()->object().SetActive(true);
    NGuidance.get()->Detonate(row);
    // The narration darkens the screen with its own four pieces, so the common background is
    // switched off.
    if (engine::Object* b = bg.get()) b->SetActive(false);
  } else if (type == GuideType::PopupAnim && AGuidance.get()) {
    AGuidance.get()->object().SetActive(true);
    AGuidance.get()->Detonate(row, UIBasePanel::uiMask(), repeat);
  } else if (type == GuideType::Dialog && DGuidance.get()) {
    DGuidance.get()->object().SetActive(true);
    DGuidance.get()->Detonate(row);
  }
}

// Runs for normal ends too; the views' own flags tell those apart. A dialogue has no such handler,
// so closing its window does not report the step.
void Guidance::onClose() {
  if (gt == GuideType::PopupAnim)
    if (AnimationGuidance* a = AGuidance.get()) a->OnClose();
  if (gt == GuideType::Narrate)
    if (NarrateGuidance* n = NGuidance.get()) n->OnClose();
  UIBasePanel::onClose();
}
