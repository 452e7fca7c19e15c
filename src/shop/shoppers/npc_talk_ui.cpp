/*
 * Runs the talk bubbles shown over NPCs and the pool they come from. ShowTalkUI takes an idle
 * bubble or makes one and gives it a callback that returns it to the pool; ShowRoutine then plays
 * the scale tween, waits and goes on into HideRoutine, which calls that callback. m_Enumerator
 * holds the one routine a bubble runs, so a new show or hide stops the earlier one first.
 */
#include "src/shop/shoppers/npc_talk_ui.h"

#include <algorithm>

#include "engine/assets/component_registry.h"
#include "engine/assets/instantiate.h"
#include "engine/core/app.h"
#include "engine/core/log.h"
#include "engine/core/notice.h"
#include "engine/ui/panel.h"
#include "engine/ui/camera.h"
#include "src/map/map_bubble_tip.h"
#include "src/ui/window/ui_assets.h"

void NPCTalkUI::Show(const NPCBase* target, float duration, const std::string& txt, std::function<void()> hideCallback) {
  m_Target = target;
  // A callback still waiting from an earlier show is replaced here without being called.
  m_HideCallback = std::move(hideCallback);
  m_Text = txt;
  if (m_Enumerator) engine::StopRoutine(m_Enumerator);
  m_Enumerator = {};
  object().SetActive(true);
  m_Enumerator = engine::StartRoutine(this, ShowRoutine(duration));
  engine::Notices::Publish(kShownNotice);
}

void NPCTalkUI::Hide() {
  if (m_Enumerator) engine::StopRoutine(m_Enumerator);
  m_Enumerator = {};
  // A bubble that is already inactive starts no routine, so its callback does not run.
  if (object().activeInHierarchy()) m_Enumerator = engine::StartRoutine(this, HideRoutine());
}

void NPCTalkUI::HideImmediately() {
  // Deactivating stops the running show or hide with the bubble.
  if (m_Enumerator) engine::StopRoutine(m_Enumerator);
  m_Enumerator = {};
  object().SetActive(false);
}

void NPCTalkUI::LateUpdate() { Place(); }

std::function<bool()> NPCTalkUI::TweenEnded() const {
  // A missing tween counts as ended, so a routine does not wait on one that was destroyed.
  return [this] { return !m_TweenScale || !m_TweenScale->enabled(); };
}

void NPCTalkUI::Place() {
  const NPCBase* npc = m_Target.get();
  engine::Transform* parent = transform().parent();
  // Once the NPC is gone the bubble stays where it last was.
  if (!npc || !parent) return;
  const engine::ui::Camera* cam = engine::ui::Camera::FindCameraForLayer(object().layer());
  if (!cam) cam = engine::ui::Camera::main();
  if (!cam) return;
  const engine::Vec2 head = npc->topScreenPos();
  const engine::Vec3 local = cam->ScreenToLocal(head, *parent);
  transform().SetLocalPosition({local.x, local.y, transform().localPosition().z});
}

engine::Routine NPCTalkUI::ShowRoutine(float duration) {
  if (engine::ui::Label* l = m_LBTxt.get()) l->SetText(m_Text);
  Place();
  if (engine::ui::TweenScale* t = m_TweenScale.get()) {
    // Put back to the start first, as an interrupted pop-out may have left the scale part way.
    t->SetTweenFactor(0);
    t->Sample(0, false);
    t->PlayForward();
    co_await engine::UntilFn(TweenEnded());
  }
  // The time counts from the end of the pop-in, so with a tween the bubble is up for longer than
  // duration.
  co_await engine::RealSeconds(duration);
  co_await HideRoutine();
}

engine::Routine NPCTalkUI::HideRoutine() {
  if (engine::ui::TweenScale* t = m_TweenScale.get()) {
    t->SetTweenFactor(1);
    t->Sample(1, false);
    t->PlayReverse();
    co_await engine::UntilFn(TweenEnded());
  }
  // Cleared before the callback: recycling calls HideImmediately, which would otherwise stop this
  // very routine, and a new Show stores its own handle here.
  m_Enumerator = {};
  object().SetActive(false);
  // The callback may show this bubble again (a pool hands it straight out): take it first.
  auto callback = std::move(m_HideCallback);
  m_HideCallback = nullptr;
  if (callback) callback();
}

void NPCTalkUIHelper::Start() {
  if (engine::Object* root = engine::FindObject("UI Root"); root && root != &object())
    transform().SetParent(&root->transform(), false);
  // A shopper's words hang over the map: drawn with the map's tips, under the bars and windows.
  auto* panel = GetComponent<engine::ui::Panel>();
  if (!panel) panel = object().AddComponent<engine::ui::Panel>();
  panel->SetDepth(MapTipPanelDepth());
}

NPCTalkUI* NPCTalkUIHelper::GetValidTalkUI() {
  NPCTalkUI* ui = nullptr;
  while (!ui && !m_ListIdleTalkUI.empty()) {
    ui = m_ListIdleTalkUI.front().get();
    m_ListIdleTalkUI.erase(m_ListIdleTalkUI.begin());
  }
  if (!ui) {
    // A failed load leaves the template empty, so the next call tries again.
    if (!m_PrefabNPCTalkUI) {
      auto t = UIAssets::LoadNow("views/NPCTalkUI.prefab" + UIAssets::BundleExt());
      if (t && *t) m_PrefabNPCTalkUI = *t;
      else engine::Log::Warning("no talk bubble template: " + (t ? std::string("empty") : t.error()));
    }
    if (!m_PrefabNPCTalkUI) return nullptr;
    auto made = engine::assets::Instantiate(*m_PrefabNPCTalkUI, &object(), engine::assets::ComponentRegistry::Global(),
                                            UIAssets::NestedSource());
    if (!made) {
      engine::Log::Warning("talk bubble not made: " + made.error());
      return nullptr;
    }
    ui = (*made)->GetComponent<NPCTalkUI>();
    if (!ui) {
      engine::Log::Warning("talk bubble template without NPCTalkUI");
      engine::Destroy(*made);
      return nullptr;
    }
  }
  m_ListBusyTalkUI.emplace_back(ui);
  return ui;
}

NPCTalkUI* NPCTalkUIHelper::ShowTalkUI(const NPCBase* npc, float duration, const std::string& txt,
                                       std::function<void()> hideCallback) {
  NPCTalkUI* ui = GetValidTalkUI();
  if (!ui) return nullptr;
  // Either object may be destroyed before the callback runs, so both are looked up again then.
  engine::Ref<NPCTalkUIHelper> pool(this);
  engine::Ref<NPCTalkUI> bubble(ui);
  ui->Show(npc, duration, txt, [pool, bubble, cb = std::move(hideCallback)] {
    // The bubble is back in the pool before cb runs, so cb may show another one and can be given
    // this one.
    if (NPCTalkUIHelper* p = pool.get()) p->RecycleTalkUI(bubble.get());
    if (cb) cb();
  });
  return ui;
}

void NPCTalkUIHelper::RecycleTalkUI(NPCTalkUI* talkUI) {
  if (!talkUI) return;
  auto it = std::find_if(m_ListBusyTalkUI.begin(), m_ListBusyTalkUI.end(),
                         [talkUI](const engine::Ref<NPCTalkUI>& b) { return b.get() == talkUI; });
  // A bubble that is not handed out is ignored, which keeps a second call from listing it as idle
  // twice.
  if (it == m_ListBusyTalkUI.end()) return;
  talkUI->HideImmediately();
  talkUI->ForgetTarget();
  m_ListBusyTalkUI.erase(it);
  m_ListIdleTalkUI.emplace_back(talkUI);
}

void NPCTalkUIHelper::Clear() {
  // RecycleTalkUI returns on null without removing anything, so a dead entry left here would keep
  // the loop below going forever.
  std::erase_if(m_ListBusyTalkUI, [](const engine::Ref<NPCTalkUI>& b) { return !b; });
  while (!m_ListBusyTalkUI.empty()) RecycleTalkUI(m_ListBusyTalkUI.back().get());
}

// A null npc finds nothing, although a busy bubble whose NPC was destroyed has a null target too.
const NPCTalkUI* NPCTalkUIHelper::BubbleOf(const NPCBase* npc) const {
  // The latest: an earlier bubble of the NPC may still be finishing.
  for (auto it = m_ListBusyTalkUI.rbegin(); it != m_ListBusyTalkUI.rend(); ++it)
    if (const NPCTalkUI* ui = it->get(); ui && npc && ui->target() == npc) return ui;
  return nullptr;
}
