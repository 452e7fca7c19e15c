// Button looks and clickability. "Under the object" means the object and its active
// descendants: the grey look is red channel 0 on UI sprites (the grey shader reads red).
#pragma once

#include <memory>
#include <string>

#include "engine/core/object.h"
#include "engine/skeleton/skeleton_animation.h"
#include "engine/ui/sprite.h"
#include "src/core/btn_request.h"

namespace GameObjectExtends {

// Red channel 0 on every UI sprite under go; box colliders and press-scale effects off.
void SetGray(engine::Object* go);
// Red channel 1; box colliders and press-scale effects on again.
void SetNormal(engine::Object* go);
// Enabled: the normal look, and everything a disable turned off (hover-colour effects and event
// listeners too) on again. Disabled and grey: SetGray. Disabled, not grey: press-scale and
// hover-colour effects, event listeners and box colliders off, the look kept.
void SetButtonClickable(engine::Object* go, bool enabled, bool grayWhenDisable = true);
// A request for the API that greys btnGo while it is under way (SetNormal after its outcome).
std::shared_ptr<BtnRequest> SendBtnReqeust(engine::Object* btnGo, const std::string& tcommand,
                                          Json tcommandParams = Json::array());

}  // namespace GameObjectExtends

namespace SpriteX {

// Red channel 0 (grey) or 1, other channels kept; nothing for a missing sprite or skeleton.
void SetGray(engine::ui::Sprite* sprite, bool isGray);
void SetGray(engine::skeleton::SkeletonAnimation* skeleton, bool isGray);

}  // namespace SpriteX
