// A player's head icon in a social row or window.
#pragma once

#include <string>

#include "engine/core/object.h"
#include "engine/ui/sprite.h"
#include "src/data/user_data_manager.h"

// The icon of the player-icon row `iconId` (the default icon without one) on the sprite at the
// path, at the size the row's template gives it (the icon art is drawn larger than a row);
// nothing without that sprite.
inline void ShowPlayerHead(engine::Object& root, const std::string& path, int iconId) {
  engine::Transform* t = root.transform().Find(path);
  if (auto* s = t ? t->object().GetComponent<engine::ui::Sprite>() : nullptr) {
    s->SetSpriteName(PlayerUtility::ToPlayerIconStr(iconId));
  }
}
