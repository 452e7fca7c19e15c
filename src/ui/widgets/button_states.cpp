/*
 * Changes the look and clickability of a button by walking an object and its active descendants
 * and switching components on each. SetButtonClickable builds on the other two setters: enabling
 * goes through SetNormal, a grey disable through SetGray, and a disable that keeps the look
 * switches components itself. Nothing about the earlier state is stored, so enabling turns on
 * every component of the listed kinds that the walk reaches.
 */
#include "src/ui/widgets/button_states.h"

#include <functional>

#include "engine/ui/box_collider.h"
#include "engine/ui/button.h"
#include "engine/ui/event_listener.h"

namespace {

// go itself, then its active descendants in pre-order.
void ForActive(engine::Object& go, const std::function<void(engine::Object&)>& fn) {
  // The root is handled even when inactive; an inactive child ends the descent there, so active
  // objects below it are skipped too.
  fn(go);
  for (const auto& child : go.children())
    if (child->activeSelf() && !child->destroying()) ForActive(*child, fn);
}

template <class T>
void EnableAll(engine::Object& o, bool on) {
  for (T* c : o.GetComponents<T>()) c->SetEnabled(on);
}

bool Usable(engine::Object* go) { return go && !go->destroying(); }

}  // namespace

namespace GameObjectExtends {

void SetGray(engine::Object* go) {
  if (!Usable(go)) return;
  ForActive(*go, [](engine::Object& o) {
    for (auto* s : o.GetComponents<engine::ui::Sprite>()) SpriteX::SetGray(s, true);
    EnableAll<engine::ui::BoxCollider>(o, false);
    EnableAll<engine::ui::ButtonScale>(o, false);
  });
}

void SetNormal(engine::Object* go) {
  if (!Usable(go)) return;
  ForActive(*go, [](engine::Object& o) {
    for (auto* s : o.GetComponents<engine::ui::Sprite>()) SpriteX::SetGray(s, false);
    EnableAll<engine::ui::BoxCollider>(o, true);
    EnableAll<engine::ui::ButtonScale>(o, true);
  });
}

void SetButtonClickable(engine::Object* go, bool enabled, bool grayWhenDisable) {
  if (!Usable(go)) return;
  if (enabled) {
    SetNormal(go);
    // A disable without the grey look also switched these off; left off the button would
    // look clickable and stay dead.
    ForActive(*go, [](engine::Object& o) {
      EnableAll<engine::ui::Button>(o, true);
      EnableAll<engine::ui::EventListener>(o, true);
    });
    return;
  }
  if (grayWhenDisable) {
    SetGray(go);
    return;
  }
  ForActive(*go, [](engine::Object& o) {
    EnableAll<engine::ui::ButtonScale>(o, false);
    EnableAll<engine::ui::Button>(o, false);
    EnableAll<engine::ui::EventListener>(o, false);
    EnableAll<engine::ui::BoxCollider>(o, false);
  });
}

std::shared_ptr<BtnRequest> SendBtnReqeust(engine::Object* btnGo, const std::string& tcommand, Json tcommandParams) {
  return MakeRequest<BtnRequest>(btnGo, tcommand, std::move(tcommandParams));
}

}  // namespace GameObjectExtends

namespace SpriteX {

void SetGray(engine::ui::Sprite* sprite, bool isGray) {
  if (!sprite) return;
  engine::Color c = sprite->color();
  // Only red is written, and 1 is a fixed value rather than the earlier one: a tint with red 0.5
  // is 1 after grey and back.
  c.r = isGray ? 0.0f : 1.0f;
  sprite->SetColor(c);
}

void SetGray(engine::skeleton::SkeletonAnimation* skeleton, bool isGray) {
  if (!skeleton) return;
  skeleton->color.r = isGray ? 0.0f : 1.0f;
}

}  // namespace SpriteX
