// Talk bubbles over the walking NPCs: one bubble (NPCTalkUI) follows its NPC's head on the
// screen, pops in with its scale tween, stays its time of real time and pops out; the pool
// (NPCTalkUIHelper) hands bubbles out and takes them back. Bubbles live under the "UI Root" and
// are never destroyed while the pool lives.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/assets/template.h"
#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/ui/label.h"
#include "engine/ui/sprite.h"
#include "engine/ui/tweens.h"
#include "src/core/singleton.h"
#include "src/shop/shoppers/npc_ctrller2.h"

class NPCTalkUI : public engine::Component {
 public:
  // Published each time a bubble is shown (the console's `until` waits on it).
  static constexpr const char* kShownNotice = "NPCTalkUI.Shown";
  engine::Ref<engine::ui::Sprite> m_SpriteBG;
  engine::Ref<engine::ui::Label> m_LBTxt;
  engine::Ref<engine::ui::TweenScale> m_TweenScale;  // may be absent: the bubble then shows at once

  // Restarts the bubble on target: the earlier show or hide does not complete.
  void Show(const NPCBase* target, float duration, const std::string& txt, std::function<void()> hideCallback);
  // Pops the bubble out, then deactivates it and calls the hide callback.
  void Hide();
  // Deactivates the bubble at once: no animation, no callback.
  void HideImmediately();
  // Places the bubble at its NPC's head.
  void LateUpdate() override;

  const NPCBase* target() const { return m_Target.get(); }
  void ForgetTarget() { m_Target = nullptr; }
  const std::string& text() const { return m_Text; }
  std::string_view TypeName() const override { return "NPCTalkUI"; }

 private:
  engine::Routine ShowRoutine(float duration);
  engine::Routine HideRoutine();
  std::function<bool()> TweenEnded() const;
  void Place();

  engine::Ref<const NPCBase> m_Target;  // a shopper may be recycled or destroyed while it talks
  std::function<void()> m_HideCallback;
  engine::RoutineHandle m_Enumerator;
  std::string m_Text;
};

class NPCTalkUIHelper : public SingleInstance<NPCTalkUIHelper> {
 public:
  // The bubble template; by default "views/NPCTalkUI.prefab" from the assets.
  engine::assets::TemplatePtr m_PrefabNPCTalkUI;

  // Shows txt over npc for duration seconds of real time; once the bubble has popped out it goes
  // back to the pool and hideCallback runs. None when no bubble can be had (no template).
  NPCTalkUI* ShowTalkUI(const NPCBase* npc, float duration, const std::string& txt,
                        std::function<void()> hideCallback = {});
  void RecycleTalkUI(NPCTalkUI* talkUI);
  // Takes every bubble back at once, last handed out first; no hide callback runs.
  void Clear();
  // The bubble handed out last over npc, or none.
  const NPCTalkUI* BubbleOf(const NPCBase* npc) const;
  const std::vector<engine::Ref<NPCTalkUI>>& idle() const { return m_ListIdleTalkUI; }
  const std::vector<engine::Ref<NPCTalkUI>>& busy() const { return m_ListBusyTalkUI; }

  // Moves the pool under the "UI Root", so that its bubbles live in the UI's space.
  void Start() override;
  std::string_view TypeName() const override { return "NPCTalkUIHelper"; }

 private:
  NPCTalkUI* GetValidTalkUI();

  std::vector<engine::Ref<NPCTalkUI>> m_ListIdleTalkUI;  // oldest first
  std::vector<engine::Ref<NPCTalkUI>> m_ListBusyTalkUI;  // in the order handed out
};
