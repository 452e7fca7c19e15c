/*
 * Shows or hides the NPC's tip bubble and passes a tap to ActivityManager, which opens the window
 * for the type set at creation.
 */
#include "src/events/activity_npc.h"

#include "engine/assets/component_registry.h"
#include "src/ui/fx/sound_fx.h"
#include "src/ui/fx/sprk_item.h"

void ActivityNPC::Awake() {
  if (engine::Object* tip = object().Find("Bubble/Tip")) tip_ = engine::Ref<engine::Object>(tip);
  SetBubbleState(false);
}

void ActivityNPC::Start() {
  // The handler holds a reference instead of `this`, so a tap after the NPC is gone does nothing.
  engine::Ref<ActivityNPC> self(this);
  SprkUIItemWrapper::AddClick(&object(), "ActivityNPC", [self] {
    if (ActivityNPC* npc = self.get()) npc->OnTap();
  });
}

void ActivityNPC::OnTap() {
  ActivityManager::Instance().OpenActivityPanel(type);
  if (SoundFX::Instance()) SoundFX::Instance()->PlayFx(Sound::Sound_Button_ClickDefault, nullptr, 1);
}

void ActivityNPC::SetBubbleState(bool show) {
  if (engine::Object* tip = tip_.get()) tip->SetActive(show);
}

bool ActivityNPC::bubbleShown() const { return tip_ && tip_->activeSelf(); }

void InstallActivityNPC() {
  auto& r = engine::assets::ComponentRegistry::Global();
  // A repeated call finds the name and registers nothing.
  if (r.Find("ActivityNPC")) return;
  r.Register<ActivityNPC>("ActivityNPC");
}
